"""The program's icon for the desktop (menus, file manager): the window icon's picture, the sun
over a block and its shadow in a round badge, drawn smooth at any size on a transparent ground."""
import math

import cairo

import pintura as p
import pictogramas as g

# Sizes of the hicolor theme that the install puts the icon in.
TAMANOS_ICONO = (48, 128, 256)


def icono_escritorio(tamano):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, tamano, tamano)
    c = cairo.Context(s)
    c.scale(tamano / 32.0, tamano / 32.0)
    # Badge: the accent ring, then the scene clipped to the disc inside it.
    c.arc(16, 16, 15.2, 0, 2 * math.pi)
    p.color(c, p.ACENTO)
    c.fill()
    c.save()
    c.arc(16, 16, 13.6, 0, 2 * math.pi)
    c.clip()
    cielo = cairo.LinearGradient(0, 3, 0, 29)
    cielo.add_color_stop_rgb(0, *p.rgb((120, 182, 228)))
    cielo.add_color_stop_rgb(1, *p.rgb((214, 234, 248)))
    c.set_source(cielo)
    c.paint()
    c.arc(20.5, 11, 5, 0, 2 * math.pi)
    p.color(c, p.SOL)
    c.fill_preserve()
    c.set_line_width(0.6)
    p.color(c, p.SOL_BORDE)
    c.stroke()
    c.rectangle(0, 24, 32, 8)
    p.color(c, (148, 170, 132))
    c.fill()
    g.poligono(c, [(17, 24), (17, 13), (29, 24)])
    p.color(c, p.SOMBRA)
    c.fill()
    c.rectangle(9, 13, 8, 11)
    p.color(c, (244, 246, 250))
    c.fill()
    c.rectangle(5, 18, 4, 6)
    p.color(c, (214, 222, 232))
    c.fill()
    for y in (15, 18, 21):
        for x in (11, 14):
            c.rectangle(x, y, 1, 2)
    p.color(c, (120, 140, 170))
    c.fill()
    c.restore()
    s.flush()
    return s

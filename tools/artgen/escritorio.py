"""The program's icon for the desktop (menus, file manager): the window icon's picture, the sun
over a block and its shadow in a round badge, drawn smooth at any size on a transparent ground."""
import math

import cairo

import controles as k
import pintura as p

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
    k.pinta_escena_icono(c, borde_sol=True)
    s.flush()
    return s

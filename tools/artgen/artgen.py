#!/usr/bin/python3
"""Draws every artwork picture of the viewer into assets/png (quick first set)."""
import os
import sys
import cairo

SALIDA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "png")

TAMANOS = {
    "grfondo": (1024, 768), "bot_abrir": (32, 64), "bot_txt": (32, 64), "bot_imag": (32, 64),
    "bot_flag": (32, 64), "bot_info": (32, 64), "bot_hsoldia": (64, 96), "bot_hsmbdia": (64, 96),
    "boton16x32": (32, 32), "botonavance": (16, 32), "sprclip": (16, 16), "fondom": (792, 24),
    "botonexit": (8, 16), "iconov": (32, 32), "errorfont": (608, 48), "busy": (16, 16),
    "linkweb": (156, 19), "slidebarra1": (144, 8),
}


def rgb(c):
    return (c[0] / 255.0, c[1] / 255.0, c[2] / 255.0)


def lienzo(nombre, color=(235, 238, 242)):
    w, h = TAMANOS[nombre]
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = cairo.Context(s)
    c.set_source_rgb(*rgb(color))
    c.paint()
    c.select_font_face("Liberation Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    return s, c


def guarda(nombre, s):
    assert (s.get_width(), s.get_height()) == TAMANOS[nombre]
    s.write_to_png(os.path.join(SALIDA, nombre + ".png"))


def caja(c, x, y, w, h, borde, cara):
    c.set_source_rgb(*rgb(cara))
    c.rectangle(x, y, w, h)
    c.fill()
    c.set_source_rgb(*rgb(borde))
    c.set_line_width(1)
    c.rectangle(x + 0.5, y + 0.5, w - 1, h - 1)
    c.stroke()


def texto(c, x, y, t, tam=10, color=(60, 70, 80)):
    c.set_font_size(tam)
    c.set_source_rgb(*rgb(color))
    c.move_to(x, y)
    c.show_text(t)


def main():
    os.makedirs(SALIDA, exist_ok=True)
    s, c = lienzo("grfondo")
    caja(c, 0, 0, 800, 600, (150, 160, 170), (200, 205, 212))
    caja(c, 356, 656, 89, 80, (150, 160, 170), (248, 249, 251))
    for y0, y1 in ((3, 37), (46, 177), (184, 315), (325, 501), (509, 679)):
        caja(c, 810, y0, 203, y1 - y0, (176, 186, 199), (244, 246, 249))
    for i, l in enumerate("EFMAMJJASOND") :
        texto(c, 816 + 15 * i, 30, l, 10)
    texto(c, 814 + 180 + 2, 30, "M", 10)
    caja(c, 0, 748, 1024, 20, (176, 186, 199), (226, 230, 236))
    texto(c, 830, 762, "www.ombralumina.es", 10, (33, 96, 140))
    guarda("grfondo", s)

    enlace = cairo.ImageSurface(cairo.FORMAT_ARGB32, 156, 19)
    c2 = cairo.Context(enlace)
    c2.set_source_surface(s, -812, -749)
    c2.paint()
    c2.select_font_face("Liberation Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    texto(c2, 830 - 812, 762 - 749, "www.ombralumina.es", 10, (10, 60, 110))
    guarda("linkweb", enlace)

    for nombre in ("bot_abrir", "bot_txt", "bot_imag", "bot_flag", "bot_info"):
        s, c = lienzo(nombre)
        caja(c, 1, 1, 30, 29, (140, 150, 165), (248, 249, 251))
        caja(c, 1, 33, 30, 29, (33, 96, 140), (190, 214, 236))
        guarda(nombre, s)
    for nombre in ("bot_hsoldia", "bot_hsmbdia"):
        s, c = lienzo(nombre)
        for y0, cara in ((0, (248, 249, 251)), (32, (190, 214, 236))):
            caja(c, 1, y0 + 1, 62, 29, (140, 150, 165), cara)
            caja(c, 32, y0 + 1, 23, 29, (140, 150, 165), (255, 255, 255))
        caja(c, 0, 64, 64, 16, (140, 150, 165), (200, 210, 220))
        caja(c, 0, 80, 64, 16, (140, 150, 165), (200, 210, 220))
        guarda(nombre, s)
    s, c = lienzo("boton16x32")
    caja(c, 0, 0, 31, 15, (176, 186, 199), (248, 249, 251))
    caja(c, 0, 16, 31, 15, (52, 110, 160), (170, 203, 232))
    guarda("boton16x32", s)
    s, c = lienzo("botonavance")
    caja(c, 0, 0, 16, 16, (140, 150, 165), (248, 249, 251))
    caja(c, 0, 16, 16, 16, (33, 96, 140), (190, 214, 236))
    guarda("botonavance", s)
    for nombre in ("sprclip", "busy", "iconov", "botonexit", "slidebarra1"):
        s, c = lienzo(nombre, (200, 210, 220))
        caja(c, 0, 0, TAMANOS[nombre][0], TAMANOS[nombre][1], (20, 40, 80), (240, 240, 240))
        guarda(nombre, s)
    s, c = lienzo("fondom", (250, 251, 252))
    c.set_operator(cairo.OPERATOR_CLEAR)
    for x, y in ((0, 0), (790, 0), (0, 23), (790, 23)):
        c.rectangle(x, y, 1, 1)
    c.rectangle(791, 0, 1, 24)
    c.fill()
    c.set_operator(cairo.OPERATOR_OVER)
    guarda("fondom", s)
    s, c = lienzo("errorfont", (255, 244, 242))
    lineas = ["ERROR AL CARGAR FUENTE. SIGA LOS SIGUENTES PASOS:",
              "1-INSTALE LIBERATION SANS (FONTS-LIBERATION) O INDIQUE SU RUTA EN OMBRALUMINA_FUENTE",
              "2-CIERRE LA APLICACIÓN Y VUELVA A ABRIRLA",
              "SI EL PROBLEMA PERSISTE PÓNGASE EN CONTACTO CON EL PROVEEDOR DE LA APLICACIÓN"]
    for i, l in enumerate(lineas):
        texto(c, 4, 10 + 12 * i, l, 9, (160, 20, 20))
    guarda("errorfont", s)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Pictograms of the artwork, drawn in a 32 x 32 design box (button face: pixels 1-30 x 1-29)
and placed with a shift and a scale, so that the same drawing serves buttons and small marks."""
import math

import pintura as p

CARPETA_ATRAS = (226, 166, 52)
CARPETA_FRENTE = (250, 204, 96)
CARPETA_BORDE = (168, 108, 22)
VERDE_TABLA = (52, 140, 96)
VERDE_CLARO = (214, 236, 222)
CIELO = (206, 228, 246)
MONTE = (64, 132, 96)
MONTE_LEJOS = (132, 180, 150)
BANDERA = (216, 58, 58)
BANDERA_BORDE = (156, 30, 30)
EDIFICIO = (160, 172, 190)
EDIFICIO_ON = (126, 146, 176)


def coloca(c, dx, dy, escala=1.0):
    """Starts drawing a pictogram shifted by (dx, dy) and scaled about the origin."""
    c.save()
    c.translate(dx, dy)
    c.scale(escala, escala)


def termina(c):
    c.restore()


def relleno_y_trazo(c, cara, borde, grosor=1.0):
    p.color(c, cara)
    c.fill_preserve()
    p.color(c, borde)
    c.set_line_width(grosor)
    c.set_line_join(1)
    c.stroke()


def poligono(c, puntos):
    c.move_to(*puntos[0])
    for pt in puntos[1:]:
        c.line_to(*pt)
    c.close_path()


def carpeta(c):
    poligono(c, [(6.5, 23.5), (6.5, 8.5), (12.5, 8.5), (14.5, 10.5), (24.5, 10.5), (24.5, 23.5)])
    relleno_y_trazo(c, CARPETA_ATRAS, CARPETA_BORDE)
    poligono(c, [(6.5, 23.5), (9.5, 14.5), (27.5, 14.5), (24.5, 23.5)])
    relleno_y_trazo(c, CARPETA_FRENTE, CARPETA_BORDE)


def informe(c):
    poligono(c, [(9.5, 5.5), (19.5, 5.5), (23.5, 9.5), (23.5, 25.5), (9.5, 25.5)])
    relleno_y_trazo(c, p.BLANCO, p.TINTA)
    poligono(c, [(19.5, 5.5), (19.5, 9.5), (23.5, 9.5)])
    relleno_y_trazo(c, (226, 231, 238), p.TINTA)
    p.rect(c, 12, 12, 9, 3, VERDE_TABLA)
    for y in (17, 20, 23):
        p.hlinea(c, 12, 20, y, VERDE_TABLA)
    p.vlinea(c, 15, 15, 23, VERDE_TABLA)
    p.rect(c, 16, 15, 5, 2, VERDE_CLARO)
    p.rect(c, 16, 18, 5, 2, VERDE_CLARO)
    p.rect(c, 16, 21, 5, 2, VERDE_CLARO)


def imagen(c):
    c.rectangle(5.5, 8.5, 21, 15)
    relleno_y_trazo(c, CIELO, p.TINTA)
    c.arc(21.5, 12.5, 2.2, 0, 2 * math.pi)
    p.color(c, p.SOL)
    c.fill()
    poligono(c, [(6, 23), (6, 19), (10, 15), (14, 19), (17, 17), (26, 23)])
    p.color(c, MONTE_LEJOS)
    c.fill()
    poligono(c, [(6, 23), (6, 21), (12, 16), (19, 23)])
    p.color(c, MONTE)
    c.fill()
    c.rectangle(5.5, 8.5, 21, 15)
    p.color(c, p.TINTA)
    c.set_line_width(1)
    c.stroke()


def bandera(c, encendida=False):
    p.rect(c, 9, 6, 2, 20, p.TINTA)
    p.rect(c, 7, 25, 6, 1, p.TINTA)
    c.move_to(11, 7.5)
    c.curve_to(15, 5.5, 18, 9.5, 23.5, 7.5)
    c.line_to(23.5, 16.5)
    c.curve_to(18, 18.5, 15, 14.5, 11, 16.5)
    c.close_path()
    relleno_y_trazo(c, BANDERA, BANDERA_BORDE)
    if encendida:
        c.move_to(11, 7.5)
        c.curve_to(15, 5.5, 18, 9.5, 23.5, 7.5)
        c.line_to(23.5, 10)
        c.curve_to(18, 12, 15, 8, 11, 10)
        c.close_path()
        p.color(c, (236, 110, 110))
        c.fill()


def informacion(c):
    c.arc(16, 15.5, 9.5, 0, 2 * math.pi)
    p.color(c, p.ACENTO)
    c.fill()
    c.arc(16, 10.5, 1.7, 0, 2 * math.pi)
    p.color(c, p.BLANCO)
    c.fill()
    p.rect(c, 15, 13, 2, 8, p.BLANCO)
    p.rect(c, 14, 13, 1, 1, p.BLANCO)
    p.rect(c, 14, 20, 4, 1, p.BLANCO)


def sol(c, cx, cy, radio=4.5, rayo1=6.5, rayo2=9.0, activo=True):
    cara = p.SOL if activo else (208, 212, 218)
    borde = p.SOL_BORDE if activo else (150, 158, 170)
    c.set_line_cap(1)
    c.set_line_width(1.6)
    p.color(c, borde)
    for k in range(8):
        ang = k * math.pi / 4
        c.move_to(cx + rayo1 * math.cos(ang), cy + rayo1 * math.sin(ang))
        c.line_to(cx + rayo2 * math.cos(ang), cy + rayo2 * math.sin(ang))
    c.stroke()
    c.arc(cx, cy, radio, 0, 2 * math.pi)
    relleno_y_trazo(c, cara, borde)


def sombra(c, activo=True):
    """A building with the shadow it casts, the sun low at its left."""
    sol(c, 8.5, 8.5, 2.4, 4.0, 5.6, activo)
    p.hlinea(c, 6, 29, 23, p.TINTA if activo else (150, 158, 170))
    poligono(c, [(19, 23), (19, 14), (29, 23)])
    p.color(c, p.SOMBRA if activo else (150, 158, 170))
    c.fill()
    c.rectangle(12.5, 10.5, 7, 12.5)
    relleno_y_trazo(c, EDIFICIO_ON if activo else EDIFICIO, p.TINTA if activo else (130, 140, 155))
    tono = (232, 238, 246) if activo else (214, 219, 226)
    for y in (13, 16, 19):
        p.rect(c, 14, y, 1, 2, tono)
        p.rect(c, 17, y, 1, 2, tono)


def globo(c, cx, cy, col):
    c.set_line_width(1)
    p.color(c, col)
    c.arc(cx, cy, 4.5, 0, 2 * math.pi)
    c.stroke()
    c.save()
    c.translate(cx, cy)
    c.scale(0.45, 1)
    c.arc(0, 0, 4.5, 0, 2 * math.pi)
    c.restore()
    c.stroke()
    c.move_to(cx - 4.5, cy)
    c.line_to(cx + 4.5, cy)
    c.stroke()


def punta(c, x, y, tam, hacia, col):
    """A pixel-exact arrowhead of tam rows: its tip at pixel (x, y), pointing 'izq', 'der',
    'arr' or 'aba'; the base is 2 tam - 1 pixels long."""
    for k in range(tam):
        if hacia == "izq":
            p.vlinea(c, x + k, y - k, y + k, col)
        elif hacia == "der":
            p.vlinea(c, x - k, y - k, y + k, col)
        elif hacia == "arr":
            p.hlinea(c, x - k, x + k, y + k, col)
        else:
            p.hlinea(c, x - k, x + k, y - k, col)

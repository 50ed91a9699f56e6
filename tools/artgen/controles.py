"""The small artwork: buttons, threshold controls, calendar cells, hour arrows, slider track,
point marker, busy icon, window icon, message box frame, close box and the font notice."""
import math

import cairo

import pintura as p
import pictogramas as g

BOTON = (32, 64)
UMBRAL = (64, 96)
COLUMNA_CONTADOR = 32   # counter box: columns 32-54, rows 0-29 of either state
COLUMNA_FLECHAS = 55    # small up/down arrows: columns 55-63
FILAS_MITAD = 16        # rows of one pressed half strip


def cara_boton(c, y0, cara, borde):
    """The 30 x 29 face of a 32 x 32 frame (pixels 1-30 x 1-29; row 30-31 stay free for the
    frame drawn below it)."""
    p.caja(c, 1, y0 + 1, 30, 29, cara, borde, r=3)


def boton(dibujo, conmutador=False):
    """A 32 x 64 button sheet: the normal frame above, the pressed (or switched-on) one below."""
    s, c = p.lienzo(*BOTON)
    cara_boton(c, 0, p.PANEL_CLARO, p.BORDE_FUERTE)
    g.coloca(c, 0, 0)
    dibujo(c, False)
    g.termina(c)
    if conmutador:
        cara_boton(c, 32, p.ACENTO_CLARO, p.ACENTO)
        p.hlinea(c, 6, 25, 32 + 27, p.ACENTO)
        p.hlinea(c, 6, 25, 32 + 28, p.ACENTO)
        g.coloca(c, 0, 31)
    else:
        cara_boton(c, 32, p.PULSADO, p.ACENTO_MEDIO)
        g.coloca(c, 1, 33)
    dibujo(c, True)
    g.termina(c)
    p.endurece(s, p.PANEL)
    return s


def abrir(c, segundo):
    g.carpeta(c)


def informe(c, segundo):
    g.informe(c)


def imagen(c, segundo):
    g.imagen(c)


def bandera(c, segundo):
    g.bandera(c, segundo)


def informacion(c, segundo):
    g.informacion(c)


def flechas(c, y0, pulsada):
    """The arrow column (55-63) of a control: up half rows 1-14, down half rows 16-29."""
    p.vlinea(c, COLUMNA_FLECHAS, y0 + 2, y0 + 28, p.BORDE)
    for mitad, fila0 in (("arr", 2), ("aba", 16)):
        cara = p.ACENTO_CLARO if pulsada == mitad else p.PANEL_CLARO
        p.rect(c, 56, y0 + fila0, 7, 13, cara)
    p.hlinea(c, 56, 62, y0 + 15, p.BORDE)
    for mitad, punta in (("arr", y0 + 7), ("aba", y0 + 22)):
        tinta = p.ACENTO if pulsada == mitad else p.TINTA
        g.punta(c, 59, punta, 3, mitad, tinta)


def control_umbral(c, y0, encendido, pictograma, pulsada=None):
    """One 64 x 32 threshold control at row y0: switch, counter box, arrows (face over the
    pixels 1-63 x 1-29; row 0 and rows 30-31 stay free for the control above or below)."""
    p.rect(c, 2, y0 + 2, 30, 27, p.ACENTO_CLARO if encendido else p.PANEL_CLARO)
    if encendido:
        p.rect(c, 2, y0 + 26, 30, 3, p.ACENTO)
    p.vlinea(c, COLUMNA_CONTADOR, y0 + 2, y0 + 28, p.BORDE)
    p.rect(c, 33, y0 + 2, 22, 27, p.BLANCO)
    flechas(c, y0, pulsada)
    g.coloca(c, 0.5, y0 - (1 if encendido else 0))
    pictograma(c, encendido)
    g.termina(c)
    p.marco_redondeado(c, 1, y0 + 1, 63, 29, p.BORDE_FUERTE, r=3)


def umbral(pictograma):
    """A 64 x 96 threshold sheet: off, on, and the two pressed half strips. The half strips
    carry only the arrow column; the rest is transparent, so that the switch and the counter box
    keep the look of the state they are in while a half shows pressed."""
    s, c = p.lienzo(*UMBRAL)
    control_umbral(c, 0, False, pictograma)
    control_umbral(c, 32, True, pictograma)
    for mitad, fila0 in (("arr", 0), ("aba", FILAS_MITAD)):
        tmp, tc = p.lienzo(64, 32)
        control_umbral(tc, 0, False, pictograma, mitad)
        trozo = p.recorte(tmp, COLUMNA_FLECHAS, fila0, 64 - COLUMNA_FLECHAS, FILAS_MITAD)
        p.pega(c, trozo, COLUMNA_FLECHAS, 64 + fila0)
    p.endurece(s, p.PANEL)
    return s


def pictograma_sol(c, encendido):
    g.sol(c, 16.5, 15.5, 4.8, 7.0, 9.6, encendido)


def pictograma_sombra(c, encendido):
    g.sombra(c, encendido)


def celda():
    """Calendar cell sheet: 32 x 16 normal, 32 x 16 selected; a 1-px gap right and below."""
    s, c = p.lienzo(32, 32)
    p.caja(c, 0, 0, 31, 15, p.BLANCO, p.BORDE, r=2)
    p.caja(c, 0, 16, 31, 15, (178, 210, 238), (62, 122, 172), r=2)
    p.endurece(s, p.PANEL)
    return s


def avance():
    """Hour arrows: rows 0-15 normal, 16-31 pressed; columns 0-7 earlier, 8-15 later."""
    s, c = p.lienzo(16, 32)
    for y0, cara, borde, tinta in ((0, p.PANEL_CLARO, p.BORDE_FUERTE, p.TINTA),
                                   (16, p.PULSADO, p.ACENTO_MEDIO, p.ACENTO)):
        p.caja(c, 0, y0, 8, 16, cara, borde, r=2)
        p.caja(c, 8, y0, 8, 16, cara, borde, r=2)
        g.punta(c, 3, y0 + 7, 3, "izq", tinta)
        g.punta(c, 12, y0 + 7, 3, "der", tinta)
    p.endurece(s, p.PANEL)
    return s


def deslizador():
    """Slider track 144 x 8: a white groove (the dark knob runs in rows 3-4) with end ticks."""
    s, c = p.lienzo(144, 8)
    p.caja(c, 0, 1, 144, 6, p.BLANCO, p.BORDE_FUERTE, r=2)
    p.hlinea(c, 2, 141, 2, (232, 236, 241))
    for x in (6, 72, 137):
        p.rect(c, x, 7, 2, 1, p.BORDE)
    p.endurece(s, p.PANEL)
    return s


def marcador():
    """Marked-point marker: a red ring with white halo and a centre dot on pixel (7, 7)."""
    s, c = p.lienzo(16, 16)
    halo, anillo = p.BLANCO, (206, 28, 44)
    for y in range(16):
        for x in range(16):
            d = math.hypot(x - 7, y - 7)
            col = None
            if 3.6 <= d <= 5.4:
                col = anillo
            elif 2.6 <= d < 3.6 or 5.4 < d <= 6.4:
                col = halo
            if col:
                p.rect(c, x, y, 1, 1, col)
    for k in range(3):
        for x, y in ((7, k), (7, 14 - k), (k, 7), (14 - k, 7)):
            p.rect(c, x, y, 1, 1, anillo if k < 2 else halo)
    for x, y in ((6, 7), (8, 7), (7, 6), (7, 8)):
        p.rect(c, x, y, 1, 1, halo)
    p.rect(c, 7, 7, 1, 1, anillo)
    return s


def ocupado():
    """Busy icon: an hourglass on a white disc with a dark rim, edges pixel-exact."""
    s, c = p.lienzo(16, 16)
    borde = (52, 64, 82)
    for y in range(16):
        for x in range(16):
            d = math.hypot(x - 7.5, y - 7.5)
            if d <= 7.7:
                p.rect(c, x, y, 1, 1, borde if d > 6.5 else p.BLANCO)
    p.rect(c, 5, 3, 6, 1, borde)
    p.rect(c, 5, 12, 6, 1, borde)
    c.set_line_width(1)
    g.poligono(c, [(5.5, 4), (10.5, 4), (8.6, 7.6), (8.6, 8.4), (10.5, 12), (5.5, 12),
                   (7.4, 8.4), (7.4, 7.6)])
    p.color(c, (214, 230, 244))
    c.fill_preserve()
    p.color(c, borde)
    c.stroke()
    g.poligono(c, [(6.8, 11.5), (9.2, 11.5), (8, 9.6)])
    p.color(c, p.ACENTO)
    c.fill()
    g.poligono(c, [(6.6, 5), (9.4, 5), (8, 7)])
    c.fill()
    return s


# The window icon mask, one 32-bit row each, most significant bit leftmost.
MASCARA_ICONO = ([0x00000000, 0x003FFC00, 0x00FFFF00, 0x03FFFFC0, 0x07FFFFE0, 0x0FFFFFF0]
                 + [0x1FFFFFF8] * 2 + [0x3FFFFFFC] * 2 + [0x7FFFFFFE] * 12
                 + [0x3FFFFFFC] * 2 + [0x1FFFFFF8] * 2
                 + [0x0FFFFFF0, 0x07FFFFE0, 0x03FFFFC0, 0x00FFFF00, 0x003FFC00, 0x00000000])


def en_mascara(x, y):
    return (MASCARA_ICONO[y] >> (31 - x)) & 1 == 1


def pinta_escena_icono(c, borde_sol=False):
    """The icon's picture in the 32-unit badge: sky, sun, ground, a block and its shadow, clipped
    to the disc inside the ring. The desktop icon, drawn larger, gives the sun a rim."""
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
    if borde_sol:
        c.fill_preserve()
        c.set_line_width(0.6)
        p.color(c, p.SOL_BORDE)
        c.stroke()
    else:
        c.fill()
    p.rect(c, 0, 24, 32, 8, (148, 170, 132))
    g.poligono(c, [(17, 24), (17, 13), (29, 24)])
    p.color(c, p.SOMBRA)
    c.fill()
    p.rect(c, 9, 13, 8, 11, (244, 246, 250))
    p.rect(c, 5, 18, 4, 6, (214, 222, 232))
    for y in (15, 18, 21):
        p.rect(c, 11, y, 1, 2, (120, 140, 170))
        p.rect(c, 14, y, 1, 2, (120, 140, 170))
    c.restore()


def icono():
    """Window icon: the sun over a block and its shadow, in a round badge that fills the mask."""
    s, c = p.lienzo(32, 32)
    for y in range(32):
        for x in range(32):
            if en_mascara(x, y):
                p.rect(c, x, y, 1, 1, p.ACENTO)
    pinta_escena_icono(c)
    s.flush()
    p.endurece(s, p.ACENTO, umbral=1)
    datos = s.get_data()
    for y in range(32):
        for x in range(32):
            if not en_mascara(x, y):
                i = 4 * (32 * y + x)
                datos[i:i + 4] = b"\x00\x00\x00\x00"
    s.mark_dirty()
    return s


CARA_MENSAJE = (252, 253, 254)
BORDE_MENSAJE = (122, 138, 160)


def marco_mensaje():
    """Message box frame 792 x 24: top edge with an accent rule, the middle band repeated per
    line, bottom edge. The corners and the whole last column are transparent."""
    s, c = p.lienzo(792, 24)
    p.rect(c, 1, 1, 789, 22, CARA_MENSAJE)
    p.rect(c, 1, 1, 789, 3, p.ACENTO)
    p.marco_redondeado(c, 0, 0, 791, 24, BORDE_MENSAJE, r=4)
    p.borra(c, 791, 0, 1, 24)
    return s


def cierre():
    """Close box: two 8 x 8 frames, normal (a dark cross on the box face) and pressed (a white
    cross on red)."""
    s, c = p.lienzo(8, 16)
    p.rect(c, 0, 0, 8, 8, CARA_MENSAJE)
    p.caja(c, 0, 8, 8, 8, (214, 64, 64), (176, 36, 36), r=1, fuera=CARA_MENSAJE)
    for y0, tinta in ((0, (84, 96, 116)), (8, p.BLANCO)):
        for k in range(6):
            for x, y in ((1 + k, 1 + k), (6 - k, 1 + k)):
                p.rect(c, x, y0 + y, 1, 1, tinta)
    return s


LINEAS_ERROR = [
    "ERROR AL CARGAR FUENTE. SIGA LOS SIGUENTES PASOS:",
    "1-INSTALE fonts-liberation (/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf) "
    "O INDIQUE LA FUENTE EN OMBRALUMINA_FUENTE",
    "2-CIERRE LA APLICACIÓN Y VUELVA A ABRIRLA",
    "SI EL PROBLEMA PERSISTE PÓNGASE EN CONTACTO CON EL PROVEEDOR DE LA APLICACIÓN",
]
LINEA2_CORTA = ("1-FALTA /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf: "
                "INDIQUE OTRA EN OMBRALUMINA_FUENTE")


def aviso_fuente():
    """The 608 x 48 notice shown when no font opens: four capital lines on an opaque light box
    with a red edge, so that it reads on any ground."""
    s, c = p.lienzo(608, 48)
    cara, borde, tinta = (255, 246, 244), (196, 62, 52), (150, 24, 20)
    p.caja(c, 0, 0, 608, 48, cara, borde, r=3)
    p.rect(c, 1, 1, 3, 46, borde)
    tam = 9
    lineas = list(LINEAS_ERROR)
    if p.ancho_texto(c, lineas[1], tam, True) > 608 - 14:
        lineas[1] = LINEA2_CORTA
    for i, linea in enumerate(lineas):
        p.texto(c, 9, 11 + 11 * i, linea, tam, tinta, negrita=True)
    p.endurece(s, p.PANEL, umbral=128)
    return s

"""The whole-window background grfondo (1024 x 768) and the hovered web link linkweb.
Every rectangle that the program draws over or restores is kept plain here."""
import controles as k
import pintura as p
import pictogramas as g

ANCHO, ALTO = 1024, 768
MODELO = (800, 600)
MODELO_CARA = (206, 211, 218)
MODELO_TINTA = (150, 158, 170)
ESTADO = (0, 748, 1024, 20)     # status line rows 748-766 and the last row 767
ESTADO_CARA = (227, 232, 238)
ENLACE = (812, 749, 156, 19)    # the link; linkweb replaces exactly this rectangle
WEB = "www.ombralumina.es"      # default of the setting OMBRALUMINA_WEB
COLUMNA_X = 801                 # right-hand column from here to the right edge
BARRAS_X, BARRA_PASO, BARRA_ANCHO = 814, 15, 11
GRAFICAS = [("ESCENA", 46), ("ÁREA", 184), ("PUNTO", 325)]
GRAFICA_ALTO = 100
DIAGRAMA = (814, 509, 196, 170)
# Cards of the right-hand column (top and bottom border rows): each holds one cleared chart
# rectangle, with 3 rows of ground in the gaps between them.
TARJETAS = [(1, 178), (182, 316), (320, 503), (507, 681)]
TARJETA_X = (802, 1020)
MESES = "EFMAMJJASOND"
SLIDER_X0, SLIDER_PASO, SLIDER_Y = 11, 158, 602
RESUMEN = (356, 656, 89, 80)    # frame of the point summary, (356, 656) to (444, 735)
CAL_X = (0, 448)
CELDA_LIBRE = (320, 704)        # column 10, row 3 of a calendar has no cell
PLANO = (226, 231, 237)         # plot backdrop behind the chart bars


def zonas(c):
    """Ground, model view, right-hand column and bottom panel."""
    p.rect(c, 0, 0, ANCHO, ALTO, p.SUELO)
    p.rect(c, 0, 0, MODELO[0], MODELO[1], MODELO_CARA)
    p.vlinea(c, MODELO[0], 0, 747, p.BORDE)
    p.hlinea(c, 0, MODELO[0], MODELO[1], p.BORDE)


def aviso_espera(c):
    """A quiet empty-state hint in the middle of the model view, seen before the first scene
    (the layers cover it afterwards). "Cargando..." and the busy icon go at the top left."""
    g.coloca(c, 400 - 16 * 3, 236, 3)
    c.arc(16, 16, 15, 0, 6.2832)
    p.color(c, (196, 202, 210))
    c.fill()
    c.arc(21, 11, 4.5, 0, 6.2832)
    p.color(c, (222, 226, 232))
    c.fill()
    g.poligono(c, [(17, 24), (17, 13), (29, 24)])
    p.color(c, (178, 185, 195))
    c.fill()
    p.rect(c, 9, 13, 8, 11, (226, 230, 235))
    g.termina(c)
    p.texto(c, 400, 352, "Ombralumina Visor", 18, (132, 141, 154), negrita=True, centro=True)
    p.texto(c, 400, 374, "Abra una escena (.olu) con el botón Abrir o la tecla O", 12,
            MODELO_TINTA, centro=True)


def franja_deslizadores(c):
    """The four tracks (drawn again by the program with their knobs), a small mark before
    each and a caption after the last one."""
    pista = k.deslizador()
    for i in range(4):
        x = SLIDER_X0 + SLIDER_PASO * i
        p.sello(c, pista, x, SLIDER_Y)
        marca_capa(c, i, x - 10, 601)
    p.texto(c, 640, 610, "Opacidad de las capas", 9, p.TINTA_SUAVE)


def marca_capa(c, i, x, y):
    """A 9 x 9 mark of layer i: scene colours, area outline, shade minimum, sun minimum."""
    if i == 0:
        tonos = [(255, 0, 0), (255, 204, 0), (102, 255, 0), (0, 153, 255), (51, 0, 102)]
        p.rect(c, x, y, 9, 9, p.BORDE_FUERTE)
        for n, tono in enumerate(tonos):
            p.rect(c, x + 1, y + 1 + n * 7 // 5, 7, 2, tono)
        p.rect(c, x + 1, y + 7, 7, 1, tonos[4])
    elif i == 1:
        p.rect(c, x, y, 9, 9, p.BLANCO)
        for d in range(0, 9, 2):
            for px, py in ((x + d, y), (x + d, y + 8), (x, y + d), (x + 8, y + d)):
                p.rect(c, px, py, 1, 1, (0, 0, 53))
    elif i == 2:
        p.rect(c, x, y, 9, 9, p.BORDE_FUERTE)
        p.rect(c, x + 1, y + 1, 7, 7, (7, 14, 53))
    else:
        p.rect(c, x, y, 9, 9, p.BORDE_FUERTE)
        p.rect(c, x + 1, y + 1, 7, 7, (240, 240, 240))
        c.arc(x + 4.5, y + 4.5, 2.2, 0, 6.2832)
        p.color(c, p.SOL)
        c.fill()


def calendarios(c):
    """The empty grids of both calendars (the program draws every cell again with its label
    once a scene is loaded), a faint tile where a calendar has no cell, and the captions."""
    celdas, flechas = k.celda(), k.avance()
    for x0 in CAL_X:
        for col in range(11):
            for fila in range(4):
                if (col, fila) != (10, 3):
                    p.sello(c, celdas, x0 + 32 * col, 656 + 16 * fila, 0, 0, 32, 16)
        for dx in (0, 336):
            p.sello(c, flechas, x0 + dx, 720, 0, 0, 16, 16)
        p.caja(c, x0 + 16, 720, 320, 16, p.PANEL_CLARO, p.LINEA, r=0)
        x, y = x0 + CELDA_LIBRE[0], CELDA_LIBRE[1]
        p.caja(c, x, y, 31, 15, p.SUELO, p.LINEA, r=2, fuera=p.SUELO)
    p.texto(c, 176, 745, "Calendario de la escena", 9, p.TINTA_SUAVE, centro=True)
    p.texto(c, 448 + 176, 745, "Calendario del área", 9, p.TINTA_SUAVE, centro=True)
    p.texto(c, 400, 745, "Horas del punto", 9, p.TINTA_SUAVE, centro=True)


def resumen(c):
    """Frame of the point summary; a sun and a shade mark at the left of the two numbers."""
    x, y, w, h = RESUMEN
    p.caja(c, x, y, w, h, p.PANEL_CLARO, p.BORDE, r=3, fuera=p.SUELO)
    p.hlinea(c, x + 4, x + w - 5, y + 40, p.LINEA)
    g.sol(c, 369, 678, 3.6, 5.4, 7.4, True)
    g.coloca(c, 357.2, 706.6, 0.7)
    g.sombra(c, True)
    g.termina(c)


def columna(c):
    """Right-hand column: cards, month header, chart backdrops and section titles."""
    for y1, y2 in TARJETAS:
        x1, x2 = TARJETA_X
        p.caja(c, x1, y1, x2 - x1 + 1, y2 - y1 + 1, p.PANEL, p.BORDE, r=3, fuera=p.SUELO)
    cabecera_meses(c)
    for titulo, y in GRAFICAS:
        p.texto_vertical(c, 803, y + GRAFICA_ALTO / 2, titulo, 8, p.TINTA_SUAVE, p.PANEL,
                         espacio=1.0)
        p.caja(c, BARRAS_X - 1, y - 1, 12 * BARRA_PASO + BARRA_ANCHO + 4, GRAFICA_ALTO + 3,
               PLANO, p.LINEA, r=0)
    x, y, w, h = DIAGRAMA
    p.texto_vertical(c, 803, y + h / 2, "HORAS", 8, p.TINTA_SUAVE, p.PANEL, espacio=1.0)


def cabecera_meses(c):
    """The strip (810, 3)-(1012, 36): a legend of the bar colours, then one letter over each
    of the 13 bars (the 13th, in the average colours, is the average or total)."""
    leyenda = [(p.BARRA_SOMBRA, "sombra"), (p.BARRA_SOL, "sol"), (p.MEDIA_SOMBRA, "media")]
    ancho = sum(10 + p.ancho_texto(c, t, 9) + 10 for _, t in leyenda) - 10
    x = round(911 - ancho / 2)
    for col, t in leyenda:
        p.caja(c, x, 7, 7, 7, col, p.mezcla(col, (0, 0, 0), 0.25), r=0)
        x += 10 + p.texto(c, x + 10, 14, t, 9, p.TINTA_SUAVE) + 10
    for i in range(13):
        x = BARRAS_X + BARRA_PASO * i
        letra, tinta = (MESES[i], p.TINTA) if i < 12 else ("Ø", p.MEDIA_SOMBRA)
        p.caja(c, x, 20, BARRA_ANCHO + 1, 15, p.PANEL_CLARO, p.LINEA, r=2, fuera=p.PANEL)
        p.texto(c, x + 6, 31, letra, 9, tinta, negrita=True, centro=True)


def botonera(c):
    """Button bar place: the free corner under the row of buttons carries the product mark."""
    g.coloca(c, 849, 719, 0.8)
    c.arc(16, 16, 13, 0, 6.2832)
    p.color(c, p.ACENTO)
    c.fill()
    c.arc(20.5, 11.5, 4.5, 0, 6.2832)
    p.color(c, p.SOL)
    c.fill()
    g.poligono(c, [(16, 24), (16, 14), (27, 24)])
    p.color(c, (20, 54, 84))
    c.fill()
    p.rect(c, 9, 14, 7, 10, p.BLANCO)
    g.termina(c)
    p.texto(c, 877, 731, "ombralumina", 11, p.TINTA, negrita=True)
    p.texto(c, 878, 742, "VISOR 1.1", 7, p.TINTA_SUAVE, espacio=1.0)


def linea_estado(c, resaltado=False):
    """Status line strip with the web link; the hovered look when resaltado."""
    x, y, w, h = ESTADO
    p.rect(c, x, y, w, h, ESTADO_CARA)
    p.hlinea(c, 0, 1023, y, p.BORDE)
    p.vlinea(c, 809, 751, 764, p.LINEA)
    p.vlinea(c, 970, 751, 764, p.LINEA)
    enlace(c, resaltado)


def enlace(c, resaltado):
    x, y, w, h = ENLACE
    ancho = p.ancho_texto(c, WEB, 10) + 14
    x0 = round(x + (w - ancho) / 2)
    tinta = p.ACENTO
    if resaltado:
        tinta = p.ACENTO_OSCURO
        p.caja(c, x0 - 5, y + 2, round(ancho) + 10, 15, p.ACENTO_CLARO, p.ACENTO_CLARO, r=3,
               fuera=ESTADO_CARA)
    g.globo(c, x0 + 5.5, 757.5, tinta)
    fin = p.texto(c, x0 + 14, 762, WEB, 10, tinta)
    if resaltado:
        p.hlinea(c, x0 + 14, x0 + 14 + round(fin) - 1, 764, tinta)


def fondo():
    s, c = p.lienzo(ANCHO, ALTO, p.PANEL)
    zonas(c)
    aviso_espera(c)
    franja_deslizadores(c)
    calendarios(c)
    resumen(c)
    columna(c)
    botonera(c)
    linea_estado(c)
    return s


def enlace_resaltado(base):
    """The 156 x 19 link as shown under the pointer, cut from a background drawn hovered."""
    s, c = p.lienzo(ANCHO, ALTO)
    p.pega(c, base, 0, 0)
    linea_estado(c, resaltado=True)
    return p.recorte(s, *ENLACE)

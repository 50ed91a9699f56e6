"""Drawing helpers of the artwork generator: colours, canvases, crisp lines, text, hard alpha."""
import cairo

FUENTE = "Liberation Sans"

# The calm flat palette of the window (red, green, blue).
SUELO = (221, 226, 233)       # window ground around the panels
PANEL = (236, 239, 243)       # panel face
PANEL_CLARO = (246, 248, 250)  # light faces (cells, buttons, boxes)
BLANCO = (255, 255, 255)
BORDE = (178, 188, 201)       # 1-px panel and tile borders
BORDE_FUERTE = (140, 152, 169)  # button outlines
LINEA = (206, 212, 221)       # quiet separators
TINTA = (55, 66, 82)          # titles and pictogram strokes
TINTA_SUAVE = (112, 124, 141)  # captions
ACENTO = (33, 96, 140)        # the accent blue
ACENTO_OSCURO = (20, 74, 106)  # the slider knob colour
ACENTO_CLARO = (196, 220, 241)  # switched-on and selected faces
ACENTO_MEDIO = (86, 144, 190)
PULSADO = (213, 222, 233)     # face of a pressed button
SOL = (255, 196, 0)
SOL_BORDE = (214, 140, 0)
SOMBRA = (66, 74, 92)
ROJO = (200, 40, 40)
# Colours fixed by the drawing code that the art sits beside.
BARRA_SOL = (204, 170, 156)   # palette 51, upper part of a month bar
BARRA_SOMBRA = (214, 10, 134)  # palette 165, lower (shade) part
MEDIA_SOL = (150, 182, 145)   # palette 164
MEDIA_SOMBRA = (0, 130, 129)  # palette 168


def rgb(c):
    return (c[0] / 255.0, c[1] / 255.0, c[2] / 255.0)


def mezcla(a, b, t):
    """The colour t of the way from a to b."""
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lienzo(ancho, alto, fondo=None):
    """A new ARGB canvas, transparent or filled with an opaque colour."""
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, ancho, alto)
    c = cairo.Context(s)
    if fondo is not None:
        c.set_source_rgb(*rgb(fondo))
        c.paint()
    opciones = cairo.FontOptions()
    opciones.set_antialias(cairo.ANTIALIAS_GRAY)
    opciones.set_hint_style(cairo.HINT_STYLE_FULL)
    opciones.set_hint_metrics(cairo.HINT_METRICS_ON)
    c.set_font_options(opciones)
    return s, c


def color(c, col):
    c.set_source_rgb(*rgb(col))


def rect(c, x, y, w, h, col):
    """Fills whole pixels x..x+w-1, y..y+h-1."""
    color(c, col)
    c.rectangle(x, y, w, h)
    c.fill()


def hlinea(c, x1, x2, y, col):
    """Horizontal 1-px line over the pixels x1..x2 of row y."""
    rect(c, x1, y, x2 - x1 + 1, 1, col)


def vlinea(c, x, y1, y2, col):
    """Vertical 1-px line over the pixels y1..y2 of column x."""
    rect(c, x, y1, 1, y2 - y1 + 1, col)


# Pixel-exact rounded corners: for each corner row, how many pixels lie outside the box.
PERFILES = {0: [], 1: [1], 2: [2, 1], 3: [3, 1, 1], 4: [4, 2, 1, 1]}


def fuera_de_caja(c, x, ancho, fila, fuera):
    """Pixels of a corner that lie outside the box: transparent, or the colour fuera."""
    if fuera is None:
        borra(c, x, fila, ancho, 1)
    else:
        rect(c, x, fila, ancho, 1, fuera)


def marco_redondeado(c, x, y, w, h, borde, r=3, fuera=None):
    """A crisp 1-px outline of the box over the pixels x..x+w-1, y..y+h-1 with stepped round
    corners (no antialiasing); the corner pixels outside it become fuera (None: transparent)."""
    perfil = PERFILES[r]
    n = len(perfil)
    for k, dentro in enumerate(perfil):
        antes = perfil[k - 1] if k > 0 else w
        for fila in (y + k, y + h - 1 - k):
            fuera_de_caja(c, x, dentro, fila, fuera)
            fuera_de_caja(c, x + w - dentro, dentro, fila, fuera)
            if k == 0:
                hlinea(c, x + dentro, x + w - 1 - dentro, fila, borde)
            else:
                paso = max(antes - dentro, 1)
                hlinea(c, x + dentro, x + dentro + paso - 1, fila, borde)
                hlinea(c, x + w - dentro - paso, x + w - 1 - dentro, fila, borde)
    if n == 0:
        hlinea(c, x, x + w - 1, y, borde)
        hlinea(c, x, x + w - 1, y + h - 1, borde)
    vlinea(c, x, y + n, y + h - 1 - n, borde)
    vlinea(c, x + w - 1, y + n, y + h - 1 - n, borde)


def caja(c, x, y, w, h, cara, borde, r=3, fuera=None):
    """A tile over the pixels x..x+w-1, y..y+h-1: flat face, crisp 1-px border, stepped
    corners; outside the corners transparent (or the colour fuera)."""
    rect(c, x + 1, y + 1, w - 2, h - 2, cara)
    marco_redondeado(c, x, y, w, h, borde, r, fuera)


def fuente(c, tam, negrita=False):
    peso = cairo.FONT_WEIGHT_BOLD if negrita else cairo.FONT_WEIGHT_NORMAL
    c.select_font_face(FUENTE, cairo.FONT_SLANT_NORMAL, peso)
    c.set_font_size(tam)


def ancho_texto(c, t, tam, negrita=False, espacio=0.0):
    fuente(c, tam, negrita)
    return c.text_extents(t).x_advance + espacio * max(len(t) - 1, 0)


def texto(c, x, base, t, tam, col, negrita=False, espacio=0.0, centro=False, derecha=False):
    """Writes t with its baseline at row base; x is the left end, centre or right end."""
    ancho = ancho_texto(c, t, tam, negrita, espacio)
    if centro:
        x -= ancho / 2.0
    elif derecha:
        x -= ancho
    x = round(x)
    color(c, col)
    if espacio == 0.0:
        c.move_to(x, base)
        c.show_text(t)
        return ancho
    for letra in t:
        c.move_to(x, base)
        c.show_text(letra)
        x += c.text_extents(letra).x_advance + espacio
    return ancho


def texto_vertical(c, x, y_centro, t, tam, col, fondo, negrita=True, espacio=0.0):
    """Writes t turned 90 degrees counter-clockwise (reading upwards), its left edge at
    column x and centred on row y_centro; drawn upright first so that hinting stays crisp."""
    ancho = int(ancho_texto(c, t, tam, negrita, espacio)) + 2
    alto = int(tam * 1.3) + 1
    s, t_c = lienzo(ancho, alto, fondo)
    texto(t_c, 1, round(tam), t, tam, col, negrita, espacio)
    s.flush()
    c.save()
    c.translate(x, round(y_centro + ancho / 2.0))
    c.rotate(-1.5707963267948966)
    c.set_source_surface(s, 0, 0)
    c.get_source().set_filter(cairo.FILTER_NEAREST)
    c.paint()
    c.restore()






def endurece(s, mate, umbral=110):
    """Makes every pixel fully opaque or fully transparent, as png2c needs: a partly covered
    pixel at or above the threshold is blended over the matte colour it will sit on and made
    opaque; one below it becomes transparent."""
    s.flush()
    datos = s.get_data()
    mr, mg, mb = mate
    for i in range(0, len(datos), 4):
        a = datos[i + 3]
        if a == 255 or a == 0:
            continue
        if a < umbral:
            datos[i] = datos[i + 1] = datos[i + 2] = datos[i + 3] = 0
            continue
        # Cairo stores premultiplied blue, green, red, alpha.
        k = 255 - a
        datos[i] = min(255, datos[i] + (mb * k + 127) // 255)
        datos[i + 1] = min(255, datos[i + 1] + (mg * k + 127) // 255)
        datos[i + 2] = min(255, datos[i + 2] + (mr * k + 127) // 255)
        datos[i + 3] = 255
    s.mark_dirty()


def borra(c, x, y, w, h):
    """Makes the pixels of a rectangle transparent."""
    c.save()
    c.set_operator(cairo.OPERATOR_CLEAR)
    c.rectangle(x, y, w, h)
    c.fill()
    c.restore()


def pega(c, origen, x, y):
    """Copies a whole canvas onto another at (x, y), replacing what is there."""
    c.save()
    c.set_operator(cairo.OPERATOR_SOURCE)
    c.set_source_surface(origen, x, y)
    c.rectangle(x, y, origen.get_width(), origen.get_height())
    c.fill()
    c.restore()


def recorte(origen, x, y, w, h):
    """A new canvas holding the rectangle (x, y, w, h) of another."""
    s, c = lienzo(w, h)
    c.set_operator(cairo.OPERATOR_SOURCE)
    c.set_source_surface(origen, -x, -y)
    c.paint()
    return s


def sello(c, origen, x, y, sx=0, sy=0, w=None, h=None):
    """Draws the part (sx, sy, w, h) of a sprite at (x, y) over what is there, as the program
    draws sprites: its transparent pixels leave the ground."""
    w = origen.get_width() if w is None else w
    h = origen.get_height() if h is None else h
    c.save()
    c.rectangle(x, y, w, h)
    c.clip()
    c.set_source_surface(origen, x - sx, y - sy)
    c.paint()
    c.restore()

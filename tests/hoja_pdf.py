#!/usr/bin/python3
"""The study sheet as a reader of the PDF sees it, through poppler's own tools: its pages and
paper, the title block and the report's figures in its text, its map against the tool's
--vista picture, its legend against the shade totals of the grid, the shadow study against the
frames of the scene file decoded here, two runs byte for byte, and an output that cannot be
written. Usage: hoja_pdf.py INFORME ESCENA"""
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

import numpy as np
from osgeo import osr
from PIL import Image

INFORME, ESCENA = sys.argv[1], sys.argv[2]
DIR = tempfile.mkdtemp(prefix="ombra_hoja_")
FECHA = {"SOURCE_DATE_EPOCH": "1700000000"}
fallos = []


def ruta(nombre):
    return os.path.join(DIR, nombre)


def corre(orden, entorno=None, codigo=0):
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", **(entorno or {}))
    r = subprocess.run(orden, capture_output=True, text=True, env=env)
    if r.returncode != codigo:
        raise SystemExit(f"{orden}: exit {r.returncode}, expected {codigo}\n{r.stderr}")
    return r


def comprueba(cierto, que):
    if not cierto:
        fallos.append(que)
        print("FALLO:", que)


def info(pdf):
    campos = {}
    for linea in corre(["pdfinfo", pdf]).stdout.splitlines():
        k, _, v = linea.partition(":")
        campos[k.strip()] = v.strip()
    return campos


def texto(pdf, pagina, disposicion=True):
    orden = ["pdftotext", "-f", str(pagina), "-l", str(pagina)]
    if disposicion:
        orden.append("-layout")
    return corre(orden + [pdf, "-"]).stdout


# ---------------------------------------------------------------- scenes

corre([ESCENA, "--dias", "21", "--nombre", "Patio de prueba", ruta("patio.olu")])
# A box of 20 x 20 m and 10 m high in ETRS89 / UTM 30N, near Madrid.
caja = {"type": "FeatureCollection", "features": [{"type": "Feature", "properties": {"height": 10},
        "geometry": {"type": "Polygon", "coordinates": [[[439990, 4473990], [440010, 4473990],
                                                         [440010, 4474010], [439990, 4474010],
                                                         [439990, 4473990]]]}}]}
with open(ruta("caja.geojson"), "w") as f:
    json.dump(caja, f)
corre([ESCENA, "--edificios", ruta("caja.geojson"), "--crs", "EPSG:25830",
       "--dias", "21", "--meses", "12", ruta("caja.olu")])

# ---------------------------------------------------------------- pages, paper, title, figures

SELECCION = ["--meses", "3", "--dias", "21", "--horas", "8-19", "--area", "300,200,420,320",
             "--puntos", "350,260", "600,100", "--minimo-sol", "2"]
r = corre([INFORME, ruta("patio.olu")] + SELECCION + ["--informe", ruta("patio.csv"), "--hoja",
          ruta("patio.pdf"), "--diagramas", "21/3,21/6,21/12"], FECHA)
cuotas = r.stdout.strip().splitlines()
i = info(ruta("patio.pdf"))
comprueba(i["Pages"] == "3", f"three pages, not {i['Pages']}")
comprueba(i["Page size"].startswith("841.89 x 595.28"), f"A4 landscape: {i['Page size']}")
corre([INFORME, ruta("patio.olu"), "--hoja", ruta("a3.pdf"), "--papel", "A3"])
i3 = info(ruta("a3.pdf"))
comprueba(i3["Pages"] == "2" and i3["Page size"].startswith("1190.55 x 841.89"),
          f"A3 without a shadow study: {i3['Pages']} pages of {i3['Page size']}")

uno = texto(ruta("patio.pdf"), 1)
version = corre([INFORME, "--version"]).stdout.split()[-1]
for esperado in ["Patio de prueba", "Latitud 40,4200° N", "Longitud 3,7000° O",
                 "Periodo de la escena: meses mar; días 21; de 8h a 19h",
                 "Periodo del área: meses ene a dic; días 21; de 6h a 21h",
                 "Fecha: 14 de noviembre de 2023", "Ombralumina Visor " + version,
                 "0,50 m por píxel", "Punto 1 (350, 260)", "Punto 2 (600, 100)"]:
    comprueba(esperado in uno, f"page 1 shows {esperado!r}")

# Georeferenced by a world file and a .prj beside the scene: the CRS in the title block and a
# scale bar of a round length, a quarter of the 400 m the model spans at 0.5 m a pixel.
os.link(ruta("patio.olu"), ruta("geo.olu"))
with open(ruta("geo.wld"), "w") as f:
    f.write("0.5\n0\n0\n-0.5\n440000.25\n4474999.75\n")
srs = osr.SpatialReference()
srs.ImportFromEPSG(25830)
with open(ruta("geo.prj"), "w") as f:
    f.write(srs.ExportToWkt())
corre([INFORME, ruta("geo.olu"), "--hoja", ruta("geo.pdf")])
geo = texto(ruta("geo.pdf"), 1)
comprueba("CRS: ETRS89 / UTM zone 30N" in geo, "the CRS line of a georeferenced scene")
comprueba("100 m" in geo and "m por píxel" not in geo, "a scale bar instead of metres a pixel")
comprueba("CRS" not in uno, "no CRS line without a georeference")

# Every row of figures of the report, in its order, is a row of page 2 with the same cells.
ETIQUETAS = ["Porc de sombra", "Porc de sol", "Horas de sombra", "Horas de sol", "Horas sol/dia"]
with open(ruta("patio.csv"), encoding="cp1252") as f:
    csv = [l.rstrip("\r\n").split(";") for l in f]
delcsv = [(c[0], [x for x in c[1:] if x]) for c in csv if c[0] in ETIQUETAS]
dos = texto(ruta("patio.pdf"), 2)
delpdf = []
for linea in dos.splitlines():
    for e in ETIQUETAS:
        if linea.strip().startswith(e + " "):
            delpdf.append((e, linea.strip()[len(e):].split()))
comprueba(delcsv == delpdf, f"page 2 has the report's figures:\n{delcsv}\n{delpdf}")
for c in cuotas:
    comprueba(c in dos, f"page 2 has the share {c!r}")

# Zones: the sheet's zone table has the tool's CSV table, row for row, with decimal commas.
zonasgj = {"type": "FeatureCollection", "features": [
    {"type": "Feature", "properties": {"name": "Patio"}, "geometry": {"type": "Polygon",
     "coordinates": [[[300, 200], [420, 200], [420, 320], [300, 320], [300, 200]]]}},
    {"type": "Feature", "properties": {"name": "Calle sur"}, "geometry": {"type": "Polygon",
     "coordinates": [[[100, 60], [700, 60], [700, 120], [100, 120], [100, 60]]]}}]}
with open(ruta("zonas.geojson"), "w") as f:
    json.dump(zonasgj, f)
corre([INFORME, ruta("patio.olu"), "--meses", "3", "--dias", "21", "--zonas", ruta("zonas.geojson"),
       "--criterio", "horas:2", "--tabla-zonas", ruta("zonas.csv"), "--hoja", ruta("zonas.pdf")])
with open(ruta("zonas.csv")) as f:
    tabla = [l.rstrip("\n").split(",") for l in f]
filaszonas = [" ".join(l.split()) for l in texto(ruta("zonas.pdf"), 2).splitlines()
              if re.match(r"\s*Z\d", l)]
esperadas = [" ".join([f"Z{i + 1}"] + [c.replace(".", ",") for c in fila if c])
             for i, fila in enumerate(tabla[1:])]
comprueba(filaszonas == esperadas, f"the sheet's zones {filaszonas} against the table {esperadas}")
comprueba(any("PASA" in f for f in filaszonas), "each zone's verdict is on the sheet")

# ---------------------------------------------------------------- the map and its legend

# The scene alone (one legend, no marks over the map), coloured as the tool's --vista.
corre([INFORME, ruta("patio.olu"), "--meses", "3", "--dias", "21", "--horas", "8-19", "--vista",
       ruta("vista.png"), "--horas-sombra", ruta("sombra.asc"), "--hoja", ruta("vista.pdf")])
# At 144 dpi a model pixel is one page pixel; resampling may still blend its edges.
corre(["pdftoppm", "-png", "-r", "144", "-f", "1", "-l", "1", ruta("vista.pdf"), ruta("p")])
pagina = np.asarray(Image.open(ruta("p-1.png")).convert("RGB")).astype(int)
vista = np.asarray(Image.open(ruta("vista.png")).convert("RGB")).astype(int)


# The map: the tallest band of rows whose longest run of non-white pixels keeps one length.
def mapa(img):
    fondo = (img > 245).all(axis=2)
    largos = []
    for fila in ~fondo:
        mejor, cuenta, fin = 0, 0, 0
        for x, v in enumerate(fila):
            cuenta = cuenta + 1 if v else 0
            if cuenta > mejor:
                mejor, fin = cuenta, x
        largos.append((mejor, fin))
    bandas, y = [], 0
    while y < len(largos):
        z = y
        while z + 1 < len(largos) and largos[z + 1] == largos[y] and largos[y][0] > 100:
            z += 1
        bandas.append((z - y, y, z))
        y = z + 1
    _, y0, y1 = max(bandas)
    ancho, x1 = largos[y0]
    return img[y0 + 2:y1 - 1, x1 - ancho + 3:x1 - 1]


def cuentacolores(img):
    c = img.reshape(-1, 3)
    claves, n = np.unique(c[:, 0] * 65536 + c[:, 1] * 256 + c[:, 2], return_counts=True)
    return dict(zip(claves.tolist(), (n / n.sum()).tolist()))


mapapdf = mapa(pagina)
comprueba(abs(mapapdf.shape[1] / mapapdf.shape[0] - 4 / 3) < 0.02,
          f"the map found has the model's proportions: {mapapdf.shape}")
envista = cuentacolores(vista)
# The page's resampling blends the edges of neighbouring pixels: each pixel of the map counts
# for the view's colour nearest to it, and a colour far from all of them is foreign.
colores = np.array([[c >> 16, (c >> 8) & 255, c & 255] for c in envista])
distancias = ((mapapdf.reshape(-1, 1, 3) - colores.reshape(1, -1, 3)) ** 2).sum(axis=2)
cercano = distancias.argmin(axis=1)
ajenos = (distancias.min(axis=1) > 60 ** 2).mean()
enpdf = np.bincount(cercano, minlength=len(colores)) / len(cercano)
for (c, parte), p in zip(envista.items(), enpdf):
    comprueba(abs(p - parte) < 0.005 + 0.1 * parte,
              f"colour {c:06x}: {parte:.4f} of the view, {p:.4f} of the map")
comprueba(ajenos < 0.05, f"the map has {ajenos:.4f} of colours far from the view's")
comprueba(len(envista) == (enpdf > 0.0005).sum(), "the map shows every colour of the view")

# One month and one day of 11 hours: a pixel's shade total is its grid value and each total has
# its own tone, so the legend lists exactly the distinct totals, each as "N h de sombra".
with open(ruta("sombra.asc")) as f:
    cabeza = [next(f) for _ in range(6)]
    rejilla = np.loadtxt(f)
sindato = float([l.split()[1] for l in cabeza if l.lower().startswith("nodata")][0])
totales = sorted({int(round(v)) for v in rejilla.ravel() if v != sindato and v > 0})
leyenda = [int(x) for x in re.findall(r"(\d+) h de sombra", texto(ruta("vista.pdf"), 1, False))]
comprueba(leyenda == totales, f"legend {leyenda} against the grid's totals {totales}")

# ---------------------------------------------------------------- the shadow study


def cuadro(olu, mes, dia, hora):
    """The light of one frame, screen rows from the top, decoded from the file."""
    with open(olu, "rb") as f:
        d = f.read()
    campo = lambda o: struct.unpack_from("<i", d, o)[0]
    celda = lambda t, m, j: campo(t + 4 * (31 * m + j))
    entrada = sum(campo(4564 + 4 * m) for m in range(mes))
    entrada += sum(celda(100, mes, j) for j in range(dia))
    entrada += hora - celda(1588, mes, dia)
    pos = struct.unpack_from("<I", d, 484880 + 4 * entrada)[0]
    luz = np.zeros(480000, np.uint8)
    hechos = 0
    while hechos < 480000:
        b = d[pos]
        n = {1: 1, 2: 2, 3: 3}[b >> 6]
        largo = b & 0x3F
        for k in range(1, n):
            largo = largo * 256 + d[pos + k]
        luz[hechos:hechos + largo] = d[pos + n]
        hechos += largo
        pos += n + 1
    return luz.reshape(600, 800)[::-1], campo(12), celda(1588, mes, dia)


corre([INFORME, ruta("caja.olu"), "--hoja", ruta("caja.pdf"), "--diagramas", "21/12"])
corre(["pdfimages", "-png", "-f", "3", "-l", "3", ruta("caja.pdf"), ruta("img")])
luz, umbral, orto = cuadro(ruta("caja.olu"), 11, 20, 12)
mapita = np.asarray(Image.open(ruta(f"img-{12 - orto:03d}.png")).convert("RGB")).astype(int)
oscuro = (mapita == [51, 0, 51]).all(axis=2)
sombra = (luz <= umbral)[1::2, 1::2]
comprueba(mapita.shape[:2] == sombra.shape, f"a small map of {mapita.shape}")
comprueba((oscuro == sombra).all() and sombra.sum() > 100,
          f"the 12h map of 21 December is dark where the frame is in shade: "
          f"{(oscuro != sombra).sum()} of {sombra.size} differ, {sombra.sum()} in shade")
# The box stands at the model's centre; at noon in December its shadow reaches north (up),
# about its height over the tangent of the sun's elevation, 10 / tan(26.1°) = 20 m = 41 pixels.
ys, xs = np.nonzero(sombra)
comprueba(ys.min() < 300 // 2 - 20 // 2 - 30 // 2 and ys.max() <= 300 // 2 + 20 // 2 + 2,
          f"the shadow lies north of the box: rows {ys.min()} to {ys.max()} of the small map")
corre([INFORME, ruta("caja.olu"), "--hoja", ruta("no.pdf"), "--diagramas", "21/6"], codigo=2)
comprueba(not os.path.exists(ruta("no.pdf")), "a day without frames writes nothing")

# Refused before anything is read or written: exit 2, its reason named.
for pedido, motivo in [(["--hoja", ruta("x.png")], "la hoja es .pdf"),
                       (["--papel", "A3"], "piden --hoja"),
                       (["--diagramas", "21/6"], "piden --hoja"),
                       (["--hoja", ruta("x.pdf"), "--papel", "A5"], "--papel no válido"),
                       (["--hoja", ruta("x.pdf"), "--diagramas", "31/4"], "--diagramas no válido"),
                       (["--hoja", ruta("x.pdf"), "--diagramas", "21/6,21/6"], "no válido")]:
    r = corre([INFORME, ruta("patio.olu")] + pedido, codigo=2)
    comprueba(motivo in r.stderr, f"{pedido}: {r.stderr!r}")
    comprueba(not os.path.exists(ruta("x.pdf")), f"{pedido} writes nothing")

# ---------------------------------------------------------------- reproducible, and safe

for n in ("r1.pdf", "r2.pdf"):
    corre([INFORME, ruta("patio.olu")] + SELECCION + ["--hoja", ruta(n), "--diagramas", "21/6"],
          FECHA)
with open(ruta("r1.pdf"), "rb") as a, open(ruta("r2.pdf"), "rb") as b:
    comprueba(a.read() == b.read(), "two runs with SOURCE_DATE_EPOCH give the same bytes")

antes = set(os.listdir(DIR))
r = corre([INFORME, ruta("patio.olu"), "--informe", ruta("bien.csv"), "--hoja",
           ruta("falta/hoja.pdf")], codigo=1)
comprueba(set(os.listdir(DIR)) == antes, "an unwritable sheet leaves no file, the report beside it neither")
comprueba("hoja.pdf" in r.stderr, f"the failure names the sheet: {r.stderr!r}")

if fallos:
    sys.exit(f"{len(fallos)} fallos; los archivos siguen en {DIR}")
subprocess.run(["rm", "-rf", DIR])
print("bien")

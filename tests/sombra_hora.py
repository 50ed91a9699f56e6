"""The shade of a clock hour against analytic shadows under PyEphem's sun.
- A long north-south wall: its shadow edge at mid-wall in the hour's shade must be where the
  sun of the hour's middle puts it (H / tan(elevation) along the sun's azimuth), not where the
  sun of the hour's start or end would.
- A thin mast: its shadow sweeps over the ground, so that a pixel a few metres off is in shade
  for a few minutes of the hour and one near its foot for most of it. The hour's shade must
  follow the minutes each pixel spends in the analytic shadow (more than half of the hour), also
  where the sun of the middle alone would say the opposite.
Usage: sombra_hora.py PATH/TO/ombralumina-escena"""
import datetime
import json
import math
import os
import struct
import subprocess
import sys
import tempfile
import zoneinfo

import ephem
import numpy

LAT, LON, ZONA = 40.42, -3.70, "Europe/Madrid"
FECHA = datetime.date(2025, 6, 21)
ESCALA = 0.5                            # metres per pixel
ANCHO, ALTO = 800, 600
CENTRO_X, CENTRO_Y = 440000.0, 4474000.0  # ETRS89 / UTM 30N, near Madrid
ALTURA = 20.0
GRUESO, LARGO = 2.0, 200.0              # the wall, metres: thin east-west, long north-south
O_DATOS = 484880
HOLGURA = 1                             # pixels
DIFERENCIA_MINIMA = 3                   # pixels between the middle's edge and the ends'
LADO_MASTIL, ALTO_MASTIL = 1.0, 30.0    # metres
RADIO = 150                             # pixels around the mast that are compared
DUDA_MINUTOS = 6                        # a share this close to half an hour may go either way
ACUERDO_MINIMO = 0.99                   # of the pixels the mast shades at some minute
CONTRARIOS_MINIMOS = 300                # pixels, over the hours, where the middle's sun alone
                                        # would be wrong


def muro():
    x0, x1 = CENTRO_X - GRUESO / 2, CENTRO_X + GRUESO / 2
    y0, y1 = CENTRO_Y - LARGO / 2, CENTRO_Y + LARGO / 2
    return coleccion([[x0, y0], [x1, y0], [x1, y1], [x0, y1], [x0, y0]], ALTURA)


def coleccion(anillo, altura):
    return {"type": "FeatureCollection",
            "crs": {"type": "name", "properties": {"name": "EPSG:25830"}},
            "features": [{"type": "Feature", "properties": {"height": altura},
                          "geometry": {"type": "Polygon", "coordinates": [anillo]}}]}


def mastil():
    m = LADO_MASTIL / 2
    x0, x1, y0, y1 = CENTRO_X - m, CENTRO_X + m, CENTRO_Y - m, CENTRO_Y + m
    return coleccion([[x0, y0], [x1, y0], [x1, y1], [x0, y1], [x0, y0]], ALTO_MASTIL)


def sol_a(hora_local):
    """PyEphem's apparent sun (default atmosphere): elevation and azimuth, degrees."""
    local = datetime.datetime.combine(FECHA, datetime.time()) + datetime.timedelta(hours=hora_local)
    ut = local.replace(tzinfo=zoneinfo.ZoneInfo(ZONA)).astimezone(datetime.timezone.utc)
    obs = ephem.Observer()
    obs.lat, obs.lon = str(LAT), str(LON)
    obs.date = ephem.Date(ut.replace(tzinfo=None))
    sol = ephem.Sun()
    sol.compute(obs)
    return math.degrees(sol.alt), math.degrees(sol.az)


def borde_analitico(hora_local):
    """Column of the farthest shaded pixel centre across the wall at mid-wall, and the side."""
    elevacion, azimut = sol_a(hora_local)
    este = math.sin(math.radians(azimut))  # the sun's east component; the shadow goes the other way
    alcance = ALTURA / math.tan(math.radians(elevacion)) * abs(este)
    oeste_modelo = CENTRO_X - ANCHO * ESCALA / 2
    if este > 0:  # morning: shade west of the west face
        cara = CENTRO_X - GRUESO / 2 - alcance
        return math.ceil((cara - oeste_modelo) / ESCALA - 0.5), -1
    cara = CENTRO_X + GRUESO / 2 + alcance
    return math.floor((cara - oeste_modelo) / ESCALA - 0.5), 1


def borde_medido(mapa, hora):
    """Farthest shaded column of the run of shade that touches the wall, at mid-wall."""
    fila = ALTO // 2
    palabras = mapa[(FECHA.month - 1) * ANCHO * ALTO + fila * ANCHO:][:ANCHO]
    sombra = [w >> (hora - 1) & 1 for w in palabras]
    centro = ANCHO // 2
    oeste = centro - int(GRUESO / 2 / ESCALA) - 1
    while oeste > 0 and sombra[oeste - 1]:
        oeste -= 1
    este = centro + int(GRUESO / 2 / ESCALA)
    while este < ANCHO - 1 and sombra[este + 1]:
        este += 1
    return oeste, este


def haz_mapa(programa, carpeta, nombre, geojson):
    geo = os.path.join(carpeta, nombre + ".geojson")
    with open(geo, "w") as f:
        json.dump(geojson, f)
    escena = os.path.join(carpeta, nombre + ".olu")
    subprocess.run([programa, "--edificios", geo, "--latitud", str(LAT), "--longitud", str(LON),
                    "--zona-horaria", ZONA, "--anio", str(FECHA.year),
                    "--meses", str(FECHA.month), "--dias", str(FECHA.day),
                    "--escala", str(ESCALA), "--centro", f"{CENTRO_X},{CENTRO_Y}",
                    "--tipo", "2", escena], check=True, capture_output=True)
    with open(escena, "rb") as f:
        datos = f.read()
    return struct.unpack_from(f"<{12 * ANCHO * ALTO}I", datos, O_DATOS)


def comprueba_muro(mapa, fallos):
    for hora in (9, 10, 17, 18):
        esperado, lado = borde_analitico(hora + 0.5)
        inicio, _ = borde_analitico(hora)
        fin, _ = borde_analitico(hora + 1)
        oeste, este = borde_medido(mapa, hora)
        medido = oeste if lado < 0 else este
        caso = f"muro, hora {hora}: medido {medido}, sol del medio {esperado}, " \
               f"del principio {inicio}, del final {fin}"
        print(caso)
        if abs(medido - esperado) > HOLGURA:
            fallos.append(caso)
        if min(abs(inicio - esperado), abs(fin - esperado)) < DIFERENCIA_MINIMA:
            fallos.append("la hora no distingue su medio de sus extremos: " + caso)


def sombra_mastil(hora_local, xs, ys):
    """Ground points (metres east and north of the mast's centre) in the mast's analytic shade:
    the ray towards the sun crosses the mast's square below its top."""
    elevacion, azimut = sol_a(hora_local)
    if elevacion <= 0:
        return numpy.ones_like(xs, dtype=bool)
    de, dn = math.sin(math.radians(azimut)), math.cos(math.radians(azimut))
    m = LADO_MASTIL / 2
    entra, sale = numpy.full_like(xs, -numpy.inf), numpy.full_like(xs, numpy.inf)
    for p, d in ((xs, de), (ys, dn)):
        if abs(d) < 1e-12:
            dentro = numpy.abs(p) <= m
            entra = numpy.where(dentro, entra, numpy.inf)
            continue
        a, b = (-m - p) / d, (m - p) / d
        entra = numpy.maximum(entra, numpy.minimum(a, b))
        sale = numpy.minimum(sale, numpy.maximum(a, b))
    alcance = ALTO_MASTIL / math.tan(math.radians(elevacion))
    return (entra <= sale) & (sale > 0) & (numpy.maximum(entra, 0) < alcance)


def comprueba_mastil(mapa, fallos):
    filas, columnas = numpy.mgrid[ALTO // 2 - RADIO:ALTO // 2 + RADIO,
                                  ANCHO // 2 - RADIO:ANCHO // 2 + RADIO]
    xs = (columnas + 0.5) * ESCALA - ANCHO * ESCALA / 2
    ys = ALTO * ESCALA / 2 - (filas + 0.5) * ESCALA
    fuera = (numpy.abs(xs) > LADO_MASTIL / 2) | (numpy.abs(ys) > LADO_MASTIL / 2)
    palabras = numpy.array(mapa[(FECHA.month - 1) * ANCHO * ALTO:][:ANCHO * ALTO],
                           dtype=numpy.uint32).reshape(ALTO, ANCHO)[filas, columnas]
    todos_contrarios = 0
    for hora in (8, 10, 12, 15, 18):
        minutos = sum(sombra_mastil(hora + (m + 0.5) / 60, xs, ys).astype(int) for m in range(60))
        medio = sombra_mastil(hora + 0.5, xs, ys)
        hecho = (palabras >> (hora - 1) & 1).astype(bool)
        tocados = fuera & (minutos > 0)
        claros = tocados & (numpy.abs(minutos - 30) > DUDA_MINUTOS)
        esperado = minutos > 30
        acuerdo = numpy.mean(hecho[claros] == esperado[claros]) if claros.any() else 0.0
        contrarios = claros & (medio != esperado)
        bien_contrarios = numpy.sum(hecho[contrarios] == esperado[contrarios])
        caso = f"mastil, hora {hora}: {claros.sum()} píxeles, acuerdo {acuerdo:.4f}, " \
               f"{contrarios.sum()} donde el sol del medio solo se equivocaría, " \
               f"{bien_contrarios} de ellos bien"
        print(caso)
        if acuerdo < ACUERDO_MINIMO or bien_contrarios < ACUERDO_MINIMO * contrarios.sum():
            fallos.append(caso)
        todos_contrarios += contrarios.sum()
    if todos_contrarios < CONTRARIOS_MINIMOS:
        fallos.append(f"las horas no ponen a prueba su mayoría: {todos_contrarios} píxeles")


def main():
    programa = sys.argv[1]
    fallos = []
    with tempfile.TemporaryDirectory() as carpeta:
        comprueba_muro(haz_mapa(programa, carpeta, "muro", muro()), fallos)
        comprueba_mastil(haz_mapa(programa, carpeta, "mastil", mastil()), fallos)
    for f in fallos:
        print("FALLO", f)
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(main())

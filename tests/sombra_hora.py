"""The shade of a clock hour against a wall's analytic shadow: a scene of one long north-south
wall is made with the scene maker, and its shadow edge at mid-wall in the hour's shade must be
where PyEphem's sun of the hour's middle puts it (H / tan(elevation) along the sun's azimuth),
not where the sun of the hour's start or end would.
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


def muro():
    x0, x1 = CENTRO_X - GRUESO / 2, CENTRO_X + GRUESO / 2
    y0, y1 = CENTRO_Y - LARGO / 2, CENTRO_Y + LARGO / 2
    anillo = [[x0, y0], [x1, y0], [x1, y1], [x0, y1], [x0, y0]]
    return {"type": "FeatureCollection",
            "crs": {"type": "name", "properties": {"name": "EPSG:25830"}},
            "features": [{"type": "Feature", "properties": {"height": ALTURA},
                          "geometry": {"type": "Polygon", "coordinates": [anillo]}}]}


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


def main():
    programa = sys.argv[1]
    fallos = []
    with tempfile.TemporaryDirectory() as carpeta:
        geo = os.path.join(carpeta, "muro.geojson")
        with open(geo, "w") as f:
            json.dump(muro(), f)
        escena = os.path.join(carpeta, "muro.olu")
        subprocess.run([programa, "--edificios", geo, "--latitud", str(LAT), "--longitud", str(LON),
                        "--zona-horaria", ZONA, "--anio", str(FECHA.year),
                        "--meses", str(FECHA.month), "--dias", str(FECHA.day),
                        "--escala", str(ESCALA), "--centro", f"{CENTRO_X},{CENTRO_Y}",
                        "--tipo", "2", escena], check=True, capture_output=True)
        with open(escena, "rb") as f:
            datos = f.read()
    mapa = struct.unpack_from(f"<{12 * ANCHO * ALTO}I", datos, O_DATOS)
    for hora in (9, 10, 17, 18):
        esperado, lado = borde_analitico(hora + 0.5)
        inicio, _ = borde_analitico(hora)
        fin, _ = borde_analitico(hora + 1)
        oeste, este = borde_medido(mapa, hora)
        medido = oeste if lado < 0 else este
        caso = f"hora {hora}: medido {medido}, sol del medio {esperado}, " \
               f"del principio {inicio}, del final {fin}"
        print(caso)
        if abs(medido - esperado) > HOLGURA:
            fallos.append(caso)
        if min(abs(inicio - esperado), abs(fin - esperado)) < DIFERENCIA_MINIMA:
            fallos.append("la hora no distingue su medio de sus extremos: " + caso)
    for f in fallos:
        print("FALLO", f)
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(main())

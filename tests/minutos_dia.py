"""The scene maker's exact day (--fecha, --minutos, --paso) against PyEphem and an analytic
shadow: a long east-west wall in Madrid on 21 December and 21 June, the GeoTIFF read back with
GDAL's Python bindings.
- an open pixel's sunlit minutes are the time from sunrise to sunset, within one step;
- a point north of the wall loses the minutes in which the ray from it towards the sun crosses
  the wall below its top, within one step;
- that point, in shade around noon, has as its longest sunlit run the longer of its morning
  and its afternoon, within one step;
- the GeoTIFF has the site's coordinate system and the model window's corner and cell size;
  a synthetic district's has none, and NODATA on its field of "outside".
Usage: minutos_dia.py PATH/TO/ombralumina-escena"""
import datetime
import json
import math
import os
import subprocess
import sys
import tempfile
import zoneinfo

import ephem
from osgeo import gdal, osr

LAT, LON, ZONA = 40.42, -3.70, "Europe/Madrid"
ESCALA, ANCHO, ALTO = 0.5, 800, 600
CENTRO_X, CENTRO_Y = 440000.0, 4474000.0  # ETRS89 / UTM 30N
EPSG = 25830
ALTURA, MEDIO_LARGO, MEDIO_GRUESO = 30.0, 20.0, 1.0  # the wall, metres
PASO = 2
SIN_DATO = 65535
FECHAS = [datetime.date(2025, 12, 21), datetime.date(2025, 6, 21)]
# Pixels, as (column, row from the top): open ground due south of the wall, which the sun never
# sees across it at this latitude, and points 40 and 30 m north of it (one off its middle) that
# it shades around noon in December.
ABIERTO = (ANCHO // 2, ALTO - 20)
NORTE = [(ANCHO // 2, ALTO // 2 - 2 - 80), (ANCHO // 2 + 30, ALTO // 2 - 2 - 60)]


def muro():
    x0, x1 = CENTRO_X - MEDIO_LARGO, CENTRO_X + MEDIO_LARGO
    y0, y1 = CENTRO_Y - MEDIO_GRUESO, CENTRO_Y + MEDIO_GRUESO
    return {"type": "FeatureCollection",
            "crs": {"type": "name", "properties": {"name": f"EPSG:{EPSG}"}},
            "features": [{"type": "Feature", "properties": {"height": ALTURA},
                          "geometry": {"type": "Polygon", "coordinates": [
                              [[x0, y0], [x1, y0], [x1, y1], [x0, y1], [x0, y0]]]}}]}


def centro(columna, fila):
    """Metres east and north of the wall's centre of a pixel's centre."""
    return (columna + 0.5) * ESCALA - ANCHO * ESCALA / 2, ALTO * ESCALA / 2 - (fila + 0.5) * ESCALA


def soles(fecha):
    """PyEphem's apparent sun at the centre of every step of the date's legal day."""
    zona = zoneinfo.ZoneInfo(ZONA)
    inicio = datetime.datetime.combine(fecha, datetime.time(), zona).astimezone(datetime.timezone.utc)
    fin = datetime.datetime.combine(fecha + datetime.timedelta(days=1), datetime.time(),
                                    zona).astimezone(datetime.timezone.utc)
    obs = ephem.Observer()
    obs.lat, obs.lon = str(LAT), str(LON)
    sol = ephem.Sun()
    resultado = []
    k = 0
    while inicio + datetime.timedelta(minutes=(k + 1) * PASO) <= fin:
        t = inicio + datetime.timedelta(minutes=(k + 0.5) * PASO)
        obs.date = ephem.Date(t.replace(tzinfo=None))
        sol.compute(obs)
        resultado.append((math.degrees(sol.alt), math.degrees(sol.az)))
        k += 1
    return resultado


def orto_ocaso_minutos(fecha):
    obs = ephem.Observer()
    obs.lat, obs.lon = str(LAT), str(LON)
    obs.horizon = "0"
    mediodia = datetime.datetime.combine(fecha, datetime.time(12)) - datetime.timedelta(hours=1)
    obs.date = ephem.Date(mediodia)
    sol = ephem.Sun()
    orto = obs.previous_rising(sol, use_center=True)
    ocaso = obs.next_setting(sol, use_center=True)
    return (ocaso - orto) * 24 * 60


def tapa_muro(x, y, elevacion, azimut):
    """The ray from ground point (x, y), off the wall, towards the sun crosses the wall below its
    top: it meets the near face first, where the ray is lowest."""
    este, norte = math.sin(math.radians(azimut)), math.cos(math.radians(azimut))
    if elevacion <= 0:
        return True
    cara = MEDIO_GRUESO if y > 0 else -MEDIO_GRUESO
    if norte == 0 or (cara - y) / norte <= 0:
        return False
    s = (cara - y) / norte  # horizontal distance to the near face
    return abs(x + s * este) <= MEDIO_LARGO and s * math.tan(math.radians(elevacion)) < ALTURA


def rachas(marcas):
    """Sunlit runs (in steps) of a day's samples."""
    resultado, actual = [], 0
    for m in marcas:
        if m:
            actual += 1
        elif actual:
            resultado.append(actual)
            actual = 0
    if actual:
        resultado.append(actual)
    return resultado


def main():
    programa = sys.argv[1]
    fallos = []
    with tempfile.TemporaryDirectory() as carpeta:
        geo = os.path.join(carpeta, "muro.geojson")
        with open(geo, "w") as f:
            json.dump(muro(), f)
        for fecha in FECHAS:
            tif = os.path.join(carpeta, f"dia{fecha.month}.tif")
            subprocess.run([programa, "--edificios", geo, "--latitud", str(LAT), "--longitud",
                            str(LON), "--zona-horaria", ZONA, "--escala", str(ESCALA),
                            "--centro", f"{CENTRO_X},{CENTRO_Y}", "--fecha", fecha.isoformat(),
                            "--minutos", tif, "--paso", str(PASO)], check=True,
                           capture_output=True)
            d = gdal.Open(tif)
            minutos = d.GetRasterBand(1).ReadAsArray()
            racha = d.GetRasterBand(2).ReadAsArray()
            if d.GetRasterBand(1).GetNoDataValue() != SIN_DATO:
                fallos.append("NODATA de la banda 1")
            t = d.GetGeoTransform()
            esperada = (CENTRO_X - ANCHO * ESCALA / 2, ESCALA, 0, CENTRO_Y + ALTO * ESCALA / 2, 0,
                        -ESCALA)
            if any(abs(a - b) > 1e-6 for a, b in zip(t, esperada)):
                fallos.append(f"transformada {t}, esperada {esperada}")
            srs = osr.SpatialReference(wkt=d.GetProjection())
            srs.AutoIdentifyEPSG()
            if srs.GetAuthorityCode(None) != str(EPSG):
                fallos.append(f"sistema {srs.GetAuthorityCode(None)}")
            suns = soles(fecha)
            dia = orto_ocaso_minutos(fecha)
            abierto = int(minutos[ABIERTO[1], ABIERTO[0]])
            print(f"{fecha}: abierto {abierto} min, orto a ocaso {dia:.1f} min")
            if abs(abierto - dia) > PASO:
                fallos.append(f"{fecha} abierto {abierto} contra {dia:.1f}")
            for columna, fila in NORTE:
                x, y = centro(columna, fila)
                marcas = [e > 0 and not tapa_muro(x, y, e, a) for e, a in suns]
                esperado = PASO * sum(marcas)
                tramos = rachas(marcas)
                mas_larga = PASO * max(tramos) if tramos else 0
                medido, medida = int(minutos[fila, columna]), int(racha[fila, columna])
                caso = f"{fecha} ({x:.2f}, {y:.2f}): {medido} min (analítico {esperado}), " \
                       f"racha {medida} (analítica {mas_larga}, tramos {[PASO * r for r in tramos]})"
                print(caso)
                if abs(medido - esperado) > PASO or abs(medida - mas_larga) > PASO:
                    fallos.append(caso)
                if fecha.month == 12 and (len(tramos) != 2 or medido >= abierto - 60):
                    fallos.append("el muro no sombrea el mediodía: " + caso)
        sintetico = os.path.join(carpeta, "barrio.tif")
        subprocess.run([programa, "--fecha", "2025-06-21", "--minutos", sintetico], check=True,
                       capture_output=True)
        d = gdal.Open(sintetico)
        esquina = int(d.GetRasterBand(1).ReadAsArray()[0, 0])
        print(f"barrio: sistema '{d.GetProjection()}', esquina {esquina}")
        if d.GetProjection() or esquina != SIN_DATO:
            fallos.append(f"barrio sintético: sistema '{d.GetProjection()}', esquina {esquina}")
    for f in fallos:
        print("FALLO", f)
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(main())

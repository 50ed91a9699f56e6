#!/usr/bin/env python3
"""Sunlit hours of every ground pixel of a model window among boxes on flat ground, by their
analytic shadows: hour h is the clock hour [h:00, h+1:00) (h from the first daylight hour up to
the hour after the last, as the scene maker's --sol gives them), and a ground point crossed by
one shadow edge in it is in shade for most of it when it is in shade at h:30, under the apparent
sun (standard refraction, 1010 hPa and 10 C): when the segment from it towards the sun, up to
the length H / tan(elevation), crosses the footprint of a box of height H. Written as a Float32
GeoTIFF on the model's grid.
Usage: sombra_cajas.py OUT.tif LAT LON ZONA AAAA-MM-DD PRIMERA FINAL OESTE NORTE CELDA
       X0,Y0,X1,Y1,H ..."""
import datetime
import math
import sys

import ephem
import numpy as np
from osgeo import gdal

ANCHO, ALTO = 800, 600


def sol(lat, lon, zona, fecha, hora):
    obs = ephem.Observer()
    obs.lat, obs.lon = str(lat), str(lon)
    obs.pressure, obs.temp = 1010, 10
    dia = datetime.datetime.strptime(fecha, "%Y-%m-%d")
    obs.date = ephem.Date(dia + datetime.timedelta(hours=hora - zona))
    s = ephem.Sun()
    s.compute(obs)
    return float(s.az), float(s.alt)


def en_sombra(px, py, ux, uy, largo, caja):
    x0, y0, x1, y1 = caja
    tmin = np.zeros_like(px)
    tmax = np.full_like(px, largo)
    for p, u, a, b in ((px, ux, x0, x1), (py, uy, y0, y1)):
        if abs(u) < 1e-12:
            fuera = (p < a) | (p > b)
            tmax = np.where(fuera, -1.0, tmax)
            continue
        t1, t2 = (a - p) / u, (b - p) / u
        tmin = np.maximum(tmin, np.minimum(t1, t2))
        tmax = np.minimum(tmax, np.maximum(t1, t2))
    return tmin <= tmax


def main():
    salida = sys.argv[1]
    lat, lon, zona = float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
    fecha, primera, final = sys.argv[5], int(sys.argv[6]), int(sys.argv[7])
    oeste, norte, celda = float(sys.argv[8]), float(sys.argv[9]), float(sys.argv[10])
    cajas = [[float(v) for v in c.split(",")] for c in sys.argv[11:]]
    columnas, filas = np.meshgrid(np.arange(ANCHO), np.arange(ALTO))
    px = oeste + (columnas + 0.5) * celda
    py = norte - (filas + 0.5) * celda
    horas = np.zeros((ALTO, ANCHO), dtype=np.float32)
    for h in range(primera, final):
        az, alt = sol(lat, lon, zona, fecha, h + 0.5)
        if alt <= 0:
            continue
        ux, uy = math.sin(az), math.cos(az)
        sombra = np.zeros((ALTO, ANCHO), dtype=bool)
        for x0, y0, x1, y1, alto in cajas:
            sombra |= en_sombra(px, py, ux, uy, alto / math.tan(alt), (x0, y0, x1, y1))
        horas += ~sombra
    d = gdal.GetDriverByName("GTiff").Create(salida, ANCHO, ALTO, 1, gdal.GDT_Float32)
    d.SetGeoTransform((oeste, celda, 0, norte, 0, -celda))
    d.GetRasterBand(1).WriteArray(horas)
    d = None


if __name__ == "__main__":
    main()

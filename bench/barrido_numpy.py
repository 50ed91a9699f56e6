"""What the benchmark's study (BM_estudiomodelo) would cost with a plain numpy shadow sweep at the
same sun positions: the surface model is shifted one cell at a time towards the sun and lowered
by the sun's rise per cell, and a cell is in shade where some shifted copy stands above it (the
field's usual shadow casting by shifting). The suns are PyEphem's apparent sun at the study's
sample instants: 12 months, days 8 and 22, every daylight clock hour at its start, its middle
and its end (the three sweeps the scene maker makes of each hour) and every 5 minutes (what a
plain sampling would sweep). A sample of them is timed and the totals are projected.
Given the benchmark's JSON output (--benchmark_out), the maker's own shadow time of the same
study (the mean of its sombras_s counters) is set against both projections.
Usage: /usr/bin/python3 barrido_numpy.py MODELO.asc [SOLES_CRONOMETRADOS [BANCO.json]]
(the benchmark writes MODELO.asc as /tmp/ombra_bench_modelo.asc)"""
import datetime
import json
import math
import sys
import time

import ephem
import numpy

LAT, LON, ZONA = 40.42, -3.70, 1  # the benchmark's place and fixed clock
ANIO = 2025
DIAS = (8, 22)
PASO_MINUTOS = 5
SOLES_POR_DEFECTO = 40


def lee_modelo(ruta):
    with open(ruta) as f:
        cabecera = {}
        for _ in range(6):
            clave, valor = f.readline().split()
            cabecera[clave.lower()] = float(valor)
        datos = numpy.loadtxt(f, dtype=numpy.float32)
    datos[datos == cabecera["nodata_value"]] = numpy.nan
    return datos, cabecera["cellsize"]


def soles_del_estudio():
    """(elevation, azimuth) in degrees of every sample instant of every daylight hour."""
    obs = ephem.Observer()
    obs.lat, obs.lon = str(LAT), str(LON)
    sol = ephem.Sun()
    barridos, todos = [], []
    for mes in range(1, 13):
        for dia in DIAS:
            primera = True
            for hora in range(1, 25):
                inicio = datetime.datetime(ANIO, mes, dia) + datetime.timedelta(hours=hora - ZONA)
                muestras = []
                for m in range(0, 61, PASO_MINUTOS):
                    obs.date = ephem.Date(inicio + datetime.timedelta(minutes=m))
                    sol.compute(obs)
                    muestras.append((math.degrees(sol.alt), math.degrees(sol.az)))
                if muestras[len(muestras) // 2][0] <= 0:
                    continue
                extremos = (muestras[0],) if primera else ()
                primera = False
                todos += [s for s in muestras[0 if extremos else 1:] if s[0] > 0]
                barridos += [s for s in extremos + (muestras[len(muestras) // 2], muestras[-1])
                             if s[0] > 0]
    return barridos, todos


def sombra(alturas, celda, elevacion, azimut):
    """Shade of every cell for one sun, by shifting the heights towards the sun."""
    este, norte = math.sin(math.radians(azimut)), math.cos(math.radians(azimut))
    mayor = max(abs(este), abs(norte))
    dx, dy = este / mayor, -norte / mayor  # cells per step towards the sun, rows run south
    caida = math.tan(math.radians(elevacion)) * celda * math.hypot(dx, dy)
    suelo = numpy.nan_to_num(alturas, nan=-numpy.inf)
    desnivel = numpy.nanmax(alturas) - numpy.nanmin(alturas)
    filas, columnas = alturas.shape
    techo = numpy.full_like(suelo, -numpy.inf)
    paso = 1
    while paso * caida <= desnivel:
        ox, oy = int(round(paso * dx)), int(round(paso * dy))
        if abs(ox) >= columnas or abs(oy) >= filas:
            break
        # techo[y, x] = max(techo, suelo[y + oy, x + ox] - paso * caida)
        destino = techo[max(0, -oy):filas - max(0, oy), max(0, -ox):columnas - max(0, ox)]
        origen = suelo[max(0, oy):filas - max(0, -oy), max(0, ox):columnas - max(0, -ox)]
        numpy.maximum(destino, origen - paso * caida, out=destino)
        paso += 1
    return techo > suelo


def sombras_del_hacedor(ruta):
    """Mean shadow seconds of the maker's study over the runs in a benchmark JSON file."""
    with open(ruta) as f:
        corridas = json.load(f)["benchmarks"]
    tiempos = [c["sombras_s"] for c in corridas
               if c["name"].startswith("BM_estudiomodelo") and c.get("run_type") == "iteration"]
    return sum(tiempos) / len(tiempos) if tiempos else None


def main():
    alturas, celda = lee_modelo(sys.argv[1])
    cuantos = int(sys.argv[2]) if len(sys.argv) > 2 else SOLES_POR_DEFECTO
    barridos, todos = soles_del_estudio()
    elegidos = todos[::max(1, len(todos) // cuantos)][:cuantos]
    t0 = time.process_time()
    for elevacion, azimut in elegidos:
        sombra(alturas, celda, elevacion, azimut)
    por_sol = (time.process_time() - t0) / len(elegidos)
    print(f"modelo {alturas.shape[1]} x {alturas.shape[0]}, {len(elegidos)} soles cronometrados: "
          f"{por_sol * 1000:.1f} ms por sol (un núcleo)")
    print(f"los barridos del hacedor ({len(barridos)} soles, 2 por hora más su primer inicio): "
          f"{por_sol * len(barridos):.1f} s")
    print(f"cada {PASO_MINUTOS} minutos ({len(todos)} soles): {por_sol * len(todos):.1f} s")
    hacedor = sombras_del_hacedor(sys.argv[3]) if len(sys.argv) > 3 else None
    if hacedor:
        print(f"el hacedor, sombras del estudio: {hacedor:.3f} s; numpy tarda "
              f"{por_sol * len(barridos) / hacedor:.0f} veces más en sus barridos y "
              f"{por_sol * len(todos) / hacedor:.0f} veces más cada {PASO_MINUTOS} minutos")


if __name__ == "__main__":
    main()

"""Checks the scene maker's sun against PyEphem: first daylight hour, sunset hour and the
sun's elevation at local solar noon, for solstices, equinoxes and winter dates at three
latitudes, for legal time with summer time (Madrid), for zones a day ahead of their longitude
(Tonga) and for a midnight sun that grazes the horizon (70 N in May).
Usage: sol_ephem.py PATH/TO/ombralumina-escena"""
import datetime
import math
import subprocess
import sys
import zoneinfo

import ephem

# Hour h is the clock hour [h:00, h+1:00), hours 1 to 24 (24 being the hour after midnight); it
# is a daylight hour when the apparent centre of the sun (standard refraction) is above the
# horizon for more than half of it, and the day's daylight runs from its first such hour to its
# last. PyEphem's altitude with its default atmosphere is sampled every minute here. An hour
# whose sunlit share is this close to a half may fall on either side.
HOLGURA_PARTE = 3.0 / 60.0
HOLGURA_ELEVACION = 0.1
MINUTOS = 60

LUGARES = [
    # latitude, longitude, time zone: hours ahead of UT or an IANA name
    (40.42, -3.70, 1),
    (60.0, 10.75, 1),
    (-33.9, 18.4, 2),
    (40.42, -3.70, "Europe/Madrid"),
    (-21.1, -175.2, 13),
]
FECHAS = ["2025-03-20", "2025-06-21", "2025-09-23", "2025-12-21", "2025-01-15", "2024-11-05"]
# Where the old clock lost daylight: the other UT day in Tonga, the hour after midnight at 70 N.
CASOS = [
    (-21.1, -175.2, "Pacific/Tongatapu", "2025-12-21"),
    (70.0, 19.0, 1, "2025-05-19"),
    (70.0, 19.0, 1, "2025-05-20"),
    (70.0, 19.0, "Europe/Oslo", "2025-05-19"),
]


def maker(programa, fecha, lat, lon, zona):
    reloj = ["--zona-horaria", zona] if isinstance(zona, str) else ["--zona", str(zona)]
    salida = subprocess.run(
        [programa, "--sol", fecha, "--latitud", str(lat), "--longitud", str(lon)] + reloj,
        check=True, capture_output=True, text=True).stdout.split()
    assert salida[0] == "orto" and salida[2] == "ocaso" and salida[4] == "elevacion", salida
    return int(salida[1]), int(salida[3]), float(salida[5])


def utc_de(fecha, hora, zona):
    """UT instant of clock time hora:00 of the date, through Python's own zone reader."""
    dia = datetime.datetime.strptime(fecha, "%Y-%m-%d") + datetime.timedelta(hours=hora)
    if isinstance(zona, str):
        local = dia.replace(tzinfo=zoneinfo.ZoneInfo(zona))
        return local.astimezone(datetime.timezone.utc).replace(tzinfo=None)
    return dia - datetime.timedelta(hours=zona)


def partes_con_sol(fecha, lat, lon, zona):
    """Share of each clock hour 1..24 with the sun's apparent centre above the horizon."""
    obs = ephem.Observer()
    obs.lat, obs.lon = str(lat), str(lon)
    sol = ephem.Sun()
    partes = {}
    for hora in range(1, 25):
        inicio = utc_de(fecha, hora, zona)
        arriba = 0
        for m in range(MINUTOS):
            obs.date = ephem.Date(inicio + datetime.timedelta(minutes=m + 0.5))
            sol.compute(obs)
            arriba += sol.alt > 0
        partes[hora] = arriba / MINUTOS
    return partes


def elevacion_mediodia(fecha, lat, lon, zona):
    obs = ephem.Observer()
    obs.lat, obs.lon = str(lat), str(lon)
    sol = ephem.Sun()
    obs.date = ephem.Date(utc_de(fecha, 12, zona) - datetime.timedelta(hours=12))
    obs.date = obs.next_transit(sol)
    sol.compute(obs)
    return math.degrees(sol.alt)


def horas_posibles(partes, extremo):
    """The hours the first (extremo 0) or last daylight hour may be."""
    claras = [h for h, p in partes.items() if p > 0.5 + HOLGURA_PARTE]
    dudosas = [h for h, p in partes.items() if abs(p - 0.5) <= HOLGURA_PARTE]
    if not claras:
        return set(dudosas)
    borde = min(claras) if extremo == 0 else max(claras)
    mas_alla = [h for h in dudosas if (h < borde if extremo == 0 else h > borde)]
    return {borde} | set(mas_alla)


def comprueba(programa, lat, lon, zona, fecha, fallos):
    orto, ocaso, elevacion = maker(programa, fecha, lat, lon, zona)
    partes = partes_con_sol(fecha, lat, lon, zona)
    e_elevacion = elevacion_mediodia(fecha, lat, lon, zona)
    primeras, ultimas = horas_posibles(partes, 0), horas_posibles(partes, 1)
    caso = f"{fecha} lat {lat} lon {lon} zona {zona}: maker {orto} {ocaso} {elevacion:.2f}, " \
           f"ephem primera {sorted(primeras)} ultima {sorted(ultimas)} {e_elevacion:.2f}"
    print(caso)
    if not primeras and not ultimas:
        if ocaso - orto != 1:
            fallos.append("noche polar " + caso)
        return
    if orto not in primeras:
        fallos.append("orto " + caso)
    if ocaso - 1 not in ultimas:
        fallos.append("ocaso " + caso)
    if abs(elevacion - e_elevacion) > HOLGURA_ELEVACION:
        fallos.append("elevacion " + caso)


def main():
    programa = sys.argv[1]
    fallos = []
    for lat, lon, zona in LUGARES:
        for fecha in FECHAS:
            comprueba(programa, lat, lon, zona, fecha, fallos)
    for lat, lon, zona, fecha in CASOS:
        comprueba(programa, lat, lon, zona, fecha, fallos)
    for f in fallos:
        print("FALLO", f)
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(main())

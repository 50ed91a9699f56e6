"""Checks the scene maker's sun against PyEphem: first daylight hour, sunset hour and the
sun's elevation at local solar noon, for solstices, equinoxes and winter dates at three
latitudes. Usage: sol_ephem.py PATH/TO/ombralumina-escena"""
import datetime
import math
import subprocess
import sys

import ephem

# Hour h is the clock hour ending at h:00, shown at h:00: the first daylight hour is
# floor(sunrise) + 1 and the sunset hour floor(sunset) + 1, with the sun's centre on the
# geometric horizon. An event this close to a whole hour may fall on either side.
HOLGURA_HORAS = 3.0 / 60.0
HOLGURA_ELEVACION = 0.5

LUGARES = [
    # latitude, longitude, time zone
    (40.42, -3.70, 1),
    (60.0, 10.75, 1),
    (-33.9, 18.4, 2),
]
FECHAS = ["2025-03-20", "2025-06-21", "2025-09-23", "2025-12-21", "2025-01-15", "2024-11-05"]


def maker(programa, fecha, lat, lon, zona):
    salida = subprocess.run(
        [programa, "--sol", fecha, "--latitud", str(lat), "--longitud", str(lon), "--zona", str(zona)],
        check=True, capture_output=True, text=True).stdout.split()
    assert salida[0] == "orto" and salida[2] == "ocaso" and salida[4] == "elevacion", salida
    return int(salida[1]), int(salida[3]), float(salida[5])


def ephem_del_dia(fecha, lat, lon, zona):
    obs = ephem.Observer()
    obs.lat, obs.lon = str(lat), str(lon)
    obs.pressure = 0
    obs.horizon = "0"
    medianoche = datetime.datetime.strptime(fecha, "%Y-%m-%d") - datetime.timedelta(hours=zona)
    obs.date = ephem.Date(medianoche)
    sol = ephem.Sun()
    orto = obs.next_rising(sol, use_center=True)
    ocaso = obs.next_setting(sol, use_center=True)
    mediodia = obs.next_transit(sol)
    obs.date = mediodia
    sol.compute(obs)
    hora = lambda t: (t - ephem.Date(medianoche)) * 24.0
    return hora(orto), hora(ocaso), math.degrees(sol.alt)


def hora_coincide(dada, evento):
    esperada = math.floor(evento) + 1
    if dada == esperada:
        return True
    cerca = abs(evento - round(evento)) < HOLGURA_HORAS
    return cerca and abs(dada - esperada) == 1


def main():
    programa = sys.argv[1]
    fallos = []
    for lat, lon, zona in LUGARES:
        for fecha in FECHAS:
            orto, ocaso, elevacion = maker(programa, fecha, lat, lon, zona)
            e_orto, e_ocaso, e_elevacion = ephem_del_dia(fecha, lat, lon, zona)
            caso = f"{fecha} lat {lat}: maker {orto} {ocaso} {elevacion:.2f}, " \
                   f"ephem {e_orto:.3f} {e_ocaso:.3f} {e_elevacion:.2f}"
            if not hora_coincide(orto, e_orto):
                fallos.append("orto " + caso)
            if not hora_coincide(ocaso, e_ocaso):
                fallos.append("ocaso " + caso)
            if abs(elevacion - e_elevacion) > HOLGURA_ELEVACION:
                fallos.append("elevacion " + caso)
            print(caso)
    for f in fallos:
        print("FALLO", f)
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The report files as LibreOffice Calc reads them: imported headless with ';' as separator,
Windows-1252 and Spanish number rules, then converted to a flat spreadsheet whose cells are
checked, numbers as numbers and texts as texts.
Usage: informe_calc.py [--filtro=CSV:...] FOLDER_OF_REPORTS [FILE.csv ROW CELLS-AS-JSON ...]
--filtro reads other kinds of CSV, such as the zone tables (UTF-8, ',', decimal point)."""
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"
TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"
# Separator ';', text delimiter '"', Windows-1252 (1), from line 1, standard cells, Spanish
# (Spain) numbers: a decimal comma.
FILTRO = "CSV:59,34,1,1,,3082"

# Expected rows as Calc shows them, counted from 0. The date's own line feed gives the empty
# row after "Fecha". Floats are numbers, strings are texts; trailing empty cells are left out.
ESPERADO = {
    "sin_area.csv": {
        0: ["OMBRALUMINA INFORME DE RESULTADOS"],
        1: [],
        2: ["Nombre de la escena: ", "Plaza de España v1,2"],
        3: ["Fecha: ", "Fri_Dec_18_20:45:26_2026"],
        4: [],
        5: ["ESTADISTICAS DE LA ESCENA "],
        6: ["Días seleccionados: ", 1.0, 2.0, 15.0, 31.0],
        7: ["Rango horario seleccionado: ", "8h a 20h"],
        8: ["Meses seleccionados: ", "Enero", "Febrero", "Julio", "TOTAL"],
        9: ["Porc de sombra", 12.3, 50.0, "-", 31.2],
        10: ["Porc de sol", 87.7, 50.0, "-", 68.8],
        11: [],
        12: ["Informe generado con la herramienta ombralumina"],
        13: ["Más información: https://www.ombralumina.es"],
        14: ["e-mail: contacto@ombralumina.es"],
        15: [],
        16: ["NOTA: Se ha guardado un archivo de imagen correspondiente al presente informe"],
    },
    "con_area.csv": {
        6: ["Días seleccionados: "],
        7: ["Rango horario seleccionado: ", "7h a 19h"],
        9: ["Porc de sombra", 40.3, 40.3],
        12: ["ESTADÍSTICAS DEL RECTÁNGULO SELECCIONADO: "],
        13: ["Días seleccionados: ", 10.0, 20.0],
        15: ["Meses seleccionados: ", "Abril", "Mayo", "Junio", "TOTAL"],
        16: ["Porc de sombra", 5.0, "-", 0.0, 2.5],
        17: ["Porc de sol", 95.0, "-", 100.0, 97.5],
    },
    "sin_meses_validos.csv": {
        9: ["Porc de sombra", "-", "-"],
        10: ["Porc de sol"],
    },
    "diez_puntos.csv": {
        0: ["DATOS CORRESPONDIENTES A PUNTOS MARCADOS"],
        2: ["Punto: 1"],
        3: ["Coordenada X: 0"],
        4: ["Coordenada Y: 0"],
        5: ["Días seleccionados: ", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0],
        7: ["Meses seleccionados: ", "Enero", "Febrero", "TOTAL"],
        8: ["Horas de sombra", 30.0, "-", 31.0],
        9: ["Horas de sol", 55.0, "-", 56.0],
        10: ["Porc de sombra", 35.5, "-", 33.3],
        11: ["Porc de sol", 64.5, "-", 66.7],
        12: ["Horas sol/dia", 5.5, "-", 5.6],
        38: ["Punto: 4"],
        41: ["Días seleccionados: ", 5.0],
        48: ["Horas sol/dia", 8.0, 8.0],
        110: ["Punto: 10"],
        120: ["Horas sol/dia", 5.5, "-", 5.6],
    },
}


def celdas(fila):
    salida = []
    for c in fila:
        veces = int(c.get(TABLE + "number-columns-repeated", "1"))
        tipo = c.get(OFFICE + "value-type")
        if tipo == "float":
            valor = float(c.get(OFFICE + "value"))
        elif tipo is None:
            valor = None
        else:
            valor = "\n".join("".join(p.itertext()) for p in c.findall(TEXT + "p"))
        salida += [valor] * min(veces, 64)
    while salida and salida[-1] is None:
        salida.pop()
    return salida


def filas(fods):
    salida = []
    for fila in ET.parse(fods).iter(TABLE + "table-row"):
        veces = int(fila.get(TABLE + "number-rows-repeated", "1"))
        salida += [celdas(fila)] * min(veces, 64)
    return salida


def convierte(csvs, carpeta, filtro):
    perfil = "file://" + os.path.join(carpeta, "perfil")
    orden = ["soffice", "-env:UserInstallation=" + perfil, "--headless", "--infilter=" + filtro,
             "--convert-to", "fods", "--outdir", carpeta] + csvs
    subprocess.run(orden, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=180)


def compara(nombre, leidas, esperadas):
    fallos = []
    for n, esperada in esperadas.items():
        leida = leidas[n] if n < len(leidas) else None
        if leida != esperada:
            fallos.append(f"{nombre} row {n}: {leida!r} != {esperada!r}")
    return fallos


def main():
    argumentos = sys.argv[1:]
    filtro = FILTRO
    if argumentos and argumentos[0].startswith("--filtro="):
        filtro = argumentos.pop(0)[len("--filtro="):]
    carpeta_informes = argumentos[0]
    esperados = dict(ESPERADO)
    resto = argumentos[1:]
    extra = {}
    for i in range(0, len(resto), 3):
        extra.setdefault(resto[i], {})[int(resto[i + 1])] = json.loads(resto[i + 2])
    if extra:
        esperados = extra
    csvs = [n if os.path.isabs(n) else os.path.join(carpeta_informes, n) for n in esperados]
    with tempfile.TemporaryDirectory() as carpeta:
        convierte(csvs, carpeta, filtro)
        fallos = []
        for n, csv in zip(esperados, csvs):
            fods = os.path.join(carpeta, os.path.splitext(os.path.basename(csv))[0] + ".fods")
            if not os.path.exists(fods):
                fallos.append(f"{n}: not converted")
                continue
            fallos += compara(n, filas(fods), esperados[n])
    for f in fallos:
        print(f)
    if fallos:
        sys.exit(1)
    print("informe_calc: ok")


if __name__ == "__main__":
    main()

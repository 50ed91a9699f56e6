#!/usr/bin/env python3
"""Hand-made seeds of the fuzz targets, committed in tools/fuzz/semillas: tiny scenes, without
their picture, whose frames use every run-length form, a format error, a zero length and a frame
cut by the end; a scene with no data part to decode, and heads that the checks refuse.
Usage: semillas.py CARPETA"""
import struct
import sys

OFS_TIPO, OFS_UMBRAL, OFS_DIAREF = 8, 12, 48
OFS_CUADROSDIA, OFS_ORTO, OFS_LUZ, OFS_CUADROSMES = 100, 1588, 3076, 4564
OFS_IMAGEN, OFS_DATOS = 4868, 484880
DIAS_MES = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


def corrida(n, v):
    if n < 64:
        return bytes([0x40 | n, v])
    if n < 16384:
        return bytes([0x80 | n >> 8, n & 255, v])
    return bytes([0xC0 | n >> 16, n >> 8 & 255, n & 255, v])


def cabeza(orto, luz):
    h = bytearray(OFS_IMAGEN)
    h[0] = 173
    struct.pack_into("<iii", h, OFS_TIPO, 1, 40, 15)
    struct.pack_into("<i", h, OFS_DIAREF, 15)
    for m in range(12):
        for d in range(DIAS_MES[m]):
            struct.pack_into("<i", h, OFS_ORTO + 4 * (31 * m + d), orto)
            struct.pack_into("<i", h, OFS_LUZ + 4 * (31 * m + d), luz)
    h[4612:4612 + 6] = b"semilla"[:6]
    return h


def escena(dias, orto=6, luz=14, tipo=1):
    """dias: list of (month, day, [frames as bytes])."""
    h = cabeza(orto, luz)
    struct.pack_into("<i", h, OFS_TIPO, tipo)
    total = 0
    for m, d, cuadros in dias:
        struct.pack_into("<i", h, OFS_CUADROSDIA + 4 * (31 * m + d), len(cuadros))
        antes = struct.unpack_from("<i", h, OFS_CUADROSMES + 4 * m)[0]
        struct.pack_into("<i", h, OFS_CUADROSMES + 4 * m, antes + len(cuadros))
        total += len(cuadros)
    indice = bytearray()
    datos = bytearray()
    pos = OFS_DATOS + 4 * total
    for _, _, cuadros in dias:
        for c in cuadros:
            indice += struct.pack("<I", pos + len(datos))
            datos += c
    return bytes(h) + bytes(indice) + bytes(datos)


def main(carpeta):
    variado = corrida(799, 100) + corrida(1000, 10) + corrida(1, 30) + corrida(480000, 200)
    todo = corrida(480000, 255)
    error = corrida(5, 50) + bytes([0x00, 20])
    cero = bytes([0x80, 0x00, 30])
    semillas = {
        "cuadros": escena([(5, 14, [variado, todo, corrida(480000, 0)])]),
        "errores": escena([(0, 3, [error, cero]), (11, 30, [variado])]),
        "cortado": escena([(2, 9, [variado, todo])])[:-2],
        "horas": escena([(3, 0, [todo] * 4)], orto=29, luz=3),
        "tipo0": escena([(6, 14, [])], tipo=0),
        "mapacorto": escena([], tipo=2) + bytes(64),
        "firma": bytes([172]) + escena([(5, 14, [todo])])[1:],
    }
    # Byte 1 (never read by the viewer) set: the whole-load target keeps this size field.
    tamano = bytearray(semillas["cuadros"])
    tamano[1] = 1
    struct.pack_into("<I", tamano, 4, 12345)
    semillas["tamano"] = bytes(tamano)
    for nombre, datos in semillas.items():
        with open(f"{carpeta}/{nombre}", "wb") as f:
            f.write(datos)


if __name__ == "__main__":
    main(sys.argv[1])

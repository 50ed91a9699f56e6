#!/usr/bin/python3
"""Draws every artwork picture of the viewer (every asset at its fixed size and layout) into
assets/png/<name>.png, which the build turns into the arrays of assets/artwork.h."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import controles as k  # noqa: E402
import escritorio  # noqa: E402
import fondo  # noqa: E402

RAIZ = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SALIDA = os.path.join(RAIZ, "assets", "png")
# The desktop icon, one picture per size in the layout of the hicolor theme.
ICONOS = os.path.join(RAIZ, "desktop", "icons", "hicolor")
NOMBRE_ICONO = "ombralumina-visor"

# Name (the array name of assets/artwork.h), width, height.
TAMANOS = {
    "grfondo": (1024, 768), "bot_abrir": (32, 64), "bot_txt": (32, 64), "bot_imag": (32, 64),
    "bot_flag": (32, 64), "bot_info": (32, 64), "bot_hsoldia": (64, 96), "bot_hsmbdia": (64, 96),
    "boton16x32": (32, 32), "botonavance": (16, 32), "sprclip": (16, 16), "fondom": (792, 24),
    "botonexit": (8, 16), "iconov": (32, 32), "errorfont": (608, 48), "busy": (16, 16),
    "linkweb": (156, 19), "slidebarra1": (144, 8),
}


def dibuja_todo():
    """Returns {name: canvas} for every asset."""
    base = fondo.fondo()
    return {
        "grfondo": base,
        "linkweb": fondo.enlace_resaltado(base),
        "bot_abrir": k.boton(k.abrir),
        "bot_txt": k.boton(k.informe),
        "bot_imag": k.boton(k.imagen),
        "bot_flag": k.boton(k.bandera, conmutador=True),
        "bot_info": k.boton(k.informacion),
        "bot_hsoldia": k.umbral(k.pictograma_sol),
        "bot_hsmbdia": k.umbral(k.pictograma_sombra),
        "boton16x32": k.celda(),
        "botonavance": k.avance(),
        "sprclip": k.marcador(),
        "fondom": k.marco_mensaje(),
        "botonexit": k.cierre(),
        "iconov": k.icono(),
        "errorfont": k.aviso_fuente(),
        "busy": k.ocupado(),
        "slidebarra1": k.deslizador(),
    }


def guarda_iconos(destino):
    for tamano in escritorio.TAMANOS_ICONO:
        carpeta = os.path.join(destino, "%dx%d" % (tamano, tamano), "apps")
        os.makedirs(carpeta, exist_ok=True)
        escritorio.icono_escritorio(tamano).write_to_png(os.path.join(carpeta, NOMBRE_ICONO + ".png"))


def main():
    destino = sys.argv[1] if len(sys.argv) > 1 else SALIDA
    iconos = sys.argv[2] if len(sys.argv) > 2 else ICONOS
    os.makedirs(destino, exist_ok=True)
    dibujos = dibuja_todo()
    for nombre, (ancho, alto) in TAMANOS.items():
        s = dibujos[nombre]
        if (s.get_width(), s.get_height()) != (ancho, alto):
            print("artgen: %s mide %dx%d, no %dx%d" % (nombre, s.get_width(), s.get_height(),
                                                      ancho, alto), file=sys.stderr)
            return 1
        s.write_to_png(os.path.join(destino, nombre + ".png"))
    guarda_iconos(iconos)
    print("artgen: %d imágenes en %s, el icono en %d tamaños en %s" % (
        len(TAMANOS), os.path.normpath(destino), len(escritorio.TAMANOS_ICONO), os.path.normpath(iconos)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

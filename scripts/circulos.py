#!/usr/bin/env python3
"""Include circles between modules: module a (a.h, a.cpp) leads to b when one of its files
includes "b.h"; a circle is a set of modules each reachable from the others. Prints every
circle and exits 1 if there is one. Usage: circulos.py FILE..."""
import re
import sys

INCLUYE = re.compile(r'^\s*#\s*include\s+"([^"]+)\.h"', re.M)


def main(ficheros):
    lleva = {}
    for f in ficheros:
        modulo = re.sub(r"\.(h|cpp)$", "", f)
        with open(f, encoding="utf-8", errors="replace") as texto:
            destinos = set(INCLUYE.findall(texto.read())) - {modulo}
        lleva.setdefault(modulo, set()).update(destinos)

    # Tarjan's strongly connected components, iterative.
    indice, bajo, pila, enpila, circulos = {}, {}, [], set(), []
    for raiz in sorted(lleva):
        if raiz in indice:
            continue
        trabajo = [(raiz, iter(sorted(lleva.get(raiz, ()))))]
        indice[raiz] = bajo[raiz] = len(indice)
        pila.append(raiz)
        enpila.add(raiz)
        while trabajo:
            nodo, hijos = trabajo[-1]
            hijo = next(hijos, None)
            if hijo is None:
                trabajo.pop()
                if trabajo:
                    padre = trabajo[-1][0]
                    bajo[padre] = min(bajo[padre], bajo[nodo])
                if bajo[nodo] == indice[nodo]:
                    grupo = []
                    while True:
                        m = pila.pop()
                        enpila.discard(m)
                        grupo.append(m)
                        if m == nodo:
                            break
                    if len(grupo) > 1:
                        circulos.append(sorted(grupo))
            elif hijo not in indice:
                indice[hijo] = bajo[hijo] = len(indice)
                pila.append(hijo)
                enpila.add(hijo)
                trabajo.append((hijo, iter(sorted(lleva.get(hijo, ())))))
            elif hijo in enpila:
                bajo[nodo] = min(bajo[nodo], indice[hijo])
    for grupo in circulos:
        print("include circle: " + " ".join(grupo))
    return 1 if circulos else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

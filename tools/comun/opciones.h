// Command lines of the project's tools: one table of options walked by one loop, and the
// readers of their values. Numbers are plain decimals: " 1", "+1", "0x10" or "1e3" are refused
// rather than guessed at, and so is an option given twice.
#pragma once
#include <cstdint>
#include <cstdio>

enum : int32_t {
    LARGO_LISTA = 256,      // longest comma list a reader copies
    OPCIONES_MAXIMAS = 64,  // longest table of options a tool may have
};

struct Opcion {
    const char* nombre;
    bool (*lee)(const char* valor);  // false: the value is not acceptable
    bool variosvalores;              // takes every following argument that is not an option
    const char* queespera;           // what the value should be, for the message of a missing one;
                                     // null for a switch, which takes no value (lee gets "")
};

// One tool's command line: its name, its table and how its usage errors read.
struct Herramienta {
    const char* programa;
    const Opcion* opciones;
    int32_t cuantas;
    bool nombraopcion;  // a refused value names its option ("--dias no válido: 0")
    bool pista;         // a usage error ends with the line "PROGRAMA --help da la ayuda"
};

enum Lectura : int32_t { LEIDAS, PIDE_AYUDA, PIDE_VERSION, MAL_USO };

// Walks argv: -h/--help and -V/--version stop the walk at once; each option of the table
// reads its value(s); the one argument that is not an option goes to *posicional. A usage
// error is written to errores. An argument that starts with '-' and a letter or a second '-'
// is an option, so negative numbers stay values.
Lectura recorreopciones(const Herramienta* h, int argc, char** argv, const char** posicional,
                        FILE* errores);

// A usage error in the tool's words: "PROGRAMA: message", then the hint when the tool gives it.
[[gnu::format(printf, 3, 4)]] void errordeuso(const Herramienta* h, FILE* errores,
                                              const char* formato, ...);

bool esopcion(const char* arg);

// A whole number written as decimal digits with an optional leading '-', within its bounds.
bool leeentero(const char* texto, int64_t menor, int64_t mayor, int64_t* valor);
bool leeentero32(const char* texto, int32_t menor, int32_t mayor, int32_t* valor);
// A decimal number: optional '-', digits, optionally '.' and digits; within its bounds.
bool leereal(const char* texto, double menor, double mayor, double* valor);
// "a,b,c": exactly cuantos whole numbers, each within its own bounds.
bool leenumeros(const char* texto, int32_t cuantos, const int32_t* menor, const int32_t* mayor,
                int32_t* valores);
// "x,y": two decimal numbers within the same bounds.
bool leepar(const char* texto, double menor, double mayor, double* x, double* y);
// A comma list of numbers from 1 to mayor into flags (marcas[n - 1] = 1); the first one
// written into *primero when it is not null.
bool leelista(const char* texto, int32_t mayor, uint8_t* marcas, int32_t* primero);
// "AAAA-MM-DD", a date that exists (29 February only in a leap year).
bool leefecha(const char* texto, int32_t* anio, int32_t* mes, int32_t* dia);

// Settings: each read from an environment variable, with a built-in default.
#pragma once
#include <cstdint>
#include <cstdio>

enum : int { LARGO_AJUSTE = 1024 };

extern char ajuste_fuente[LARGO_AJUSTE];   // OMBRALUMINA_FUENTE: TrueType font file
extern char ajuste_web[LARGO_AJUSTE];      // OMBRALUMINA_WEB: product web address
extern char ajuste_mail[LARGO_AJUSTE];     // OMBRALUMINA_MAIL: contact address
extern char ajuste_dialogo[LARGO_AJUSTE];  // OMBRALUMINA_DIALOGO: file-chooser program
extern char ajuste_abridor[LARGO_AJUSTE];  // OMBRALUMINA_ABRIDOR: opens a file or address
extern char ajuste_fecha[LARGO_AJUSTE];    // SOURCE_DATE_EPOCH: fixed date of the reports
extern char ajuste_video[LARGO_AJUSTE];    // SDL_VIDEODRIVER: the user's own video driver, or ""

extern const char* const FUENTE_WINDOWS;  // the font path looked for first
extern const char* const FUENTE_RESERVA;  // the font used when fontconfig finds none

// Fills every setting; the font default asks fontconfig when needed. May be called again
// to pick up a changed environment. A value that does not fit is refused with a line on
// standard error, and the default is kept.
void leeajustes();
// Writes every setting with what it is and its default, for --help.
void escribeajustes(FILE* f);

// The fixed date of the reports: none (the current date), whole seconds since 1970 UTC, or a
// value that is not a whole number of seconds.
enum FechaFija : uint8_t { FECHA_ACTUAL, FECHA_FIJADA, FECHA_NO_VALIDA };
FechaFija leefechafija(int64_t* segundos);

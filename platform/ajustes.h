// Settings: each read once from an environment variable, with a built-in default.
#pragma once

enum : int { LARGO_AJUSTE = 1024 };

extern char ajuste_fuente[LARGO_AJUSTE];    // OMBRALUMINA_FUENTE: TrueType font file
extern char ajuste_web[LARGO_AJUSTE];       // OMBRALUMINA_WEB: product web address
extern char ajuste_mail[LARGO_AJUSTE];      // OMBRALUMINA_MAIL: contact address
extern char ajuste_dialogo[LARGO_AJUSTE];   // OMBRALUMINA_DIALOGO: file-chooser program
extern char ajuste_abridor[LARGO_AJUSTE];   // OMBRALUMINA_ABRIDOR: opens a file or address

extern const char* const FUENTE_WINDOWS;    // the font path looked for first

void leeajustes();  // fills every setting; the font default asks fontconfig when needed

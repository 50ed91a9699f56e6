// Compiled-in artwork: every picture of the window as 0x00RRGGBB pixels, row after row;
// magenta (0x00FF00FF) is transparent. The arrays are generated from assets/png at build time.
#pragma once
#include <cstdint>

// Sizes (width x height) of each picture; the drawing calls rely on them.
enum : int {
    GRFONDO_ANCHO = 1024,
    GRFONDO_ALTO = 768,
    BOTON_ANCHO = 32,
    BOTON_ALTO = 64,  // two 32 x 32 frames
    BOTUMBRAL_ANCHO = 64,
    BOTUMBRAL_ALTO = 96,  // threshold controls
    CELDA_ANCHO = 32,
    CELDA_ALTO = 32,  // two 32 x 16 calendar cells
    AVANCE_ANCHO = 16,
    AVANCE_ALTO = 32,  // hour arrows, normal and pressed
    SPRCLIP_LADO = 16,
    FONDOM_ANCHO = 792,
    FONDOM_ALTO = 24,
    BOTEXIT_ANCHO = 8,
    BOTEXIT_ALTO = 16,
    ICONOV_LADO = 32,
    ERRORFONT_ANCHO = 608,
    ERRORFONT_ALTO = 48,
    BUSY_LADO = 16,
    LINKWEB_ANCHO = 156,
    LINKWEB_ALTO = 19,
    SLIDE_ANCHO = 144,
    SLIDE_ALTO = 8,
};

extern const uint32_t grfondo[GRFONDO_ANCHO * GRFONDO_ALTO];
extern const uint32_t bot_abrir[BOTON_ANCHO * BOTON_ALTO];
extern const uint32_t bot_txt[BOTON_ANCHO * BOTON_ALTO];
extern const uint32_t bot_imag[BOTON_ANCHO * BOTON_ALTO];
extern const uint32_t bot_flag[BOTON_ANCHO * BOTON_ALTO];
extern const uint32_t bot_info[BOTON_ANCHO * BOTON_ALTO];
extern const uint32_t bot_hsoldia[BOTUMBRAL_ANCHO * BOTUMBRAL_ALTO];
extern const uint32_t bot_hsmbdia[BOTUMBRAL_ANCHO * BOTUMBRAL_ALTO];
extern const uint32_t boton16x32[CELDA_ANCHO * CELDA_ALTO];
extern const uint32_t botonavance[AVANCE_ANCHO * AVANCE_ALTO];
extern const uint32_t sprclip[SPRCLIP_LADO * SPRCLIP_LADO];
extern const uint32_t fondom[FONDOM_ANCHO * FONDOM_ALTO];
extern const uint32_t botonexit[BOTEXIT_ANCHO * BOTEXIT_ALTO];
extern const uint32_t iconov[ICONOV_LADO * ICONOV_LADO];
extern const uint32_t errorfont[ERRORFONT_ANCHO * ERRORFONT_ALTO];
extern const uint32_t busy[BUSY_LADO * BUSY_LADO];
extern const uint32_t linkweb[LINKWEB_ANCHO * LINKWEB_ALTO];
extern const uint32_t slidebarra1[SLIDE_ANCHO * SLIDE_ALTO];

// Pointers through which the program reaches the artwork; set once at start-up.
extern const uint32_t* pgrcolor;      // whole-window background
extern const uint32_t* pbot_abrir;    // open button
extern const uint32_t* pbot_txt;      // report button
extern const uint32_t* pbot_imag;     // save-image button
extern const uint32_t* pbot_flag;     // point-marking button
extern const uint32_t* pbot_info;     // help button
extern const uint32_t* pbot_hsoldia;  // minimum-sun control
extern const uint32_t* pbot_hsmbdia;  // minimum-shade control
extern const uint32_t* bot16x32;      // calendar cell faces
extern const uint32_t* botavance;     // hour arrows
extern const uint32_t* psprclip;      // marked-point marker
extern const uint32_t* pfmen;         // message box frame
extern const uint32_t* pbot_exit;     // close box
extern const uint32_t* pbusy;         // busy icon
extern const uint32_t* plinkweb;      // web link while hovered
extern const uint32_t* pslidebarra1;  // slider track

void apuntagraficos();  // points every artwork pointer at its picture

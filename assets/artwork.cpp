// The artwork pointers; the pictures themselves are generated from assets/png.
#include "assets/artwork.h"

// Holds the pointers through which drawing code reaches the compiled-in pictures. As globals
// without initialisers they start null, so apuntagraficos must run before anything is drawn
// through them.
const uint32_t* pgrcolor;
const uint32_t* pbot_abrir;
const uint32_t* pbot_txt;
const uint32_t* pbot_imag;
const uint32_t* pbot_flag;
const uint32_t* pbot_info;
const uint32_t* pbot_hsoldia;
const uint32_t* pbot_hsmbdia;
const uint32_t* bot16x32;
const uint32_t* botavance;
const uint32_t* psprclip;
const uint32_t* pfmen;
const uint32_t* pbot_exit;
const uint32_t* pbusy;
const uint32_t* plinkweb;
const uint32_t* pslidebarra1;

// Copies addresses, not pixels. errorfont gets no pointer here; the font notice draws it by name.
void apuntagraficos()
{
    pgrcolor = grfondo;
    pbot_abrir = bot_abrir;
    pbot_txt = bot_txt;
    pbot_imag = bot_imag;
    pbot_flag = bot_flag;
    pbot_info = bot_info;
    pbot_hsoldia = bot_hsoldia;
    pbot_hsmbdia = bot_hsmbdia;
    bot16x32 = boton16x32;
    botavance = botonavance;
    psprclip = sprclip;
    pfmen = fondom;
    pbot_exit = botonexit;
    pbusy = busy;
    plinkweb = linkweb;
    pslidebarra1 = slidebarra1;
}

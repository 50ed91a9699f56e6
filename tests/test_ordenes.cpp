// The button bar, the threshold controls and the web link through the frame function with
// pushed events: which place of the bar runs which command, marking mode's guards, the
// counters' limits and texts, the switches and their masks, the reload and the link.
#include "eventos_prueba.h"

#include "app/carga.h"
#include "app/pasadas.h"
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/umbrales.h"
#include "panels/botonera.h"
#include "pantalla/layout.h"
#include "platform/ajustes.h"
#include "render/capas.h"
#include "render/vista.h"
#include "scene/fichero.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

static const uint32_t TESTIGO = 0x0A0B0C;
static const Punto DETECTOR = {1000, 650};  // a harmless place, to see who read the queue
static const char* const WEB = "https://ejemplo.invalid/visor?a=1&b=2 'c'";

static std::string carpeta;

static std::vector<std::string> lineas(const std::string& archivo)
{
    std::vector<std::string> v;
    std::ifstream f(archivo);
    for (std::string l; std::getline(f, l);) v.push_back(l);
    return v;
}
static std::vector<std::string> selecciones() { return lineas(carpeta + "/selector.log"); }
static std::vector<std::string> aperturas() { return lineas(carpeta + "/abridor.log"); }

static void escribeguion(const std::string& nombre, const std::string& cuerpo)
{
    std::ofstream(carpeta + "/" + nombre) << "#!/bin/sh\nd='" << carpeta << "'\n" << cuerpo;
    std::system(("chmod +x '" + carpeta + "/" + nombre + "'").c_str());
}

// The chooser answers an open dialog with the scene and cancels a save dialog, noting which
// it was; the opener notes what it was asked to open.
static void preparaprogramas()
{
    // One folder per test: ctest runs the tests of this file side by side.
    carpeta = std::string(OMBRA_BINARY_DIR) + "/prueba_ordenes_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::system(("rm -rf '" + carpeta + "' && mkdir -p '" + carpeta + "'").c_str());
    escribeguion("selector.sh", "case \"$*\" in\n"
                                "*--save*csv*) echo csv >> \"$d/selector.log\"; exit 1 ;;\n"
                                "*--save*bmp*) echo bmp >> \"$d/selector.log\"; exit 1 ;;\n"
                                "esac\n"
                                "echo abrir >> \"$d/selector.log\"\n"
                                "printf '%s\\n' \"$d/escena.olu\"\n");
    escribeguion("abridor.sh", "printf '%s\\n' \"$*\" >> \"$d/abridor.log\"\n");
    setenv("OMBRALUMINA_DIALOGO", (carpeta + "/selector.sh").c_str(), 1);
    setenv("OMBRALUMINA_ABRIDOR", (carpeta + "/abridor.sh").c_str(), 1);
    setenv("OMBRALUMINA_WEB", WEB, 1);
    leeajustes();
}

// Waits for the detached opener to note its n-th call.
static bool esperaaperturas(size_t n)
{
    for (int i = 0; i < 200 && aperturas().size() < n; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return aperturas().size() == n;
}

class Ordenes : public ::testing::Test {
protected:
    void SetUp() override
    {
        preparabucleprueba();
        preparaprogramas();
        clipon = 0;
        botones = 0;
        reiniciacapas();
        limhsoldia = limhsmbdia = chkhsoldia = chkhsmbdia = 0;
        volcadopantv2(0, 0, 1, 0, pantcalend1);
        botonera(POS_BOTONERA.x, POS_BOTONERA.y, 0);
    }
};

// A click at (x, y) in one frame, followed in the same frame by a motion to the detector and
// ESC: help mode, if the click entered it, reads both itself and leaves; otherwise the main
// loop takes the motion.
static void clic(int x, int y)
{
    mueve(x, y);
    empuja(boton(SDL_MOUSEBUTTONDOWN, x, y));
    empuja(boton(SDL_MOUSEBUTTONUP, x, y));
    mueve(DETECTOR.x, DETECTOR.y);
    pulsa(SDLK_ESCAPE);
    cuadroprincipal();
}
static bool ayudaentrada() { return xm != DETECTOR.x; }

// A scene from the scene maker, which the chooser also answers for a reload, opened as at
// start-up: a reload frees the buffer it was read into.
static void abreescenainicial()
{
    std::string orden = std::string(OMBRA_BINARY_DIR) + "/tools/ombralumina-escena '" + carpeta +
                        "/escena.olu' > /dev/null";
    ASSERT_EQ(std::system(orden.c_str()), 0);
    punt1 = nullptr;  // the test scene's buffer is the helper's own
    punt4 = nullptr;
    pulsa(SDLK_o);
    esperaprimeraescena();
    ASSERT_EQ(selecciones().size(), 1u);
}

// What one click did, read from the state and from the programs' notes.
static std::string hecho(size_t selecciones0, uint8_t clipon0)
{
    std::vector<std::string> s = selecciones();
    if (s.size() > selecciones0) return s.back();  // abrir, csv or bmp
    if (clipon != clipon0) return "marcar";
    if (ayudaentrada()) return "ayuda";
    if (limhsoldia != 1) return limhsoldia > 1 ? "sol+" : "sol-";
    if (limhsmbdia != 1) return limhsmbdia > 1 ? "sombra+" : "sombra-";
    if (chkhsoldia) return "sol on";
    if (chkhsmbdia) return "sombra on";
    return "";
}

TEST_F(Ordenes, EachPlaceOfTheBarRunsItsOwnCommandAndTheGapsNone)
{
    struct Caso {
        int x, y;
        const char* orden;
    };
    const Caso casos[] = {
        {811, 686, "abrir"},    {839, 714, "abrir"},     {840, 700, ""},
        {845, 700, ""},         {846, 686, "csv"},       {874, 714, "csv"},
        {875, 700, ""},         {880, 700, ""},          {881, 686, "bmp"},
        {909, 714, "bmp"},      {910, 700, ""},          {915, 700, ""},
        {916, 686, "marcar"},   {944, 714, "marcar"},    {945, 700, ""},
        {950, 700, ""},         {825, 715, ""},          {811, 716, "ayuda"},
        {839, 746, "ayuda"},    {840, 730, ""},          {951, 686, "sol on"},
        {981, 714, "sol on"},   {982, 690, ""},          {982, 710, ""},
        {983, 686, "sol+"},     {1009, 699, "sol+"},     {983, 701, "sol-"},
        {1009, 714, "sol-"},    {951, 716, "sombra on"}, {981, 746, "sombra on"},
        {982, 720, ""},         {982, 740, ""},          {983, 716, "sombra+"},
        {1009, 729, "sombra+"}, {983, 731, "sombra-"},   {1009, 746, "sombra-"},
        {995, 715, ""},         {810, 700, ""},          {1010, 700, ""},
        {1010, 730, ""},        {825, 685, ""},          {1000, 747, ""},
        {960, 747, ""},
    };
    abreescenainicial();
    for (const Caso& c : casos) {
        limhsoldia = limhsmbdia = 1;
        chkhsoldia = chkhsmbdia = 0;
        clipon = 0;
        size_t antes = selecciones().size();
        clic(c.x, c.y);
        EXPECT_EQ(hecho(antes, 0), c.orden) << c.x << "," << c.y;
    }
}

TEST_F(Ordenes, InMarkingModeOnlyMarkingTheLinkAndTheKeysAnswer)
{
    const Punto botones_[] = {{825, 700}, {860, 700}, {895, 700}, {825, 730}, {966, 700},
                              {995, 690}, {995, 710}, {966, 730}, {995, 720}, {995, 740}};
    abreescenainicial();  // an open button that answered would then reload, not wait
    for (const Punto& p : botones_) {
        limhsoldia = limhsmbdia = 1;
        chkhsoldia = chkhsmbdia = 0;
        clipon = 1;
        size_t antes = selecciones().size();
        clic(p.x, p.y);
        EXPECT_EQ(hecho(antes, 1), "") << p.x << "," << p.y;
    }
    clic(930, 700);
    EXPECT_EQ(clipon, 0);
    EXPECT_EQ(botones & BOTON_MARCAR, 0u);
    clic(930, 700);
    EXPECT_EQ(clipon, 1);
    EXPECT_EQ(botones & BOTON_MARCAR, uint32_t(BOTON_MARCAR));

    clic(900, 760);
    EXPECT_TRUE(esperaaperturas(1));
    size_t antes = selecciones().size();
    pulsa(SDLK_b);
    pulsa(SDLK_m);
    cuadroprincipal();
    EXPECT_EQ(selecciones().size(), antes + 2);
    mueve(DETECTOR.x + 1, DETECTOR.y);
    cuadroprincipal();
    pulsa(SDLK_i);
    mueve(DETECTOR.x, DETECTOR.y);
    pulsa(SDLK_ESCAPE);
    cuadroprincipal();
    EXPECT_EQ(xm, DETECTOR.x + 1) << "the key i enters help in marking mode too";
    EXPECT_EQ(clipon, 1);
}

// The pixels the text would have, written bold at (x, y) in the counters' grey, are all on
// the screen in that grey.
static bool escrito(const char* texto, const Punto& p)
{
    SDL_Surface* s = creasuperficie(ANCHO_PANTALLA, ALTO_PANTALLA);
    SDL_FillRect(s, nullptr, TESTIGO);
    TTF_SetFontStyle(fuente11, TTF_STYLE_BOLD);
    Escribe(s, p.x, p.y, fuente11, int32_t(palrgb[PAL_GRIS_OSCURO]), texto, pgrcolor, 0);
    TTF_SetFontStyle(fuente11, TTF_STYLE_NORMAL);
    int tinta = 0, faltan = 0;
    for (int y = p.y; y < p.y + 20; y++)
        for (int x = p.x; x < ANCHO_PANTALLA; x++)
            if (GetPixel(s, x, y) != TESTIGO) {
                tinta++;
                faltan += GetPixel(pantalla, x, y) != palrgb[PAL_GRIS_OSCURO];
            }
    SDL_FreeSurface(s);
    return tinta > 0 && faltan == 0;
}

TEST_F(Ordenes, CountersStopAtTheScenesHoursAndAtZeroShownAsADash)
{
    const int32_t horas = horastope[1] - horastope[0];
    ASSERT_EQ(horas, PRUEBA_LUZ);
    struct Contador {
        uint8_t* limite;
        int x, arriba, abajo;
        Punto valor;
    };
    const Contador contadores[] = {
        {&limhsoldia, 995, 690, 710, {993, 695}},
        {&limhsmbdia, 995, 720, 740, {993, 726}},
    };
    for (const Contador& c : contadores) {
        for (int i = 0; i < horas + 3; i++) clic(c.x, c.arriba);
        EXPECT_EQ(*c.limite, horas);
        clic(c.x, c.abajo);
        EXPECT_EQ(*c.limite, horas - 1);
        EXPECT_TRUE(escrito(std::to_string(horas - 1).c_str(), c.valor));
        for (int i = 0; i < horas - 2; i++) clic(c.x, c.abajo);
        EXPECT_EQ(*c.limite, 1);
        EXPECT_TRUE(escrito("1", c.valor));
        EXPECT_FALSE(escrito(" -", c.valor));
        clic(c.x, c.abajo);
        EXPECT_EQ(*c.limite, 0);
        EXPECT_TRUE(escrito(" -", c.valor));
        clic(c.x, c.abajo);
        EXPECT_EQ(*c.limite, 0);
        EXPECT_EQ(TTF_GetFontStyle(fuente11), TTF_STYLE_NORMAL);
    }
}

// Columns of the counters' grey in the rows of a value, from x0 to the right end of the bar.
static int tintaentre(int32_t x0, int32_t y0)
{
    int n = 0;
    for (int y = y0; y < y0 + 16; y++)
        for (int x = x0; x < BOTONERA.x + BOTONERA.ancho; x++)
            n += GetPixel(pantalla, x, y) == palrgb[PAL_GRIS_OSCURO];
    return n;
}

TEST_F(Ordenes, ATwoDigitValueStaysInsideItsBoxOffTheArrows)
{
    const int32_t horas = horastope[1] - horastope[0];
    ASSERT_GE(horas, 10) << "the scene must reach a two-digit minimum";
    const int arriba[2] = {690, 720};
    const Punto valor[2] = {POS_VALOR_SOL, POS_VALOR_SOMBRA};
    for (int i = 0; i < 2; i++) {
        for (int n = 0; n < 10; n++) clic(995, arriba[i]);
        EXPECT_EQ(tintaentre(CONTADOR_X + CONTADOR_ANCHO - 1, valor[i].y), 0)
            << "nothing on the divider or arrows";
        EXPECT_GT(tintaentre(CONTADOR_X, valor[i].y), 0) << "the value is drawn";
        // Lowered back to one digit it stands where it always stood.
        clic(995, arriba[i] + 20);
        EXPECT_TRUE(escrito("9", valor[i]));
    }
}

static std::vector<uint32_t> region(const Rectangulo& r)
{
    std::vector<uint32_t> v;
    for (int y = r.y; y < r.y + r.alto; y++)
        for (int x = r.x; x < r.x + r.ancho; x++) v.push_back(GetPixel(pantalla, x, y));
    return v;
}

TEST_F(Ordenes, MiddleRowsAndLimitsThatCannotMoveDrawNothing)
{
    const int32_t horas = horastope[1] - horastope[0];
    struct Caso {
        uint8_t sol, sombra;
        int x, y;
    };
    const Caso casos[] = {
        {3, 3, 995, 700},
        {3, 3, 1009, 700},
        {3, 3, 995, 730},
        {3, 3, 983, 730},
        {0, 3, 995, 710},
        {3, 0, 995, 740},
        {uint8_t(horas), 3, 995, 690},
        {3, uint8_t(horas), 995, 720},
    };
    for (const Caso& c : casos) {
        limhsoldia = c.sol;
        limhsmbdia = c.sombra;
        botonera(POS_BOTONERA.x, POS_BOTONERA.y, 0);
        cuadroprincipal();
        cuadroprincipal();
        std::vector<uint32_t> antes = region(BOTONERA);
        mueve(c.x, c.y);
        empuja(boton(SDL_MOUSEBUTTONUP, c.x, c.y));
        cuadroprincipal();
        EXPECT_EQ(limhsoldia, c.sol) << c.x << "," << c.y;
        EXPECT_EQ(limhsmbdia, c.sombra) << c.x << "," << c.y;
        EXPECT_TRUE(region(BOTONERA) == antes) << c.x << "," << c.y;
    }
    // A counter that moves does draw, so the comparison above can fail.
    std::vector<uint32_t> antes = region(BOTONERA);
    clic(995, 690);
    EXPECT_FALSE(region(BOTONERA) == antes);
}

// Sun hours 4 a day on row 150: marked on the sun layer once the minimum is 5 or more.
static void ponfilapoco_sol()
{
    for (int32_t x = 0; x < 800; x++) ponsombra(x, 150, PRUEBA_ORTO, PRUEBA_ORTO + 6);
}

TEST_F(Ordenes, SwitchingOnAtLimitZeroComputesNothingAndOffHidesTheMaskAtOnce)
{
    ponfilapoco_sol();
    PutPixel(pantalla, 400, 300, TESTIGO);
    clic(966, 700);  // sun switch on, no minimum
    EXPECT_EQ(chkhsoldia, 1);
    EXPECT_EQ(capason & CAPA_SOL_MIN, uint32_t(CAPA_SOL_MIN));
    EXPECT_EQ(botones & BOTON_SOL, uint32_t(BOTON_SOL));
    EXPECT_EQ(GetPixel(pantalla, 400, 300), TESTIGO) << "nothing recomputed or recomposed";
    EXPECT_EQ(GetPixel(panthsoldia, 200, 150), colork);

    for (int i = 0; i < 5; i++) clic(995, 690);  // minimum 5 with the switch on
    EXPECT_EQ(limhsoldia, 5);
    EXPECT_EQ(GetPixel(pantalla, 200, 150), palrgb[PAL_SOL_MIN]);
    EXPECT_EQ(GetPixel(pantalla, 200, 151), GetPixel(pantcalend1, 200, 151));
    clic(995, 710);  // 4: no pixel has fewer than 4 sun hours a day
    EXPECT_EQ(GetPixel(pantalla, 200, 150), GetPixel(pantcalend1, 200, 150));
    clic(995, 690);
    ASSERT_EQ(GetPixel(pantalla, 200, 150), palrgb[PAL_SOL_MIN]);

    clic(966, 700);  // off: the mask goes in the same frame
    EXPECT_EQ(chkhsoldia, 0);
    EXPECT_EQ(capason & CAPA_SOL_MIN, 0u);
    EXPECT_EQ(botones & BOTON_SOL, 0u);
    EXPECT_EQ(GetPixel(pantalla, 200, 150), GetPixel(pantcalend1, 200, 150));

    // Lowered to none while off, then on again: the old minimum's marks never come back.
    for (int i = 0; i < 5; i++) clic(995, 710);
    ASSERT_EQ(limhsoldia, 0);
    clic(966, 700);
    regencapas(capason);
    EXPECT_EQ(GetPixel(pantalla, 200, 150), GetPixel(pantcalend1, 200, 150));
}

TEST_F(Ordenes, TheShadeSwitchComputesItsOwnMaskOnlyWithAMinimum)
{
    for (int32_t x = 0; x < 800; x++) ponsombra(x, 150, PRUEBA_ORTO, PRUEBA_ORTO + 2);
    limhsmbdia = 3;  // two shade hours a day everywhere on row 150, none elsewhere
    clic(966, 730);
    EXPECT_EQ(chkhsmbdia, 1);
    EXPECT_EQ(capason & CAPA_SOMBRA_MIN, uint32_t(CAPA_SOMBRA_MIN));
    EXPECT_EQ(botones & BOTON_SOMBRA, uint32_t(BOTON_SOMBRA));
    EXPECT_EQ(GetPixel(pantalla, 200, 150), palrgb[PAL_SOMBRA_MIN]);
    EXPECT_EQ(GetPixel(panthsoldia, 200, 150), colork) << "the sun layer is left alone";
    clic(995, 740);
    clic(995, 740);  // 1: two hours are not below one
    EXPECT_EQ(GetPixel(pantalla, 200, 150), GetPixel(pantcalend1, 200, 150));
    EXPECT_EQ(GetPixel(pantalla, 200, 300), palrgb[PAL_SOMBRA_MIN]) << "no shade at all";
    clic(966, 730);
    EXPECT_EQ(GetPixel(pantalla, 200, 300), GetPixel(pantcalend1, 200, 300));
}

TEST_F(Ordenes, ReloadStartsTheNextSceneWithNoPointsAreaThresholdsOrSliderChanges)
{
    abreescenainicial();
    clic(930, 700);  // marking on, two points, marking off
    clic(100, 100);
    clic(200, 120);
    clic(930, 700);
    ASSERT_EQ(clips, 2);
    mueve(300, 300);
    empuja(boton(SDL_MOUSEBUTTONDOWN, 300, 300));
    cuadroprincipal();
    mueve(400, 350, SDL_BUTTON(SDL_BUTTON_LEFT));
    cuadroprincipal();
    empuja(boton(SDL_MOUSEBUTTONUP, 400, 350));
    cuadroprincipal();
    ASSERT_EQ(pintarec, AREA_DEFINIDA);
    for (int i = 0; i < 5; i++) clic(995, 690);
    clic(966, 700);
    clic(995, 720);
    clic(966, 730);
    mueve(90, 606);
    empuja(boton(SDL_MOUSEBUTTONDOWN, 90, 606));
    empuja(boton(SDL_MOUSEBUTTONUP, 90, 606));
    cuadroprincipal();
    ASSERT_LT(alpha[0], 255);
    ASSERT_EQ(limhsoldia, 5);

    clic(825, 700);
    EXPECT_EQ(selecciones(), (std::vector<std::string>{"abrir", "abrir"}));
    EXPECT_EQ(clips, 0);
    EXPECT_EQ(clipon, 0);
    EXPECT_EQ(pintarec, AREA_NINGUNA);
    EXPECT_EQ(xarea1, 0);
    EXPECT_EQ(yarea1, 0);
    EXPECT_EQ(xarea2, 799);
    EXPECT_EQ(yarea2, 599);
    EXPECT_EQ(limhsoldia + limhsmbdia + chkhsoldia + chkhsmbdia, 0);
    EXPECT_EQ(capason, uint32_t(CAPA_ESCENA));
    for (int i = 0; i < 4; i++) EXPECT_EQ(alpha[i], 255) << i;
    EXPECT_EQ(botones, 0u);
    // The new scene is on screen: the view is its scene layer, without marks or masks.
    EXPECT_EQ(GetPixel(pantalla, 200, 150), GetPixel(pantcalend1, 200, 150));
    EXPECT_EQ(GetPixel(pantalla, 100, 100), GetPixel(pantcalend1, 100, 100));
    EXPECT_TRUE(escrito(" -", POS_VALOR_SOL));
    EXPECT_TRUE(escrito(" -", POS_VALOR_SOMBRA));
}

TEST_F(Ordenes, TheWebLinkOpensTheAddressOnItsRectangleOnly)
{
    struct Caso {
        int x, y;
        bool abre;
    };
    const Caso casos[] = {
        {811, 748, true},  {967, 766, true},  {811, 766, true},  {900, 757, true},
        {810, 757, false}, {968, 757, false}, {900, 747, false}, {900, 767, false},
    };
    size_t abiertas = 0;
    for (const Caso& c : casos) {
        mueve(c.x, c.y);
        empuja(boton(SDL_MOUSEBUTTONUP, c.x, c.y));
        cuadroprincipal();
        if (c.abre) {
            EXPECT_TRUE(esperaaperturas(++abiertas)) << c.x << "," << c.y;
        }
    }
    clic(900, 757);  // the last one, so that any unexpected opener has noted itself by now
    EXPECT_TRUE(esperaaperturas(abiertas + 1));
    EXPECT_EQ(aperturas().size(), abiertas + 1);
    for (const std::string& a : aperturas()) EXPECT_EQ(a, WEB);
}

TEST_F(Ordenes, ReleasingARubberBandOverTheLinkOrTheBarOpensNothing)
{
    const Punto finales[] = {{900, 757}, {825, 700}, {995, 690}};
    for (const Punto& f : finales) {
        pintarec = AREA_NINGUNA;
        areacompleta();
        mueve(700, 500);
        empuja(boton(SDL_MOUSEBUTTONDOWN, 700, 500));
        cuadroprincipal();
        mueve(750, 550, SDL_BUTTON(SDL_BUTTON_LEFT));
        cuadroprincipal();
        mueve(f.x, f.y, SDL_BUTTON(SDL_BUTTON_LEFT));
        cuadroprincipal();
        empuja(boton(SDL_MOUSEBUTTONUP, f.x, f.y));
        cuadroprincipal();
        EXPECT_EQ(pintarec, AREA_DEFINIDA);
        EXPECT_EQ(xarea2, 799);
        EXPECT_EQ(yarea2, 599);
        EXPECT_EQ(limhsoldia, 0);
    }
    EXPECT_TRUE(selecciones().empty());
    clic(900, 757);
    EXPECT_TRUE(esperaaperturas(1));
    EXPECT_EQ(aperturas().size(), 1u);
}

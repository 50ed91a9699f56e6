// Help mode on the dummy screen: each flip it makes is recorded and answered with the next
// turn's events, so every picture the user would see is compared with one built apart.
#include "tests/eventos_prueba.h"

#include "messages/ayuda.h"
#include "messages/mensajes.h"
#include "panels/botonera.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using Vista = std::vector<uint8_t>;  // the screen's pixels, row after row, 3 bytes each
using Turno = std::vector<SDL_Event>;

static std::vector<Turno> guion;   // what the user does in each turn
static size_t turno;               // flips seen so far
static std::vector<Vista> vistas;  // the screen each time it is shown
static bool grabando;              // help mode is being driven
static int fallacreacion;          // the n-th surface made from now on fails; 0 none

static constexpr size_t TURNOS_DE_SOBRA = 20;  // a run that never ends is stopped by ESC

static Vista tomavista(SDL_Surface* s)
{
    Vista v(size_t(ANCHO_PANTALLA) * ALTO_PANTALLA * 3);
    SDL_LockSurface(s);
    for (int y = 0; y < ALTO_PANTALLA; y++)
        std::memcpy(&v[size_t(y) * ANCHO_PANTALLA * 3],
                    static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                    size_t(ANCHO_PANTALLA) * 3);
    SDL_UnlockSurface(s);
    return v;
}

static uint32_t pixelde(const Vista& v, int x, int y)
{
    const uint8_t* p = &v[(size_t(y) * ANCHO_PANTALLA + x) * 3];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// The library's own functions under the names the linker's --wrap gives them, and the
// stand-ins it sends every call to.
extern "C" {
void __real__Z15muestrapantallav();  // muestrapantalla()
SDL_Surface* __real_SDL_CreateRGBSurface(Uint32 flags, int w, int h, int bpp, Uint32 r, Uint32 g,
                                         Uint32 b, Uint32 a);

// Every showing of the screen: record it, then queue the next turn's events.
void __wrap__Z15muestrapantallav()
{
    if (grabando) {
        vistas.push_back(tomavista(pantalla));
        if (turno < guion.size()) {
            for (SDL_Event e : guion[turno]) SDL_PushEvent(&e);
        } else if (turno == guion.size() + TURNOS_DE_SOBRA) {
            ADD_FAILURE() << "help mode did not end with its script";
            SDL_Event e = tecla(SDLK_ESCAPE);
            SDL_PushEvent(&e);
        }
        turno++;
    }
    __real__Z15muestrapantallav();
}

SDL_Surface* __wrap_SDL_CreateRGBSurface(Uint32 flags, int w, int h, int bpp, Uint32 r, Uint32 g,
                                         Uint32 b, Uint32 a)
{
    if (fallacreacion > 0 && --fallacreacion == 0) return nullptr;
    return __real_SDL_CreateRGBSurface(flags, w, h, bpp, r, g, b, a);
}
}

static void empieza(std::vector<Turno> g)
{
    guion = std::move(g);
    turno = 0;
    vistas.clear();
    grabando = true;
}

static int ejecuta(std::vector<Turno> g)
{
    empieza(std::move(g));
    int r = informacion();
    grabando = false;
    return r;
}

struct Rect {
    int x, y, w, h;
    bool contiene(int i, int j) const { return i >= x && i < x + w && j >= y && j < y + h; }
};

// A bright picture with no two neighbours alike, so that a pixel darkened, moved or left
// behind shows.
static void pintafondoprueba()
{
    for (int y = 0; y < ALTO_PANTALLA; y++)
        for (int x = 0; x < ANCHO_PANTALLA; x++)
            PutPixel(pantalla, x, y,
                     uint32_t(128 + (x * 7 + y) % 128) << 16 |
                         uint32_t(128 + (y * 3 + x) % 128) << 8 |
                         uint32_t(128 + (x + y * 5) % 128));
}

static SDL_Surface* superficiecomo(const Vista& v)
{
    const SDL_PixelFormat* f = pantalla->format;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, ANCHO_PANTALLA, ALTO_PANTALLA, 24,
                                          f->Rmask, f->Gmask, f->Bmask, f->Amask);
    for (int y = 0; y < ALTO_PANTALLA; y++)
        for (int x = 0; x < ANCHO_PANTALLA; x++) PutPixel(s, x, y, pixelde(v, x, y));
    return s;
}

// What help mode must show: the screen on entry, the general panel, the region darkened to
// half its brightness (over the panel too), and the region's balloon on top.
static Vista referencia(const Vista& antes, const Rect* oscuro, uint8_t entrada, uint8_t bandas)
{
    SDL_Surface* s = superficiecomo(antes);
    mensaje(s, pfmen, pbot_exit, 0, 5, 284, 37, 0, palrgb, fuente11);
    if (oscuro) {
        for (int y = oscuro->y; y < oscuro->y + oscuro->h; y++)
            for (int x = oscuro->x; x < oscuro->x + oscuro->w; x++)
                PutPixel(s, x, y, (GetPixel(s, x, y) >> 1) & 0x7F7F7F);
        mensaje(s, pfmen, pbot_exit, entrada, 5, 5, bandas, 0, palrgb, fuente11);
    }
    Vista v = tomavista(s);
    SDL_FreeSurface(s);
    return v;
}

// Pixels unlike the reference: inside the darkened rectangle by more than the rounding of
// the halving (one step a channel), anywhere else at all.
static int cuentadiferencias(const Vista& visto, const Vista& ref, const Rect* oscuro)
{
    int n = 0;
    for (int y = 0; y < ALTO_PANTALLA; y++)
        for (int x = 0; x < ANCHO_PANTALLA; x++) {
            uint32_t a = pixelde(visto, x, y), b = pixelde(ref, x, y);
            bool mal = a != b;
            if (mal && oscuro && oscuro->contiene(x, y)) {
                mal = false;
                for (int k = 0; k < 24; k += 8)
                    mal |= std::abs(int((a >> k) & 0xFF) - int((b >> k) & 0xFF)) > 1;
            }
            if (mal && n++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex << a
                              << " expected " << b;
        }
    return n;
}

// The regions, from the table of what the screen explains: two opposite corners of the hit
// range (both ends count), the rectangle darkened, the balloon's entry and bands.
struct Region {
    int x1, y1, x2, y2;
    Rect oscuro;
    uint8_t entrada, bandas;
};
static const Region REGIONES[] = {
    {0, 0, 799, 599, {0, 0, 800, 600}, 1, 4},           // model view
    {0, 615, 799, 663, {0, 613, 800, 41}, 2, 6},        // colour scales
    {0, 669, 353, 751, {0, 654, 354, 98}, 3, 6},        // main calendar
    {355, 669, 444, 751, {354, 654, 91, 98}, 14, 1},    // hours summary
    {446, 669, 799, 751, {445, 654, 355, 98}, 4, 4},    // area calendar
    {807, 38, 1014, 180, {806, 37, 209, 137}, 5, 6},    // chart of the scene
    {807, 186, 1014, 328, {806, 175, 209, 137}, 6, 6},  // chart of the area
    {807, 334, 1014, 493, {806, 315, 209, 180}, 7, 7},  // chart of the point
    {807, 501, 1014, 683, {806, 500, 209, 184}, 8, 4},  // hour diagram
    {0, 601, 799, 613, {0, 600, 800, 14}, 15, 4},       // transparency sliders
};

class Ayuda : public ::testing::Test {
protected:
    static void SetUpTestSuite() { abrepantallaprueba(); }
    void SetUp() override
    {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        fallacreacion = 0;
        std::memset(texto, 0, sizeof texto);
        pintafondoprueba();
        antes = tomavista(pantalla);
    }
    Vista antes;
};

TEST_F(Ayuda, EntryShowsTheGeneralPanelOverTheScreen)
{
    EXPECT_EQ(ejecuta({{tecla(SDLK_ESCAPE)}}), 0);
    ASSERT_EQ(vistas.size(), 2u);
    EXPECT_EQ(cuentadiferencias(vistas[0], referencia(antes, nullptr, 0, 0), nullptr), 0);
    EXPECT_EQ(vistas[1], vistas[0]);
}

TEST_F(Ayuda, ClickOnEachRegionShowsItsEntryAndDarkensExactlyItsRectangle)
{
    for (const Region& r : REGIONES) {
        for (int esquina = 0; esquina < 2; esquina++) {
            int x = esquina ? r.x2 : r.x1, y = esquina ? r.y2 : r.y1;
            SCOPED_TRACE(testing::Message() << "click at " << x << ", " << y);
            SetUp();
            EXPECT_EQ(ejecuta({{suelta(x, y)}, {tecla(SDLK_ESCAPE)}}), 0);
            ASSERT_EQ(vistas.size(), 3u);
            Vista ref = referencia(antes, &r.oscuro, r.entrada, r.bandas);
            EXPECT_EQ(cuentadiferencias(vistas[1], ref, &r.oscuro), 0);
        }
    }
}

// From a big balloon to a small one and on: each picture is that of the last region alone,
// so no balloon or darkening of an earlier click is left behind.
TEST_F(Ayuda, EachClickLeavesNoTraceOfTheRegionBefore)
{
    const int orden[] = {7, 3, 0, 1, 8, 5, 6, 9, 2, 4, 3};  // 8 (72 rows) then 4 (24 rows) first
    std::vector<Turno> g;
    for (int k : orden) g.push_back({suelta(REGIONES[k].x1, REGIONES[k].y2)});
    g.push_back({tecla(SDLK_ESCAPE)});
    EXPECT_EQ(ejecuta(g), 0);
    ASSERT_EQ(vistas.size(), g.size() + 1);
    for (size_t i = 0; i < sizeof orden / sizeof orden[0]; i++) {
        const Region& r = REGIONES[orden[i]];
        SCOPED_TRACE(testing::Message() << "click " << i << ", entry " << int(r.entrada));
        EXPECT_EQ(cuentadiferencias(vistas[i + 1],
                                    referencia(antes, &r.oscuro, r.entrada, r.bandas), &r.oscuro),
                  0);
    }
}

// Gaps between regions, other buttons, presses and other keys, key i included: help mode goes
// on and the screen stays as the last region left it.
TEST_F(Ayuda, EventsOutsideTheRegionsChangeNothing)
{
    const SDL_Event nada[] = {
        suelta(354, 700),
        suelta(445, 700),
        suelta(400, 600),
        suelta(400, 614),
        suelta(803, 300),
        suelta(900, 183),
        suelta(1020, 720),
        boton(SDL_MOUSEBUTTONUP, 400, 300, SDL_BUTTON_RIGHT),
        boton(SDL_MOUSEBUTTONUP, 825, 730, SDL_BUTTON_MIDDLE),
        boton(SDL_MOUSEBUTTONDOWN, 400, 300),
        tecla(SDLK_i),
        tecla(SDLK_o),
    };
    for (const SDL_Event& e : nada) {
        SCOPED_TRACE(testing::Message() << "event " << int(&e - nada));
        SetUp();
        EXPECT_EQ(ejecuta({{e}, {suelta(150, 700)}, {e}, {tecla(SDLK_ESCAPE)}}), 0);
        ASSERT_EQ(vistas.size(), 5u);
        EXPECT_EQ(vistas[1], vistas[0]) << "on the general panel";
        EXPECT_NE(vistas[2], vistas[1]);
        EXPECT_EQ(vistas[3], vistas[2]) << "on a region";
    }
}

TEST_F(Ayuda, EscapeAndTheHelpButtonGiveZeroTheWindowCloseGivesOne)
{
    struct Caso {
        SDL_Event e;
        int resultado;
    };
    const Caso casos[] = {
        {tecla(SDLK_ESCAPE), 0},
        {suelta(811, 716), 0},
        {suelta(839, 746), 0},
        {cierre(), 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(&c - casos));
        SetUp();
        EXPECT_EQ(ejecuta({{suelta(400, 300)}, {c.e}}), c.resultado);
        EXPECT_EQ(vistas.size(), 3u);
        EXPECT_EQ(tomavista(pantalla), antes);
    }
}

// A turn's events are all taken, also those after the one that ends help mode.
TEST_F(Ayuda, EventsAfterTheEndInTheSameTurnAreStillTaken)
{
    EXPECT_EQ(ejecuta({{tecla(SDLK_ESCAPE), suelta(900, 400)}}), 0);
    ASSERT_EQ(vistas.size(), 2u);
    const Region& r = REGIONES[7];
    EXPECT_EQ(
        cuentadiferencias(vistas[1], referencia(antes, &r.oscuro, r.entrada, r.bandas), &r.oscuro),
        0);
    EXPECT_EQ(ejecuta({{tecla(SDLK_ESCAPE), cierre()}}), 1);
}

TEST_F(Ayuda, LeavingPutsBackTheScreenByteForByteUnflipped)
{
    EXPECT_EQ(ejecuta({{suelta(400, 300)},
                       {suelta(900, 400), suelta(400, 700)},
                       {suelta(20, 605)},
                       {suelta(900, 600)},
                       {tecla(SDLK_ESCAPE)}}),
              0);
    EXPECT_EQ(vistas.size(), 6u);
    EXPECT_NE(vistas.back(), antes);
    EXPECT_EQ(tomavista(pantalla), antes);
}

TEST_F(Ayuda, WithoutItsSurfacesHelpModeSaysWhichAndDrawsNothing)
{
    struct Caso {
        int cual;
        const char* texto;
    };
    const Caso casos[] = {{1, "Error al crear superfie info"},
                          {2, "Error al crear superficie buffer"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cual);
        SetUp();
        fallacreacion = c.cual;
        EXPECT_EQ(ejecuta({{tecla(SDLK_ESCAPE)}}), 0);
        EXPECT_STREQ(texto, c.texto);
        EXPECT_TRUE(vistas.empty());
        EXPECT_EQ(tomavista(pantalla), antes);
    }
    fallacreacion = 0;
}

// The key i in the main loop: the help button shows pressed while help mode lasts and normal
// afterwards; a window close inside help mode ends the loop after that frame.
class AyudaBucle : public Ayuda {
protected:
    void SetUp() override
    {
        Ayuda::SetUp();
        salir = 0;
        botones = 0;
        tiempo = 10;  // no pressed looks to release
        xm = 900;     // away from the model: no point readout
        ym = 300;
        botonera(810, 685, 16);
        pulsado = tomavista(pantalla);
        botonera(810, 685, 0);
        suelto = tomavista(pantalla);
        pintafondoprueba();
    }
    void TearDown() override
    {
        grabando = false;
        salir = 0;
    }
    // Whether the button bar of one picture is that of the other.
    static bool barraigual(const Vista& a, const Vista& b)
    {
        for (int y = 685; y < 685 + 62; y++)
            for (int x = 810; x < 810 + 202; x++)
                if (pixelde(a, x, y) != pixelde(b, x, y)) return false;
        return true;
    }
    Vista pulsado, suelto;
};

TEST_F(AyudaBucle, KeyIShowsTheHelpButtonPressedWhileHelpLasts)
{
    ASSERT_FALSE(barraigual(pulsado, suelto));
    pulsa(SDLK_i);
    empieza({{suelta(400, 300)}, {tecla(SDLK_ESCAPE)}});
    EXPECT_TRUE(cuadroprincipal());
    ASSERT_GE(vistas.size(), 3u);
    EXPECT_TRUE(barraigual(vistas[0], pulsado));
    EXPECT_TRUE(barraigual(vistas[1], pulsado));
    EXPECT_TRUE(barraigual(tomavista(pantalla), suelto));
    EXPECT_EQ(botones, 0u);
    EXPECT_EQ(salir, 0);
    EXPECT_TRUE(cuadroprincipal());
}

TEST_F(AyudaBucle, WindowCloseInsideHelpEndsTheViewerAfterTheFrame)
{
    pulsa(SDLK_i);
    empieza({{cierre()}});
    EXPECT_TRUE(cuadroprincipal());
    EXPECT_EQ(salir, 1);
    EXPECT_TRUE(barraigual(tomavista(pantalla), suelto));
    EXPECT_FALSE(cuadroprincipal());
}

// Help mode entered long after the last one still waits a frame per turn, rather than running
// turns back to back until the frame clock has caught up with the pause.
TEST_F(Ayuda, TurnsArePacedAlsoAfterALongPause)
{
    EXPECT_EQ(ejecuta({{tecla(SDLK_ESCAPE)}}), 0);
    SDL_Delay(400);
    uint32_t inicio = SDL_GetTicks();
    EXPECT_EQ(ejecuta({{tecla(SDLK_o)},
                       {tecla(SDLK_o)},
                       {tecla(SDLK_o)},
                       {tecla(SDLK_o)},
                       {tecla(SDLK_ESCAPE)}}),
              0);
    EXPECT_GE(SDL_GetTicks() - inicio, 4u * 33u - 8u);
}

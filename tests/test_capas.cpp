// Layers and sliders: opacity from the pointer, the knob, the markers cut at the model's
// edges, and the composition with the scene layer opaque or invisible.
#include "capas_prueba.h"

#include "engine/areas.h"
#include "pantalla/estado.h"
#include "render/capas.h"
#include "render/primitivas.h"
#include "scene/fichero.h"

#include <random>

static const uint32_t KNOB = 0x144A6A;

class Capas : public ::testing::Test {
protected:
    void SetUp() override
    {
        creacapasprueba();
        reiniciacapas();
        pintarec = 0;
        clips = 0;
    }
};

static int32_t borde(int i) { return 11 + 158 * i; }

TEST_F(Capas, SetalphaMapsThePointerToAnOpacityWithOpenEnds)
{
    struct Caso {
        int32_t dx;      // from the slider's left edge
        uint8_t slider;  // latched slider, 0 none
        uint8_t alpha;
    };
    const Caso casos[] = {{0, 0, 255},   {151, 0, 255}, {1, 2, 0},    {67, 2, 127},
                          {133, 2, 255}, {134, 2, 255}, {150, 2, 255}};
    for (const Caso& c : casos) {
        onalpha = 0;
        alpha[1] = 255;
        setalpha(borde(1) + c.dx, 605);
        EXPECT_EQ(onalpha, c.slider) << c.dx;
        EXPECT_EQ(alpha[1], c.alpha) << c.dx;
    }
}

TEST_F(Capas, ADragStaysWithTheSliderItStartedOn)
{
    setalpha(borde(1) + 10, 605);
    ASSERT_EQ(onalpha, 2);
    setalpha(borde(2) + 10, 605);  // over slider 3 now
    EXPECT_EQ(onalpha, 2);
    EXPECT_EQ(alpha[1], 255);  // clamped to the right end of slider 2
    EXPECT_EQ(alpha[2], 255);
    setalpha(0, 605);
    EXPECT_EQ(alpha[1], 0);
}

// Slider 3 belongs to the shade mask: while that layer is hidden the knob and the opacity
// change but the model view is not recomposed; once it is shown, it is.
TEST_F(Capas, ASliderRecomposesTheViewOnlyWhenItsLayerIsShown)
{
    SDL_FillRect(pantcalend1, nullptr, SDL_MapRGB(pantcalend1->format, 200, 0, 0));
    SDL_FillRect(panthsmbdia, nullptr, SDL_MapRGB(panthsmbdia->format, 255, 0, 255));
    for (uint32_t visibles : {uint32_t(CAPA_ESCENA), uint32_t(CAPA_ESCENA | CAPA_SOMBRA_MIN)}) {
        capason = visibles;
        onalpha = 0;
        alpha[2] = 255;
        SDL_FillRect(pantalla, nullptr, 0);
        setalpha(borde(2) + 67, 605);
        EXPECT_EQ(alpha[2], 127) << visibles;
        EXPECT_EQ(cuentacolor(pantalla, borde(2) + 2 + 132 * 127 / 255, 605, 8, 2, KNOB), 16)
            << visibles;
        const bool mostrada = (visibles & CAPA_SOMBRA_MIN) != 0;
        EXPECT_EQ(GetPixel(pantalla, 400, 300) == 0xC80000u, mostrada) << visibles;
    }
}

TEST_F(Capas, KnobIsTwoRowsOfEightPixelsAtItsValue)
{
    for (uint8_t valor : {uint8_t(0), uint8_t(255)}) {
        regenalphapos(pantalla, KNOB, valor, borde(0), 602, 144, 8, 8, 2, 0, pslidebarra1);
        int32_t xk = borde(0) + 2 + 132 * valor / 255;
        EXPECT_EQ(cuentacolor(pantalla, xk, 605, 8, 2, KNOB), 16) << int(valor);
        EXPECT_NE(GetPixel(pantalla, xk + 8, 605), KNOB);
    }
}

TEST_F(Capas, MarkersAreCutAtTheRightAndBottomEdgesAndSkipNegativeCoordinates)
{
    static uint32_t marca[16 * 16];
    for (uint32_t& v : marca) v = 0x123456;
    struct Caso {
        int32_t x, y;
        int32_t x0, ancho, y0, alto;  // columns and rows drawn
    };
    const Caso casos[] = {
        {795, 300, 788, 12, 293, 16}, {799, 599, 792, 8, 592, 8}, {3, 2, 0, 12, 0, 11}};
    for (const Caso& c : casos) {
        SDL_FillRect(pantalla, nullptr, 0);
        int32_t punto[2] = {c.x, c.y};
        regenclips(pantalla, punto, marca, 1, 800, 600);
        EXPECT_EQ(cuentacolor(pantalla, 0, 0, 1024, 768, 0x123456), c.ancho * c.alto)
            << c.x << "," << c.y;
        EXPECT_EQ(GetPixel(pantalla, c.x0, c.y0), 0x123456u);
        EXPECT_EQ(GetPixel(pantalla, c.x0 + c.ancho - 1, c.y0 + c.alto - 1), 0x123456u);
    }
}

TEST_F(Capas, SceneLayerOpaqueHidesTheModelAndInvisibleShowsOnlyTheModel)
{
    SDL_FillRect(pantcalend1, nullptr, SDL_MapRGB(pantcalend1->format, 200, 0, 0));
    SDL_FillRect(imagbase, nullptr, SDL_MapRGB(imagbase->format, 0, 0, 90));
    SDL_FillRect(pantalla, nullptr, 0);
    alpha[0] = 255;
    regencapas(capason);
    EXPECT_EQ(GetPixel(pantalla, 400, 300), 0xC80000u);
    alpha[0] = 0;
    regencapas(capason);
    EXPECT_EQ(GetPixel(pantalla, 400, 300), 0x00005Au);
    EXPECT_EQ(GetPixel(pantalla, 799, 599), 0x00005Au);
    EXPECT_NE(GetPixel(pantalla, 800, 300), 0x00005Au);  // only the model view
}

TEST_F(Capas, AreaLayerCoversTheAreaAndItsOutlineIsDrawnOnTop)
{
    SDL_FillRect(pantcalend1, nullptr, SDL_MapRGB(pantcalend1->format, 200, 0, 0));
    SDL_FillRect(pantcalend2, nullptr, SDL_MapRGB(pantcalend2->format, 0, 200, 0));
    pintarec = 3;
    xarea1 = 100, yarea1 = 50, xarea2 = 120, yarea2 = 60;
    regencapas(CAPA_ESCENA | CAPA_AREA);
    EXPECT_EQ(GetPixel(pantalla, 110, 55), 0x00C800u);
    EXPECT_EQ(GetPixel(pantalla, 99, 55), 0xC80000u);
    EXPECT_EQ(GetPixel(pantalla, 100, 55), palrgb[178]);
    EXPECT_EQ(GetPixel(pantalla, 120, 60), palrgb[178]);
    pintarec = 0;
}

// Random pixels, with runs of the colour key where the layer has one.
static void llenaazar(SDL_Surface* s, std::mt19937* azar, bool conclave)
{
    SDL_LockSurface(s);
    for (int32_t y = 0; y < s->h; y++) {
        uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        bool clave = false;
        for (int32_t x = 0; x < s->w; x++, p += 3) {
            if ((*azar)() % 23 == 0) clave = !clave;
            uint32_t v = conclave && clave ? s->format->colorkey : (*azar)() & 0xFFFFFFu;
            p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16);
        }
    }
    SDL_UnlockSurface(s);
}

// The opaque threshold layers are copied by the program's own loop: the picture must be the one
// SDL's blit composes from the same layers, key and all, also where a layer has the key's
// colour in one channel only.
TEST_F(Capas, OpaqueThresholdLayersComposeAsSDLsBlitDoes)
{
    std::mt19937 azar(5);
    ASSERT_TRUE(panthsoldia->flags & SDL_SRCCOLORKEY);
    llenaazar(pantcalend1, &azar, false);
    llenaazar(panthsmbdia, &azar, true);
    llenaazar(panthsoldia, &azar, true);
    const uint32_t clave = panthsoldia->format->colorkey;
    for (uint32_t casi : {clave ^ 1u, clave ^ 0x100u, clave ^ 0x10000u})
        for (int32_t x = 0; x < 50; x++) PutPixel(panthsoldia, 3 * x + 1, 7, casi);
    SDL_FillRect(pantalla, nullptr, 0);
    const SDL_PixelFormat* f = pantalla->format;
    SDL_Surface* prevista = SDL_CreateRGBSurface(SDL_SWSURFACE, ANCHO_MODELO, ALTO_MODELO,
                                                 f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0);
    ASSERT_NE(prevista, nullptr);
    SDL_FillRect(prevista, nullptr, 0);
    for (SDL_Surface* c : {pantcalend1, panthsmbdia, panthsoldia}) {
        SDL_SetAlpha(c, SDL_SRCALPHA, 255);
        SDL_BlitSurface(c, nullptr, prevista, nullptr);
    }
    regencapas(CAPA_ESCENA | CAPA_SOMBRA_MIN | CAPA_SOL_MIN);
    int32_t distintos = 0, clavevistos = 0;
    for (int32_t y = 0; y < ALTO_MODELO; y++)
        for (int32_t x = 0; x < ANCHO_MODELO; x++) {
            distintos += GetPixel(pantalla, x, y) != GetPixel(prevista, x, y);
            clavevistos += GetPixel(panthsoldia, x, y) == clave;
        }
    EXPECT_EQ(distintos, 0);
    EXPECT_GT(clavevistos, PIXELES_MODELO / 4);
    SDL_FreeSurface(prevista);
}

// Layers and sliders: opacity from the pointer, the knob, the markers cut at the model's
// edges, and the composition with the scene layer opaque or invisible.
#include "capas_prueba.h"

#include "engine/areas.h"
#include "pantalla/estado.h"
#include "render/capas.h"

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

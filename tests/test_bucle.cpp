// The main loop's frame: pushed pointer events, the web link hover, the point readout and the
// deferred recomputation that a run of quick clicks fires once.
#include "capas_prueba.h"
#include "escena_prueba.h"

#include "app/bucle.h"
#include "app/estado.h"
#include "render/capas.h"
#include "render/vista.h"

#include <cstring>

static const uint32_t MARCA = 0x0A0B0C;

class Bucle : public ::testing::Test {
protected:
    void SetUp() override
    {
        creacapasprueba();
        preparaescenaprueba(0x80);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        espera = 0;
        tiempo1 = tiempo2 = tiempo3 = tiempo4 = 0;
        onlink = 0;
        salir = 0;
    }
};

static void mueve(int x, int y)
{
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = Uint16(x);
    e.motion.y = Uint16(y);
    SDL_PushEvent(&e);
}

TEST_F(Bucle, ThreeQuickClicksGiveOneRecomputationFourteenFramesAfterTheLast)
{
    mueve(400, 300);
    ASSERT_TRUE(cuadroprincipal());
    ux = uy = -1;
    SDL_FillRect(pantcalend1, nullptr, MARCA);
    int cuadro = 0;
    for (int click : {0, 3, 6}) {
        while (cuadro < click) {
            cuadroprincipal();
            cuadro++;
        }
        tiempo1 = 1;  // what an hour arrow does in the frame of its click
        espera = 1;
    }
    // The frame of the last click counts as the first: the 14th is cuadro 6 + 13.
    while (cuadro < 6 + 13) {
        cuadroprincipal();
        cuadro++;
        EXPECT_EQ(espera, 1) << cuadro;
        EXPECT_EQ(ux, -1) << "readout suspended";
    }
    EXPECT_EQ(GetPixel(pantcalend1, 400, 300), MARCA);
    cuadroprincipal();
    EXPECT_EQ(espera, 0);
    EXPECT_EQ(tiempo1, 0u);
    EXPECT_NE(GetPixel(pantcalend1, 400, 300), MARCA);
    cuadroprincipal();
    EXPECT_EQ(ux, 400);  // the readout runs again
}

TEST_F(Bucle, ReadoutShowsYCountedFromTheBottomRow)
{
    mueve(0, 0);
    cuadroprincipal();
    EXPECT_STREQ(texto, "x:0 y:599");
    mueve(799, 599);
    cuadroprincipal();
    EXPECT_STREQ(texto, "x:799 y:0");
    EXPECT_EQ(ux, 799);
    EXPECT_EQ(uy, 599);
}

TEST_F(Bucle, ReadoutFillsThePointFiguresOfTheCalendarUnderThePointer)
{
    ponsombra(200, 100, PRUEBA_ORTO + 1, PRUEBA_ORTO + 3);  // two hours of shade a day
    mueve(200, 100);
    cuadroprincipal();
    EXPECT_FLOAT_EQ(estad[0][12][0], 12 * 2.0f);
    EXPECT_FLOAT_EQ(solenpunto[12], 12 * 8.0f);
    EXPECT_EQ(ventana, 0);
}

// With an area, the readout of a point inside it (bounds included) uses the area calendar,
// whose window (hours 14 to 17) holds none of the point's shade; outside it, the main calendar.
TEST_F(Bucle, ReadoutUsesTheAreaCalendarInsideTheArea)
{
    pintarec = AREA_DEFINIDA;
    xarea1 = 100, yarea1 = 100, xarea2 = 300, yarea2 = 200;
    horamin[2] = onscrhoras[1][0] = 14;
    maskhoras[1] = actualizamaskhoras(horamin[2], horamax[2]);
    struct Caso {
        int32_t x, y;
        uint8_t ventana;
        float sombra;
    };
    const Caso casos[] = {{150, 150, 1, 0.0f},      {100, 100, 1, 0.0f},
                          {300, 200, 1, 0.0f},      {99, 150, 0, 12 * 6.0f},
                          {301, 200, 0, 12 * 6.0f}, {150, 201, 0, 12 * 6.0f}};
    for (const Caso& c : casos) {
        ponsombra(c.x, c.y, PRUEBA_ORTO, PRUEBA_ORTO + 6);
        mueve(c.x, c.y);
        cuadroprincipal();
        EXPECT_EQ(ventana, c.ventana) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(estad[0][12][0], c.sombra) << c.x << "," << c.y;
    }
    pintarec = AREA_NINGUNA;
    areacompleta();
}

TEST_F(Bucle, WebLinkHoverShowsAndHidesWithAGapBetween)
{
    const uint32_t fondoenlace = grfondo[755 * 1024 + 860];
    mueve(900, 760);
    cuadroprincipal();
    EXPECT_EQ(onlink, 1);
    mueve(811, 760);  // between the two tests: nothing changes
    cuadroprincipal();
    EXPECT_EQ(onlink, 1);
    mueve(900, 747);
    cuadroprincipal();
    EXPECT_EQ(onlink, 0);
    EXPECT_EQ(GetPixel(pantalla, 860, 755), fondoenlace);
    mueve(811, 760);
    cuadroprincipal();
    EXPECT_EQ(onlink, 0);
}

TEST_F(Bucle, CloseRequestEndsTheLoopAfterTheCurrentFrame)
{
    SDL_Event e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_TRUE(cuadroprincipal());
    EXPECT_FALSE(cuadroprincipal());
}

// The main loop's frame: pushed pointer events, the web link hover, the point readout and the
// deferred recomputation that a run of quick clicks fires once.
#include "eventos_prueba.h"

#include "pantalla/layout.h"
#include "render/capas.h"
#include "render/vista.h"

#include <cstring>

static const uint32_t MARCA = 0x0A0B0C;

class Bucle : public ::testing::Test {
protected:
    void SetUp() override
    {
        preparabucleprueba();
        onlink = 0;
    }
};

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
    empuja(cierre());
    EXPECT_TRUE(cuadroprincipal());
    EXPECT_FALSE(cuadroprincipal());
}

// ---- what reaches the window ----------------------------------------------------------------

// Frames with nothing new leave the window alone; a readout with new figures is sent.
TEST_F(Bucle, NothingIsSentWhileNothingChangesAndTheReadoutIsSentWhenItsFiguresChange)
{
    mueve(400, 300);
    cuadroprincipal();
    cuadroprincipal();
    const uint32_t antes = enviospantalla;
    for (int i = 0; i < 5; i++) cuadroprincipal();
    EXPECT_EQ(enviospantalla, antes) << "pointer resting on the model";
    const int sombra = cuentacolor(pantalla, POS_DIAGRAMA.x, POS_DIAGRAMA.y, GRAFICA_ANCHO,
                                   DIAGRAMA_ALTO, palrgb[PAL_CELDA_SOMBRA]);
    ponsombra(400, 300, PRUEBA_ORTO,
              PRUEBA_ORTO + PRUEBA_LUZ);  // the point is now in shade all day
    cuadroprincipal();
    EXPECT_EQ(enviospantalla, antes + 1);
    EXPECT_GT(cuentacolor(pantalla, POS_DIAGRAMA.x, POS_DIAGRAMA.y, GRAFICA_ANCHO, DIAGRAMA_ALTO,
                          palrgb[PAL_CELDA_SOMBRA]),
              sombra + 100)
        << "the hour diagram shows the shade";
    EXPECT_FLOAT_EQ(estad[0][12][0], 12 * float(PRUEBA_LUZ));
    mueve(401, 300);
    cuadroprincipal();
    EXPECT_EQ(enviospantalla, antes + 2) << "a new pixel";
    EXPECT_STREQ(texto, "x:401 y:299");
    mueve(900, 100);  // off the model and off the link: nothing to draw
    cuadroprincipal();
    cuadroprincipal();
    EXPECT_EQ(enviospantalla, antes + 2);
}

// Something else drawn over the readout is drawn over again by the next readout, as when the
// readout ran every frame.
TEST_F(Bucle, AReadoutDrawnOverIsRedrawn)
{
    mueve(400, 300);
    cuadroprincipal();
    const uint32_t resumen = GetPixel(pantalla, RESUMEN.x + 5, RESUMEN.y + 5);
    const uint32_t diagrama = GetPixel(pantalla, 830, 560);
    Pinta_Rectangulo(pantalla, 380, 500, 640, 240, int32_t(MARCA));
    cuadroprincipal();
    EXPECT_EQ(GetPixel(pantalla, RESUMEN.x + 5, RESUMEN.y + 5), resumen);
    EXPECT_EQ(GetPixel(pantalla, 830, 560), diagrama);
    Pinta_Rectangulo(pantalla, 100, 100, 20, 20, int32_t(MARCA));  // elsewhere: no redraw needed
    const uint32_t antes = enviospantalla;
    cuadroprincipal();
    EXPECT_EQ(enviospantalla, antes + 1) << "only the square is sent";
    cuadroprincipal();
    EXPECT_EQ(enviospantalla, antes + 1);
}

static int32_t pixelesdistintos(SDL_Surface* ventana)
{
    int32_t n = 0;
    for (int y = 0; y < pantalla->h; y++)
        for (int x = 0; x < pantalla->w; x++) {
            uint32_t v;
            std::memcpy(&v, static_cast<uint8_t*>(ventana->pixels) + y * ventana->pitch + 4 * x, 4);
            n += v != GetPixel(pantalla, x, y);
        }
    return n;
}

// A window at a 32-bit display depth gets every pixel drawn, frame after frame: pointer
// moves, the link's hover, a deferred recomputation of the model view.
TEST_F(Bucle, AWindowAtTheDisplaysDepthShowsWhatWasDrawn)
{
    SDL_Surface* ventana = SDL_CreateRGBSurface(SDL_SWSURFACE, pantalla->w, pantalla->h, 32,
                                                0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(ventana, nullptr);
    ponpantalla(pantalla, ventana);
    marcapantalla(pantalla, 0, 0, pantalla->w, pantalla->h);
    muestrapantalla();
    ASSERT_EQ(pixelesdistintos(ventana), 0);
    ponsombra(200, 100, PRUEBA_ORTO + 1, PRUEBA_ORTO + 3);
    const int pasos[][2] = {{200, 100}, {200, 100}, {900, 760}, {811, 760},
                            {900, 740}, {10, 590},  {799, 0}};
    for (const auto& p : pasos) {
        mueve(p[0], p[1]);
        cuadroprincipal();
        EXPECT_EQ(pixelesdistintos(ventana), 0) << p[0] << "," << p[1];
    }
    tiempo1 = 1;
    espera = 1;
    for (int i = 0; i < int(CUADROS_HORAS) + 1; i++) cuadroprincipal();
    EXPECT_EQ(tiempo1, 0u) << "the model view was recoloured";
    EXPECT_EQ(pixelesdistintos(ventana), 0);
    ponpantalla(pantalla, nullptr);
    SDL_FreeSurface(ventana);
}

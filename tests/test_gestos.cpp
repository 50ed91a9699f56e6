// Gestures through the frame function with pushed pointer events: the area's rubber band and
// its removal, the sliders, marking and removing points, and the area calendar's deferred
// recomputation once an area exists.
#include "eventos_prueba.h"

#include "app/gestos.h"
#include "app/pasadas.h"
#include "engine/umbrales.h"
#include "pantalla/layout.h"
#include "render/capas.h"
#include "render/mascaras.h"
#include "render/vista.h"

#include <vector>

static const uint32_t TESTIGO = 0x0A0B0C;

class Gestos : public ::testing::Test {
protected:
    void SetUp() override
    {
        preparabucleprueba();
        clipon = 0;
        limhsoldia = limhsmbdia = chkhsoldia = chkhsmbdia = 0;
        reiniciacapas();
        volcadopantv2(0, 0, 1, 0, pantcalend1);
    }
};

// Press at the first point, drag through the others with the left button held, release.
static void arrastra(const std::vector<Punto>& camino)
{
    pasaevento(movimiento(camino[0].x, camino[0].y));
    pasaevento(boton(SDL_MOUSEBUTTONDOWN, camino[0].x, camino[0].y));
    for (size_t i = 1; i < camino.size(); i++)
        pasaevento(movimiento(camino[i].x, camino[i].y, SDL_BUTTON(SDL_BUTTON_LEFT)));
    const Punto& fin = camino.back();
    pasaevento(boton(SDL_MOUSEBUTTONUP, fin.x, fin.y));
}

static void clic(int x, int y) { arrastra({{x, y}}); }

TEST_F(Gestos, DragsDefineTheAreaWithBothCornersIncluded)
{
    struct Caso {
        std::vector<Punto> camino;
        uint8_t estado;
        int32_t x1, y1, x2, y2;
    };
    const Caso casos[] = {
        {{{100, 100}}, 0, 0, 0, 799, 599},  // press and release at one pixel
        {{{100, 100}, {50, 80}}, 3, 50, 80, 100, 100},
        {{{50, 80}, {100, 100}}, 3, 50, 80, 100, 100},
        {{{100, 80}, {50, 100}}, 3, 50, 80, 100, 100},
        {{{50, 100}, {70, 90}, {100, 80}}, 3, 50, 80, 100, 100},
        {{{700, 500}, {750, 550}, {900, 700}}, 3, 700, 500, 799, 599},  // stops at the model's
                                                                        // edges
        {{{700, 500}, {720, 520}, {1000, 550}, {750, 650}}, 3, 700, 500, 750, 599},
        {{{700, 500}, {900, 700}}, 0, 0, 0, 799, 599},  // anchored only: leaving the model drags
                                                        // nothing
        {{{219, 605}, {219, 300}, {300, 200}}, 0, 0, 0, 799, 599},  // started on a slider
    };
    for (const Caso& c : casos) {
        pintarec = 0;
        areacompleta();
        capason = CAPA_ESCENA;
        arrastra(c.camino);
        const Punto& p = c.camino[0];
        EXPECT_EQ(pintarec, c.estado) << p.x << "," << p.y;
        EXPECT_EQ(xarea1, c.x1) << p.x << "," << p.y;
        EXPECT_EQ(yarea1, c.y1) << p.x << "," << p.y;
        EXPECT_EQ(xarea2, c.x2) << p.x << "," << p.y;
        EXPECT_EQ(yarea2, c.y2) << p.x << "," << p.y;
        EXPECT_EQ((capason & CAPA_AREA) != 0, c.estado == 3) << p.x << "," << p.y;
        EXPECT_EQ(onalpha, 0);
    }
}

// A motion with the left and another button held is no press: the anchored band is not
// dragged, and the release leaves no area.
TEST_F(Gestos, AMotionWithAnotherButtonHeldIsNoPress)
{
    const uint8_t dos[] = {SDL_BUTTON(SDL_BUTTON_RIGHT), SDL_BUTTON(SDL_BUTTON_MIDDLE)};
    for (uint8_t otro : dos) {
        pasaevento(movimiento(100, 100));
        pasaevento(boton(SDL_MOUSEBUTTONDOWN, 100, 100));
        pasaevento(movimiento(200, 150, uint8_t(SDL_BUTTON(SDL_BUTTON_LEFT) | otro)));
        EXPECT_EQ(pintarec, 1) << int(otro);
        pasaevento(boton(SDL_MOUSEBUTTONUP, 200, 150));
        EXPECT_EQ(pintarec, 0) << int(otro);
        EXPECT_EQ(xarea2, 799) << int(otro);
    }
}

TEST_F(Gestos, APressOnASliderMovesOnlyTheSlider)
{
    const int32_t borde = 11 + 158;  // slider 2
    arrastra({{borde + 67, 605}, {borde + 67, 300}, {borde + 20, 200}});
    EXPECT_EQ(alpha[1], 127);
    EXPECT_EQ(alpha[0], 255);
    EXPECT_EQ(pintarec, 0);
}

TEST_F(Gestos, ADragOverTheCalendarsLeavesThemAlone)
{
    // The two calendars' cells; the point summary between them follows the pointer.
    auto celda = [](int x) { return x < 352 || x >= 448; };
    std::vector<uint32_t> antes;
    for (int y = 656; y < 720; y++)
        for (int x = 0; x < 800; x++)
            if (celda(x)) antes.push_back(GetPixel(pantalla, x, y));
    uint8_t meses[2][12], dias[2][31];
    std::memcpy(meses, onscrmeses, sizeof meses);
    std::memcpy(dias, onscrdias, sizeof dias);
    arrastra({{300, 500}, {310, 590}, {330, 640}, {340, 690}});
    EXPECT_EQ(pintarec, 3);
    EXPECT_EQ(yarea2, 599);
    EXPECT_EQ(xm, 340);
    EXPECT_EQ(ym, 599);  // the release used the clamped position
    EXPECT_EQ(std::memcmp(meses, onscrmeses, sizeof meses), 0);
    EXPECT_EQ(std::memcmp(dias, onscrdias, sizeof dias), 0);
    size_t i = 0, diferentes = 0;
    for (int y = 656; y < 720; y++)
        for (int x = 0; x < 800; x++)
            if (celda(x)) diferentes += GetPixel(pantalla, x, y) != antes[i++];
    EXPECT_EQ(diferentes, 0u);
}

// What the band covered is put back pixel for pixel as it moves; only the outline of its last
// position differs from the screen before the drag.
TEST_F(Gestos, TheBandPutsBackThePixelsItCovered)
{
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
            PutPixel(pantalla, x, y, uint32_t(x * 7919 + y * 104729) & 0xFFFFFF);
    std::vector<uint32_t> antes(PIXELES_MODELO);
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++) antes[size_t(y * 800 + x)] = GetPixel(pantalla, x, y);
    pasaevento(movimiento(100, 100));
    pasaevento(boton(SDL_MOUSEBUTTONDOWN, 100, 100));
    for (Punto p : std::vector<Punto>{{300, 250}, {40, 30}, {150, 120}})
        pasaevento(movimiento(p.x, p.y, SDL_BUTTON(SDL_BUTTON_LEFT)));
    ASSERT_EQ(pintarec, 2);
    int32_t diferentes = 0, contorno = 0;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++) {
            bool borde = (x == 100 || x == 150) && y >= 100 && y <= 120;
            borde = borde || ((y == 100 || y == 120) && x >= 100 && x <= 150);
            uint32_t c = GetPixel(pantalla, x, y);
            if (borde)
                contorno += c == palrgb[PAL_CONTORNO];
            else
                diferentes += c != antes[size_t(y * 800 + x)];
        }
    EXPECT_EQ(diferentes, 0);
    EXPECT_EQ(contorno, 2 * 51 + 2 * 19);
    pasaevento(boton(SDL_MOUSEBUTTONUP, 150, 120));
}

TEST_F(Gestos, AClickRemovesTheAreaAndTheSceneLayerCoversTheModelAgain)
{
    arrastra({{100, 100}, {300, 200}});
    ASSERT_EQ(pintarec, 3);
    SDL_FillRect(pantcalend2, nullptr, TESTIGO);
    regencapas(capason);
    ASSERT_EQ(GetPixel(pantalla, 200, 150), TESTIGO);
    Pinta_Rectangulo(pantalla, 814, 184, 196, 131, int32_t(TESTIGO));
    Pinta_Rectangulo(pantalla, 0, 640, 807, 16, int32_t(TESTIGO));  // the area's scale strip
    clic(500, 400);
    EXPECT_EQ(pintarec, 0);
    EXPECT_EQ(capason & CAPA_AREA, 0u);
    EXPECT_EQ(xarea1, 0);
    EXPECT_EQ(xarea2, 799);
    EXPECT_EQ(yarea2, 599);
    EXPECT_EQ(GetPixel(pantalla, 200, 150), GetPixel(pantcalend1, 200, 150));
    EXPECT_EQ(GetPixel(pantalla, 900, 250), grfondo[250 * 1024 + 900]);  // the area chart is gone
    for (Punto p : {Punto{0, 640}, Punto{400, 648}, Punto{806, 655}})
        EXPECT_EQ(GetPixel(pantalla, p.x, p.y), grfondo[p.y * 1024 + p.x]) << p.x << "," << p.y;
}

// Shade hours 8 to 13 everywhere; the area calendar looks only at hours 14 to 17.
TEST_F(Gestos, TheMasksFollowTheAreaAndGoBackToTheMainCalendarWhenItIsRemoved)
{
    for (int32_t x = 0; x < 800; x++) ponsombra(x, 150, PRUEBA_ORTO, PRUEBA_ORTO + 6);
    horamin[2] = onscrhoras[1][0] = 14;
    maskhoras[1] = actualizamaskhoras(horamin[2], horamax[2]);
    chkhsmbdia = 1;
    limhsmbdia = 3;
    capason |= CAPA_SOMBRA_MIN;
    volcadopantv2(0, 0, 1, 0, pantcalend1);
    EXPECT_EQ(GetPixel(panthsmbdia, 200, 150), colork);
    arrastra({{100, 100}, {300, 200}});
    ASSERT_EQ(pintarec, 3);
    EXPECT_EQ(GetPixel(panthsmbdia, 200, 150),
              palrgb[PAL_SOMBRA_MIN]);  // no shade in the area's hours
    EXPECT_EQ(GetPixel(panthsmbdia, 400, 150), colork);
    clic(500, 400);
    EXPECT_EQ(pintarec, 0);
    EXPECT_EQ(GetPixel(panthsmbdia, 200, 150), colork);
}

TEST_F(Gestos, TheAreaCalendarsCountersWaitForAnArea)
{
    tiempo3 = 1;
    for (int i = 0; i < 25; i++) cuadroprincipal();
    EXPECT_EQ(tiempo3, 1u);
    arrastra({{100, 100}, {300, 200}});
    SDL_FillRect(pantcalend2, nullptr, TESTIGO);
    int cuadros = 0;
    while (tiempo3 != 0 && cuadros < 40) {
        cuadroprincipal();
        cuadros++;
    }
    EXPECT_EQ(tiempo3, 0u);
    EXPECT_NE(GetPixel(pantcalend2, 200, 150), TESTIGO);  // the area was recomputed
    EXPECT_EQ(GetPixel(pantcalend2, 400, 150), TESTIGO);  // and only the area
}

// An area hour click suspends the readout until the area is recoloured; removing the area
// first must not leave the readout suspended for good. The area's counter still waits for the
// next area, and a pending main recolouring still holds the readout until it fires.
TEST_F(Gestos, RemovingTheAreaWhileItsRecolouringIsPendingFreesTheReadout)
{
    for (bool principal : {false, true}) {
        arrastra({{100, 100}, {300, 200}});
        ASSERT_EQ(pintarec, 3);
        if (principal) {
            pasaevento(movimiento(12, 728));
            pasaevento(boton(SDL_MOUSEBUTTONUP, 12, 728));  // first hour later
        }
        pasaevento(movimiento(457, 728));
        pasaevento(boton(SDL_MOUSEBUTTONUP, 457, 728));  // area's first hour later
        ASSERT_EQ(espera, 1);
        clic(500, 400);
        ASSERT_EQ(pintarec, 0);
        ux = -1;
        pasaevento(movimiento(400, 300));
        EXPECT_GT(tiempo4, 0u) << principal;
        EXPECT_EQ(espera, principal ? 1 : 0) << principal;
        EXPECT_EQ(ux, principal ? -1 : 400) << principal;
        for (int i = 0; i < 15 && espera == 1; i++) cuadroprincipal();
        EXPECT_EQ(espera, 0) << principal;
        EXPECT_EQ(tiempo1, 0u) << principal;
        cuadroprincipal();
        EXPECT_EQ(ux, 400) << principal;
        tiempo4 = 0;
    }
}

TEST_F(Gestos, MarkingAddsAtMostTenPointsAndCutsTheMarkerAtTheEdge)
{
    clipon = 1;
    for (int i = 0; i < 11; i++) clic(20 + 30 * i, 50);
    EXPECT_EQ(clips, 10);
    EXPECT_EQ(xyclip[9][0], 290);
    EXPECT_EQ(pintarec, 0);  // marking mode starts no area

    clips = 0;
    Pinta_Rectangulo(pantalla, 780, 290, 30, 20, int32_t(TESTIGO));
    clic(795, 300);
    ASSERT_EQ(clips, 1);
    int32_t columnas = 0;
    for (int32_t i = 0; i < 16; i++) {
        bool pintada = false;
        for (int32_t j = 0; j < 16; j++)
            pintada = pintada || GetPixel(pantalla, 788 + i, 293 + j) != TESTIGO;
        columnas += pintada;
        EXPECT_TRUE(788 + i < 800 || !pintada) << 788 + i;
    }
    EXPECT_EQ(columnas, 12);
}

TEST_F(Gestos, ARightReleaseRemovesTheNearestMarkedPoint)
{
    struct Caso {
        std::vector<Punto> puntos;
        Punto clic;
        std::vector<Punto> quedan;
    };
    const Caso casos[] = {
        {{{100, 100}}, {108, 100}, {}},
        {{{100, 100}}, {109, 100}, {{100, 100}}},
        {{{100, 100}, {110, 100}}, {105, 100}, {{100, 100}}},  // a tie: the last added goes
        {{{100, 100}, {104, 100}, {110, 100}}, {106, 100}, {{100, 100}, {110, 100}}},
    };
    for (const Caso& c : casos) {
        clipon = 1;
        clips = 0;
        for (const Punto& p : c.puntos) clic(p.x, p.y);
        pasaevento(boton(SDL_MOUSEBUTTONUP, c.clic.x, c.clic.y, SDL_BUTTON_RIGHT));
        ASSERT_EQ(clips, c.quedan.size()) << c.clic.x;
        for (size_t i = 0; i < c.quedan.size(); i++) {
            EXPECT_EQ(xyclip[i][0], c.quedan[i].x) << c.clic.x;
            EXPECT_EQ(xyclip[i][1], c.quedan[i].y) << c.clic.x;
        }
    }
    // Outside marking mode a right release removes nothing.
    clips = 0;
    clic(100, 100);
    clipon = 0;
    pasaevento(boton(SDL_MOUSEBUTTONUP, 100, 100, SDL_BUTTON_RIGHT));
    EXPECT_EQ(clips, 1);
}

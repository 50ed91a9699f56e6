// Scene loading through the waiting state: only the open button's rectangle and the key o
// open the chooser, refused files give their notice and the wait goes on, and an accepted
// file fills the scene record. The chooser is a stand-in script answering from a list.
#include "capas_prueba.h"

#include "app/estado.h"
#include "engine/calendario.h"
#include "engine/mapa.h"
#include "platform/ajustes.h"
#include "scene/carga.h"
#include "scene/fichero.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

static std::string carpeta;

// Writes a chooser that prints, on its n-th call, line n of the answers file (an empty line
// means cancel), and counts its calls.
static void preparaselector(const std::vector<std::string>& respuestas)
{
    // One folder per test: ctest runs the tests of this file side by side.
    carpeta = std::string(OMBRA_BINARY_DIR) + "/prueba_carga_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::system(("rm -rf '" + carpeta + "' && mkdir -p '" + carpeta + "'").c_str());
    std::ofstream r(carpeta + "/respuestas");
    for (const std::string& s : respuestas) r << s << "\n";
    r.close();
    std::ofstream g(carpeta + "/selector.sh");
    g << "#!/bin/sh\n"
         "d='" << carpeta << "'\n"
         "n=$(( $(cat \"$d/llamadas\" 2>/dev/null || echo 0) + 1 ))\n"
         "echo $n > \"$d/llamadas\"\n"
         "linea=$(sed -n \"${n}p\" \"$d/respuestas\")\n"
         "[ -n \"$linea\" ] || exit 1\n"
         "printf '%s\\n' \"$linea\"\n";
    g.close();
    std::system(("chmod +x '" + carpeta + "/selector.sh'").c_str());
    setenv("OMBRALUMINA_DIALOGO", (carpeta + "/selector.sh").c_str(), 1);
    leeajustes();
}

static int llamadas()
{
    std::ifstream f(carpeta + "/llamadas");
    int n = 0;
    f >> n;
    return n;
}

static std::string haceescena(const std::string& nombre, const std::string& opciones)
{
    std::string ruta = carpeta + "/" + nombre;
    std::string orden = std::string(OMBRA_BINARY_DIR) + "/tools/ombralumina-escena " + opciones + " '" + ruta +
                        "' > /dev/null";
    EXPECT_EQ(std::system(orden.c_str()), 0);
    return ruta;
}

static void pulsa(SDLKey tecla)
{
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = tecla;
    SDL_PushEvent(&e);
}

static void suelta(int x, int y)
{
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = Uint16(x);
    e.button.y = Uint16(y);
    SDL_PushEvent(&e);
}

class Carga : public ::testing::Test {
protected:
    void SetUp() override
    {
        creacapasprueba();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        Inicia_variables();
        std::memset(datosini, 0, sizeof datosini);
        nombre_arch_reg[0] = 0;
    }
};

TEST_F(Carga, OnlyTheOpenButtonAndKeyOOpenTheChooser)
{
    preparaselector({"", ""});
    std::string escena = haceescena("valida.olu", "--dias 15");
    std::ofstream(carpeta + "/respuestas") << "\n" << escena << "\n";
    suelta(810, 700);   // just left of the button
    suelta(840, 700);   // just right of it
    suelta(825, 715);   // just below it
    suelta(811, 686);   // its top-left corner: the chooser answers cancel
    pulsa(SDLK_p);
    pulsa(SDLK_o);      // the chooser answers with the scene
    esperaprimeraescena();
    EXPECT_EQ(llamadas(), 2);
    EXPECT_EQ(pdatiniu8[0], FIRMA_ESCENA);
    EXPECT_STREQ(nombre_arch_reg, escena.c_str());
    EXPECT_EQ(xm, 811);  // every release stores its position
}

TEST_F(Carga, RefusedFilesShowTheirNoticeUntilItsCloseBoxAndTheWaitGoesOn)
{
    preparaselector({});
    std::string danado = haceescena("firma.olu", "--roto firma");
    std::string corto = haceescena("corto.olu", "--roto truncado:100000");
    std::string valida = haceescena("valida.olu", "--tipo 2");
    std::ofstream(carpeta + "/respuestas") << carpeta << "/no-existe.olu\n" << danado << "\n" << corto << "\n"
                                           << valida << "\n";
    // Each notice is dismissed only by a release on its close box; 773 and 783 miss it.
    for (int intento = 0; intento < 3; intento++) {
        pulsa(SDLK_o);
        suelta(773, 15);
        suelta(783, 15);
        suelta(778, 10);
        suelta(778, 20);
        suelta(774, 11);
    }
    pulsa(SDLK_o);
    esperaprimeraescena();
    EXPECT_EQ(llamadas(), 4);
    EXPECT_EQ(leecampo(OFS_TIPO), TIPO_MAPA);
    EXPECT_STREQ(nombre_arch_reg, valida.c_str());
    EXPECT_GT(fondo, 0);  // the stored map's background is counted
}

TEST_F(Carga, BothDataTypesOfOneSceneGiveTheSameCalendarsAndHourMap)
{
    preparaselector({});
    std::string uno = haceescena("uno.olu", "--dias 8,22 --semilla 3");
    std::string dos = haceescena("dos.olu", "--tipo 2 --dias 8,22 --semilla 3");
    std::ofstream(carpeta + "/respuestas") << uno << "\n" << dos << "\n";
    pulsa(SDLK_o);
    esperaprimeraescena();
    std::vector<uint32_t> mapa1(&mapahoras[0][0][0], &mapahoras[0][0][0] + 12 * 600 * 800);
    std::vector<uint8_t> meses1(&onscrmeses[0][0], &onscrmeses[0][0] + 24);
    uint32_t mascara1 = maskhoras[0];
    int32_t fondo1 = fondo;
    pulsa(SDLK_o);
    esperaprimeraescena();
    EXPECT_TRUE(std::equal(mapa1.begin(), mapa1.end(), &mapahoras[0][0][0]));
    EXPECT_TRUE(std::equal(meses1.begin(), meses1.end(), &onscrmeses[0][0]));
    EXPECT_EQ(maskhoras[0], mascara1);
    EXPECT_EQ(fondo, fondo1);
}

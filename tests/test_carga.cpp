// Scene loading through the waiting state: only the open button's rectangle and the key o
// open the chooser, refused files give their notice and the wait goes on, and an accepted
// file fills the scene record. The chooser is a stand-in script answering from a list.
#include "capas_prueba.h"

#include "app/estado.h"
#include "app/layout.h"
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/mapa.h"
#include "engine/motor.h"
#include "engine/umbrales.h"
#include "platform/ajustes.h"
#include "render/capas.h"
#include "scene/carga.h"
#include "scene/fichero.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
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
         "d='"
      << carpeta
      << "'\n"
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
    std::string orden = std::string(OMBRA_BINARY_DIR) + "/tools/ombralumina-escena " + opciones +
                        " '" + ruta + "' > /dev/null";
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
        while (SDL_PollEvent(&e)) {}
        reiniciamotor();
        reiniciacapas();
        reiniciainterfaz();
        std::memset(datosini, 0, sizeof datosini);
        nombre_arch_reg[0] = 0;
    }
};

TEST_F(Carga, OnlyTheOpenButtonAndKeyOOpenTheChooser)
{
    preparaselector({"", ""});
    std::string escena = haceescena("valida.olu", "--dias 15");
    std::ofstream(carpeta + "/respuestas") << "\n" << escena << "\n";
    suelta(810, 700);  // just left of the button
    suelta(840, 700);  // just right of it
    suelta(825, 715);  // just below it
    suelta(811, 686);  // its top-left corner: the chooser answers cancel
    pulsa(SDLK_p);
    pulsa(SDLK_o);  // the chooser answers with the scene
    esperaprimeraescena();
    EXPECT_EQ(llamadas(), 2);
    EXPECT_EQ(pdatiniu8[0], FIRMA_ESCENA);
    EXPECT_STREQ(nombre_arch_reg, escena.c_str());
    EXPECT_EQ(xm, 811);  // every release stores its position
}

// The wait reads the queue to its end: a close request that comes in the same batch as the key
// o or a release on the open button still ends the program with code 1.
TEST_F(Carga, CloseRequestBehindAnOpenOrderInTheSameBatchEndsWithOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // SDL's timer has a thread of its own
    preparaselector({});
    std::string escena = haceescena("valida.olu", "--dias 15");
    std::ofstream(carpeta + "/respuestas") << escena << "\n" << escena << "\n";
    struct Caso {
        const char* nombre;
        void (*orden)();
    };
    const Caso casos[] = {
        {"key o", [] { pulsa(SDLK_o); }},
        {"open button", [] { suelta(825, 700); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto esperacon = [&c] {
            c.orden();
            SDL_Event e = {};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            esperaprimeraescena();
            std::exit(0);  // a loaded scene: the close request was lost
        };
        EXPECT_EXIT(esperacon(), ::testing::ExitedWithCode(1), "");
    }
}

// The close box of a notice, as it shows on the screen.
static bool cierrevisible()
{
    for (int j = 0; j < BOTEXIT_ANCHO; j++)
        for (int i = 0; i < BOTEXIT_ANCHO; i++) {
            uint32_t v = pbot_exit[j * BOTEXIT_ANCHO + i];
            if (v != COLOR_TRANSPARENTE && GetPixel(pantalla, 774 + i, 11 + j) != v) return false;
        }
    return true;
}

// A user at the window, on a thread of its own: each batch is put in only once the program has
// read the previous one. While a notice's close box shows, four releases one pixel outside it
// and one on it; otherwise, with the open button up, the key o. Counts the notices it sees.
class Usuario {
public:
    Usuario() : hilo([this] { actua(); }) {}
    ~Usuario()
    {
        fin = true;
        hilo.join();
    }
    int avisos() const { return vistos; }

private:
    std::atomic<bool> fin{false};
    std::atomic<int> vistos{0};
    std::thread hilo;
    void actua()
    {
        bool antes = cierrevisible();
        while (!fin) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            SDL_Event e;
            if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) != 0) continue;  // not read yet
            bool ahora = cierrevisible();
            if (ahora && !antes) vistos++;
            antes = ahora;
            if (ahora) {
                for (Punto p : {Punto{773, 15}, Punto{783, 15}, Punto{778, 10}, Punto{778, 20},
                                Punto{774, 11}})
                    suelta(p.x, p.y);
            } else if (botones == 0) {
                pulsa(SDLK_o);
            }
        }
    }
};

TEST_F(Carga, RefusedFilesShowTheirNoticeUntilItsCloseBoxAndTheWaitGoesOn)
{
    preparaselector({});
    std::string danado = haceescena("firma.olu", "--roto firma");
    std::string corto = haceescena("corto.olu", "--roto truncado:100000");
    std::string valida = haceescena("valida.olu", "--tipo 2");
    std::ofstream(carpeta + "/respuestas") << carpeta << "/no-existe.olu\n"
                                           << danado << "\n"
                                           << corto << "\n"
                                           << valida << "\n";
    SDL_FillRect(pantalla, nullptr, 0);
    botones = 0;
    {
        Usuario usuario;
        esperaprimeraescena();
        EXPECT_EQ(usuario.avisos(), 3);
    }
    EXPECT_EQ(llamadas(), 4);
    EXPECT_EQ(leecampo(OFS_TIPO), TIPO_MAPA);
    EXPECT_STREQ(nombre_arch_reg, valida.c_str());
    EXPECT_GT(fondo, 0);  // the stored map's background is counted
}

// A notice goes only with a release on its close box: one pixel outside it on any side does
// nothing, and the events behind the one that closed it stay in the queue.
TEST_F(Carga, NoticeClosesOnlyOnItsCloseBox)
{
    for (Punto p : {Punto{773, 15}, Punto{783, 15}, Punto{778, 10}, Punto{778, 20}, Punto{782, 19}})
        suelta(p.x, p.y);
    pulsa(SDLK_o);
    onerrorexit(ERROR_DANADO, MODO_AVISO);
    SDL_Event e;
    ASSERT_EQ(SDL_PollEvent(&e), 1);
    EXPECT_EQ(e.type, SDL_KEYDOWN);
    EXPECT_EQ(SDL_PollEvent(&e), 0);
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

// A reload leaves nothing of the scene before it: thresholds, area, marked points, layers and
// the pending interface state go, and the hour map is the new scene's alone.
TEST_F(Carga, ReloadStartsFromNothingOfThePreviousScene)
{
    preparaselector({});
    std::string uno = haceescena("uno.olu", "--dias 8,22 --semilla 3");
    std::string dos = haceescena("dos.olu", "--dias 15 --semilla 5");
    std::ofstream(carpeta + "/respuestas") << dos << "\n" << uno << "\n" << dos << "\n";
    pulsa(SDLK_o);
    esperaprimeraescena();
    std::vector<uint32_t> mapados(&mapahoras[0][0][0], &mapahoras[0][0][0] + 12 * 600 * 800);
    int32_t fondodos = fondo;
    pulsa(SDLK_o);
    esperaprimeraescena();
    ASSERT_FALSE(std::equal(mapados.begin(), mapados.end(), &mapahoras[0][0][0]));

    limhsoldia = 4, chkhsoldia = 1, limhsmbdia = 2, chkhsmbdia = 1;
    pintarec = AREA_DEFINIDA, xarea1 = 10, yarea1 = 20, xarea2 = 30, yarea2 = 40;
    clips = 2, clipon = 1;
    capason = CAPA_ESCENA | CAPA_SOL_MIN, alpha[2] = 40, onalpha = 3;
    botones = 0x7F, espera = 1, ventana = 1;
    protocolocarga();

    EXPECT_EQ(llamadas(), 3);
    EXPECT_EQ(limhsoldia + chkhsoldia + limhsmbdia + chkhsmbdia, 0);
    EXPECT_EQ(pintarec, AREA_NINGUNA);
    EXPECT_EQ(xarea1, 0);
    EXPECT_EQ(yarea1, 0);
    EXPECT_EQ(xarea2, ANCHO_MODELO - 1);
    EXPECT_EQ(yarea2, ALTO_MODELO - 1);
    EXPECT_EQ(clips, 0);
    EXPECT_EQ(clipon, 0);
    EXPECT_EQ(capason, uint32_t(CAPA_ESCENA));
    EXPECT_EQ(alpha[2], 255);
    EXPECT_EQ(onalpha, 0);
    EXPECT_EQ(botones, 0u);
    EXPECT_EQ(espera, 0);
    EXPECT_EQ(ventana, 0);
    EXPECT_TRUE(std::equal(mapados.begin(), mapados.end(), &mapahoras[0][0][0]));
    EXPECT_EQ(fondo, fondodos);
}

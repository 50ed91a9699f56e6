// Scene loading through the waiting state: only the open button's rectangle and the key o
// open the chooser, refused files give their notice and the wait goes on, and an accepted
// file fills the scene record. The chooser is a stand-in script answering from a list.
#include "capas_prueba.h"

#include "app/carga.h"
#include "app/dialogos.h"
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/mapa.h"
#include "engine/motor.h"
#include "engine/umbrales.h"
#include "messages/errores.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "platform/ajustes.h"
#include "render/capas.h"
#include "scene/fichero.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

static std::string carpeta;

// Writes a chooser that prints, on its n-th call, line n of the answers file (an empty line
// means cancel), and counts its calls. A call past the last line cancels and leaves a mark, so
// that the user threads below stop asking (see selectoragotado).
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
         "if [ \"$n\" -gt \"$(wc -l < \"$d/respuestas\")\" ]; then : > \"$d/agotado\"; exit 1; fi\n"
         "linea=$(sed -n \"${n}p\" \"$d/respuestas\")\n"
         "[ -n \"$linea\" ] || exit 1\n"
         "printf '%s\\n' \"$linea\"\n";
    g.close();
    std::system(("chmod +x '" + carpeta + "/selector.sh'").c_str());
    setenv("OMBRALUMINA_DIALOGO", (carpeta + "/selector.sh").c_str(), 1);
    leeajustes();
}

// The chooser has been called past its answers: a scene the test meant to load was refused,
// or a dialog opened that should not have. A user thread that went on pressing the key would
// have the cancelling chooser called without end; it fails the test and closes the window,
// which ends the wait (and the test program) with code 1 at once.
static bool selectoragotado()
{
    if (access((carpeta + "/agotado").c_str(), F_OK) != 0) return false;
    // Also on stderr: a test that captures stdout would lose the failure with the exit.
    std::fprintf(stderr, "the stand-in chooser was called past its %s/respuestas\n",
                 carpeta.c_str());
    ADD_FAILURE() << "the stand-in chooser was called past its answers";
    SDL_Event e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    return true;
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
                if (selectoragotado()) return;
                pulsa(SDLK_o);
            }
        }
    }
};

// Open file descriptors of the process.
static int descriptores()
{
    DIR* d = opendir("/proc/self/fd");
    if (!d) return -1;
    int n = 0;
    while (readdir(d)) n++;
    closedir(d);
    return n;
}

TEST_F(Carga, RefusedFilesShowTheirNoticeUntilItsCloseBoxAndTheWaitGoesOn)
{
    preparaselector({});
    const int abiertos = descriptores();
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
    EXPECT_EQ(descriptores(), abiertos) << "no refused or loaded file stays open";
    EXPECT_EQ(punt1, nullptr);
}

// The scene record holds the first bytes of the file.
static bool registrode(const std::string& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    std::vector<char> cabeza(TAM_DATOSINI);
    f.read(cabeza.data(), TAM_DATOSINI);
    return f.gcount() == TAM_DATOSINI && std::memcmp(datosini, cabeza.data(), TAM_DATOSINI) == 0;
}

// Four scenes one after another, with a user who presses o whenever the open button is up and
// closes every notice, and stdout captured: start-up opens the chooser on the key, each reload
// opens it once at once, and a reload whose file is refused waits for the next key. The chooser
// is asked once per answer, and what it prints through its pipe and what the program prints on
// stdout do not mix.
TEST_F(Carga, FourScenesOneAfterAnotherAskTheChooserOnceEach)
{
    preparaselector({});
    const std::string escenas[] = {
        haceescena("uno.olu", "--dias 8,22 --semilla 3"),
        haceescena("dos.olu", "--tipo 2 --dias 15 --semilla 5"),
        haceescena("tres.olu", "--roto longitud00 --semilla 7"),  // a format error, said on stdout
        haceescena("cuatro.olu", "--dias 15 --semilla 9"),
    };
    std::string corto = haceescena("corto.olu", "--roto truncado:100000");
    std::ofstream(carpeta + "/respuestas") << escenas[0] << "\n"
                                           << escenas[1] << "\n"
                                           << corto << "\n"
                                           << escenas[2] << "\n"
                                           << escenas[3] << "\n";
    SDL_FillRect(pantalla, nullptr, 0);
    botones = 0;
    // Checked once stdout is back: a failure reported meanwhile would go into the capture.
    int llamadastras[4] = {}, avisostras[4] = {};
    bool leida[4] = {}, nombrada[4] = {};
    ::testing::internal::CaptureStdout();
    {
        Usuario usuario;
        for (int i = 0; i < 4; i++) {
            if (i == 0) {
                esperaprimeraescena();
            } else {
                botones |= BOTON_ABRIR;  // as the open button leaves it
                protocolocarga();
            }
            llamadastras[i] = llamadas();
            avisostras[i] = usuario.avisos();
            leida[i] = registrode(escenas[i]);
            nombrada[i] = escenas[i] == nombre_arch_reg;
        }
    }
    std::string salida = ::testing::internal::GetCapturedStdout();
    const int llamadasesperadas[4] = {1, 2, 4, 5}, avisosesperados[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(escenas[i]);
        EXPECT_EQ(llamadastras[i], llamadasesperadas[i]);
        EXPECT_EQ(avisostras[i], avisosesperados[i]);  // the cut file's
        EXPECT_TRUE(leida[i]);
        EXPECT_TRUE(nombrada[i]);
    }
    const std::string aviso = "error de tipo de dato en archivo de regisgtro\n";
    ASSERT_FALSE(salida.empty()) << "the format error of the third scene is said on stdout";
    for (size_t p = 0; p < salida.size(); p += aviso.size())
        ASSERT_EQ(salida.compare(p, aviso.size(), aviso), 0)
            << "stdout holds only that: " << salida;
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

// The box of a notice at (5, 5) as the screen shows it: its number of middle bands, found from
// where its bottom edge lies (1 for code 4, 4 for code 5), or 0 when none shows.
static int bandascaja()
{
    const int fila = 22;  // a row of the bottom edge below any text line
    for (int bandas : {1, 4}) {
        int y = 5 + 8 * bandas + 8 + (fila - 16), iguales = 0, opacos = 0;
        for (int x = 0; x < FONDOM_ANCHO; x++) {
            uint32_t v = pfmen[fila * FONDOM_ANCHO + x];
            if (v == COLOR_TRANSPARENTE) continue;
            opacos++;
            if (GetPixel(pantalla, 5 + x, y) == v) iguales++;
        }
        if (opacos > 0 && iguales == opacos) return bandas;
    }
    return 0;
}

// Some pixel of the status line's message area differs from the screen background.
static bool avisovisible()
{
    for (int y = LINEA_ESTADO.y; y < LINEA_ESTADO.y + LINEA_ESTADO.alto; y++)
        for (int x = 0; x <= MENSAJE_X_MAX; x++)
            if (GetPixel(pantalla, x, y) != pgrcolor[y * GRFONDO_ANCHO + x]) return true;
    return false;
}

// A user who waits for the program to settle before each step: a notice box is closed on its
// close box, and otherwise, with the open button up for a while, the status line is looked at
// and the key o pressed. Records the boxes (their bands and the time since the key) and the
// status-line notices it saw; despues(boxes, notices) runs after each of them, before the next
// key.
class Paciente {
public:
    struct Caja {
        int bandas;
        long ms;
    };
    explicit Paciente(std::function<void(int, int)> despues = nullptr)
        : tras(std::move(despues)), hilo([this] { actua(); })
    {
    }
    ~Paciente()
    {
        fin = true;
        hilo.join();
    }
    std::vector<Caja> cajas()
    {
        std::lock_guard<std::mutex> l(cerrojo);
        return vistas;
    }
    int avisos() const { return notas; }

private:
    std::function<void(int, int)> tras;
    std::atomic<bool> fin{false};
    std::atomic<int> notas{0};
    std::mutex cerrojo;
    std::vector<Caja> vistas;
    std::chrono::steady_clock::time_point tecla = std::chrono::steady_clock::now();
    std::thread hilo;

    static bool colavacia()
    {
        SDL_Event e;
        return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 0;
    }
    // Until a close box shows (true) or the open button has been up for 300 ms (false).
    bool esperaquieto()
    {
        auto quieto = std::chrono::steady_clock::now();
        while (!fin) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            auto ahora = std::chrono::steady_clock::now();
            bool vacia = colavacia();
            if (vacia && cierrevisible()) return true;
            if (!vacia || botones != 0) {
                quieto = ahora;
                continue;
            }
            if (ahora - quieto > std::chrono::milliseconds(300)) return false;
        }
        return false;
    }
    void actua()
    {
        while (!fin) {
            bool caja = esperaquieto();
            if (fin) return;
            if (caja || cierrevisible()) {
                long ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - tecla)
                                   .count());
                int n = 0;
                {
                    std::lock_guard<std::mutex> l(cerrojo);
                    vistas.push_back({bandascaja(), ms});
                    n = int(vistas.size());
                }
                suelta(778, 15);
                while (!fin && (!colavacia() || cierrevisible()))
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (tras) tras(n, notas);
                continue;
            }
            if (avisovisible()) {
                notas++;
                if (tras) tras(int(cajas().size()), notas);
            }
            if (selectoragotado()) return;
            tecla = std::chrono::steady_clock::now();
            pulsa(SDLK_o);
        }
    }
};

// A FIFO, a directory and a device named as the scene each give the could-not-open notice at
// once (a FIFO without a writer used to block the open for ever), and the program goes on.
TEST_F(Carga, SpecialFilesGiveTheCouldNotOpenNoticeAtOnce)
{
    preparaselector({});
    std::string fifo = carpeta + "/fifo.olu";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::string valida = haceescena("valida.olu", "--dias 15");
    std::ofstream(carpeta + "/respuestas") << fifo << "\n"
                                           << carpeta << "\n"
                                           << "/dev/zero\n"
                                           << valida << "\n";
    std::vector<Paciente::Caja> cajas;
    {
        Paciente usuario;
        esperaprimeraescena();
        cajas = usuario.cajas();
    }
    ASSERT_EQ(cajas.size(), 3u);
    for (const Paciente::Caja& c : cajas) {
        EXPECT_EQ(c.bandas, 1);  // code 4: cannot be opened
        EXPECT_LT(c.ms, 1000);
    }
    EXPECT_EQ(llamadas(), 4);
    EXPECT_STREQ(nombre_arch_reg, valida.c_str());
}

// Files longer than a scene can be are refused before anything is allocated for them, even
// with a size field that matches: sparse files of 2 GiB, 3 GB, and 4 GiB and more (whose
// length the 32-bit field matches only modulo 2^32).
TEST_F(Carga, FilesLongerThanASceneCanBeAreRefusedWithoutTakingTheirSize)
{
    preparaselector({});
    std::string valida = haceescena("valida.olu", "--dias 15");
    const int64_t largos[] = {int64_t(INT32_MAX) + 1, 3000000000, (int64_t(1) << 32) + 5000};
    std::ofstream respuestas(carpeta + "/respuestas");
    for (int64_t largo : largos) {
        std::string nombre = carpeta + "/enorme" + std::to_string(largo) + ".olu";
        std::vector<uint8_t> cabeza(OFS_DATOS, 0);
        cabeza[0] = FIRMA_ESCENA;
        uint32_t campo = uint32_t(largo);
        std::memcpy(cabeza.data() + OFS_TAMANO, &campo, 4);
        cabeza[OFS_TIPO] = TIPO_CUADROS;
        FILE* f = std::fopen(nombre.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(cabeza.data(), 1, cabeza.size(), f), cabeza.size());
        std::fclose(f);
        ASSERT_EQ(truncate(nombre.c_str(), off_t(largo)), 0);
        respuestas << nombre << "\n";
    }
    respuestas << valida << "\n";
    respuestas.close();
    rusage uso;
    getrusage(RUSAGE_SELF, &uso);
    long picoantes = uso.ru_maxrss;  // kilobytes
    std::vector<Paciente::Caja> cajas;
    {
        Paciente usuario;
        esperaprimeraescena();
        cajas = usuario.cajas();
    }
    getrusage(RUSAGE_SELF, &uso);
    ASSERT_EQ(cajas.size(), 3u);
    for (const Paciente::Caja& c : cajas) EXPECT_EQ(c.bandas, 4);  // code 5: not a valid scene
    EXPECT_LT(uso.ru_maxrss - picoantes, 200L * 1024);  // the scene itself takes about 25 MB
    EXPECT_STREQ(nombre_arch_reg, valida.c_str());
    std::system(("rm -f '" + carpeta + "'/enorme*").c_str());
}

// The status-line notices of the open dialog stay on the waiting screen until the next order,
// and a dialog that gave nothing does not read again the name left in the buffer by a file
// refused before: its notice is not shown a second time.
TEST_F(Carga, DialogNoticesStayOnTheWaitingScreenAndARefusedFileIsNotReadAgain)
{
    struct Caso {
        const char* nombre;
        std::vector<std::string> respuestas;  // "@" the damaged file, "*" the valid one
        bool sinselector;                     // the chooser is missing until the first notice
        std::vector<int> cajas;               // bands of the boxes seen, in order
        int avisos;                           // status-line notices seen
    };
    std::string largo = "/" + std::string(300, 'n') + ".olu";
    const Caso casos[] = {
        {"missing chooser", {"*"}, true, {}, 1},
        {"path of 300 bytes", {largo, "*"}, false, {}, 1},
        {"refused file, then a long path", {"@", largo, "*"}, false, {4}, 1},
        {"refused file, then cancel", {"@", "", "*"}, false, {4}, 0},
        {"refused file, then a missing chooser", {"@", "*"}, true, {4}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        preparaselector({});
        std::string danado = haceescena("firma.olu", "--roto firma");
        std::string valida = haceescena("valida.olu", "--dias 15");
        std::ofstream r(carpeta + "/respuestas");
        for (const std::string& s : c.respuestas)
            r << (s == "@" ? danado : s == "*" ? valida : s) << "\n";
        r.close();
        // The chooser goes away before its first call, or once the refused file's box is
        // closed, and comes back after the notice that it is missing.
        std::string selector = carpeta + "/selector.sh", guardado = carpeta + "/selector.guardado";
        auto quita = [&] { ASSERT_EQ(rename(selector.c_str(), guardado.c_str()), 0); };
        if (c.sinselector && c.cajas.empty()) quita();
        nombre_arch_reg[0] = 0;
        botones = 0;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        std::vector<Paciente::Caja> cajas;
        int avisos = 0;
        {
            Paciente usuario([&](int vistas, int notas) {
                if (!c.sinselector) return;
                if (notas == 1) rename(guardado.c_str(), selector.c_str());
                if (notas == 0 && vistas == 1) quita();
            });
            esperaprimeraescena();
            cajas = usuario.cajas();
            avisos = usuario.avisos();
        }
        std::vector<int> bandas;
        for (const Paciente::Caja& k : cajas) bandas.push_back(k.bandas);
        EXPECT_EQ(bandas, c.cajas);
        EXPECT_EQ(avisos, c.avisos);
        EXPECT_STREQ(nombre_arch_reg, valida.c_str());
    }
}

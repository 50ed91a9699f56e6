// The report files compared byte for byte with hand-written expected files, the failed
// writes, the save-name rule, and the report and image flows driven through a stand-in
// chooser and a stand-in opener: BMP sizes and pixels, notices, refusals, unwritable folders.
#include "archivos_prueba.h"
#include "eventos_prueba.h"

#include "app/comandos.h"
#include "panels/botonera.h"
#include "panels/linea.h"
#include "platform/ajustes.h"
#include "platform/proceso.h"
#include "reports/guardado.h"
#include "reports/imagen.h"
#include "reports/informe.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

static const char* const FECHA = "Fri_Dec_18_20:45:26_2026\n";

static bool sinsuperficiemodelo;  // the next model-sized surface cannot be made

// The library's own function under the name the linker's --wrap gives it, and the stand-in
// that every creation in the viewer's code goes through.
extern "C" {
SDL_Surface* __real_SDL_CreateRGBSurface(Uint32 flags, int w, int h, int bpp, Uint32 r, Uint32 g,
                                         Uint32 b, Uint32 a);

SDL_Surface* __wrap_SDL_CreateRGBSurface(Uint32 flags, int w, int h, int bpp, Uint32 r, Uint32 g,
                                         Uint32 b, Uint32 a)
{
    if (sinsuperficiemodelo && w == ANCHO_MODELO && h == ALTO_MODELO) {
        sinsuperficiemodelo = false;
        return nullptr;
    }
    return __real_SDL_CreateRGBSurface(flags, w, h, bpp, r, g, b, a);
}
}

static long tamano(const std::string& archivo)
{
    struct stat st;
    return stat(archivo.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

static std::string esperado(const std::string& nombre)
{
    return lee(std::string(OMBRA_SOURCE_DIR) + "/tests/informes/" + nombre + ".csv");
}

// Every calendar flag and figure cleared, so that each case sets only what it shows.
static void limpiaseleccion()
{
    std::memset(onscrmeses, 0, sizeof onscrmeses);
    std::memset(onscrdias, 0, sizeof onscrdias);
    std::memset(onscrhoras, 0, sizeof onscrhoras);
    std::memset(mesvalido, 0, sizeof mesvalido);
    std::memset(estad, 0, sizeof estad);
    std::memset(hclip, 0, sizeof hclip);
    std::memset(porclip, 0, sizeof porclip);
    std::memset(vclip, 0, sizeof vclip);
    std::memset(xyclip, 0, sizeof xyclip);
    clips = 0;
    pintarec = 0;
}

static void mes(uint8_t s, uint8_t m, bool esvalido)
{
    onscrmeses[s][m] = 1;
    mesvalido[s][m] = esvalido ? 1 : 0;
}

static void horas(uint8_t s, uint8_t desde, uint8_t hasta)
{
    onscrhoras[s][0] = desde;
    onscrhoras[s][1] = hasta;
}

static void ponnombreescena(const char* nombre)
{
    std::memset(pdatiniu8 + OFS_NOMBRE, 0, LARGO_NOMBRE);
    std::memcpy(pdatiniu8 + OFS_NOMBRE, nombre, std::strlen(nombre));
}

// Scene statistics with an invalid selected month, days 1, 2, 15 and 31 and hours 8 to 20.
static void casosinarea()
{
    mes(0, 0, true);
    mes(0, 1, true);
    mes(0, 6, false);
    for (int d : {1, 2, 15, 31}) onscrdias[0][d - 1] = 1;
    horas(0, 8, 20);
    estad[3][0][0] = 12.34f;
    estad[3][1][0] = 50.0f;
    estad[3][6][0] = 77.7f;  // not valid: never written
    estad[3][12][0] = 31.17f;
    estad[2][0][0] = 9.0f;  // no area: never written
    pintarec = 2;           // a rubber band being dragged is no area
}

// No day in the main calendar; an area whose May is selected but not valid.
static void casoconarea()
{
    mes(0, 2, true);
    horas(0, 7, 19);
    estad[3][2][0] = 40.26f;
    estad[3][12][0] = 40.26f;
    mes(1, 3, true);
    mes(1, 4, false);
    mes(1, 5, true);
    onscrdias[1][9] = onscrdias[1][19] = 1;
    horas(1, 10, 14);
    estad[2][3][0] = 5.0f;
    estad[2][4][0] = 99.0f;
    estad[2][5][0] = 0.0f;
    estad[2][12][0] = 2.5f;
    pintarec = 3;
}

static void casosinmesesvalidos()
{
    mes(0, 10, false);
    mes(0, 11, false);
    onscrdias[0][4] = 1;
    horas(0, 9, 17);
    estad[3][12][0] = 12.0f;
}

// Ten points, the first at the bottom-left corner, the fourth inside the area; 10 days with
// 55 hours of sun in the one valid month give 5.5 hours a day.
static void casodiezpuntos()
{
    mes(0, 0, true);
    mes(0, 1, false);
    for (int d = 0; d < 10; d++) onscrdias[0][d] = 1;
    horas(0, 8, 20);
    mes(1, 2, true);
    onscrdias[1][4] = 1;
    horas(1, 10, 14);
    clips = 10;
    for (int t = 0; t < 10; t++) {
        xyclip[t][0] = t == 0 ? 0 : 10 * t;
        xyclip[t][1] = t == 0 ? 599 : 100 + t;
        if (t == 3) {
            vclip[t] = 1;
            hclip[t][2][0] = hclip[t][12][0] = 2.0f;
            hclip[t][2][3] = hclip[t][12][3] = 8.0f;
            porclip[t][2][0] = porclip[t][12][0] = 20.0f;
            continue;
        }
        hclip[t][0][0] = 30.0f;
        hclip[t][0][3] = 55.0f;
        hclip[t][1][0] = 7.0f;  // February is not valid: never written
        hclip[t][1][3] = 9.0f;
        hclip[t][12][0] = 31.0f;
        hclip[t][12][3] = 56.0f;
        porclip[t][0][0] = 35.5f;
        porclip[t][12][0] = 33.3f;
    }
}

static void casopuntosinmesesvalidos()
{
    mes(0, 0, false);
    onscrdias[0][0] = 1;
    horas(0, 8, 20);
    clips = 1;
    xyclip[0][0] = 5;
    xyclip[0][1] = 10;
    hclip[0][0][0] = 3.0f;
    hclip[0][12][3] = 4.0f;
}

// Two valid months around an invalid one, 3 days selected: 30 and 45 hours of sun give 10 and
// 15 hours a day, and the 75 of the total over 3 days of 2 months give 12.5.
static void casopuntosdosmesesvalidos()
{
    mes(0, 2, true);
    mes(0, 3, false);
    mes(0, 4, true);
    for (int d = 0; d < 3; d++) onscrdias[0][d] = 1;
    horas(0, 9, 18);
    clips = 1;
    xyclip[0][0] = 7;
    xyclip[0][1] = 100;
    hclip[0][2][0] = 6.0f;
    hclip[0][2][3] = 30.0f;
    hclip[0][4][0] = 3.0f;
    hclip[0][4][3] = 45.0f;
    hclip[0][12][0] = 9.0f;
    hclip[0][12][3] = 75.0f;
    porclip[0][2][0] = 16.7f;
    porclip[0][4][0] = 8.5f;
    porclip[0][12][0] = 12.6f;
}

static bool escribeestadisticas(const std::string& a, const char* escena)
{
    return guardainf1(a.c_str(), escena, FECHA, pestad, pscrmes, pscrdia, pscrhora, pmesvalido,
                      pintarec);
}

static bool escribepuntos(const std::string& a)
{
    return guardainf2(a.c_str(), phclip, ppclip, pscrmes, pmesvalido, pscrdia, pscrhora, pxyclip,
                      pvclip, clips);
}

class Informe : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        creacapasprueba();
        preparaescenaprueba(0x80);
        dir = std::string(OMBRA_BINARY_DIR) + "/prueba_informe_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::system(("chmod -R u+w '" + dir + "' 2>/dev/null; rm -rf '" + dir + "'").c_str());
        mkdir(dir.c_str(), 0755);
        unsetenv("OMBRALUMINA_WEB");
        unsetenv("OMBRALUMINA_MAIL");
        ponabridor();
        leeajustes();
        limpiaseleccion();
        std::snprintf(path, sizeof path, "%s", dir.c_str());
        ux = uy = 0;
        botones = 0;
        tiempo = 7;
        for (int i = 0; i < 100 && hijospendientes() > 0; i++) {
            recogehijos();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    void TearDown() override { std::system(("chmod -R u+w '" + dir + "' 2>/dev/null").c_str()); }

    // The opener stand-in appends its one argument to a file, one line per call.
    void ponabridor()
    {
        std::ofstream g(dir + "/abre");
        g << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << dir << "/abiertos'\n";
        g.close();
        chmod((dir + "/abre").c_str(), 0755);
        setenv("OMBRALUMINA_ABRIDOR", (dir + "/abre").c_str(), 1);
    }
    // The chooser stand-in answers with the given line, or cancels for an empty one.
    void ponselector(const std::string& respuesta)
    {
        std::ofstream g(dir + "/selector");
        if (respuesta.empty())
            g << "#!/bin/sh\nexit 1\n";
        else
            g << "#!/bin/sh\nprintf '%s\\n' '" << respuesta << "'\n";
        g.close();
        chmod((dir + "/selector").c_str(), 0755);
        setenv("OMBRALUMINA_DIALOGO", (dir + "/selector").c_str(), 1);
        leeajustes();
    }
    // What the opener was given, waiting a little for a detached start.
    std::string abiertos(bool esperar)
    {
        for (int i = 0; esperar && i < 200 && !existe(dir + "/abiertos"); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return lee(dir + "/abiertos");
    }
};

// ---------------------------------------------------------------- the files, byte for byte

TEST_F(Informe, FilesEqualTheExpectedOnes)
{
    struct Caso {
        const char* esperado;
        std::function<void()> prepara;
        const char* escena;
        bool estadisticas, puntos, pie;
    };
    const Caso casos[] = {
        {"sin_area", casosinarea,
         "Plaza de Espa\xF1"
         "a v1.2",
         true, false, true},
        {"con_area", casoconarea, "Escena", true, false, false},
        {"sin_meses_validos", casosinmesesvalidos, "Escena", true, false, false},
        {"diez_puntos", casodiezpuntos, "", false, true, false},
        {"puntos_sin_meses_validos", casopuntosinmesesvalidos, "", false, true, false},
        {"puntos_dos_meses_validos", casopuntosdosmesesvalidos, "", false, true, false},
    };
    for (const Caso& c : casos) {
        limpiaseleccion();
        c.prepara();
        std::string a = dir + "/" + c.esperado + ".csv";
        if (c.estadisticas) {
            EXPECT_TRUE(escribeestadisticas(a, c.escena)) << c.esperado;
        }
        if (c.puntos) {
            EXPECT_TRUE(escribepuntos(a)) << c.esperado;
        }
        if (c.pie) {
            EXPECT_TRUE(guardainf3(a.c_str())) << c.esperado;
        }
        EXPECT_EQ(lee(a), esperado(c.esperado)) << c.esperado;
    }
}

// The footer's addresses are settings in UTF-8, written in Windows-1252 and keeping their '.'.
TEST_F(Informe, FooterTakesTheAddressesFromTheSettings)
{
    setenv("OMBRALUMINA_WEB", "https://ejemplo.es/a\xC3\xB1o", 1);
    setenv("OMBRALUMINA_MAIL", "ana.mu\xC3\xB1oz@ejemplo.es", 1);
    leeajustes();
    std::string a = dir + "/pie.csv";
    ASSERT_TRUE(guardainf3(a.c_str()));
    EXPECT_EQ(lee(a), "Informe generado con la herramienta ombralumina\r\n"
                      "M\xE1s informaci\xF3n: https://ejemplo.es/a\xF1o\r\n"
                      "e-mail: ana.mu\xF1oz@ejemplo.es\r\n"
                      "\r\n"
                      "NOTA: Se ha guardado un archivo de imagen correspondiente al presente "
                      "informe\r\n");
}

TEST_F(Informe, FailedWritesAreReported)
{
    casodiezpuntos();
    mkdir((dir + "/carpeta.csv").c_str(), 0755);
    for (const std::string& a :
         {std::string("/dev/full"), dir + "/carpeta.csv", dir + "/no/hay.csv"}) {
        EXPECT_FALSE(escribeestadisticas(a, "Escena")) << a;
        EXPECT_FALSE(escribepuntos(a)) << a;
        EXPECT_FALSE(guardainf3(a.c_str())) << a;
    }
    EXPECT_FALSE(escribebmp(pantalla, "/dev/full"));
    EXPECT_FALSE(escribebmp(pantalla, (dir + "/carpeta.csv").c_str()));
}

// ---------------------------------------------------------------- the save-name rule

TEST_F(Informe, SaveNameRule)
{
    struct Caso {
        const char* nombre;
        const char* extension;
        bool aceptado;
        const char* queda;
    };
    const char* carpeta = "/datos/obra";  // 11 characters
    const Caso casos[] = {
        {"", "csv", false, ""},
        {"/datos/obra/.csv", "csv", false, ""},
        {"/datos/obra/a.csv", "csv", true, "/datos/obra/a.csv"},
        {"/datos/obra/informe.txt", "csv", true, "/datos/obra/informe.csv"},
        {"/datos/obra/informe.xlsx", "csv", true, "/datos/obra/informe..csv"},
        {"/datos/obra/informe.png", "bmp", true, "/datos/obra/informe.bmp"},
        {"/datos/obra/sub/x.csv", "csv", true, "/datos/obra/sub/x.csv"},
        {"/x/a.c", "csv", true, "/x.csv"},  // shorter than the start folder: passes
        {"/a.", "csv", false, "/a."},       // too short to take the extension
    };
    for (const Caso& c : casos) {
        char nombre[LARGO_NAMEFILE];
        std::snprintf(nombre, sizeof nombre, "%s", c.nombre);
        bool aceptado = nombreaceptado(nombre, carpeta) && fuerzaextension(nombre, c.extension);
        EXPECT_EQ(aceptado, c.aceptado) << c.nombre;
        if (c.aceptado) {
            EXPECT_STREQ(nombre, c.queda) << c.nombre;
        }
    }
    char corto[8] = "xyz";
    EXPECT_FALSE(fuerzaextension(corto + 1, "csv"));
    EXPECT_STREQ(corto, "xyz") << "nothing written before the name";
}

// ---------------------------------------------------------------- the flows

// The status strip as a notice leaves it, drawn apart on the same screen.
static std::vector<uint32_t> franjaestado()
{
    std::vector<uint32_t> v;
    for (int y = LINEA_ESTADO.y; y < LINEA_ESTADO.y + LINEA_ESTADO.alto; y++)
        for (int x = 0; x < LINEA_ESTADO.ancho; x++) v.push_back(GetPixel(pantalla, x, y));
    return v;
}

static std::vector<uint32_t> franjacon(const std::string& aviso)
{
    avisa(aviso.c_str());
    return franjaestado();
}

// Pixels of a BMP that differ from the screen at the same place, rows above hasta only.
static int diferencias(const std::string& bmp, int x0, int y0, int hasta)
{
    SDL_Surface* b = SDL_LoadBMP(bmp.c_str());
    if (!b) return -1;
    int n = 0;
    for (int y = 0; y < b->h && y0 + y < hasta; y++)
        for (int x = 0; x < b->w; x++) {
            Uint8 r1, g1, b1, r2, g2, b2;
            SDL_GetRGB(GetPixel(b, x, y), b->format, &r1, &g1, &b1);
            SDL_GetRGB(GetPixel(pantalla, x0 + x, y0 + y), pantalla->format, &r2, &g2, &b2);
            if (r1 != r2 || g1 != g2 || b1 != b2) n++;
        }
    SDL_FreeSurface(b);
    return n;
}

static void pintadibujo()
{
    for (int y = 0; y < ALTO_PANTALLA; y += 7)
        for (int x = 0; x < ANCHO_PANTALLA; x += 5)
            PutPixel(pantalla, x, y, uint32_t(x * 977 + y * 131));
}

// No points: the statistics, then the footer; informe.xlsx is saved as informe..csv with
// informe..bmp beside it, a picture of the screen with the notice in it; the report is opened.
TEST_F(Informe, ReportFlow)
{
    casosinarea();
    ponnombreescena("Plaza de Espa\xF1"
                    "a v1.2");
    pintadibujo();
    ponselector(dir + "/informe.xlsx");
    guardainforme();
    std::string csv = dir + "/informe..csv", bmp = dir + "/informe..bmp";
    std::string fecha = std::string("Fecha: ;") + cadtime + "\r\n";
    std::string previsto = esperado("sin_area");
    std::string lineafija = std::string("Fecha: ;") + FECHA + "\r\n";
    previsto.replace(previsto.find(lineafija), lineafija.size(), fecha);
    EXPECT_EQ(lee(csv), previsto);
    EXPECT_EQ(cadtime[std::strlen(cadtime) - 1], '\n');
    EXPECT_EQ(tamano(bmp), 2359350);
    EXPECT_EQ(diferencias(bmp, 0, 0, ALTO_PANTALLA), 0);
    EXPECT_EQ(abiertos(true), "1|" + csv + "\n");
    std::vector<uint32_t> franja = franjaestado();
    EXPECT_EQ(franja, franjacon("Se ha guardado el informe: " + csv));
    EXPECT_STREQ(mntf2, "Se ha guardado el informe: ");
    EXPECT_EQ(botones & 2u, 2u) << "drawn pressed until the next frame";
    EXPECT_EQ(tiempo, 0u);
}

TEST_F(Informe, ReportFlowWithMarkedPoints)
{
    casosinarea();
    clips = 2;
    xyclip[0][0] = 0;
    xyclip[0][1] = 599;
    xyclip[1][0] = 400;
    xyclip[1][1] = 300;
    ponselector(dir + "/puntos.csv");
    guardainforme();
    std::string t = lee(dir + "/puntos.csv");
    size_t estad = t.find("Porc de sol;87,7;50,0;-;68,8\r\n\r\n");
    size_t puntos =
        t.find("DATOS CORRESPONDIENTES A PUNTOS MARCADOS\r\n\r\nPunto: 1\r\nCoordenada X: 0\r\n"
               "Coordenada Y: 0\r\n");
    size_t pie = t.find("\r\n\r\nInforme generado con la herramienta ombralumina\r\n"
                        "M\xE1s informaci\xF3n: https://www.ombralumina.es\r\n");
    ASSERT_NE(estad, std::string::npos);
    ASSERT_NE(puntos, std::string::npos);
    ASSERT_NE(pie, std::string::npos);
    EXPECT_LT(estad, puntos);
    EXPECT_LT(puntos, pie);
    EXPECT_NE(t.find("Punto: 2\r\nCoordenada X: 400\r\nCoordenada Y: 299\r\n"), std::string::npos);
    EXPECT_EQ(t.substr(0, pie).find('.'), std::string::npos) << "decimal commas before the footer";
}

// Cancelled, ".csv" and a folder that cannot take the file: the refusal or the error in the
// status line, nothing written, nothing opened, no companion image.
TEST_F(Informe, RefusedOrFailedReportWritesNothing)
{
    std::string ro = dir + "/solo_lectura";
    mkdir(ro.c_str(), 0555);
    // The superuser writes in a read-only folder; no one creates files in /proc.
    std::string noescribible = geteuid() == 0 ? std::string("/proc/ombralumina") : ro;
    mkdir((dir + "/carpeta.csv").c_str(), 0755);
    struct Caso {
        std::string respuesta, csv, bmp;
        const char* aviso;
    };
    const Caso casos[] = {
        {"", dir + "/Escena.csv", dir + "/Escena.bmp", AVISO_CANCELADO},
        {dir + "/.csv", dir + "/.csv", dir + "/.bmp", AVISO_CANCELADO},
        {noescribible + "/informe.csv", noescribible + "/informe.csv",
         noescribible + "/informe.bmp", AVISO_ERROR_INFORME},
        {dir + "/carpeta.csv", "", dir + "/carpeta.bmp", AVISO_ERROR_INFORME},
    };
    ponnombreescena("Escena");
    for (const Caso& c : casos) {
        casosinarea();
        ponselector(c.respuesta);
        guardainforme();
        if (!c.csv.empty()) {
            EXPECT_FALSE(existe(c.csv)) << c.respuesta;
        }
        EXPECT_FALSE(existe(c.bmp)) << c.respuesta;
        EXPECT_EQ(hijospendientes(), 0) << "not opened: " << c.respuesta;
        std::vector<uint32_t> franja = franjaestado();
        EXPECT_EQ(franja, franjacon(c.aviso)) << c.respuesta;
        EXPECT_EQ(tiempo, 0u);
        tiempo = 5;
    }
    EXPECT_EQ(abiertos(false), "");
}

// A name of five characters directly in the start folder is accepted.
TEST_F(Informe, FiveCharacterNameIsAccepted)
{
    casosinarea();
    ponselector(dir + "/a.csv");
    guardainforme();
    EXPECT_GT(tamano(dir + "/a.csv"), 0);
    EXPECT_EQ(tamano(dir + "/a.bmp"), 2359350);
}

// Key m saves the model view, 800 x 600; key b the whole screen with the image button
// pressed. A name typed as informe.png is saved as informe.bmp, and each is opened.
TEST_F(Informe, KeysMAndBSaveImages)
{
    pintadibujo();
    xm = 900;  // off the model: the frame draws no readout over what was saved
    ym = 300;
    salir = 0;
    ponselector(dir + "/modelo.png");
    pulsa(SDLK_m);
    ASSERT_TRUE(cuadroprincipal());
    EXPECT_EQ(tamano(dir + "/modelo.bmp"), 1440054);
    EXPECT_EQ(diferencias(dir + "/modelo.bmp", 0, 0, ALTO_MODELO), 0);
    std::vector<uint32_t> franja = franjaestado();
    EXPECT_EQ(franja, franjacon("Se ha guardado la imagen: " + dir + "/modelo.bmp"));
    EXPECT_STREQ(mntf1, "Se ha guardado la imagen: ");
    EXPECT_EQ(abiertos(true), "1|" + dir + "/modelo.bmp\n");

    unlink((dir + "/abiertos").c_str());
    tiempo = 7;  // no release of pressed looks in this frame
    ponselector(dir + "/pantalla");
    pulsa(SDLK_b);
    ASSERT_TRUE(cuadroprincipal());
    std::string bmp = dir + "/pantalla.bmp";
    EXPECT_EQ(tamano(bmp), 2359350);
    // Everything but the status line, where the notice came after the picture.
    EXPECT_EQ(diferencias(bmp, 0, 0, LINEA_ESTADO.y), 0);
    EXPECT_EQ(abiertos(true), "1|" + bmp + "\n");
    // The image button is drawn pressed in the picture.
    SDL_Surface* b = SDL_LoadBMP(bmp.c_str());
    ASSERT_NE(b, nullptr);
    std::vector<uint32_t> boton, pulsado;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            Uint8 r, g, a;
            SDL_GetRGB(GetPixel(b, HIT_IMAGEN.x1 - 1 + x, POS_BOTONERA.y + y), b->format, &r, &g,
                       &a);
            boton.push_back(uint32_t(r) << 16 | uint32_t(g) << 8 | a);
        }
    SDL_FreeSurface(b);
    botonera(POS_BOTONERA.x, POS_BOTONERA.y, 4);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            Uint8 r, g, a;
            SDL_GetRGB(GetPixel(pantalla, HIT_IMAGEN.x1 - 1 + x, POS_BOTONERA.y + y),
                       pantalla->format, &r, &g, &a);
            pulsado.push_back(uint32_t(r) << 16 | uint32_t(g) << 8 | a);
        }
    EXPECT_EQ(boton, pulsado);
}

TEST_F(Informe, ImageThatCannotBeWritten)
{
    mkdir((dir + "/carpeta.bmp").c_str(), 0755);
    ponselector(dir + "/carpeta.bmp");
    guardaimagen(IMAGEN_MODELO);
    std::vector<uint32_t> franja = franjaestado();
    EXPECT_EQ(franja, franjacon(AVISO_ERROR_IMAGEN));
    EXPECT_EQ(hijospendientes(), 0);
    ponselector("");
    guardaimagen(IMAGEN_PANTALLA);
    franja = franjaestado();
    EXPECT_EQ(franja, franjacon(AVISO_CANCELADO));
    EXPECT_EQ(abiertos(false), "");
}

// Without the model-sized image nothing is saved or opened, and the notice's readout shows
// 0 and 599 rather than the last pointer position.
TEST_F(Informe, ModelImageWithoutItsSurface)
{
    ux = 120;
    uy = 40;
    lineacomando(pantalla, POS_MENSAJE.x, POS_MENSAJE.y, 0, 0, AVISO_ERROR_SUPERFICIE, fuente9,
                 pgrcolor, ppalrgb);
    std::vector<uint32_t> previsto = franjaestado();
    ASSERT_NE(previsto, franjacon(AVISO_ERROR_SUPERFICIE));
    ponselector(dir + "/modelo.bmp");
    sinsuperficiemodelo = true;
    guardaimagen(IMAGEN_MODELO);
    EXPECT_FALSE(sinsuperficiemodelo) << "the model image was asked for";
    sinsuperficiemodelo = false;
    EXPECT_EQ(franjaestado(), previsto);
    EXPECT_FALSE(existe(dir + "/modelo.bmp"));
    EXPECT_EQ(hijospendientes(), 0);
    EXPECT_EQ(abiertos(false), "");
    EXPECT_EQ(tiempo, 0u);
}

// ---------------------------------------------------------------- what a save must not lose

// A chooser that answers the save dialog with respuesta and a replace question with si; each
// question is noted in a file.
static void ponselectorpregunta(const std::string& dir, const std::string& respuesta, bool si)
{
    std::ofstream g(dir + "/selector");
    g << "#!/bin/sh\nif [ \"$1\" = --question ]; then echo \"$*\" >> '" << dir
      << "/preguntas'; exit " << (si ? 0 : 1) << "; fi\nprintf '%s\\n' '" << respuesta << "'\n";
    g.close();
    chmod((dir + "/selector").c_str(), 0755);
    setenv("OMBRALUMINA_DIALOGO", (dir + "/selector").c_str(), 1);
    leeajustes();
}

static int lineas(const std::string& texto)
{
    int n = 0;
    for (char c : texto) n += c == '\n';
    return n;
}

// The dialog confirmed only NAME.csv: an existing NAME.bmp is replaced only when the user says
// yes, and a link there is never followed.
TEST_F(Informe, CompanionImageIsNotReplacedWithoutAsking)
{
    casosinarea();
    std::ofstream(dir + "/par.bmp") << "viejo";
    ponselectorpregunta(dir, dir + "/par.csv", false);
    guardainforme();
    EXPECT_GT(tamano(dir + "/par.csv"), 0);
    EXPECT_EQ(lee(dir + "/par.bmp"), "viejo");
    EXPECT_EQ(lineas(lee(dir + "/preguntas")), 1);
    EXPECT_NE(lee(dir + "/preguntas").find(dir + "/par.bmp"), std::string::npos);

    ponselectorpregunta(dir, dir + "/par.csv", true);
    guardainforme();
    EXPECT_EQ(tamano(dir + "/par.bmp"), 2359350);
    EXPECT_EQ(lineas(lee(dir + "/preguntas")), 2);

    std::ofstream(dir + "/victima.txt") << "intacto";
    symlink("victima.txt", (dir + "/enlace.bmp").c_str());
    ponselectorpregunta(dir, dir + "/enlace.csv", true);
    guardainforme();
    EXPECT_EQ(lee(dir + "/victima.txt"), "intacto");
    EXPECT_EQ(lineas(lee(dir + "/preguntas")), 2) << "a link is refused, not asked about";
    struct stat st;
    ASSERT_EQ(lstat((dir + "/enlace.bmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    std::vector<uint32_t> franja = franjaestado();
    EXPECT_EQ(franja,
              franjacon("ERROR. No se escribe en un enlace simb\xF3lico: " + dir + "/enlace.bmp"));
}

// informe.txt becomes informe.csv: a file the dialog did not confirm, so it is asked about.
TEST_F(Informe, ForcedExtensionDoesNotReplaceWithoutAsking)
{
    casosinarea();
    std::ofstream(dir + "/informe.csv") << "viejo";
    ponselectorpregunta(dir, dir + "/informe.txt", false);
    guardainforme();
    EXPECT_EQ(lee(dir + "/informe.csv"), "viejo");
    EXPECT_FALSE(existe(dir + "/informe.bmp"));
    EXPECT_EQ(lineas(lee(dir + "/preguntas")), 1);
    std::vector<uint32_t> franja = franjaestado();
    EXPECT_EQ(franja, franjacon(AVISO_CANCELADO));
    EXPECT_EQ(hijospendientes(), 0) << "nothing opened";
}

// A disk that takes no more bytes (the process's file size limit): the report, the window
// picture and the model picture leave no empty file, and a file already there stays whole.
TEST_F(Informe, FullDiskLeavesNoFileBehind)
{
    casosinarea();
    std::ofstream(dir + "/viejo.bmp") << "viejo";
    struct Caso {
        std::string nombre;
        std::function<void()> guarda;
        const char* aviso;
    };
    const Caso casos[] = {
        {dir + "/lleno.csv", guardainforme, AVISO_ERROR_INFORME},
        {dir + "/pantalla.bmp", [] { guardaimagen(IMAGEN_PANTALLA); }, AVISO_ERROR_IMAGEN},
        {dir + "/modelo.bmp", [] { guardaimagen(IMAGEN_MODELO); }, AVISO_ERROR_IMAGEN},
        {dir + "/viejo.bmp", [] { guardaimagen(IMAGEN_MODELO); }, AVISO_ERROR_IMAGEN},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ponselectorpregunta(dir, c.nombre, true);
        struct rlimit antes, lleno;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &antes), 0);
        lleno = antes;
        lleno.rlim_cur = 0;
        void (*senal)(int) = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lleno), 0);
        c.guarda();
        setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, senal);
        std::vector<uint32_t> franja = franjaestado();
        EXPECT_EQ(franja, franjacon(c.aviso));
        EXPECT_EQ(hijospendientes(), 0) << "nothing opened";
    }
    for (const char* f : {"/lleno.csv", "/lleno.bmp", "/pantalla.bmp", "/modelo.bmp"})
        EXPECT_FALSE(existe(dir + f)) << f;
    EXPECT_EQ(lee(dir + "/viejo.bmp"), "viejo");
    EXPECT_EQ(std::system(("ls -A '" + dir + "' | grep -q 'parcial'").c_str()) == 0, false);
}

// The chooser cannot start: every save says so, as the open flow does, instead of a cancel.
TEST_F(Informe, ChooserThatCannotStartIsSaidByEverySave)
{
    casosinarea();
    setenv("OMBRALUMINA_DIALOGO", "/no/existe", 1);
    leeajustes();
    const std::string aviso =
        "No se pudo iniciar el selector de archivos '/no/existe' (OMBRALUMINA_DIALOGO)";
    const std::function<void()> guardados[] = {
        guardainforme,
        [] { guardaimagen(IMAGEN_PANTALLA); },
        [] { guardaimagen(IMAGEN_MODELO); },
    };
    for (const auto& guarda : guardados) {
        lineacomando(pantalla, POS_MENSAJE.x, POS_MENSAJE.y, 0, 0, "", fuente9, pgrcolor, ppalrgb);
        guarda();
        std::vector<uint32_t> franja = franjaestado();
        EXPECT_EQ(franja, franjacon(aviso));
    }
    EXPECT_EQ(abiertos(false), "");
}

// The report tool against the viewer: a selection clicked in the viewer and the same selection
// on the tool's command line give the same report byte for byte; every refused selection; the
// grids read back through GDAL against the per-point queries on every pixel; the shares below
// a minimum against the pixels marked on the viewer's layers and its status line.
#include "archivos_prueba.h"
#include "eventos_prueba.h"

#include "app/comandos.h"
#include "app/pasadas.h"
#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/escena.h"
#include "engine/mapa.h"
#include "engine/motor.h"
#include "engine/umbrales.h"
#include "panels/linea.h"
#include "platform/ajustes.h"
#include "platform/lectura.h"
#include "render/capas.h"
#include "render/mascaras.h"
#include "render/vista.h"
#include "reports/informe.h"
#include "scene/fichero.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// One folder per test program: ctest runs each test in a process of its own, side by side.
static const std::string DIR =
    std::string(OMBRA_BINARY_DIR) + "/prueba_herramienta_informe_" + std::to_string(getpid());
static const std::string HERRAMIENTA = std::string(OMBRA_BINARY_DIR) + "/tools/ombralumina-informe";
static const char* const FECHA_FIJA = "1700000000";  // Tue Nov 14 22:13:20 2023 UTC

// Runs a command with its standard output and error into files; returns its exit code.
static int ejecuta(const std::string& orden, std::string* salida = nullptr,
                   std::string* errores = nullptr)
{
    int r = std::system((orden + " >'" + DIR + "/salida' 2>'" + DIR + "/errores'").c_str());
    if (salida) *salida = lee(DIR + "/salida");
    if (errores) *errores = lee(DIR + "/errores");
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

static std::string escena(const std::string& nombre) { return DIR + "/" + nombre + ".olu"; }

// ---------------------------------------------------------------- the viewer, by its events

// The pointer moves there and the left button is released, each in a frame of its own.
static void clic(Punto p)
{
    pasaevento(movimiento(p.x, p.y));
    pasaevento(suelta(p.x, p.y));
}

// What a person asks of one calendar: months and days as the tool takes them (1-based; empty:
// leave them), the hour window (0, 0: leave it).
struct Calendario {
    std::vector<int> meses, dias;
    int desde, hasta;
};

static bool pide(const std::vector<int>& v, int n)
{
    for (int x : v)
        if (x == n) return true;
    return false;
}

// The clicks a person makes: the months wanted on, the others off, the same with the days (and
// once more on, as a day taken off may take day 31 with it), then the arrows until the bar
// shows the window.
static void clicacalendario(int k, const Calendario& c)
{
    if (!c.meses.empty()) {
        for (int m = 1; m <= 12; m++)
            if (pide(c.meses, m) && !onscrmeses[k][m - 1]) clic(celdames(k, m - 1));
        for (int m = 1; m <= 12; m++)
            if (!pide(c.meses, m) && onscrmeses[k][m - 1]) clic(celdames(k, m - 1));
    }
    if (!c.dias.empty()) {
        for (int d = 1; d <= 31; d++)
            if (pide(c.dias, d) && !onscrdias[k][d - 1]) clic(celdadia(k, d));
        for (int d = 1; d <= 31; d++)
            if (!pide(c.dias, d) && onscrdias[k][d - 1]) clic(celdadia(k, d));
        for (int d = 1; d <= 31; d++)
            if (pide(c.dias, d) && !onscrdias[k][d - 1]) clic(celdadia(k, d));
    }
    if (c.hasta == 0) return;
    const int inicio = FLECHAS_X[2 * k], fin = FLECHAS_X[2 * k + 1];
    for (int i = 0; i < 30 && onscrhoras[k][1] < c.hasta; i++) clic({fin + 12, 728});
    for (int i = 0; i < 30 && onscrhoras[k][0] > c.desde; i++) clic({inicio + 4, 728});
    for (int i = 0; i < 30 && onscrhoras[k][0] < c.desde; i++) clic({inicio + 12, 728});
    for (int i = 0; i < 30 && onscrhoras[k][1] > c.hasta; i++) clic({fin + 4, 728});
}

static void esperarecoloreado() { cuadros(25); }

// A study as a person makes it on the screen, and as the tool is told it.
struct Estudio {
    const char* escena;
    Calendario principal;
    bool conarea;
    int area[4];  // as the status line counts
    Calendario delarea;
    std::vector<Punto> puntos;  // as the status line counts
};

static std::string lista(const std::vector<int>& v)
{
    std::string s;
    for (int x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
    return s;
}

static std::string opcionescalendario(const char* prefijo, const Calendario& c)
{
    std::string s;
    if (!c.meses.empty()) s += std::string(" --") + prefijo + "meses " + lista(c.meses);
    if (!c.dias.empty()) s += std::string(" --") + prefijo + "dias " + lista(c.dias);
    if (c.hasta != 0)
        s += std::string(" --") + prefijo + "horas " + std::to_string(c.desde) + "-" +
             std::to_string(c.hasta);
    return s;
}

static std::string opciones(const Estudio& e)
{
    std::string s = "'" + escena(e.escena) + "'" + opcionescalendario("", e.principal);
    if (e.conarea) {
        s += " --area " + std::to_string(e.area[0]) + "," + std::to_string(e.area[1]) + "," +
             std::to_string(e.area[2]) + "," + std::to_string(e.area[3]);
        s += opcionescalendario("area-", e.delarea);
    }
    if (!e.puntos.empty()) s += " --puntos";
    for (const Punto& p : e.puntos) s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    return s;
}

class HerramientaInforme : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::system(("rm -rf '" + DIR + "' && mkdir -p '" + DIR + "'").c_str());
        const std::string fabrica = std::string(OMBRA_BINARY_DIR) + "/tools/ombralumina-escena ";
        // Two days a month, the second the reference; and a summer with frames only.
        ASSERT_EQ(ejecuta(fabrica + "--dias 8,22 --diaref 22 '" + escena("dos") + "'"), 0);
        ASSERT_EQ(ejecuta(fabrica + "--dias 15 --meses 6,7,8 --semilla 3 --tipo 2 '" +
                          escena("verano") + "'"),
                  0);
    }
    static void TearDownTestSuite() { std::system(("rm -rf '" + DIR + "'").c_str()); }
    void SetUp() override
    {
        creacapasprueba();
        setenv("SOURCE_DATE_EPOCH", FECHA_FIJA, 1);
        setenv("OMBRALUMINA_ABRIDOR", "true", 1);
        leeajustes();
    }
    void TearDown() override
    {
        unsetenv("SOURCE_DATE_EPOCH");
        leeajustes();
    }

    // The scene opened as the viewer opens it, with its first screen.
    static void abre(const char* nombre)
    {
        reiniciainterfaz();
        reiniciamotor();
        reiniciacapas();
        int32_t archivo = -1;
        ASSERT_EQ(abrearchivoescena(escena(nombre).c_str(), &archivo), ESCENA_ABIERTA);
        cargaescenaarchivo(archivo, dimreg);
        cierralectura(archivo);
        volcadopantv2(0, 0, 1, 0, pantcalend1);
    }

    // The study clicked and dragged in the viewer.
    static void haz(const Estudio& e)
    {
        abre(e.escena);
        clicacalendario(0, e.principal);
        esperarecoloreado();
        if (e.conarea) {
            pasaevento(movimiento(e.area[0], 599 - e.area[1]));
            pasaevento(boton(SDL_MOUSEBUTTONDOWN, e.area[0], 599 - e.area[1]));
            pasaevento(movimiento((e.area[0] + e.area[2]) / 2, 599 - (e.area[1] + e.area[3]) / 2,
                                  SDL_BUTTON(SDL_BUTTON_LEFT)));
            pasaevento(movimiento(e.area[2], 599 - e.area[3], SDL_BUTTON(SDL_BUTTON_LEFT)));
            pasaevento(suelta(e.area[2], 599 - e.area[3]));
            clicacalendario(1, e.delarea);
            esperarecoloreado();
        }
        clipon = 1;
        for (const Punto& p : e.puntos) clic({p.x, 599 - p.y});
        clipon = 0;
    }

    // The viewer's report flow, its chooser answering with the given name.
    static void guardadesdevisor(const std::string& archivo)
    {
        std::ofstream g(DIR + "/selector");
        g << "#!/bin/sh\nprintf '%s\\n' '" << archivo << "'\n";
        g.close();
        chmod((DIR + "/selector").c_str(), 0755);
        setenv("OMBRALUMINA_DIALOGO", (DIR + "/selector").c_str(), 1);
        leeajustes();
        std::snprintf(path, sizeof path, "%s", DIR.c_str());
        guardainforme();
    }
};

// ---------------------------------------------------------------- the report

TEST_F(HerramientaInforme, ReportEqualsTheViewersByteForByte)
{
    const Estudio estudios[] = {
        {"dos", {}, false, {}, {}, {}},
        {"dos",
         {{1, 6, 7}, {22}, 8, 18},
         true,
         {100, 100, 300, 250},
         {{6}, {8, 22}, 10, 16},
         {{150, 150}, {500, 400}, {0, 0}}},
        // December has no daylight at 19 or 20: a selected month that is not valid.
        {"dos", {{6, 12}, {}, 19, 21}, false, {}, {}, {{400, 300}}},
        // Months without frames in the scene; an area whose calendar keeps the scene's.
        {"verano", {{7, 8}, {}, 0, 0}, true, {799, 0, 600, 150}, {}, {{700, 100}, {10, 590}}},
    };
    int n = 0;
    for (const Estudio& e : estudios) {
        SCOPED_TRACE(opciones(e));
        haz(e);
        const std::string visor = DIR + "/visor" + std::to_string(n) + ".csv";
        const std::string herramienta = DIR + "/herramienta" + std::to_string(n) + ".csv";
        n++;
        guardadesdevisor(visor);
        ASSERT_TRUE(existe(visor));
        std::string errores;
        // The viewer saves its picture with every report; the tool, when given --vista.
        ASSERT_EQ(ejecuta("'" + HERRAMIENTA + "' " + opciones(e) + " --informe '" + herramienta +
                              "' --vista '" + herramienta + ".png'",
                          nullptr, &errores),
                  0)
            << errores;
        EXPECT_EQ(lee(herramienta), lee(visor));
        EXPECT_FALSE(existe(herramienta + ".parcial"));
    }
}

TEST_F(HerramientaInforme, FixedDateLine)
{
    const std::string r = DIR + "/fecha.csv";
    ASSERT_EQ(ejecuta("'" + HERRAMIENTA + "' '" + escena("dos") + "' --informe '" + r + "'"), 0);
    EXPECT_NE(lee(r).find("Fecha: ;Tue_Nov_14_22:13:20_2023\n\r\n"), std::string::npos);
    std::string errores;
    EXPECT_EQ(ejecuta("SOURCE_DATE_EPOCH=ayer '" + HERRAMIENTA + "' '" + escena("dos") +
                          "' --informe '" + DIR + "/sinfecha.csv'",
                      nullptr, &errores),
              2);
    EXPECT_NE(errores.find("SOURCE_DATE_EPOCH"), std::string::npos);
    EXPECT_FALSE(existe(DIR + "/sinfecha.csv"));
}

// ---------------------------------------------------------------- refusals

TEST_F(HerramientaInforme, RefusedSelectionsNameTheValueAndWriteNothing)
{
    struct Caso {
        const char* escena;
        const char* opciones;
        const char* nombrado;
    };
    const Caso casos[] = {
        {"verano", "--meses 3", "mes 3 no tiene datos"},
        {"verano", "--area 1,1,50,50 --area-meses 6,12", "mes 12 no tiene datos"},
        {"dos", "--meses 2 --dias 22,30", "día 30 no se puede seleccionar"},
        {"dos", "--meses 2,4 --dias 22,31", "día 31 no se puede seleccionar"},
        {"dos", "--dias 8", "falta el día 22"},
        {"dos", "--horas 9-9", "vacía"},
        {"dos", "--horas 12-10", "vacía"},
        {"dos", "--horas 0-17", "hora 0 es anterior"},
        {"dos", "--horas 9-24", "hora 24 es posterior"},
        {"dos", "--meses 6 --area 1,1,5,5 --area-horas 2-20", "--area-horas: la hora 2"},
        {"dos", "--meses 0", "--meses no válido: 0"},
        {"dos", "--dias 32", "--dias no válido: 32"},
        {"dos", "--horas 9", "--horas no válido: 9"},
        {"dos", "--area 1,2,3", "--area no válido: 1,2,3"},
        {"dos", "--area 0,0,800,10", "--area no válido: 0,0,800,10"},
        {"dos", "--puntos 1,600", "--puntos no válido: 1,600"},
        {"dos", "--puntos 1,1 2,2 3,3 4,4 5,5 6,6 7,7 8,8 9,9 10,10 11,11", "11,11"},
        {"dos", "--area-dias 22", "piden --area"},
        {"dos", "--minimo-sol 25", "--minimo-sol no válido: 25"},
        {"dos", "--vista imagen.jpg", "imagen.jpg"},
        {"dos", "--meses", "--meses espera"},
        {"dos", "--nada 1", "opción desconocida: --nada"},
        {"dos", "--minimo-sol +1", "--minimo-sol no válido: +1"},
        {"dos", "--minimo-sol ' 1'", "--minimo-sol no válido:  1"},
        {"dos", "--minimo-sol 0x10", "--minimo-sol no válido: 0x10"},
        {"dos", "--meses 1 --meses 2", "--meses se da dos veces"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opciones);
        std::system(("rm -f '" + DIR + "'/rehusado.*").c_str());
        const std::string salidas = " --informe '" + DIR + "/rehusado.csv' --vista '" + DIR +
                                    "/rehusado.png' --horas-sol '" + DIR + "/rehusado.asc'";
        std::string errores;
        EXPECT_EQ(
            ejecuta("'" + HERRAMIENTA + "' '" + escena(c.escena) + "'" + salidas + " " + c.opciones,
                    nullptr, &errores),
            2);
        EXPECT_NE(errores.find(c.nombrado), std::string::npos) << errores;
        EXPECT_EQ(lee(DIR + "/salida"), "");
        EXPECT_EQ(ejecuta("ls '" + DIR + "' | grep -c rehusado"), 1) << "nothing written";
    }
}

TEST_F(HerramientaInforme, BadFilesAndOutputs)
{
    std::ofstream(DIR + "/roto.olu") << "no es una escena";
    struct Caso {
        std::string opciones, nombrado;
    };
    const Caso casos[] = {
        {"'" + DIR + "/falta.olu'", "ERROR. No se pudo abrir el archivo de datos"},
        {"'" + DIR + "/roto.olu'", "ERROR. El archivo está\xC2\xA0"
                                   "dañado o no es válido."},
        {"'" + escena("dos") + "' --horas-sol '" + DIR + "/bien.asc' --informe '" + DIR +
             "/no/hay/carpeta.csv'",
         "no se pudo escribir " + DIR + "/no/hay/carpeta.csv"},
        {"'" + escena("dos") + "' --informe '" + escena("dos") + "'", "es la escena"},
        {"'" + escena("dos") + "' --horas-sol '" + DIR + "/a.asc' --horas-sombra '" + DIR +
             "/a.asc'",
         "se nombra dos veces"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opciones);
        std::string errores;
        EXPECT_NE(ejecuta("'" + HERRAMIENTA + "' " + c.opciones, nullptr, &errores), 0);
        EXPECT_NE(errores.find(c.nombrado), std::string::npos) << errores;
    }
    EXPECT_FALSE(existe(DIR + "/bien.asc")) << "a failed run leaves no output";
    EXPECT_FALSE(existe(DIR + "/bien.asc.parcial"));
    EXPECT_FALSE(existe(DIR + "/a.asc"));
}

// An output whose writing fails half way is removed, and so are the others: a grid bigger than
// the file size limit the shell sets.
TEST_F(HerramientaInforme, PartialOutputIsRemoved)
{
    std::string errores;
    EXPECT_EQ(ejecuta("trap '' XFSZ; ulimit -f 512; '" + HERRAMIENTA + "' '" + escena("dos") +
                          "' --informe '" + DIR + "/limite.csv' --horas-sol '" + DIR +
                          "/limite.asc'",
                      nullptr, &errores),
              1);
    EXPECT_NE(errores.find("no se pudo escribir " + DIR + "/limite.asc"), std::string::npos)
        << errores;
    for (const char* f :
         {"/limite.csv", "/limite.csv.parcial", "/limite.asc", "/limite.asc.parcial"})
        EXPECT_FALSE(existe(DIR + f)) << f;
}

// ---------------------------------------------------------------- grids and shares

static const Estudio CON_AREA = {
    "dos", {{1, 6, 7, 12}, {8, 22}, 8, 18}, true, {100, 100, 300, 250}, {{6}, {22}, 10, 16}, {}};

// The mean daily hours the grid must hold: each selected month's hours over its selected days,
// averaged over the selected months, with the pixel's own calendar.
static double mediadiaria(int32_t x, int32_t y, bool sol)
{
    uint8_t s = enarea(x, y) ? 1 : 0;
    double suma = 0;
    int meses = 0;
    for (uint8_t m = 0; m < 12; m++) {
        if (!onscrmeses[s][m]) continue;
        meses++;
        int dias = 0;
        for (uint8_t d = 0; d < diasdelmes(m); d++) dias += onscrdias[s][d];
        int h = sol ? horassolpunto(m, x, y, s) : horassombpunto(m, x, y, s);
        if (dias > 0) suma += double(h) / dias;
    }
    return meses > 0 ? suma / meses : 0;
}

static bool esfondo(int32_t x, int32_t y)
{
    for (int m = 0; m < 12; m++)
        if (mapahoras[m][y][x] & BIT_FONDO) return true;
    return false;
}

// The values of a grid as GDAL reads them, top row first.
static std::vector<double> valoresgdal(const std::string& rejilla)
{
    std::vector<double> v;
    const std::string xyz = rejilla + ".xyz";
    if (ejecuta("gdal_translate -q -of XYZ '" + rejilla + "' '" + xyz + "'") != 0) return v;
    std::ifstream f(xyz);
    double x, y, z;
    while (f >> x >> y >> z) v.push_back(z);
    return v;
}

TEST_F(HerramientaInforme, GridsReadBackByGdalHoldTheMeanDailyHours)
{
    haz(CON_AREA);
    const std::string sol = DIR + "/sol.asc", sombra = DIR + "/sombra.asc";
    ASSERT_EQ(ejecuta("'" + HERRAMIENTA + "' " + opciones(CON_AREA) + " --horas-sol '" + sol +
                      "' --horas-sombra '" + sombra + "'"),
              0);
    for (bool delsol : {true, false}) {
        const std::string rejilla = delsol ? sol : sombra;
        SCOPED_TRACE(rejilla);
        std::string info;
        ASSERT_EQ(ejecuta("gdalinfo -stats '" + rejilla + "'", &info), 0);
        EXPECT_NE(info.find("Size is 800, 600"), std::string::npos) << info;
        EXPECT_NE(info.find("NoData Value=-9999"), std::string::npos) << info;
        EXPECT_NE(info.find("Pixel Size = (1.000000000000000,-1.000000000000000)"),
                  std::string::npos)
            << info;
        // gdalinfo's share of valid cells: the pixels that are not background.
        size_t p = info.find("STATISTICS_VALID_PERCENT=");
        ASSERT_NE(p, std::string::npos) << info;
        double validos = std::atof(info.c_str() + p + std::strlen("STATISTICS_VALID_PERCENT="));
        EXPECT_NEAR(validos, 100.0 * (480000 - fondo) / 480000, 0.005 + 1e-9);
        std::vector<double> v = valoresgdal(rejilla);
        ASSERT_EQ(v.size(), 480000u);
        int32_t nodata = 0, malos = 0, enarea = 0;
        for (int32_t y = 0; y < 600; y++)
            for (int32_t x = 0; x < 800; x++) {
                double z = v[size_t(y) * 800 + size_t(x)];
                if (esfondo(x, y)) {
                    nodata += z == -9999;
                    continue;
                }
                enarea += ::enarea(x, y);
                // Two decimals, half up; GDAL reads them as single precision.
                double previsto = std::floor(mediadiaria(x, y, delsol) * 100 + 0.5 + 1e-9) / 100;
                if (std::fabs(z - previsto) > 1e-5) malos++;
            }
        EXPECT_GT(fondo, 0);
        EXPECT_EQ(nodata, fondo);
        EXPECT_GT(enarea, 1000) << "the area calendar is checked too";
        EXPECT_EQ(malos, 0);
    }
}

static std::string porcentaje(int32_t marcados, int32_t total)
{
    char t[32];
    std::snprintf(t, sizeof t, "%.1f", total > 0 ? 100.0 * marcados / total : 0.0);
    for (char* p = t; *p; p++)
        if (*p == '.') *p = ',';
    return t;
}

struct Cuenta {
    int32_t marcados, modelo;
};

// The model's pixels of a rectangle painted with the colour on a layer.
static Cuenta cuentacapa(SDL_Surface* capa, uint32_t color, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2)
{
    Cuenta c = {0, 0};
    for (int32_t y = y1; y <= y2; y++)
        for (int32_t x = x1; x <= x2; x++) {
            if (esfondo(x, y)) continue;
            c.modelo++;
            c.marcados += GetPixel(capa, x, y) == color;
        }
    return c;
}

TEST_F(HerramientaInforme, SharesEqualTheMarkedPixelsOfTheLayers)
{
    haz(CON_AREA);
    limhsoldia = 3;
    limhsmbdia = 2;
    chkhsoldia = chkhsmbdia = 1;
    chekhsolmin(xarea1, yarea1, xarea2 - xarea1, yarea2 - yarea1, 0, PIDE_SOL | PIDE_SOMBRA);
    std::vector<uint32_t> franja;
    for (int y = LINEA_ESTADO.y; y < LINEA_ESTADO.y + LINEA_ESTADO.alto; y++)
        for (int x = 0; x < LINEA_ESTADO.ancho; x++) franja.push_back(GetPixel(pantalla, x, y));

    const Cuenta sol = cuentacapa(panthsoldia, palrgb[223], 0, 0, 799, 599);
    const Cuenta solarea = cuentacapa(panthsoldia, palrgb[223], xarea1, yarea1, xarea2, yarea2);
    const Cuenta sombra = cuentacapa(panthsmbdia, palrgb[166], 0, 0, 799, 599);
    const Cuenta sombraarea = cuentacapa(panthsmbdia, palrgb[166], xarea1, yarea1, xarea2, yarea2);
    EXPECT_GT(sol.marcados, 0);
    EXPECT_LT(sol.marcados, sol.modelo);
    EXPECT_GT(sombra.marcados, 0);
    EXPECT_LT(sombra.marcados, sombra.modelo);

    auto linea = [](const char* que, int lim, Cuenta c, const char* donde) {
        return "Bajo " + std::to_string(lim) + " h de " + que +
               " al día: " + porcentaje(c.marcados, c.modelo) + " % " + donde + " (" +
               std::to_string(c.marcados) + " de " + std::to_string(c.modelo) + " píxeles)\n";
    };
    std::string salida, errores;
    ASSERT_EQ(
        ejecuta("'" + HERRAMIENTA + "' " + opciones(CON_AREA) + " --minimo-sol 3 --minimo-sombra 2",
                &salida, &errores),
        0)
        << errores;
    EXPECT_EQ(salida, linea("sol", 3, sol, "de la escena") + linea("sol", 3, solarea, "del área") +
                          linea("sombra", 2, sombra, "de la escena") +
                          linea("sombra", 2, sombraarea, "del área"));

    // The status line after the recomputation, in the screen's Windows-1252.
    std::string aviso = "Bajo 3 h de sol al d\xED"
                        "a: " +
                        porcentaje(sol.marcados, sol.modelo) + " % de la escena; " +
                        porcentaje(solarea.marcados, solarea.modelo) +
                        " % del \xE1"
                        "rea. Bajo 2 h de sombra al d\xED"
                        "a: " +
                        porcentaje(sombra.marcados, sombra.modelo) + " % de la escena; " +
                        porcentaje(sombraarea.marcados, sombraarea.modelo) +
                        " % del \xE1"
                        "rea";
    avisa(aviso.c_str());
    std::vector<uint32_t> prevista;
    for (int y = LINEA_ESTADO.y; y < LINEA_ESTADO.y + LINEA_ESTADO.alto; y++)
        for (int x = 0; x < LINEA_ESTADO.ancho; x++) prevista.push_back(GetPixel(pantalla, x, y));
    EXPECT_EQ(franja, prevista);
    chkhsoldia = chkhsmbdia = 0;
    limhsoldia = limhsmbdia = 0;
}

// Without an area the status line gives the scene's share alone; the shade layer alone.
TEST_F(HerramientaInforme, StatusLineWithoutAreaGivesTheScenesShare)
{
    abre("dos");
    limhsmbdia = 4;
    chkhsmbdia = 1;
    chekhsolmin(0, 0, 799, 599, 0, PIDE_SOMBRA);
    std::vector<uint32_t> franja;
    for (int y = LINEA_ESTADO.y; y < LINEA_ESTADO.y + LINEA_ESTADO.alto; y++)
        for (int x = 0; x < LINEA_ESTADO.ancho; x++) franja.push_back(GetPixel(pantalla, x, y));
    const Cuenta c = cuentacapa(panthsmbdia, palrgb[166], 0, 0, 799, 599);
    avisa(("Bajo 4 h de sombra al d\xED"
           "a: " +
           porcentaje(c.marcados, c.modelo) + " % de la escena")
              .c_str());
    std::vector<uint32_t> prevista;
    for (int y = LINEA_ESTADO.y; y < LINEA_ESTADO.y + LINEA_ESTADO.alto; y++)
        for (int x = 0; x < LINEA_ESTADO.ancho; x++) prevista.push_back(GetPixel(pantalla, x, y));
    EXPECT_EQ(franja, prevista);
    chkhsmbdia = 0;
    limhsmbdia = 0;
}

// ---------------------------------------------------------------- outputs

// Each case in a fresh folder holding the scene as e.olu and a copy of it; the command runs
// there. comprueba is a shell test of what must hold afterwards.
TEST_F(HerramientaInforme, OutputsNeverReplaceWhatTheyMustNot)
{
    struct Caso {
        const char* prepara;
        const char* opciones;
        int codigo;
        const char* nombrado;
        const char* comprueba;
    };
    const Caso casos[] = {
        // A link or a device at the output name is refused, not replaced nor followed.
        {"echo intacto > victima.txt; ln -s victima.txt r.csv", "e.olu --informe r.csv", 1,
         "r.csv: es un enlace simbólico", "test -L r.csv && test \"$(cat victima.txt)\" = intacto"},
        {"mkfifo f.asc", "e.olu --horas-sol f.asc", 1, "f.asc: no es un archivo normal",
         "test -p f.asc"},
        {"if [ \"$(id -u)\" = 0 ]; then mknod nulo.csv c 1 3; else mkfifo nulo.csv; fi",
         "e.olu --informe nulo.csv", 1, "no es un archivo normal",
         "test -c nulo.csv || test -p nulo.csv"},
        // A planted temporary is neither followed nor reused.
        {"echo intacto > victima.txt; ln -s victima.txt r.csv.parcial", "e.olu --informe r.csv", 0,
         "", "test \"$(cat victima.txt)\" = intacto && grep -q OMBRALUMINA r.csv"},
        {"mv e.olu r.csv.parcial", "r.csv.parcial --informe r.csv", 0, "",
         "cmp -s r.csv.parcial copia.olu && grep -q OMBRALUMINA r.csv"},
        // The scene itself, in any spelling or through a link, is refused.
        {"", "e.olu --informe ./e.olu", 2, "es la escena", "cmp -s e.olu copia.olu"},
        {"", "e.olu --informe \"$PWD/e.olu\"", 2, "es la escena", "cmp -s e.olu copia.olu"},
        {"", "e.olu --horas-sol ./e.olu", 2, "es la escena", "cmp -s e.olu copia.olu"},
        {"ln e.olu duro.asc", "e.olu --horas-sombra duro.asc", 2, "es la escena",
         "cmp -s e.olu copia.olu"},
        {"ln -s e.olu blando.csv", "e.olu --informe blando.csv", 2, "es la escena",
         "cmp -s e.olu copia.olu"},
        // A failed run leaves no output.
        {"", "e.olu --informe a.csv --horas-sol ./a.csv", 2, "se nombra dos veces",
         "test ! -e a.csv"},
        {"mkdir v.png", "e.olu --informe r.csv --vista v.png", 1, "v.png",
         "test ! -e r.csv && test -d v.png"},
        // A replaced file keeps its permissions.
        {"echo viejo > r.csv; chmod 600 r.csv", "e.olu --informe r.csv", 0, "",
         "test \"$(stat -c %a r.csv)\" = 600 && grep -q OMBRALUMINA r.csv"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.prepara) + " | " + c.opciones);
        const std::string aqui = DIR + "/salidas" + std::to_string(n++);
        ASSERT_EQ(ejecuta("mkdir '" + aqui + "' && cd '" + aqui + "' && cp '" + escena("dos") +
                          "' e.olu && cp e.olu copia.olu && " + (*c.prepara ? c.prepara : ":")),
                  0);
        std::string errores;
        EXPECT_EQ(
            ejecuta("cd '" + aqui + "' && '" + HERRAMIENTA + "' " + c.opciones, nullptr, &errores),
            c.codigo)
            << errores;
        EXPECT_NE(errores.find(c.nombrado), std::string::npos) << errores;
        EXPECT_EQ(ejecuta("cd '" + aqui + "' && " + c.comprueba), 0);
        EXPECT_EQ(ejecuta("ls -A '" + aqui + "' | grep -q '^\\..*\\.parcial$'"), 1)
            << "no temporary left";
    }
}

// The report's note of a saved picture only when the same run saves one.
TEST_F(HerramientaInforme, PictureNoteOnlyWithAPicture)
{
    const std::string nota =
        "\r\nNOTA: Se ha guardado un archivo de imagen correspondiente al presente informe\r\n";
    const std::string solo = DIR + "/solo.csv", con = DIR + "/con.csv";
    ASSERT_EQ(ejecuta("'" + HERRAMIENTA + "' '" + escena("dos") + "' --informe '" + solo + "'"), 0);
    ASSERT_EQ(ejecuta("'" + HERRAMIENTA + "' '" + escena("dos") + "' --informe '" + con +
                      "' --vista '" + DIR + "/con.png'"),
              0);
    const std::string a = lee(solo), b = lee(con);
    EXPECT_EQ(a.find("NOTA"), std::string::npos) << a;
    ASSERT_GT(b.size(), nota.size());
    EXPECT_EQ(b.substr(b.size() - nota.size()), nota);
    EXPECT_EQ(b.substr(0, b.size() - nota.size() + 2), a) << "the rest is the same";
}

// Near the polar circle the daylight of June ends after hour 24; the viewer's arrows reach it.
TEST_F(HerramientaInforme, HourWindowWithinTheScenesOwnRange)
{
    const std::string polar = escena("polar");
    ASSERT_EQ(ejecuta(std::string(OMBRA_BINARY_DIR) +
                      "/tools/ombralumina-escena --latitud 66 --longitud 2 --meses 6 --dias 21 '" +
                      polar + "'"),
              0);
    abre("polar");
    ASSERT_EQ(horastope[1], 25) << "the scene the case needs";
    const Estudio tarde = {"polar", {{}, {}, 20, 25}, false, {}, {}, {{400, 300}}};
    haz(tarde);
    ASSERT_EQ(onscrhoras[0][0], 20);
    ASSERT_EQ(onscrhoras[0][1], 25);
    const std::string visor = DIR + "/polar_visor.csv", herramienta = DIR + "/polar.csv";
    guardadesdevisor(visor);
    std::string errores;
    ASSERT_EQ(ejecuta("'" + HERRAMIENTA + "' " + opciones(tarde) + " --informe '" + herramienta +
                          "' --vista '" + DIR + "/polar.png'",
                      nullptr, &errores),
              0)
        << errores;
    EXPECT_NE(lee(herramienta).find("Rango horario seleccionado: ;20h a 25h;"), std::string::npos);
    EXPECT_EQ(lee(herramienta), lee(visor));
    EXPECT_EQ(ejecuta("'" + HERRAMIENTA + "' '" + polar + "' --horas 20-26"), 2);
}

// ---------------------------------------------------------------- the reference day

// A scene whose reference day has no frames: made with days 8 and 22, then given 21 as its
// reference day, as older scene makers allowed.
static std::string escenafantasma()
{
    const std::string f = escena("fantasma");
    std::string datos = lee(escena("dos"));
    int32_t dia = 21;
    std::memcpy(&datos[OFS_DIAREF], &dia, sizeof dia);
    std::ofstream(f, std::ios::binary) << datos;
    return f;
}

// The hours of daylight of the longest selected day of May, from the scene's own tables.
static int32_t luzmaxima(const std::vector<int>& dias)
{
    int32_t m = 0;
    for (int d : dias) m = std::max(m, puntdatosini[OFS_LUZ / 4 + 31 * 4 + d - 1]);
    return m;
}

// A point of the model with no shade at all in May.
static Punto puntoalsol()
{
    for (int32_t y = 0; y < 600; y += 7)
        for (int32_t x = 0; x < 800; x += 7)
            if (!esfondo(x, y) && horassombpunto(4, x, y, 0) == 0 && horassolpunto(4, x, y, 0) > 0)
                return {x, 599 - y};
    return {-1, -1};
}

// The figures count exactly the days the calendars show: the reference day is shown selected,
// and a point in full sun gets no more hours a day than the longest day has.
TEST_F(HerramientaInforme, ReferenceDayWithoutFramesIsShownAndCountedAlike)
{
    escenafantasma();
    abre("fantasma");
    for (int s = 0; s < 2; s++) {
        EXPECT_EQ(onscrdias[s][20], 1) << "selection " << s;
        EXPECT_EQ(onscrdias[s][7] + onscrdias[s][20] + onscrdias[s][21], 3);
    }
    const Punto p = puntoalsol();
    ASSERT_GE(p.x, 0);
    const int32_t luz = luzmaxima({8, 21, 22});
    ASSERT_GT(luz, 0);
    int dias = 0;
    for (int d = 0; d < 31; d++) dias += onscrdias[0][d];
    EXPECT_LE(horassolpunto(4, p.x, 599 - p.y, 0), luz * dias);

    // The tool, on the same scene: the day in the report's list, and the hours a day.
    const Estudio e = {"fantasma", {{5}, {}, 0, 0}, false, {}, {}, {p}};
    std::string errores;
    const std::string r = DIR + "/fantasma.csv";
    ASSERT_EQ(ejecuta("'" + HERRAMIENTA + "' " + opciones(e) + " --informe '" + r + "'", nullptr,
                      &errores),
              0)
        << errores;
    const std::string t = lee(r);
    EXPECT_NE(t.find("D\xED"
                     "as seleccionados: ;8;21;22;\r\n"),
              std::string::npos)
        << t;
    size_t fila = t.find("Horas sol/dia;");
    ASSERT_NE(fila, std::string::npos) << t;
    std::string cifra = t.substr(fila + std::strlen("Horas sol/dia;"));
    cifra = cifra.substr(0, cifra.find(';'));
    for (char& c : cifra)
        if (c == ',') c = '.';
    EXPECT_LE(std::atof(cifra.c_str()), double(luz)) << t;
    // Clicking day 21 off is refused, in the viewer and the tool alike.
    EXPECT_EQ(ejecuta("'" + HERRAMIENTA + "' '" + escena("fantasma") + "' --dias 8,22", nullptr,
                      &errores),
              2);
    EXPECT_NE(errores.find("falta el día 21"), std::string::npos) << errores;
}

// The reference day is kept only while it is selected: February has no day 31, so choosing it
// alone takes the reference day 31 off, and a day list without it is then the viewer's too.
TEST_F(HerramientaInforme, ReferenceDayNotSelectedMayBeLeftOut)
{
    const std::string treinta = escena("treintayuno");
    ASSERT_EQ(ejecuta(std::string(OMBRA_BINARY_DIR) +
                      "/tools/ombralumina-escena --dias 8,31 --diaref 31 '" + treinta + "'"),
              0);
    const Estudio febrero = {"treintayuno", {{2}, {8}, 0, 0}, false, {}, {}, {}};
    haz(febrero);
    ASSERT_EQ(onscrdias[0][30], 0) << "February alone took day 31 off";
    const std::string visor = DIR + "/febrero_visor.csv", herramienta = DIR + "/febrero.csv";
    guardadesdevisor(visor);
    std::string errores;
    ASSERT_EQ(ejecuta("'" + HERRAMIENTA + "' " + opciones(febrero) + " --informe '" + herramienta +
                          "' --vista '" + DIR + "/febrero.png'",
                      nullptr, &errores),
              0)
        << errores;
    EXPECT_EQ(lee(herramienta), lee(visor));
    EXPECT_EQ(ejecuta("'" + HERRAMIENTA + "' '" + treinta + "' --dias 8", nullptr, &errores), 2);
    EXPECT_NE(errores.find("falta el día 31"), std::string::npos) << errores;
}

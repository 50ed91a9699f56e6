// What the study sheet reads besides the view: single frames decoded on their own against the
// hour map the loader decodes from all of them, the site the scene maker records, and the
// world file and CRS beside a scene.
#include "archivos_prueba.h"
#include "capas_prueba.h"

#include "engine/cuadrosuelto.h"
#include "engine/escena.h"
#include "engine/mapa.h"
#include "render/capas.h"
#include "render/vista.h"
#include "reports/georhoja.h"
#include "reports/hoja.h"
#include "scene/fichero.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

static const std::string DIR =
    std::string(OMBRA_BINARY_DIR) + "/prueba_hoja_" + std::to_string(getpid());

static std::string haceescena(const std::string& nombre, const std::string& opciones)
{
    std::string ruta = DIR + "/" + nombre;
    std::string orden = std::string(OMBRA_BINARY_DIR) + "/tools/ombralumina-escena " + opciones +
                        " '" + ruta + "' > /dev/null";
    EXPECT_EQ(std::system(orden.c_str()), 0);
    return ruta;
}

static void escribe(const std::string& ruta, const std::string& texto)
{
    FILE* f = std::fopen(ruta.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(texto.c_str(), f);
    std::fclose(f);
}

class Hoja : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(std::system(("mkdir -p '" + DIR + "'").c_str()), 0); }
    static void TearDownTestSuite() { (void)std::system(("rm -rf '" + DIR + "'").c_str()); }
};

// The scene in memory, loaded through the one load path.
static std::vector<uint8_t> cargada;
static void carga(const std::string& ruta)
{
    std::string bytes = lee(ruta);
    cargada.assign(bytes.begin(), bytes.end());
    cargaescena(cargada.data(), int32_t(cargada.size()));
}

// With one day of frames a month, the month's hour map is that day's shade hour by hour: every
// frame decoded alone must say shade exactly where the loader's map has the hour's bit.
TEST_F(Hoja, AFrameDecodedAloneIsTheHourMapOfItsHour)
{
    carga(haceescena("dos.olu", "--dias 21 --meses 3,12 --semilla 2"));
    int32_t cuadros = 0;
    std::vector<uint8_t> luz(PIXELES_MODELO);
    for (uint8_t m : {uint8_t(2), uint8_t(11)}) {
        int32_t orto = horaorto(m, 20), n = cuadrosdia(m, 20);
        ASSERT_GT(n, 6);
        for (int32_t h = orto; h < orto + n; h++) {
            ASSERT_TRUE(decodificacuadro(m, 20, h, luz.data())) << int(m) << " " << h;
            int32_t distintos = 0, sombra = 0;
            for (int32_t y = 0; y < ALTO_MODELO; y++)
                for (int32_t x = 0; x < ANCHO_MODELO; x++) {
                    uint32_t w = mapahoras[m][y][x];
                    if (w & BIT_FONDO) continue;
                    bool s = luzensombra(luz[size_t(y * ANCHO_MODELO + x)]);
                    sombra += s;
                    distintos += s != (((w >> (h - 1)) & 1u) != 0);
                }
            EXPECT_EQ(distintos, 0) << "month " << int(m) << " hour " << h;
            EXPECT_GT(sombra, 0);
            cuadros++;
        }
        EXPECT_FALSE(decodificacuadro(m, 20, orto - 1, luz.data())) << "before the first frame";
        EXPECT_FALSE(decodificacuadro(m, 20, orto + n, luz.data())) << "after the last frame";
        EXPECT_FALSE(decodificacuadro(m, 9, orto, luz.data())) << "a day without frames";
    }
    EXPECT_GT(cuadros, 15);
}

TEST_F(Hoja, AFrameCutByTheEndOfTheFileIsNotRead)
{
    std::string ruta = haceescena("corta.olu", "--dias 21 --meses 12");
    carga(ruta);
    int32_t ultima = horaorto(11, 20) + cuadrosdia(11, 20) - 1;
    std::vector<uint8_t> luz(PIXELES_MODELO);
    ASSERT_TRUE(decodificacuadro(11, 20, ultima, luz.data()));
    dimreg -= 2;  // the last run's bytes are past the end now
    EXPECT_FALSE(decodificacuadro(11, 20, ultima, luz.data()));
}

// The maker writes the place it was given; a record without the mark has none.
TEST_F(Hoja, TheSceneMakerRecordsTheSite)
{
    carga(haceescena("sitio.olu", "--dias 15 --meses 6 --latitud 41.39 --longitud -2.17"));
    SitioEscena s = sitioescena();
    EXPECT_TRUE(s.con);
    EXPECT_NEAR(s.latitud, 41.39, 1e-6);
    EXPECT_NEAR(s.longitud, -2.17, 1e-6);
    EXPECT_NEAR(s.metrospixel, 0.5, 1e-6);
    pdatiniu8[OFS_SITIO] = 0;
    EXPECT_FALSE(sitioescena().con);
}

// A world file and a .prj beside the scene; north is up for a plain one and turns with the
// transform for a rotated one.
TEST_F(Hoja, TheWorldFileAndPrjGiveScaleNorthAndCrs)
{
    struct Caso {
        const char* mundo;
        bool con;
        double metros, nx, ny;
    };
    const Caso casos[] = {
        {"0.5\n0\n0\n-0.5\n440000\n4475000\n", true, 0.5, 0, -1},
        // Turned a quarter: a step along a row goes north, so north is to the right.
        {"0\n2\n2\n0\n440000\n4475000\n", true, 2, 1, 0},
        {"0.5\n0\n0\n-0.5\n440000\n", false, 0, 0, 0},      // five numbers
        {"0\n0\n0\n0\n440000\n4475000\n", false, 0, 0, 0},  // no transform
    };
    for (const Caso& c : casos) {
        escribe(DIR + "/geo.wld", c.mundo);
        escribe(DIR + "/geo.prj", "PROJCS[\"ETRS89 / UTM zone 30N\",GEOGCS[\"ETRS89\"]]");
        GeorrefHoja g;
        leegeorrefhoja((DIR + "/geo.olu").c_str(), &g);
        ASSERT_EQ(g.con, c.con) << c.mundo;
        if (!c.con) continue;
        EXPECT_STREQ(g.crs, "ETRS89 / UTM zone 30N");
        EXPECT_NEAR(metrosporpixelgeo(g), c.metros, 1e-9);
        double dx, dy;
        nortepixeles(g, &dx, &dy);
        EXPECT_NEAR(dx, c.nx, 1e-9) << c.mundo;
        EXPECT_NEAR(dy, c.ny, 1e-9) << c.mundo;
    }
    std::remove((DIR + "/geo.prj").c_str());
    GeorrefHoja g;
    leegeorrefhoja((DIR + "/geo.olu").c_str(), &g);
    EXPECT_FALSE(g.con) << "a world file without its .prj";
}

// The PNG's pixel (x, y) as 0xRRGGBB, read through ImageMagick's text output.
static uint32_t pixelpng(const std::string& png, int x, int y)
{
    std::string orden = "/usr/bin/convert '" + png + "' -format '%[hex:p{" + std::to_string(x) +
                        "," + std::to_string(y) + "}]' info: > '" + DIR + "/pixel'";
    if (std::system(orden.c_str()) != 0) return 0xFFFFFFFF;
    return uint32_t(std::stoul(lee(DIR + "/pixel").substr(0, 6), nullptr, 16));
}

// Zones given to the sheet are outlined on the map where their pixels are, numbered, and their
// table is on page 2 with the cells as given.
TEST_F(Hoja, TheZonesAreOutlinedOnTheMapAndTabled)
{
    carga(haceescena("zonas.olu", "--dias 21 --meses 3"));
    creacapasprueba();
    reiniciacapas();
    calculavista(1, pantcalend1, 0, 0);
    capason = CAPA_ESCENA;
    // Zone 1 a rectangle, rows 100 to 199 and columns 200 to 399; zone 2 an L on the right.
    std::vector<TramoHoja> tramos;
    for (int16_t y = 100; y < 200; y++) tramos.push_back({y, 200, 399});
    for (int16_t y = 300; y < 400; y++) tramos.push_back({y, 500, int16_t(y < 350 ? 700 : 560)});
    const int32_t primero[2] = {0, 100}, cuantos[2] = {100, 100};
    const char* nombres[2] = {"Patio", "Jardín en L con un nombre que no cabe en su columna"};
    const char* celdas[4] = {"12,5", "PASA", "60,0", "NO PASA"};
    ZonasHoja z = {2,       2,      {"cuota_pct", "resultado"}, nombres, celdas, tramos.data(),
                   primero, cuantos};
    PeticionHoja p = {};
    p.zonas = &z;
    std::string pdf = DIR + "/zonas.pdf";
    ASSERT_TRUE(escribehoja(pdf.c_str(), p));
    ASSERT_EQ(
        std::system(("pdftotext -layout -f 2 -l 2 '" + pdf + "' '" + DIR + "/z.txt'").c_str()), 0);
    std::string texto = lee(DIR + "/z.txt");
    // Each zone's row, its words joined by single spaces; a name too long for its column is
    // cut with "…" before the zone's cells.
    std::vector<std::string> filas;
    std::istringstream lineas(texto);
    for (std::string l; std::getline(lineas, l);) {
        std::istringstream palabras(l);
        std::string w, junta;
        while (palabras >> w) junta += (junta.empty() ? "" : " ") + w;
        if (junta.size() > 1 && junta[0] == 'Z' && std::isdigit(uint8_t(junta[1])))
            filas.push_back(junta);
    }
    ASSERT_EQ(filas.size(), 2u) << texto;
    EXPECT_EQ(filas[0], "Z1 Patio 12,5 PASA");
    EXPECT_EQ(filas[1].rfind("Z2 Jardín en L con un nombre", 0), 0u) << filas[1];
    const std::string cola = "… 60,0 NO PASA";
    EXPECT_EQ(filas[1].substr(filas[1].size() - cola.size()), cola) << filas[1];
    // At 144 dpi a model pixel is one page pixel and the map's corner is at (48, 220). The same
    // sheet without the zones is the reference: an edge pixel is dark where the map was not, a
    // pixel away from the edges is the map's own.
    PeticionHoja sin = {};
    std::string pdfsin = DIR + "/sinzonas.pdf";
    ASSERT_TRUE(escribehoja(pdfsin.c_str(), sin));
    for (const std::string& d : {pdf, pdfsin}) {
        std::string base = d.substr(0, d.size() - 4);
        ASSERT_EQ(
            std::system(("pdftoppm -png -r 144 -f 1 -l 1 '" + d + "' '" + base + "'").c_str()), 0);
    }
    std::string png = DIR + "/zonas-1.png", pngsin = DIR + "/sinzonas-1.png";
    auto oscuro = [](uint32_t c) {
        return (c & 0xFF) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && (c >> 16) < 0x40;
    };
    auto borde = [&](int x, int y) {
        uint32_t c = pixelpng(png, 48 + x, 220 + y), m = pixelpng(pngsin, 48 + x, 220 + y);
        return oscuro(c) && c != m;
    };
    auto mapa = [&](int x, int y) {
        return pixelpng(png, 48 + x, 220 + y) == pixelpng(pngsin, 48 + x, 220 + y);
    };
    EXPECT_TRUE(borde(300, 100)) << "top edge of zone 1";
    EXPECT_TRUE(borde(200, 150)) << "left edge of zone 1";
    EXPECT_TRUE(borde(630, 350)) << "the inner corner's edge of zone 2";
    EXPECT_TRUE(mapa(250, 130)) << "inside zone 1";
    EXPECT_TRUE(mapa(650, 380)) << "outside the L";
}

// What the study sheet reads besides the view: single frames decoded on their own against the
// hour map the loader decodes from all of them, the site the scene maker records, and the
// world file and CRS beside a scene.
#include "archivos_prueba.h"

#include "engine/cuadro.h"
#include "engine/mapa.h"
#include "reports/georhoja.h"
#include "scene/escena.h"
#include "scene/fichero.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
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

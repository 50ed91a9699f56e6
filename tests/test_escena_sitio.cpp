// Scene maker on real sites: small surface models and footprints written by the tests, the
// scenes read back with a reader of their own (stored hour map, frames where 255 matters).
#include "hacedor_prueba.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int UMBRAL = 40;

// Madrid's latitude. At these longitudes the sun crosses the meridian at 12:00 UT within a
// minute (PyEphem) on 21 June and 21 December 2025, at these elevations; half an hour ahead of
// UT, that is the middle of clock hour 12, whose sun the frame of that hour shows.
struct Mediodia {
    int mes;
    double longitud, elevacion;
};
const Mediodia JUNIO = {6, 0.46, 73.02}, DICIEMBRE = {12, -0.45, 26.14};
const int HORA_MEDIODIA = 12, DIA = 21;

std::string escribe(const std::string& nombre, const std::string& texto)
{
    std::ofstream(ruta(nombre), std::ios::binary) << texto;
    return ruta(nombre);
}

std::string lugar(const Mediodia& d)
{
    std::ostringstream s;
    s << "--latitud 40.42 --longitud " << d.longitud << " --zona 0.5 --meses " << d.mes
      << " --dias " << DIA;
    return s.str();
}

// A scene made once per test process (same options, same bytes).
const Fichero& escena(const std::string& opciones)
{
    static std::map<std::string, Fichero> hechas;
    auto h = hechas.find(opciones);
    if (h != hechas.end()) return h->second;
    std::string salida = ruta("escena.olu");
    Salida s = ejecuta(opciones + " " + salida);
    EXPECT_EQ(s.codigo, 0) << opciones << "\n" << s.texto;
    Fichero& r = hechas[opciones] = lee(salida);
    std::filesystem::remove(salida);
    return r;
}

// The stored hour map of a type-2 scene: month (1-12), screen x and row from the top.
uint32_t palabra(const Fichero& f, int mes, int x, int y)
{
    return le32(f, O_DATOS + 4 * ((size_t)(mes - 1) * PIXELES + (size_t)y * ANCHO + x));
}

bool sombra(const Fichero& f, int mes, int x, int y, int hora)
{
    return palabra(f, mes, x, y) >> (hora - 1) & 1;
}

// --- GeoJSON written by the tests -----------------------------------------------------------

struct P {
    double x, y;
};
using Anillo = std::vector<P>;
using Poligono = std::vector<Anillo>;  // outer ring, then holes

Anillo rectangulo(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

std::string textoanillo(const Anillo& a)
{
    std::ostringstream s;
    s.precision(12);
    s << "[";
    for (size_t i = 0; i <= a.size(); i++)  // closed: the first position again at the end
        s << (i ? "," : "") << "[" << a[i % a.size()].x << "," << a[i % a.size()].y << "]";
    s << "]";
    return s.str();
}

std::string textopoligono(const Poligono& p)
{
    std::string s = "[";
    for (size_t i = 0; i < p.size(); i++) s += (i ? "," : "") + textoanillo(p[i]);
    return s + "]";
}

std::string rasgo(const std::string& propiedades, const std::vector<Poligono>& partes)
{
    std::string geometria;
    if (partes.size() == 1) {
        geometria = "{\"type\":\"Polygon\",\"coordinates\":" + textopoligono(partes[0]) + "}";
    } else {
        geometria = "{\"type\":\"MultiPolygon\",\"coordinates\":[";
        for (size_t i = 0; i < partes.size(); i++)
            geometria += (i ? "," : "") + textopoligono(partes[i]);
        geometria += "]}";
    }
    return "{\"type\":\"Feature\",\"properties\":" + propiedades + ",\"geometry\":" + geometria +
           "}";
}

// The tests' footprints are in metres of ETRS89 / UTM zone 30N: a GeoJSON without "crs" is
// longitude and latitude.
const char* const CRS_METROS = "{\"type\":\"name\",\"properties\":{\"name\":\"EPSG:25830\"}}";

std::string coleccion(const std::vector<std::string>& rasgos, const std::string& crs = CRS_METROS)
{
    std::string s = "{\"type\":\"FeatureCollection\",";
    if (!crs.empty()) s += "\"crs\":" + crs + ",";
    s += "\"features\":[";
    for (size_t i = 0; i < rasgos.size(); i++) s += (i ? "," : "") + rasgos[i];
    return s + "]}";
}

// A box of 20 x 20 m and 20 m centred on (1000, 1000).
const double ALTO_CAJA = 20, LADO_CAJA = 20, CENTRO_CAJA = 1000;

std::string caja(const std::string& propiedades = "{\"height\":20}",
                 const std::string& crs = CRS_METROS)
{
    double m = LADO_CAJA / 2;
    return coleccion({rasgo(propiedades, {{rectangulo(CENTRO_CAJA - m, CENTRO_CAJA - m,
                                                      CENTRO_CAJA + m, CENTRO_CAJA + m)}})},
                     crs);
}

const Fichero& escenacaja(const Mediodia& d, double escala)
{
    std::string geo = escribe("caja.geojson", caja());
    std::ostringstream s;
    s << lugar(d) << " --tipo 2 --edificios " << geo << " --escala " << escala;
    return escena(s.str());
}

// Rows shaded at noon straight north of a pixel row, counted from the row above it.
int sombranorte(const Fichero& f, int mes, int x, int fila)
{
    int n = 0;
    while (fila - 1 - n >= 0 && sombra(f, mes, x, fila - 1 - n, HORA_MEDIODIA)) n++;
    return n;
}

double largoesperado(double altura, double elevacion, double escala)
{
    return altura / std::tan(elevacion * M_PI / 180) / escala;
}

class EscenaSitio : public ::testing::Test {
protected:
    static void TearDownTestSuite() { std::filesystem::remove_all(directorio()); }
};

TEST_F(EscenaSitio, NoonShadowOfABoxPointsNorth)
{
    const struct {
        Mediodia dia;
        double escala;
    } casos[] = {{JUNIO, 0.5}, {DICIEMBRE, 0.5}, {DICIEMBRE, 1.0}};
    for (const auto& c : casos) {
        const Fichero& f = escenacaja(c.dia, c.escala);
        ASSERT_GT(f.size(), O_DATOS);
        int medio = (int)std::lround(LADO_CAJA / 2 / c.escala);
        int oeste = ANCHO / 2 - medio, este = ANCHO / 2 + medio - 1, norte = ALTO / 2 - medio;
        double largo = largoesperado(ALTO_CAJA, c.dia.elevacion, c.escala);
        int medido = sombranorte(f, c.dia.mes, ANCHO / 2, norte);
        EXPECT_LE(std::fabs(medido - largo), 1.0) << "mes " << c.dia.mes << " escala " << c.escala;
        // Straight north: halfway along, the shade is as wide as the box and no wider.
        int fila = norte - medido / 2, desde = -1, hasta = -1;
        for (int x = 0; x < ANCHO; x++) {
            if (!sombra(f, c.dia.mes, x, fila, HORA_MEDIODIA)) continue;
            if (desde < 0) desde = x;
            hasta = x;
        }
        EXPECT_LE(std::abs(desde - oeste), 1) << "mes " << c.dia.mes << " escala " << c.escala;
        EXPECT_LE(std::abs(hasta - este), 1) << "mes " << c.dia.mes << " escala " << c.escala;
        EXPECT_FALSE(sombra(f, c.dia.mes, ANCHO / 2, ALTO / 2, HORA_MEDIODIA)) << "el tejado";
        EXPECT_FALSE(sombra(f, c.dia.mes, ANCHO / 2, norte + 2 * medio, HORA_MEDIODIA))
            << "al sur de la caja";
    }
}

TEST_F(EscenaSitio, OpenGroundHasAsManySunHoursAsDaylight)
{
    for (const Mediodia& d : {JUNIO, DICIEMBRE}) {
        const Fichero& f = escenacaja(d, 0.5);
        int orto = (int)le32(f, O_ORTO + 4 * (DIAS * (d.mes - 1) + DIA - 1));
        int luz = (int)le32(f, O_LUZ + 4 * (DIAS * (d.mes - 1) + DIA - 1));
        ASSERT_GE(luz, 9) << "mes " << d.mes;
        ASSERT_EQ(le32(f, O_CUADROSMES + 4 * (d.mes - 1)), (uint32_t)luz);
        // South of the box, which no shadow of the box reaches at this latitude.
        for (int x : {10, ANCHO / 2, ANCHO - 10}) {
            int sol = 0;
            for (int h = orto; h < orto + luz; h++) sol += !sombra(f, d.mes, x, ALTO - 10, h);
            EXPECT_EQ(sol, luz) << "mes " << d.mes << " x " << x;
        }
        // The same hours do put shade beside the box: west at sunrise, east at sunset.
        EXPECT_TRUE(sombra(f, d.mes, ANCHO / 2 - 21, ALTO / 2, orto)) << "mes " << d.mes;
        EXPECT_TRUE(sombra(f, d.mes, ANCHO / 2 + 20, ALTO / 2, orto + luz - 1)) << "mes " << d.mes;
    }
}

// A block of 60 x 60 m around a courtyard of 30 x 30 m, 18 m high, and a shed apart from it
// (x 600-619, rows 480-499), as one MultiPolygon feature.
TEST_F(EscenaSitio, CourtyardIsShadedAsItsWallsAllow)
{
    const double ALTO_BLOQUE = 18;
    Poligono bloque = {rectangulo(970, 970, 1030, 1030), rectangulo(985, 985, 1015, 1015)};
    Poligono cobertizo = {rectangulo(1100, 900, 1110, 910)};
    std::string multi =
        escribe("patio.geojson", coleccion({rasgo("{\"height\":18}", {bloque, cobertizo})}));
    // Courtyard: x 370-429, rows 270-329 at 0.5 m; the south wing's north face at row 330.
    const int PATIO_X0 = 370, PATIO_X1 = 429, PATIO_Y0 = 270, PATIO_Y1 = 329;
    std::string centro = " --centro 1000,1000 --tipo 2 --edificios " + multi;
    const Fichero& junio = escena(lugar(JUNIO) + centro);
    const Fichero& diciembre = escena(lugar(DICIEMBRE) + centro);
    double largo = largoesperado(ALTO_BLOQUE, JUNIO.elevacion, 0.5);
    int medido = sombranorte(junio, JUNIO.mes, ANCHO / 2, PATIO_Y1 + 1);
    EXPECT_LE(std::fabs(medido - largo), 1.0);
    for (int y = PATIO_Y0; y <= PATIO_Y1 - medido; y++)
        EXPECT_FALSE(sombra(junio, JUNIO.mes, ANCHO / 2, y, HORA_MEDIODIA)) << "fila " << y;
    EXPECT_FALSE(sombra(junio, JUNIO.mes, ANCHO / 2, PATIO_Y0 - 10, HORA_MEDIODIA)) << "tejado";
    // In December the noon shadow of 36 m covers the whole courtyard of 30 m.
    int sombreados = 0;
    for (int y = PATIO_Y0; y <= PATIO_Y1; y++)
        for (int x = PATIO_X0; x <= PATIO_X1; x++)
            sombreados += sombra(diciembre, DICIEMBRE.mes, x, y, HORA_MEDIODIA);
    EXPECT_EQ(sombreados, (PATIO_X1 - PATIO_X0 + 1) * (PATIO_Y1 - PATIO_Y0 + 1));
    // The shed, the second polygon of the feature, throws its own 73 pixels of shade.
    EXPECT_LE(std::fabs(sombranorte(diciembre, DICIEMBRE.mes, 610, 480) -
                        largoesperado(ALTO_BLOQUE, DICIEMBRE.elevacion, 0.5)),
              1.0);
}

// --- ESRI ASCII grids written by the tests --------------------------------------------------

struct Rejilla {
    int columnas, filas;
    double oeste, sur, celda;
    std::vector<double> valores;  // rows from the north
};

std::string textorejilla(const Rejilla& r, const std::string& esquina = "corner",
                         const char* nodata = "-9999")
{
    std::ostringstream s;
    s.precision(12);
    double ajuste = esquina == "center" ? r.celda / 2 : 0;
    s << "ncols " << r.columnas << "\nnrows " << r.filas << "\nxll" << esquina << " "
      << r.oeste + ajuste << "\nyll" << esquina << " " << r.sur + ajuste << "\ncellsize " << r.celda
      << "\nNODATA_value " << nodata << "\n";
    for (int f = 0; f < r.filas; f++) {
        for (int c = 0; c < r.columnas; c++)
            s << (c ? " " : "") << r.valores[(size_t)f * r.columnas + c];
        s << "\n";
    }
    return s.str();
}

// How many frames of a type-1 scene give each pixel 255 (screen rows from the top), and how
// many frames there are.
int cuenta255(const Fichero& f, std::vector<int>* veces)
{
    int n = 0;
    for (int m = 0; m < MESES; m++) n += (int)le32(f, O_CUADROSMES + 4 * m);
    veces->assign(PIXELES, 0);
    std::vector<uint8_t> luz(PIXELES);
    size_t pos = O_DATOS + 4 * (size_t)n;
    for (int k = 0; k < n; k++) {
        pos = decodifica(f, pos, luz.data());
        if (pos == 0) return -1;
        for (int i = 0; i < PIXELES; i++)
            (*veces)[(size_t)(ALTO - 1 - i / ANCHO) * ANCHO + i % ANCHO] += luz[i] == 255;
    }
    return n;
}

// A plateau at 650 m of 100 x 80 cells of 1 m with a NODATA corner to the north-east and a
// 5 m building, in a model of 800 x 600 at 1 m: the grid sits at x 350-449, rows 260-339.
TEST_F(EscenaSitio, OutsideAndNodataAre255InEveryFrame)
{
    Rejilla r = {100, 80, 500000, 4000000, 1, std::vector<double>(8000, 650.25)};
    for (int f = 0; f < 20; f++)
        for (int c = 80; c < 100; c++) r.valores[(size_t)f * 100 + c] = -9999;
    for (int f = 40; f < 50; f++)
        for (int c = 20; c < 30; c++) r.valores[(size_t)f * 100 + c] = 655.25;
    std::string asc = escribe("meseta.asc", textorejilla(r, "center"));
    const Fichero& f = escena(lugar(DICIEMBRE) + " --tipo 1 --alturas " + asc);
    std::vector<int> veces;
    int cuadros = cuenta255(f, &veces);
    ASSERT_GT(cuadros, 0);
    int sombras = 0;
    std::vector<uint8_t> luz(PIXELES);
    for (int y = 0; y < ALTO; y++) {
        for (int x = 0; x < ANCHO; x++) {
            bool rejilla = x >= 350 && x < 450 && y >= 260 && y < 340;
            bool nodata = x >= 430 && y < 280;
            bool fuera = !rejilla || nodata;
            ASSERT_EQ(veces[(size_t)y * ANCHO + x], fuera ? cuadros : 0) << x << "," << y;
        }
    }
    // The building's noon shadow falls north of it onto the plateau.
    decodifica(f, le32(f, O_DATOS + 4 * (HORA_MEDIODIA - le32(f, O_ORTO + 4 * (DIAS * 11 + 20)))),
               luz.data());
    for (int y = 260; y < 300; y++) sombras += luz[(size_t)(ALTO - 1 - y) * ANCHO + 375] <= UMBRAL;
    EXPECT_GT(sombras, 5);
}

// The test's own even-odd test of a point against a polygon with holes.
bool dentro(const Poligono& p, double x, double y)
{
    bool d = false;
    for (const Anillo& a : p)
        for (size_t i = 0, j = a.size() - 1; i < a.size(); j = i++)
            if ((a[i].y > y) != (a[j].y > y) &&
                x < a[j].x + (y - a[j].y) * (a[i].x - a[j].x) / (a[i].y - a[j].y))
                d = !d;
    return d;
}

struct Edificio {
    double altura;
    Poligono forma;
};

// Buildings of several shapes with edges off the pixel grid: a block, an L, a square turned
// 45 degrees and a courtyard ring.
std::vector<Edificio> barrio()
{
    return {
        {12, {rectangulo(1003.3, 1020.7, 1031.9, 1047.2)}},
        {21,
         {{{950.2, 950.4},
           {990.6, 950.4},
           {990.6, 962.1},
           {964.3, 962.1},
           {964.3, 998.8},
           {950.2, 998.8}}}},
        {8, {{{1080.5, 960}, {1095.5, 975}, {1080.5, 990}, {1065.5, 975}}}},
        {16, {rectangulo(1010.1, 930.3, 1060.2, 975.8), rectangulo(1022.4, 942.6, 1047.7, 963.1)}},
    };
}

std::string geobarrio(const std::string& crs = CRS_METROS)
{
    std::vector<std::string> rasgos;
    for (const Edificio& e : barrio())
        rasgos.push_back(rasgo("{\"height\":" + std::to_string(e.altura) + "}", {e.forma}));
    return coleccion(rasgos, crs);
}

// The same buildings as a surface model of 0.5 m cells, one per pixel of the model.
Rejilla rejillabarrio(double suelo)
{
    Rejilla r = {ANCHO, ALTO, 1000 - 200, 1000 - 150, 0.5, std::vector<double>(PIXELES, suelo)};
    for (const Edificio& e : barrio())
        for (int f = 0; f < ALTO; f++)
            for (int c = 0; c < ANCHO; c++)
                if (dentro(e.forma, r.oeste + (c + 0.5) * 0.5, r.sur + (ALTO - f - 0.5) * 0.5))
                    r.valores[(size_t)f * ANCHO + c] = suelo + e.altura;
    return r;
}

// Pixels that differ between two scenes, except within a pixel of a change of height.
int diferenciaslejos(const Fichero& a, const Fichero& b, const Rejilla& alturas, int* total)
{
    int lejos = 0;
    *total = 0;
    if (a.size() == b.size() &&
        std::memcmp(a.data() + O_IMAGEN, b.data() + O_IMAGEN, a.size() - O_IMAGEN) == 0)
        return 0;
    auto altura = [&](int x, int y) { return alturas.valores[(size_t)y * ANCHO + x]; };
    for (int y = 1; y < ALTO - 1; y++) {
        for (int x = 1; x < ANCHO - 1; x++) {
            bool igual = a[O_IMAGEN + (size_t)(ALTO - 1 - y) * ANCHO + x] ==
                         b[O_IMAGEN + (size_t)(ALTO - 1 - y) * ANCHO + x];
            for (int m = 1; m <= MESES; m++)
                igual = igual && palabra(a, m, x, y) == palabra(b, m, x, y);
            if (igual) continue;
            (*total)++;
            bool borde = false;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    borde = borde || altura(x + dx, y + dy) != altura(x, y);
            lejos += !borde;
        }
    }
    return lejos;
}

const char* const JUNIO_MADRID = "--latitud 40.42 --longitud -3.70 --meses 6 --dias 21 --tipo 2";

TEST_F(EscenaSitio, FootprintsAndSurfaceModelGiveTheSameScene)
{
    std::string geo = escribe("barrio.geojson", geobarrio());
    Rejilla r = rejillabarrio(0);
    std::string asc = escribe("barrio.asc", textorejilla(r));
    const Fichero& huellas =
        escena(std::string(JUNIO_MADRID) + " --centro 1000,1000 --edificios " + geo);
    const Fichero& modelo = escena(std::string(JUNIO_MADRID) + " --alturas " + asc);
    ASSERT_EQ(huellas.size(), modelo.size());
    int total, lejos = diferenciaslejos(huellas, modelo, r, &total);
    EXPECT_EQ(lejos, 0) << total << " píxeles distintos";
    EXPECT_LT(total, 200);
    int sombras = 0;
    for (int x = 0; x < ANCHO; x++) sombras += (palabra(huellas, 6, x, 300) & 0xFFFFFF) != 0;
    EXPECT_GT(sombras, 50) << "la fila 300 cruza los edificios y sus sombras";
}

// On a plateau at 650 m, 2 m cells resampled to 0.5 m, the buildings stand on the ground: the
// same scene as on flat ground.
TEST_F(EscenaSitio, FootprintsOnTerrainRiseFromTheGround)
{
    std::string geo = escribe("barrio.geojson", geobarrio());
    Rejilla meseta = {200, 150, 800, 850, 2, std::vector<double>(30000, 650.5)};
    std::string asc = escribe("meseta2.asc", textorejilla(meseta));
    const Fichero& llano =
        escena(std::string(JUNIO_MADRID) + " --centro 1000,1000 --edificios " + geo);
    const Fichero& alto = escena(std::string(JUNIO_MADRID) + " --escala 0.5 --alturas " + asc +
                                 " --edificios " + geo);
    int total;
    EXPECT_EQ(diferenciaslejos(llano, alto, rejillabarrio(0), &total), 0);
    EXPECT_EQ(total, 0);
    // The same plateau as a ground model under a surface model without data there.
    const Fichero& sobresuelo =
        escena(std::string(JUNIO_MADRID) + " --escala 0.5 --suelo " + asc + " --edificios " + geo);
    EXPECT_EQ(diferenciaslejos(llano, sobresuelo, rejillabarrio(0), &total), 0);
    EXPECT_EQ(total, 0);
}

// The height by another property, as text, by default, and a named projected system: all the
// scene of the plain box; a box of other height is not.
TEST_F(EscenaSitio, HeightOfEachBuildingAndProjectedSystem)
{
    const Fichero& referencia = escenacaja(JUNIO, 0.5);
    const struct {
        std::string geojson, opciones;
        bool igual;
    } casos[] = {
        {caja("{\"alto\":\"20\"}"), "--propiedad-altura alto", true},
        {caja("{}"), "--altura-defecto 20", true},
        {caja("{\"height\":null}"), "--altura-defecto 20", true},
        {caja("null"), "--altura-defecto 20", true},
        {caja("{\"height\":20}",
              "{\"type\":\"name\",\"properties\":{\"name\":\"urn:ogc:def:crs:EPSG::25830\"}}"),
         "", true},
        {caja("{\"height\":20}", ""), "--crs EPSG:25830", true},  // old metres, named
        {caja("{\"height\":10}"), "", false},
        {caja("{}"), "", false},
    };
    int n = 0;
    for (const auto& c : casos) {
        std::string geo = escribe("variante" + std::to_string(n++) + ".geojson", c.geojson);
        const Fichero& f =
            escena(lugar(JUNIO) + " --tipo 2 --escala 0.5 --edificios " + geo + " " + c.opciones);
        ASSERT_EQ(f.size(), referencia.size()) << c.geojson;
        EXPECT_EQ(
            std::memcmp(f.data() + O_DATOS, referencia.data() + O_DATOS, f.size() - O_DATOS) == 0,
            c.igual)
            << c.geojson << " " << c.opciones;
    }
}

TEST_F(EscenaSitio, SceneIsNamedAfterItsFile)
{
    std::string geo = escribe("Calle Mayor 5.geojson", caja());
    const Fichero& f = escena(lugar(JUNIO) + " --edificios '" + geo + "'");
    EXPECT_STREQ((const char*)&f[O_NOMBRE], "Calle Mayor 5");
    std::string dato = escribe("Cami\xc3\xb1o.geojson", caja());
    const Fichero& g = escena(lugar(JUNIO) + " --edificios '" + dato + "'");
    EXPECT_STREQ((const char*)&g[O_NOMBRE], "Estudio");
}

// Every broken input is refused with its message and exit code 2, and nothing is written.
TEST_F(EscenaSitio, BadInputsAreRefusedWithTheirMessage)
{
    const std::string punto = "[1000,1000]";
    const std::string cuadro = "[[[990,990],[1010,990],[1010,1010],[990,1010],[990,990]]]";
    auto con = [](const std::string& geometria, const std::string& props = "{\"height\":5}") {
        return "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\","
               "\"properties\":" +
               props + ",\"geometry\":" + geometria + "}]}";
    };
    auto poligono = [](const std::string& c) {
        return "{\"type\":\"Polygon\",\"coordinates\":" + c + "}";
    };
    Rejilla buena = {4, 3, 0, 0, 1, std::vector<double>(12, 1)};
    const std::string cabeza = "ncols 4\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n";
    const std::string datos = "1 1 1 1\n1 1 1 1\n1 1 1 1\n";
    const struct {
        const char* opcion;  // --edificios or --alturas
        std::string contenido, mensaje;
        std::string prj = "";  // the .prj beside a grid, none if empty
    } casos[] = {
        {"--edificios", "{\"type\":", "no es un fichero vectorial legible"},
        {"--edificios", "[]", "no es un fichero vectorial legible"},
        {"--edificios", "{\"type\":\"FeatureCollection\"}", "no es un fichero vectorial legible"},
        {"--edificios", "{\"type\":\"FeatureCollection\",\"features\":[]}", "ningún edificio"},
        {"--edificios", "{\"type\":\"FeatureCollection\",\"features\":[7]}", "ningún edificio"},
        {"--edificios", con("{\"type\":\"Point\",\"coordinates\":" + punto + "}"),
         "elemento 1: la geometría Point"},
        {"--edificios", con("{\"type\":7}"), "ningún edificio"},
        {"--edificios", con(poligono("[[[990,990],[1010,990],[1010,1010],[990,1010]]]")),
         "anillo sin cerrar"},
        {"--edificios", con(poligono("[[[990,990],[1010,990],[990,990]]]")), "4 posiciones"},
        {"--edificios", con(poligono("[]")), "ningún edificio"},
        {"--edificios", con(poligono("[[[990,990],[1010,\"a\"],[1010,1010],[990,990]]]")),
         "elemento 1: geometría mal formada"},
        {"--edificios", con("{\"type\":\"Polygon\"}"), "elemento 1: geometría mal formada"},
        {"--edificios", con(poligono(cuadro), "{\"height\":\"alto\"}"), "la altura \"height\""},
        {"--edificios", con(poligono(cuadro), "{\"height\":-3}"), "la altura"},
        {"--edificios", con(poligono(cuadro), "{\"height\":[5]}"), "la altura"},
        {"--edificios",
         caja("{\"height\":20}", "{\"type\":\"name\",\"properties\":"
                                 "{\"name\":\"EPSG:4326\"}}"),
         "no son longitud y latitud"},
        {"--edificios",
         caja("{\"height\":20}", "{\"type\":\"name\",\"properties\":"
                                 "{\"name\":\"urn:ogc:def:crs:OGC:1.3:CRS84\"}}"),
         "no son longitud y latitud"},
        {"--edificios", caja("{\"height\":20}", "{\"type\":\"link\"}"),
         "no son longitud y latitud"},
        {"--edificios", caja("{\"height\":20}", ""), "no son longitud y latitud"},
        {"--edificios",
         caja("{\"height\":20}", "{\"type\":\"name\",\"properties\":"
                                 "{\"name\":\"EPSG:\"}}"),
         "no son longitud y latitud"},
        {"--alturas", "nrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n" + datos,
         "no es un ráster legible"},
        {"--alturas", "ncols 0\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n",
         "no es un ráster legible"},
        {"--alturas", "ncols 4.5\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n" + datos,
         "ncols no válido"},
        {"--alturas", "ncols 4\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize -1\n" + datos,
         "cellsize no válido"},
        {"--alturas", "ncols 4\nnrows 3\nxllcorner 0\nyllcorner 0\n" + datos,
         "no es un ráster legible"},
        {"--alturas",
         "ncols 4\nnrows 3\nxllcorner 0\nxllcenter 0\nyllcorner 0\ncellsize 1\n" + datos,
         "xllcorner o xllcenter"},
        {"--alturas", "ncols 4\nncols 4\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\n" + datos,
         "ncols repetido"},
        {"--alturas", "ncols 4\nnrows 3\nxllcorner diez\nyllcorner 0\ncellsize 1\n" + datos,
         "xllcorner sin un número"},
        {"--alturas", cabeza + "1 1 1 1\n1 x 1 1\n1 1 1 1\n", "fila 2, columna 2: x"},
        {"--alturas", cabeza + "1 1 1 1\n1 1 1 1\n1 1 1\n", "faltan celdas"},
        {"--alturas", cabeza + datos + "1\n", "sobran datos"},
        {"--alturas", cabeza + "1 1 1 1\n1 inf 1 1\n1 1 1 1\n", "celda no válida"},
        // Beyond the float range: no height, nor an infinite one.
        {"--alturas", cabeza + "1 1 1 1\n1 1e39 1 1\n1 1 1 1\n", "columna 2: 1e39"},
        {"--alturas", cabeza + "1 1 1 1\n1 1 1 1\n1 1 -1e39 1\n", "columna 3: -1e39"},
        {"--alturas", cabeza + "1e308 1 1 1\n1 1 1 1\n1 1 1 1\n", "columna 1: 1e308"},
        {"--alturas", textorejilla({4, 3, 0, 0, 1, std::vector<double>(12, -9999)}),
         "ninguna celda"},
        {"--alturas", textorejilla({4, 3, 500000, 4000000, 1, std::vector<double>(12, 1)}),
         "no caen en la Tierra",
         "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
         "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]"},
    };
    std::string salida = ruta("no.olu");
    for (const auto& c : casos) {
        std::string nombre = std::string(c.opcion) == "--alturas" ? "malo.asc" : "malo.geojson";
        std::string fichero = escribe(nombre, c.contenido);
        std::filesystem::remove(ruta("malo.prj"));
        if (!c.prj.empty()) escribe("malo.prj", c.prj);
        Salida s = ejecuta(lugar(JUNIO) + " " + c.opcion + " " + fichero + " " + salida);
        EXPECT_EQ(s.codigo, 2) << c.contenido;
        EXPECT_NE(s.texto.find(c.mensaje), std::string::npos) << c.contenido << "\n" << s.texto;
        EXPECT_NE(s.texto.find(fichero), std::string::npos) << "el mensaje nombra el fichero";
        EXPECT_FALSE(std::filesystem::exists(salida)) << c.contenido;
        EXPECT_FALSE(std::filesystem::exists(ruta("no.wld"))) << c.contenido;
        EXPECT_FALSE(std::filesystem::exists(ruta("no.prj"))) << c.contenido;
    }
    std::filesystem::remove(ruta("malo.prj"));
    // Footprints or a grid that the model does not reach leave it empty.
    std::string geo = escribe("lejos.geojson", caja());
    std::string asc = escribe("lejos.asc", textorejilla(buena));
    for (const std::string& opciones :
         {"--edificios " + geo + " --centro 5000,5000", "--alturas " + asc + " --centro 5000,5000",
          "--edificios " + ruta("no_existe.geojson"), "--alturas " + ruta("no_existe.asc"),
          "--edificios " + directorio(), "--alturas " + directorio()}) {
        Salida s = ejecuta(lugar(JUNIO) + " " + opciones + " " + salida);
        EXPECT_EQ(s.codigo, 2) << opciones;
        bool dicho = s.texto.find("dentro del modelo") != std::string::npos ||
                     s.texto.find("no se puede abrir") != std::string::npos ||
                     s.texto.find("no es un") != std::string::npos;
        EXPECT_TRUE(dicho) << opciones << "\n" << s.texto;
        EXPECT_FALSE(std::filesystem::exists(salida)) << opciones;
    }
}

TEST_F(EscenaSitio, BadSiteOptionsShowTheUsage)
{
    std::string geo = escribe("caja.geojson", caja());
    const struct {
        std::string argumentos, mensaje;
    } casos[] = {
        {"--latitud 40 --edificios " + geo, "--latitud y --longitud van juntas"},
        {"--longitud -3 --alturas " + geo, "--latitud y --longitud van juntas"},
        {"--escala 1", "--alturas, --suelo o --edificios"},
        {"--centro 1,2", "--alturas, --suelo o --edificios"},
        {"--ajusta", "--alturas, --suelo o --edificios"},
        {"--margen 50", "--alturas, --suelo o --edificios"},
        {"--crs EPSG:25830", "--alturas, --suelo o --edificios"},
        {lugar(JUNIO) + " --edificios " + geo + " --crs EPSG:999999", "valor no válido"},
        {lugar(JUNIO) + " --edificios " + geo + " --ajusta --escala 1", "sobra --escala"},
        {lugar(JUNIO) + " --alturas " + geo + " --capa edificios", "--edificios"},
        {lugar(JUNIO) + " --alturas " + geo + " --altura-planta 3", "--edificios"},
        {lugar(JUNIO) + " --edificios " + geo + " --altura-planta 0", "valor no válido"},
        {lugar(JUNIO) + " --edificios " + geo + " --margen -1", "valor no válido"},
        {"--altura-defecto 3 --latitud 40 --longitud -3 --alturas " + geo, "--edificios"},
        {"--propiedad-altura alto", "--edificios"},
        {lugar(JUNIO) + " --edificios " + geo + " --escala 0", "valor no válido: 0"},
        {lugar(JUNIO) + " --edificios " + geo + " --escala uno", "valor no válido: uno"},
        {lugar(JUNIO) + " --edificios " + geo + " --centro 1000", "valor no válido: 1000"},
        {lugar(JUNIO) + " --edificios " + geo + " --centro 1000,", "valor no válido"},
        {lugar(JUNIO) + " --edificios " + geo + " --centro a,b", "valor no válido"},
        {lugar(JUNIO) + " --edificios " + geo + " --altura-defecto -1", "valor no válido"},
        {lugar(JUNIO) + " --edificios " + geo + " --propiedad-altura ''", "valor no válido"},
        {lugar(JUNIO) + " --edificios ''", "valor no válido"},
        {lugar(JUNIO) + " --edificios " + geo + " --escala +1", "valor no válido: +1"},
        {lugar(JUNIO) + " --edificios " + geo + " --escala 1e1", "valor no válido: 1e1"},
        {lugar(JUNIO) + " --edificios " + geo + " --centro 0x10,1", "valor no válido: 0x10,1"},
        {lugar(JUNIO) + " --edificios " + geo + " --escala 1 --escala 2", "se da dos veces"},
    };
    std::string salida = ruta("no.olu");
    for (const auto& c : casos) {
        Salida s = ejecuta(c.argumentos + " " + salida);
        EXPECT_EQ(s.codigo, 2) << c.argumentos;
        EXPECT_NE(s.texto.find(c.mensaje), std::string::npos) << c.argumentos << "\n" << s.texto;
        EXPECT_NE(s.texto.find("uso: ombralumina-escena"), std::string::npos) << c.argumentos;
        EXPECT_FALSE(std::filesystem::exists(salida)) << c.argumentos;
    }
}

// --- Inputs as GIS users hold them -----------------------------------------------------

// What a GDAL program prints, for the values the tests compare with.
std::string salidade(const std::string& orden)
{
    std::string texto;
    FILE* p = popen((orden + " 2>&1").c_str(), "r");
    if (!p) return texto;
    char trozo[512];
    while (size_t n = fread(trozo, 1, sizeof(trozo), p)) texto.append(trozo, n);
    pclose(p);
    return texto;
}

// Degrees of a point of WGS 84 / UTM zone 30N, by gdaltransform: "longitude,latitude".
std::string engrados(double x, double y)
{
    std::istringstream s(salidade("echo '" + std::to_string(x) + " " + std::to_string(y) +
                                  "' | gdaltransform -s_srs EPSG:32630 -t_srs EPSG:4326"));
    double lon = 0, lat = 0;
    s >> lon >> lat;
    std::ostringstream r;
    r.precision(17);
    r << lon << "," << lat;
    return r.str();
}

// The test district moved to Madrid in WGS 84 / UTM zone 30N, its centre at (440000, 4474000).
const double ESTE_MADRID = 440000, NORTE_MADRID = 4474000;
const char* const CRS_UTM30 = "{\"type\":\"name\",\"properties\":{\"name\":\"EPSG:32630\"}}";

std::string geobarriomadrid()
{
    std::vector<std::string> rasgos;
    for (const Edificio& e : barrio()) {
        Poligono p = e.forma;
        for (Anillo& a : p)
            for (P& q : a) q = {q.x - 1000 + ESTE_MADRID, q.y - 1000 + NORTE_MADRID};
        rasgos.push_back(rasgo("{\"height\":" + std::to_string(e.altura) + "}", {p}));
    }
    return coleccion(rasgos, CRS_UTM30);
}

TEST_F(EscenaSitio, GeoTiffGivesTheSceneOfItsGrid)
{
    std::string asc = escribe("barrio.asc", textorejilla(rejillabarrio(650)));
    std::string tif = ruta("barrio.tif"), tifcrs = ruta("barrio_crs.tif");
    ASSERT_EQ(std::system(("gdal_translate -q -of GTiff " + asc + " " + tif).c_str()), 0);
    ASSERT_EQ(std::system(("gdal_translate -q -a_srs EPSG:25830 " + asc + " " + tifcrs).c_str()),
              0);
    std::string comun = std::string(JUNIO_MADRID) + " --nombre barrio --alturas ";
    const Fichero& deasc = escena(comun + asc);
    EXPECT_EQ(deasc, escena(comun + tif));
    EXPECT_EQ(escena(comun + asc + " --crs EPSG:25830"), escena(comun + tifcrs));
    // Cells of a quarter of a pixel, each height repeated: the warper samples them at the
    // pixel centres, where a grid whose cells are the pixels is read straight; both the same.
    std::string fino = ruta("barrio_fino.tif");
    ASSERT_EQ(std::system(("gdal_translate -q -r near -tr 0.25 0.25 " + asc + " " + fino).c_str()),
              0);
    EXPECT_EQ(deasc, escena(comun + fino + " --escala 0.5"));
    // A GeoTIFF of doubles with a cell no height can be: refused, not an endless wall.
    Rejilla mala = {4, 3, 0, 0, 1, std::vector<double>(12, 1)};
    std::string tifmalo = ruta("malo.tif");
    for (double celda : {1e39, -1e39, 1e308}) {
        mala.valores[5] = celda;
        std::string malo = escribe("malo_doble.asc", textorejilla(mala));
        std::filesystem::remove(tifmalo);
        ASSERT_EQ(
            std::system(
                ("gdal_translate -q -ot Float64 " + malo + " " + tifmalo + " 2>/dev/null").c_str()),
            0);
        Salida r = ejecuta(lugar(JUNIO) + " --alturas " + tifmalo + " " + ruta("no.olu"));
        EXPECT_EQ(r.codigo, 2) << celda << "\n" << r.texto;
        EXPECT_NE(r.texto.find("fuera del alcance de una altura"), std::string::npos) << r.texto;
        EXPECT_FALSE(std::filesystem::exists(ruta("no.olu")));
    }
}

// An ESRI ASCII grid gives the cells GDAL reads from it, whatever type GDAL gives them: digits
// beyond a float's, exponents, whole numbers (integers), NODATA that no float holds exactly (a
// float cell never equals it), at the float limit, and beyond floats (doubles). The scene is
// that of the grid's GeoTIFF copy, whose cells GDAL read.
TEST_F(EscenaSitio, AsciiGridGivesTheCellsGdalReads)
{
    struct Caso {
        const char* nombre;
        const char* nodata;
        const char* formato;  // of a height
    };
    const Caso casos[] = {
        {"cifras", "-9999.1", "%.12f"}, {"exponentes", "-9999", "%.6e"},
        {"enteros", "-9999", "%.0f"},   {"limite", "-3.4028234663852886e+38", "%.3f"},
        {"dobles", "1e39", "%.2f"},
    };
    Rejilla r = rejillabarrio(650);
    for (const Caso& c : casos) {
        std::ostringstream cabecera;
        cabecera.precision(12);
        cabecera << "ncols " << r.columnas << "\nnrows " << r.filas << "\nxllcorner " << r.oeste
                 << "\nyllcorner " << r.sur << "\ncellsize " << r.celda << "\nNODATA_value "
                 << c.nodata << "\n";
        std::string texto = cabecera.str();
        for (int f = 0; f < r.filas; f++) {
            for (int k = 0; k < r.columnas; k++) {
                char celda[64];
                double v = r.valores[(size_t)f * r.columnas + k] + 0.1234567891 * ((k + 3 * f) % 7);
                std::snprintf(celda, sizeof celda, c.formato, v);
                texto += (k ? " " : "") + std::string((f * 7 + k) % 23 == 0 ? c.nodata : celda);
            }
            texto += "\n";
        }
        std::string asc = escribe(std::string(c.nombre) + ".asc", texto);
        std::string tif = ruta(std::string(c.nombre) + ".tif");
        ASSERT_EQ(std::system(("gdal_translate -q -of GTiff " + asc + " " + tif).c_str()), 0);
        std::string comun = std::string(JUNIO_MADRID) + " --nombre barrio --alturas ";
        EXPECT_EQ(escena(comun + asc), escena(comun + tif)) << c.nombre;
    }
}

TEST_F(EscenaSitio, LongitudeAndLatitudeGiveTheSceneOfTheirUtmCoordinates)
{
    std::string utm = escribe("madrid_utm.geojson", geobarriomadrid());
    std::string grados = ruta("madrid_grados.geojson");
    // RFC 7946 output has no "crs" member: longitude and latitude by definition.
    ASSERT_EQ(std::system(("ogr2ogr -f GeoJSON -lco RFC7946=YES -lco COORDINATE_PRECISION=9 " +
                           grados + " " + utm)
                              .c_str()),
              0);
    Fichero texto = lee(grados);
    ASSERT_FALSE(texto.empty());
    EXPECT_EQ(std::string(texto.begin(), texto.end()).find("\"crs\""), std::string::npos);
    std::string comun = std::string(JUNIO_MADRID) + " --nombre barrio --edificios ";
    const Fichero& enutm = escena(comun + utm + " --centro 440000,4474000");
    const Fichero& engeo =
        escena(comun + grados + " --centro " + engrados(ESTE_MADRID, NORTE_MADRID));
    ASSERT_EQ(enutm.size(), engeo.size());
    // Edges through pixel centres (the square turned 45 degrees) may fall either way by a
    // millimetre of reprojection, and their shadows' edges with them.
    Rejilla alturas = rejillabarrio(0);
    int distintos = 0, lejos = 0;
    for (int y = 1; y < ALTO - 1; y++) {
        for (int x = 1; x < ANCHO - 1; x++) {
            if (palabra(enutm, JUNIO.mes, x, y) == palabra(engeo, JUNIO.mes, x, y)) continue;
            distintos++;
            bool borde = false;
            for (int v = -1; v <= 1; v++)
                for (int u = -1; u <= 1; u++)
                    borde =
                        borde ||
                        alturas.valores[(size_t)(y + v) * ANCHO + x + u] !=
                            alturas.valores[(size_t)y * ANCHO + x] ||
                        palabra(enutm, JUNIO.mes, x + u, y + v) != palabra(enutm, JUNIO.mes, x, y);
            lejos += !borde;
        }
    }
    EXPECT_EQ(lejos, 0) << distintos << " píxeles distintos";
    EXPECT_LT(distintos, 2000);
}

// Without --latitud and --longitud the sun is the one of the model's centre.
TEST_F(EscenaSitio, PlaceOfTheSunIsTheModelsCentre)
{
    std::string utm = escribe("madrid_utm.geojson", geobarriomadrid());
    std::string centro = engrados(ESTE_MADRID, NORTE_MADRID);
    std::string lon = centro.substr(0, centro.find(',')), lat = centro.substr(centro.find(',') + 1);
    std::string comun =
        " --meses 6,12 --dias 21 --tipo 2 --nombre b --centro 440000,4474000 --edificios " + utm;
    const Fichero& propio = escena(comun);
    EXPECT_EQ(propio, escena(comun + " --latitud " + lat + " --longitud " + lon));
    EXPECT_NE(propio, escena(comun + " --latitud 60 --longitud " + lon));
    // A grid without a coordinate system gives no place: it must be said.
    std::string asc = escribe("sinsistema.asc", textorejilla(rejillabarrio(0)));
    Salida s = ejecuta("--alturas " + asc + " " + ruta("no.olu"));
    EXPECT_EQ(s.codigo, 2);
    EXPECT_NE(s.texto.find("--latitud y --longitud"), std::string::npos) << s.texto;
    EXPECT_NE(s.texto.find(asc), std::string::npos) << s.texto;
    EXPECT_FALSE(std::filesystem::exists(ruta("no.olu")));
}

// OpenStreetMap heights: levels only, tags flat or nested, with land use that is no building.
TEST_F(EscenaSitio, LevelsGiveTheHeightOfOpenStreetMapBuildings)
{
    const Fichero& referencia = escenacaja(JUNIO, 0.5);  // the 20 m box
    double m = LADO_CAJA / 2;
    Poligono caja1 = {
        rectangulo(CENTRO_CAJA - m, CENTRO_CAJA - m, CENTRO_CAJA + m, CENTRO_CAJA + m)};
    Poligono parque = {rectangulo(800, 800, 1200, 900)};
    const struct {
        std::string edificio, otro, opciones;
    } casos[] = {
        {"{\"building\":\"yes\",\"building:levels\":\"5\"}", "{\"landuse\":\"grass\"}",
         "--altura-planta 4"},
        {"{\"building\":\"yes\",\"building:levels\":5}", "{\"building\":\"no\"}",
         "--altura-planta 4"},
        {"{\"tags\":{\"building\":\"house\",\"building:levels\":\"5\"}}",
         "{\"tags\":{\"leisure\":\"park\"}}", "--altura-planta 4"},
        {"{\"building\":\"yes\",\"building:levels\":\"6\",\"height\":\"20 m\"}",
         "{\"natural\":\"water\"}", ""},
        {"{\"building\":\"yes\",\"building:levels\":\"6\"}", "{\"landuse\":\"grass\"}", ""},
    };
    int n = 0;
    for (const auto& c : casos) {
        std::string geo = escribe("osm" + std::to_string(n) + ".geojson",
                                  coleccion({rasgo(c.edificio, {caja1}), rasgo(c.otro, {parque})}));
        std::string opciones = lugar(JUNIO) + " --tipo 2 --escala 0.5 --edificios " + geo + " " +
                               c.opciones + " --nombre caja";
        const Fichero& f = escena(opciones);
        ASSERT_EQ(f.size(), referencia.size()) << c.edificio;
        bool igual =
            std::memcmp(f.data() + O_DATOS, referencia.data() + O_DATOS, f.size() - O_DATOS) == 0;
        EXPECT_EQ(igual, n < 4) << n << " " << c.edificio << " " << c.opciones;  // 6 x 3 = 18 m
        n++;
    }
}

// An OpenStreetMap XML export, as the map's Export button gives it, against the same box in
// longitude and latitude as GeoJSON.
TEST_F(EscenaSitio, OpenStreetMapExportIsReadThroughItsPolygonLayer)
{
    double m = LADO_CAJA / 2;
    std::vector<std::string> esquinas;
    for (auto [dx, dy] : std::vector<std::pair<double, double>>{{-m, -m}, {m, -m}, {m, m}, {-m, m}})
        esquinas.push_back(engrados(ESTE_MADRID + dx, NORTE_MADRID + dy));
    std::string osm = "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6'>\n";
    std::string geo = "[";
    for (size_t i = 0; i < esquinas.size(); i++) {
        std::string lon = esquinas[i].substr(0, esquinas[i].find(','));
        std::string lat = esquinas[i].substr(esquinas[i].find(',') + 1);
        osm += " <node id='" + std::to_string(i + 1) + "' version='1' lat='" + lat + "' lon='" +
               lon + "'/>\n";
        geo += (i ? ",[" : "[") + esquinas[i] + "]";
    }
    geo += ",[" + esquinas[0] + "]]";
    osm += " <way id='10' version='1'><nd ref='1'/><nd ref='2'/><nd ref='3'/><nd ref='4'/>"
           "<nd ref='1'/><tag k='building' v='yes'/><tag k='building:levels' v='5'/></way>\n"
           " <way id='11' version='1'><nd ref='1'/><nd ref='2'/><nd ref='3'/><nd ref='1'/>"
           "<tag k='landuse' v='grass'/></way>\n</osm>\n";
    std::string xml = escribe("export.osm", osm);
    std::string json = escribe("export.geojson",
                               "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":"
                               "\"Feature\",\"properties\":{\"height\":20},\"geometry\":{\"type\":"
                               "\"Polygon\",\"coordinates\":[" +
                                   geo + "]}}]}");
    std::string comun = std::string(JUNIO_MADRID) + " --nombre caja --escala 0.5 --centro " +
                        engrados(ESTE_MADRID, NORTE_MADRID) + " --edificios ";
    const Fichero& dexml = escena(comun + xml + " --altura-planta 4");
    EXPECT_EQ(dexml, escena(comun + json));
    EXPECT_EQ(dexml, escena(comun + xml + " --altura-planta 4 --capa multipolygons"));
    Salida s = ejecuta(comun + xml + " --capa lines " + ruta("no.olu"));
    EXPECT_EQ(s.codigo, 2) << s.texto;
    EXPECT_NE(s.texto.find("ningún edificio"), std::string::npos) << s.texto;
    s = ejecuta(comun + xml + " --capa tejados " + ruta("no.olu"));
    EXPECT_EQ(s.codigo, 2);
    EXPECT_NE(s.texto.find("no tiene la capa tejados"), std::string::npos) << s.texto;
}

// A 60 m tower of 20 x 20 m whose centre is 30 m south of the model: at December noon its
// shadow of H / tan(elevation) runs north into the model, as wide as the tower.
TEST_F(EscenaSitio, TowerOutsideTheModelThrowsItsShadowIntoIt)
{
    const double ALTO_TORRE = 60, SUR = 150 + 30;  // metres south of the centre of the model
    std::string geo =
        escribe("torre.geojson",
                coleccion({rasgo("{\"height\":60}",
                                 {{rectangulo(990, 1000 - SUR - 10, 1010, 1000 - SUR + 10)}}),
                           rasgo("{\"height\":3}", {{rectangulo(1150, 1100, 1152, 1102)}})}));
    std::string comun = lugar(DICIEMBRE) + " --tipo 2 --centro 1000,1000 --edificios " + geo;
    const Fichero& f = escena(comun);
    double largo = ALTO_TORRE / std::tan(DICIEMBRE.elevacion * M_PI / 180) - (SUR - 10 - 150);
    int filas = 0;
    while (filas < ALTO && sombra(f, DICIEMBRE.mes, ANCHO / 2, ALTO - 1 - filas, HORA_MEDIODIA))
        filas++;
    EXPECT_LE(std::fabs(filas - largo / 0.5), 1.0) << filas;
    int desde = -1, hasta = -1;
    for (int x = 0; x < ANCHO; x++) {
        if (!sombra(f, DICIEMBRE.mes, x, ALTO - 5, HORA_MEDIODIA)) continue;
        if (desde < 0) desde = x;
        hasta = x;
    }
    EXPECT_LE(std::abs(desde - (ANCHO / 2 - 20)), 1);
    EXPECT_LE(std::abs(hasta - (ANCHO / 2 + 19)), 1);
    // Without the margin the tower is not there.
    const Fichero& sinmargen = escena(comun + " --margen 0");
    EXPECT_FALSE(sombra(sinmargen, DICIEMBRE.mes, ANCHO / 2, ALTO - 1, HORA_MEDIODIA));
}

// Buildings 2 km apart: --ajusta takes the scale that holds them all; without it the summary
// says what was left out.
TEST_F(EscenaSitio, FitTakesTheWholeInputAndTheSummarySaysWhatIsLeftOut)
{
    std::vector<std::string> rasgos;
    for (double x : {0.0, 1000.0, 1990.0})
        for (double y : {0.0, 790.0})
            rasgos.push_back(rasgo("{\"height\":9}", {{rectangulo(x, y, x + 10, y + 10)}}));
    rasgos.push_back(rasgo("{\"height\":9}", {{rectangulo(995, 395, 1005, 405)}}));
    std::string geo = escribe("lejanos.geojson", coleccion(rasgos));
    std::string salida = ruta("lejanos.olu");
    Salida a = ejecuta(lugar(JUNIO) + " --edificios " + geo + " --ajusta " + salida);
    EXPECT_EQ(a.codigo, 0) << a.texto;
    EXPECT_NE(a.texto.find(", 2.5 m por píxel, centro 1000.00,400.00"), std::string::npos)
        << a.texto;
    EXPECT_EQ(a.texto.find("fuera del modelo"), std::string::npos) << a.texto;
    Salida b = ejecuta(lugar(JUNIO) + " --edificios " + geo + " " + salida);
    EXPECT_EQ(b.codigo, 0) << b.texto;
    EXPECT_NE(b.texto.find("fuera del modelo: 6 de 7 edificios y el 92 % del área"),
              std::string::npos)
        << b.texto;
}

// The map position gdalinfo gives a corner of a raster ("Upper Left", "Lower Right").
P esquinagdal(const std::string& info, const std::string& esquina)
{
    P p = {NAN, NAN};
    size_t i = info.find(esquina);
    if (i == std::string::npos) return p;
    std::sscanf(info.c_str() + info.find('(', i) + 1, "%lf,%lf", &p.x, &p.y);
    return p;
}

// The world file and .prj beside the scene describe the model: a picture of the model given
// them lands where the model lies, in its system.
TEST_F(EscenaSitio, WorldFileAndPrjDescribeTheModel)
{
    std::string geo = escribe("caja.geojson", caja());
    std::string salida = ruta("mundo.olu");
    ASSERT_EQ(ejecuta(lugar(JUNIO) + " --edificios " + geo + " --escala 0.5 " + salida).codigo, 0);
    Fichero wld = lee(ruta("mundo.wld"));
    EXPECT_EQ(std::string(wld.begin(), wld.end()),
              "0.5\n0\n0\n-0.5\n800.2500000000\n1149.7500000000\n");
    // A picture of the model's size beside them, as a user would put one.
    std::string tif = ruta("mundo.tif"), consistema = ruta("mundo_crs.tif");
    ASSERT_EQ(std::system(("gdal_create -q -of GTiff -outsize 800 600 -bands 1 " + tif).c_str()),
              0);
    std::string info = salidade("gdalinfo " + tif);
    P arriba = esquinagdal(info, "Upper Left"), abajo = esquinagdal(info, "Lower Right");
    EXPECT_DOUBLE_EQ(arriba.x, 800) << info;
    EXPECT_DOUBLE_EQ(arriba.y, 1150) << info;
    EXPECT_DOUBLE_EQ(abajo.x, 1200) << info;
    EXPECT_DOUBLE_EQ(abajo.y, 850) << info;
    ASSERT_EQ(
        std::system(("gdal_translate -q -a_srs " + ruta("mundo.prj") + " " + tif + " " + consistema)
                        .c_str()),
        0);
    info = salidade("gdalinfo " + consistema);
    EXPECT_NE(info.find("ETRS89 / UTM zone 30N"), std::string::npos) << info;
    EXPECT_DOUBLE_EQ(esquinagdal(info, "Upper Left").x, 800) << info;
}

}  // namespace

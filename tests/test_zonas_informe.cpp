// The report tool's figures that a planner hands over, checked from outside: the georeferenced
// outputs read back by gdalinfo and GDAL, zone figures against gdal_rasterize and a plain count,
// the verdicts on shares around half, a new block against its analytic shadow and the 0.8
// rule, an exact-day GeoTIFF written here, and every refused input.
#include "archivos_prueba.h"

#include <gdal_priv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Runs the scene maker and the report tool as separate programs through the shell and judges them
// by exit code, printed text and written files. The suite setup builds the scenes and two grids of
// sun hours once; the tests then share them in one working directory whose name carries the
// process id, so two runs at the same time do not mix. GeoJSON writers turn boxes, pixel lists and
// pixel rectangles into zones, and readers bring rasters and CSV tables back as plain values.
// Expected figures come from GDAL's own tools, a Python shadow script or a direct count over
// pixels.
static const std::string DIR =
    std::string(OMBRA_BINARY_DIR) + "/prueba_zonas_informe_" + std::to_string(getpid());
static const std::string INFORME = std::string(OMBRA_BINARY_DIR) + "/tools/ombralumina-informe";
static const std::string ESCENA = std::string(OMBRA_BINARY_DIR) + "/tools/ombralumina-escena";
static const std::string PYTHON = "/usr/bin/python3";
static const std::string FUENTES = OMBRA_SOURCE_DIR;

// The site: 800 x 600 pixels of 0.5 m around 440000, 4474000 in ETRS89 / UTM 30N, 21 March.
static const double OESTE = 439800, NORTE = 4474150, CELDA = 0.5;
// The window follows from centre, scale and size: 800 pixels of 0.5 m are 400 m, so it runs from
// 439800 to 440200 in x, and 600 rows are 300 m, from 4473850 to 4474150 in y. OESTE, NORTE and
// CELDA repeat this by hand and must change together with these options.
static const char* const SITIO = "--latitud 40.42 --longitud -3.70 --meses 3 --dias 21 "
                                 "--escala 0.5 --centro 440000,4474000";
// Boxes x0,y0,x1,y1,height: two tall blocks with a 10 m gap, then a new block south of them.
static const char* const OESTE_CAJA = "439900,4474000,439950,4474100,40";
static const char* const ESTE_CAJA = "439960,4474000,440010,4474100,40";
// In pixels this block covers columns 200 to 419 and rows 320 to 379 from the top. Its north edge,
// 4473990, stays 10 m south of the two older blocks, which leaves a strip of bare ground that one
// test uses to tell the roofs apart.
static const char* const NUEVA_CAJA = "439900,4473960,440010,4473990,30";

// Runs one shell command and returns its exit code, or -1 when the shell did not end normally.
// Both streams go to fixed files in DIR, so DIR must already exist, and each call overwrites what
// the last one left. In a command joined with && or a pipe the redirection belongs to the last
// program only.
static int ejecuta(const std::string& orden, std::string* salida = nullptr,
                   std::string* errores = nullptr)
{
    int r = std::system((orden + " >'" + DIR + "/salida' 2>'" + DIR + "/errores'").c_str());
    if (salida) *salida = lee(DIR + "/salida");
    if (errores) *errores = lee(DIR + "/errores");
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

static std::string ruta(const std::string& nombre) { return DIR + "/" + nombre; }
// Quotes an argument for the shell so that spaces survive. The text itself must not contain a
// single quote.
static std::string q(const std::string& s) { return "'" + s + "'"; }

// ---------------------------------------------------------------- fixtures

// A footprint as GeoJSON coordinates from a box "x0,y0,x1,y1,h".
static std::string huella(const std::string& caja, const char* nombre)
{
    // The box text must hold five numbers separated by commas, because the result of the scan is
    // not looked at.
    double x0, y0, x1, y1, h;
    std::sscanf(caja.c_str(), "%lf,%lf,%lf,%lf,%lf", &x0, &y0, &x1, &y1, &h);
    std::ostringstream s;
    // The stream's default of six significant digits would print 4473990 as 4.47399e+06; twelve
    // keep UTM coordinates exact down to the centimetres used here.
    s.precision(12);
    // The ring starts at the south-west corner, runs counterclockwise and repeats its first point
    // at the end, since a GeoJSON polygon must be closed.
    s << "{\"type\":\"Feature\",\"properties\":{\"name\":\"" << nombre << "\",\"height\":" << h
      << "},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[" << x0 << "," << y0 << "],["
      << x1 << "," << y0 << "],[" << x1 << "," << y1 << "],[" << x0 << "," << y1 << "],[" << x0
      << "," << y0 << "]]]}}";
    return s.str();
}

// Joins ready-made features into one collection. Passing a null crs leaves the member out, which
// by the GeoJSON standard means longitude and latitude; the tests also use it for zones given in
// model pixels or in the scene's own metres.
static std::string coleccion(const std::vector<std::string>& entidades,
                             const char* crs = "EPSG:25830")
{
    std::string s = "{\"type\":\"FeatureCollection\",";
    if (crs)
        s += std::string("\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"") + crs + "\"}},";
    s += "\"features\":[";
    for (size_t i = 0; i < entidades.size(); i++) s += (i ? ",\n" : "\n") + entidades[i];
    return s + "]}\n";
}

static void escribe(const std::string& archivo, const std::string& texto)
{
    std::ofstream(archivo, std::ios::binary) << texto;
}

// The world file and .prj the scene maker's site gets: 0.5 m cells, the top-left pixel's
// centre a quarter metre inside the corner.
static void georreferencia(const std::string& base, double oeste = OESTE)
{
    // A world file has six lines in fixed order: cell width, two rotation terms, negative cell
    // height, then x and y of the top-left pixel's centre. With the default corner the last two
    // are 439800.25 and 4474149.75. A different oeste moves the whole window without touching the
    // scene.
    std::ostringstream w;
    w.precision(12);
    w << CELDA << "\n0\n0\n"
      << -CELDA << "\n"
      << oeste + CELDA / 2 << "\n"
      << NORTE - CELDA / 2 << "\n";
    escribe(base + ".wld", w.str());
    // Calls the shell directly because the command has its own redirection into the .prj, while
    // ejecuta would add a second one.
    std::system(("gdalsrsinfo -o wkt1 EPSG:25830 > " + q(base + ".prj")).c_str());
}

// A raster's band as GDAL reads it, top row first, with its geotransform.
struct Raster {
    int ancho = 0, alto = 0, bandas = 0;
    double t[6] = {0, 0, 0, 0, 0, 0};
    std::vector<double> v;
};

// Reads one band as doubles whatever its stored type. A file that does not open gives zero sizes
// and an empty vector, and a failed read empties the vector too, so callers assert 480000 values
// before they index. The band asked for must exist in the file.
static Raster leeraster(const std::string& archivo, int banda = 1)
{
    Raster r;
    // Registering the drivers again on later calls does no harm, so each read can do it without a
    // shared setup.
    GDALAllRegister();
    GDALDataset* d = GDALDataset::Open(archivo.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY);
    if (!d) return r;
    r.ancho = d->GetRasterXSize();
    r.alto = d->GetRasterYSize();
    r.bandas = d->GetRasterCount();
    d->GetGeoTransform(r.t);
    r.v.resize(size_t(r.ancho) * size_t(r.alto));
    if (d->GetRasterBand(banda)->RasterIO(GF_Read, 0, 0, r.ancho, r.alto, r.v.data(), r.ancho,
                                          r.alto, GDT_Float64, 0, 0) != CE_None)
        r.v.clear();
    GDALClose(d);
    return r;
}

// The rows of a CSV, quotes undone.
static std::vector<std::vector<std::string>> leecsv(const std::string& archivo)
{
    std::vector<std::vector<std::string>> filas;
    std::istringstream f(lee(archivo));
    std::string linea;
    while (std::getline(f, linea)) {
        // Starting with one empty cell means that there is always a last cell to append to, and
        // that an empty line yields one empty cell.
        std::vector<std::string> celdas(1);
        bool comillas = false;
        for (size_t i = 0; i < linea.size(); i++) {
            char c = linea[i];
            if (c == '"' && comillas && i + 1 < linea.size() && linea[i + 1] == '"')
                celdas.back() += linea[++i];
            else if (c == '"')
                comillas = !comillas;
            else if (c == ',' && !comillas)
                celdas.emplace_back();
            else
                celdas.back() += c;
        }
        filas.push_back(celdas);
    }
    return filas;
}

// The table's rows by zone name, each cell by its column's name.
static std::map<std::string, std::map<std::string, std::string>> tabla(const std::string& archivo)
{
    std::map<std::string, std::map<std::string, std::string>> t;
    auto filas = leecsv(archivo);
    if (filas.empty()) return t;
    // Row 0 holds the headings and the first column the zone's name, which serves as the key. Two
    // rows with the same name would therefore merge, the later one winning, so zone names within a
    // test must differ. A short row simply lacks its last columns.
    for (size_t i = 1; i < filas.size(); i++)
        for (size_t k = 0; k < filas[0].size() && k < filas[i].size(); k++)
            t[filas[i][0]][filas[0][k]] = filas[i][k];
    return t;
}

// Formats a share the way the table prints it, with one decimal and a point, so that expected and
// printed cells can be compared as text: 1 of 3 as a percentage becomes 33.3.
static std::string unadecimal(double v)
{
    char t[32];
    std::snprintf(t, sizeof t, "%.1f", v);
    return t;
}

// A zone made of tiny squares around the centres of the given pixels (column, row from the
// top), so its share is known exactly.
static std::string zonadepixeles(const char* nombre, const std::vector<std::pair<int, int>>& p)
{
    std::ostringstream s;
    s.precision(12);
    s << "{\"type\":\"Feature\",\"properties\":{\"name\":\"" << nombre
      << "\"},\"geometry\":{\"type\":\"MultiPolygon\",\"coordinates\":[";
    for (size_t i = 0; i < p.size(); i++) {
        // Rows count down from the top while y grows northwards, hence the minus. Pixel (430, 220)
        // has its centre at 440015.25, 4474039.75.
        const double x = OESTE + (p[i].first + 0.5) * CELDA,
                     y = NORTE - (p[i].second + 0.5) * CELDA;
        // The squares reach 0.1 m to each side, 0.2 m in all, and neighbouring centres are 0.5 m
        // apart, so each square contains exactly one centre. Its area is 0.04 m².
        const double d = 0.1;
        s << (i ? "," : "") << "[[[" << x - d << "," << y - d << "],[" << x + d << "," << y - d
          << "],[" << x + d << "," << y + d << "],[" << x - d << "," << y + d << "],[" << x - d
          << "," << y - d << "]]]";
    }
    s << "]}}";
    return s.str();
}

// A rectangle of columns and rows (from the top) as map coordinates.
static std::string rectangulo(const char* nombre, int x0, int f0, int x1, int f1)
{
    std::ostringstream s;
    s.precision(12);
    // The bounds are half open in pixels: columns x0 to x1 - 1 and rows f0 to f1 - 1 have their
    // centres inside. The edges run along cell borders, a quarter metre from the nearest centres.
    // Columns 430 to 520 and rows 220 to 316 give x 440015 to 440060 and y 4473992 to 4474040,
    // that is 90 by 96 pixels.
    const double a = OESTE + x0 * CELDA, b = OESTE + x1 * CELDA, c = NORTE - f0 * CELDA,
                 d = NORTE - f1 * CELDA;
    s << "{\"type\":\"Feature\",\"properties\":{\"name\":\"" << nombre
      << "\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[" << a << "," << d << "],[" << b
      << "," << d << "],[" << b << "," << c << "],[" << a << "," << c << "],[" << a << "," << d
      << "]]]}}";
    return s.str();
}

class ZonasInforme : public ::testing::Test {
protected:
    // Builds the shared inputs in the order they depend on each other: footprints, scenes, their
    // georeference, then the grids a.tif (before) and d.tif (after), which later tests read as the
    // tool's own hours. Tests must not modify these files; those that need a changed one work on a
    // copy.
    static void SetUpTestSuite()
    {
        // This cannot go through ejecuta, whose output files live in the directory that is only
        // now being created.
        std::system(("rm -rf " + q(DIR) + " && mkdir -p " + q(DIR)).c_str());
        escribe(ruta("antes.geojson"),
                coleccion({huella(OESTE_CAJA, "oeste"), huella(ESTE_CAJA, "este")}));
        escribe(ruta("despues.geojson"),
                coleccion({huella(OESTE_CAJA, "oeste"), huella(ESTE_CAJA, "este"),
                           huella(NUEVA_CAJA, "nuevo")}));
        for (const char* e : {"antes", "despues"}) {
            ASSERT_EQ(ejecuta(ESCENA + " --edificios " + q(ruta(std::string(e) + ".geojson")) +
                              " " + SITIO + " " + q(ruta(std::string(e) + ".olu"))),
                      0);
            // Writes both georeference files from constants, so the tests that use this scene know
            // its corner and CRS independently of what the scene maker produces. The last test
            // covers the scene maker's own files.
            georreferencia(ruta(e));
        }
        // The synthetic district: no georeference, background around it; and a scene
        // without 21 March.
        ASSERT_EQ(ejecuta(ESCENA + " --dias 8,22 --diaref 22 " + q(ruta("dos.olu"))), 0);
        ASSERT_EQ(ejecuta(ESCENA + " --edificios " + q(ruta("antes.geojson")) +
                          " --latitud 40.42 --longitud -3.70 --dias 15 --escala 0.5 --centro "
                          "440000,4474000 " +
                          q(ruta("sin21.olu"))),
                  0);
        // Without a georeference this scene would give the notice about model pixels as well; with
        // one, its missing 21 March is the point left to refuse.
        georreferencia(ruta("sin21"));
        ASSERT_EQ(
            ejecuta(INFORME + " " + q(ruta("antes.olu")) + " --horas-sol " + q(ruta("a.tif"))), 0);
        ASSERT_EQ(
            ejecuta(INFORME + " " + q(ruta("despues.olu")) + " --horas-sol " + q(ruta("d.tif"))),
            0);
    }
    static void TearDownTestSuite() { std::system(("rm -rf " + q(DIR)).c_str()); }
};

// ---------------------------------------------------------------- georeferenced outputs

TEST_F(ZonasInforme, OutputsCarryTheScenesCrsAndCorner)
{
    std::string errores;
    // One run writes three kinds of output, so the GeoTIFF, the text grid and the picture come
    // from the same scene. The picture as GeoTIFF takes a second run.
    ASSERT_EQ(ejecuta(INFORME + " " + q(ruta("despues.olu")) + " --horas-sombra " +
                          q(ruta("g.tif")) + " --horas-sol " + q(ruta("g.asc")) + " --vista " +
                          q(ruta("g.png")),
                      nullptr, &errores),
              0)
        << errores;
    EXPECT_EQ(errores, "") << "a georeferenced scene needs no notice";
    ASSERT_EQ(ejecuta(INFORME + " " + q(ruta("despues.olu")) + " --vista " + q(ruta("rgb.tif"))),
              0);
    struct Caso {
        const char* archivo;
        int bandas;
        const char* extra;    // what else gdalinfo must show
        const char* sistema;  // how it names the CRS (from the .prj beside it, ESRI's words)
    };
    // g.tif appears three times because each row can name only one extra text and one CRS text.
    // Where a column says just "Size is" it adds nothing to the size check that is common to all
    // rows; for g.png this means that its CRS is not looked up through gdalinfo.
    const Caso casos[] = {
        {"g.tif", 1, "COMPRESSION=DEFLATE", "ID[\"EPSG\",25830]"},
        {"g.tif", 1, "Description = horas de sombra al día", "UTM zone 30N"},
        {"g.tif", 1, "NoData Value=-9999", "Size is"},
        {"g.asc", 1, "NoData Value=-9999", "UTM zone 30N"},
        {"g.png", 3, "Band 3", "Size is"},
        {"rgb.tif", 3, "COMPRESSION=DEFLATE", "ID[\"EPSG\",25830]"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        std::string info;
        ASSERT_EQ(ejecuta("gdalinfo " + q(ruta(c.archivo)), &info), 0);
        EXPECT_NE(info.find("Size is 800, 600"), std::string::npos) << info;
        EXPECT_NE(info.find(c.sistema), std::string::npos) << info;
        // The corner is half a cell outside the first pixel's centre: 439800.25 - 0.25 and
        // 4474149.75 + 0.25. An output that confused centre and corner would be off by 0.25 m
        // here.
        EXPECT_NE(info.find("Upper Left  (  439800.000, 4474150.000)"), std::string::npos) << info;
        EXPECT_NE(info.find("Lower Right (  440200.000, 4473850.000)"), std::string::npos) << info;
        EXPECT_NE(info.find(c.extra), std::string::npos) << info;
        EXPECT_EQ(leeraster(ruta(c.archivo)).bandas, c.bandas);
    }
    // The PNG gets its position from this file beside it. The numbers are those of the scene's own
    // .wld, so the position passes through the tool unchanged.
    EXPECT_EQ(lee(ruta("g.pgw")), "0.5\n0\n0\n-0.5\n439800.25\n4474149.75\n");
    // The RGB GeoTIFF holds the same view as the PNG, band by band.
    for (int banda = 1; banda <= 3; banda++) {
        Raster tif = leeraster(ruta("rgb.tif"), banda), png = leeraster(ruta("g.png"), banda);
        // The size is asserted first because two failed reads would give two empty vectors, which
        // also compare equal.
        ASSERT_EQ(tif.v.size(), 480000u);
        EXPECT_TRUE(tif.v == png.v) << "band " << banda;
    }
    // The .prj beside them in ESRI's form, one line, as GIS programs read it.
    std::string prj = lee(ruta("g.prj"));
    // rfind with start position 0 can match only at the beginning, so this asks whether the text
    // starts with ESRI's name for the CRS.
    EXPECT_EQ(prj.rfind("PROJCS[\"ETRS_1989_UTM_Zone_30N\"", 0), 0u) << prj;
    EXPECT_EQ(prj.find('\n'), std::string::npos) << prj;
    // Both sides are cut to 100 characters. The first five lines take 92, so the comparison covers
    // size, corner and cell and ends inside the NODATA label; gdalinfo has already checked the
    // value itself.
    EXPECT_EQ(lee(ruta("g.asc")).substr(0, 100),
              std::string("ncols        800\nnrows        600\nxllcorner    439800\n"
                          "yllcorner    4473850\ncellsize     0.5\nNODATA_value -9999\n")
                  .substr(0, 100));
    // The GeoTIFF holds the same hours as the grid.
    Raster tif = leeraster(ruta("g.tif")), asc = leeraster(ruta("g.asc")),
           sol = leeraster(ruta("d.tif"));
    ASSERT_EQ(tif.v.size(), 480000u);
    ASSERT_EQ(sol.v.size(), 480000u);
    int32_t distintos = 0;
    // Shade from this test's run is added to sun from the suite's setup, pixel by pixel. A pixel
    // without data in either grid would miss 12 by far, so this also shows that the site has no
    // background.
    for (size_t i = 0; i < tif.v.size(); i++)
        distintos += std::fabs(sol.v[i] + tif.v[i] - 12) > 1e-6;
    EXPECT_EQ(distintos, 0) << "sun and shade add up to the 12 frames of the day";
    EXPECT_EQ(asc.v.size(), 480000u);
}

TEST_F(ZonasInforme, WithoutWorldFileOutputsStayInModelPixelsAndSaySoOnce)
{
    std::string errores;
    ASSERT_EQ(ejecuta(INFORME + " " + q(ruta("dos.olu")) + " --horas-sol " + q(ruta("p.tif")) +
                          " --vista " + q(ruta("p.png")) + " --horas-sombra " + q(ruta("p.asc")),
                      nullptr, &errores),
              0);
    EXPECT_NE(errores.find("píxeles del modelo"), std::string::npos) << errores;
    // Three outputs are asked for in one run, yet the notice must appear once per run and not once
    // per file, hence exactly one line break.
    EXPECT_EQ(std::count(errores.begin(), errores.end(), '\n'), 1) << errores;
    EXPECT_FALSE(existe(ruta("p.pgw")));
    EXPECT_FALSE(existe(ruta("p.prj")));
    std::string info;
    ASSERT_EQ(ejecuta("gdalinfo " + q(ruta("p.tif")), &info), 0);
    // Without a world file one unit is one pixel, with the origin at the bottom left and y
    // upwards, so the top-left corner is at (0, 600). Zones for such a scene use the same
    // coordinates.
    EXPECT_NE(info.find("Upper Left  (       0.000,     600.000)"), std::string::npos) << info;
    EXPECT_EQ(info.find("EPSG"), std::string::npos) << info;
}

// The footprint burnt by gdal_rasterize into the tool's own GeoTIFF lands exactly on the
// building's roof in the scene's model picture.
TEST_F(ZonasInforme, FootprintRasterisedByGdalFallsOnTheBuildingsPixels)
{
    // gdal_rasterize writes into an existing raster, and d.tif is needed intact by other tests, so
    // the footprint is burnt into a copy.
    ASSERT_EQ(ejecuta("cp " + q(ruta("d.tif")) + " " + q(ruta("quemado.tif"))), 0);
    escribe(ruta("una.geojson"), coleccion({huella(NUEVA_CAJA, "nuevo")}));
    // The burnt value has to lie outside the range of real hours, at most 12 here, so that
    // equality with 1000 alone identifies a burnt pixel.
    ASSERT_EQ(ejecuta("gdal_rasterize -q -b 1 -burn 1000 " + q(ruta("una.geojson")) + " " +
                      q(ruta("quemado.tif"))),
              0);
    Raster r = leeraster(ruta("quemado.tif"));
    ASSERT_EQ(r.v.size(), 480000u);
    // The model picture of the scene file, bottom row first; the new block is the only roof
    // south of the two others.
    const std::string olu = lee(ruta("despues.olu"));
    // Offset at which this test reads the picture, one byte per pixel in rows of 800. It is tied
    // to the layout of the scene file and must move if anything before the picture changes size.
    const size_t IMAGEN = 4868;
    // The first byte is the bottom-left pixel. No box comes near that corner, the closest starts
    // at column 200, so its value stands for bare ground and any other value counts as roof.
    const uint8_t suelo = uint8_t(olu[IMAGEN]);
    int32_t quemados = 0, tejado = 0, fuera = 0;
    for (int32_t fila = 0; fila < 600; fila++)
        for (int32_t x = 0; x < 800; x++) {
            const bool quemado = r.v[size_t(fila) * 800 + size_t(x)] == 1000;
            const double y = NORTE - (fila + 0.5) * CELDA;
            // 4473995 is the middle of the gap between the new block's north edge at 4473990 and
            // the old blocks' south edge at 4474000, so the limit cuts through no roof.
            const bool enlabanda = y < 4473995;  // south of the old blocks
            const bool estejado =
                uint8_t(olu[IMAGEN + size_t(599 - fila) * 800 + size_t(x)]) != suelo;
            quemados += quemado;
            tejado += enlabanda && estejado;
            // Counts disagreement both ways, a burnt pixel without roof and a roof pixel not
            // burnt. Equal totals alone would not notice a footprint shifted by one cell.
            fuera += quemado != (enlabanda && estejado);
        }
    // The box is 110 m by 30 m, and at 0.5 m a pixel that is 220 columns and 60 rows.
    EXPECT_EQ(quemados, 220 * 60);
    EXPECT_EQ(tejado, quemados);
    EXPECT_EQ(fuera, 0);
}

// ---------------------------------------------------------------- zone figures

// Zones in model pixels over the district with its background: a triangle, a square with a
// hole, two squares as one zone, one cut by the window's edge.
TEST_F(ZonasInforme, ZoneFiguresEqualAnIndependentCount)
{
    // The coordinates are pixels with y upwards, so no CRS is given. The four zones do not
    // overlap, which the count below needs because each pixel can hold only one id. The last one
    // reaches beyond the left and top edges and has no name, so its table row is expected under
    // its id, 4.
    const std::string zonas = coleccion(
        {"{\"type\":\"Feature\",\"properties\":{\"id\":1,\"name\":\"triángulo\"},\"geometry\":{"
         "\"type\":\"Polygon\",\"coordinates\":[[[100.3,100.7],[300.2,120.4],[180.6,290.9],[100.3,"
         "100.7]]]}}",
         "{\"type\":\"Feature\",\"properties\":{\"id\":2,\"name\":\"con hueco\"},\"geometry\":{"
         "\"type\":\"Polygon\",\"coordinates\":[[[400.25,300.25],[560.75,300.25],[560.75,460.75],"
         "[400.25,460.75],[400.25,300.25]],[[450.5,350.5],[500.5,350.5],[500.5,400.5],[450.5,400."
         "5],[450.5,350.5]]]}}",
         "{\"type\":\"Feature\",\"properties\":{\"id\":3,\"name\":\"doble\"},\"geometry\":{"
         "\"type\":\"MultiPolygon\",\"coordinates\":[[[[600.1,150.2],[650.3,150.2],[650.3,"
         "200.4],[600.1,200.4],[600.1,150.2]]],[[[200.7,400.3],[260.2,400.3],[260.2,460.8],[200.7,"
         "460.8],[200.7,400.3]]]]}}",
         "{\"type\":\"Feature\",\"properties\":{\"id\":4},\"geometry\":{\"type\":\"Polygon\","
         "\"coordinates\":[[[-20.5,300.3],[150.4,300.3],[150.4,640.2],[-20.5,640.2],[-20.5,"
         "300.3]]]}}"},
        nullptr);
    escribe(ruta("pixeles.geojson"), zonas);
    std::string errores;
    std::string salida;
    ASSERT_EQ(ejecuta(INFORME + " " + q(ruta("dos.olu")) + " --zonas " +
                          q(ruta("pixeles.geojson")) + " --minimo-sol 2.5 --horas-sol " +
                          q(ruta("dos.asc")) + " --tabla-zonas " + q(ruta("dos.csv")),
                      &salida, &errores),
              0)
        << errores;
    // Extent and cell size are set to the model's own grid, so index i means the same pixel in
    // marcas and in horas. Burning the attribute id labels the pixels with their zone, and 0
    // remains for pixels in none.
    ASSERT_EQ(ejecuta("gdal_rasterize -q -a id -ot Int32 -init 0 -te 0 0 800 600 -tr 1 1 " +
                      q(ruta("pixeles.geojson")) + " " + q(ruta("marcas.tif"))),
              0);
    Raster marcas = leeraster(ruta("marcas.tif")), horas = leeraster(ruta("dos.asc"));
    ASSERT_EQ(marcas.v.size(), 480000u);
    ASSERT_EQ(horas.v.size(), 480000u);
    auto t = tabla(ruta("dos.csv"));
    // The empty first entry lets the zone's id index the array directly.
    const char* nombres[] = {"", "triángulo", "con hueco", "doble", "4"};
    int32_t confondo = 0;
    for (int id = 1; id <= 4; id++) {
        SCOPED_TRACE(nombres[id]);
        int32_t dentro = 0, pixeles = 0, conminimo = 0;
        double suma = 0;
        for (size_t i = 0; i < marcas.v.size(); i++) {
            if (marcas.v[i] != id) continue;
            dentro++;
            // Background inside a zone carries the no-data value. It counts towards dentro but not
            // towards pixeles, the divisor of both the mean and the share.
            if (horas.v[i] == -9999) continue;
            pixeles++;
            suma += horas.v[i];
            conminimo += horas.v[i] >= 2.5;
        }
        // Becomes positive when at least one zone really contains background. Without that, the
        // rule that background is left out would go untested.
        confondo += dentro > pixeles;
        // Reading a missing name from the map would create an empty row, and the check for an
        // empty area_m2 would then hold for no reason, so the row's presence is asserted first.
        ASSERT_TRUE(t.count(nombres[id]));
        auto& fila = t[nombres[id]];
        EXPECT_EQ(fila["pixeles"], std::to_string(pixeles));
        EXPECT_EQ(fila["area_m2"], "") << "no georeference, no square metres";
        EXPECT_EQ(fila["minimo_h"], "2.5");
        EXPECT_EQ(fila["cuota_pct"], unadecimal(100.0 * conminimo / pixeles));
        // The table's mean and the grid's hours are both rounded to hundredths: each is within
        // half a hundredth of the exact mean.
        EXPECT_NEAR(std::atof(fila["horas_sol_media"].c_str()), suma / pixeles, 0.01 + 1e-9);
        EXPECT_GT(pixeles, 1000);
    }
    EXPECT_GT(confondo, 0) << "some zone takes in background, which is not counted";
    // A minimum with decimals: the scene's share below it, against the grid's exact means
    // (twelfths here, which two decimals keep apart from 2.5).
    int32_t modelo = 0, bajo = 0;
    for (double v : horas.v) {
        modelo += v != -9999;
        bajo += v != -9999 && v < 2.5;
    }
    std::string porcentaje = unadecimal(100.0 * bajo / modelo);
    // The printed sentence uses the Spanish decimal comma, while the CSV cells keep the point.
    porcentaje[porcentaje.find('.')] = ',';
    EXPECT_EQ(salida.substr(0, salida.find('\n') + 1),
              "Bajo 2,5 h de sol al día: " + porcentaje + " % de la escena (" +
                  std::to_string(bajo) + " de " + std::to_string(modelo) + " píxeles)\n");
    // Without a criterion or a scene to compare with, the columns for the earlier share, the ratio
    // and the verdict are absent altogether, not just empty.
    EXPECT_EQ(leecsv(ruta("dos.csv"))[0],
              (std::vector<std::string>{"zona", "area_m2", "pixeles", "horas_sol_media", "minimo_h",
                                        "cuota_pct"}));
}

// Pixels picked from the tool's own hours: the zone's share is then known to the pixel.
struct Clases {
    std::vector<std::pair<int, int>> con, sin;  // with the minimum or more, without
};

// Takes every third pixel in both directions, which gives widely spread samples and keeps the
// lists short. Both lists run from the top row down. The comparison includes equality, so a pixel
// with exactly the minimum goes to con.
static Clases clasifica(const Raster& r, double minimo)
{
    Clases c;
    for (int fila = 0; fila < 600; fila += 3)
        for (int x = 0; x < 800; x += 3) {
            double v = r.v[size_t(fila) * 800 + size_t(x)];
            (v >= minimo ? c.con : c.sin).push_back({x, fila});
        }
    return c;
}

// Takes na pixels from the start of a and nb from the end of b, so neither number may exceed its
// list. Both lists come from clasifica, where a pixel is in one or the other, so the result has no
// duplicates and exactly na / (na + nb) of it has the minimum.
static std::vector<std::pair<int, int>> junta(const std::vector<std::pair<int, int>>& a, size_t na,
                                              const std::vector<std::pair<int, int>>& b, size_t nb)
{
    std::vector<std::pair<int, int>> v(a.begin(), a.begin() + long(na));
    v.insert(v.end(), b.begin() + long(b.size() - nb), b.end());
    return v;
}

TEST_F(ZonasInforme, HalfOfTheZonePassesJustBelowFails)
{
    Raster d = leeraster(ruta("d.tif"));
    ASSERT_EQ(d.v.size(), 480000u);
    // The limit must equal the hours in the --criterio option below, because it decides which
    // pixels the tool is expected to count.
    Clases c = clasifica(d, 6);
    // The zones below draw at most 51 pixels from con and 60 from sin; junta would run past the
    // list if there were fewer.
    ASSERT_GE(c.con.size(), 60u);
    ASSERT_GE(c.sin.size(), 60u);
    escribe(ruta("mitad.geojson"),
            coleccion({zonadepixeles("sombra", junta(c.con, 0, c.sin, 60)),
                       zonadepixeles("encima", junta(c.con, 51, c.sin, 49)),
                       zonadepixeles("mitad", junta(c.con, 50, c.sin, 50)),
                       zonadepixeles("debajo", junta(c.con, 49, c.sin, 51))}));
    std::string salida, errores;
    ASSERT_EQ(ejecuta(INFORME + " " + q(ruta("despues.olu")) + " --zonas " +
                          q(ruta("mitad.geojson")) + " --criterio horas:6 --tabla-zonas " +
                          q(ruta("mitad.csv")),
                      &salida, &errores),
              0)
        << "a zone that fails is a result, not an error: " << errores;
    auto t = tabla(ruta("mitad.csv"));
    struct Caso {
        const char *zona, *pixeles, *cuota, *resultado;
    };
    // With 100 pixels in a zone one pixel is one percent, so 50 and 49 sit on either side of the
    // limit: exactly half passes. The first zone shows a share of zero, where no pixel has the
    // minimum.
    const Caso casos[] = {{"sombra", "60", "0.0", "NO PASA"},
                          {"encima", "100", "51.0", "PASA"},
                          {"mitad", "100", "50.0", "PASA"},
                          {"debajo", "100", "49.0", "NO PASA"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.zona);
        EXPECT_EQ(t[k.zona]["pixeles"], k.pixeles);
        EXPECT_EQ(t[k.zona]["cuota_pct"], k.cuota);
        EXPECT_EQ(t[k.zona]["minimo_h"], "6");
        EXPECT_EQ(t[k.zona]["criterio"], "horas:6");
        EXPECT_EQ(t[k.zona]["resultado"], k.resultado);
        // Each pixel's square is 0.04 m² of the 0.25 of its cell.
        EXPECT_NEAR(std::atof(t[k.zona]["area_m2"].c_str()), 0.04 * std::atoi(k.pixeles), 0.051);
        EXPECT_NE(salida.find(k.zona), std::string::npos) << salida;
    }
    EXPECT_NE(salida.find("NO PASA"), std::string::npos) << "the table is printed too";
}

// ---------------------------------------------------------------- before and after

TEST_F(ZonasInforme, NewBlockTakesThePredictedSunAndTheRuleDecides)
{
    // The analytic shadows of the boxes at the scene maker's frame times.
    std::string sol;
    // Sunrise and sunset are taken from the scene maker and handed to the analytic script, so both
    // work over the same stretch of the day and a difference can come only from the shadows.
    ASSERT_EQ(ejecuta(ESCENA + " --sol 2025-03-21 --latitud 40.42 --longitud -3.70", &sol), 0);
    int orto = 0, ocaso = 0;
    ASSERT_EQ(std::sscanf(sol.c_str(), "orto %d ocaso %d", &orto, &ocaso), 2) << sol;
    const std::string analitica = PYTHON + " " + q(FUENTES + "/tests/sombra_cajas.py") + " ";
    const std::string dia = " 40.42 -3.70 1 2025-03-21 " + std::to_string(orto) + " " +
                            std::to_string(ocaso) + " 439800 4474150 0.5 ";
    // pa is the prediction with the two old blocks and pd the one with the new block added. Their
    // difference is the loss to expect, worked out without the tool under test.
    ASSERT_EQ(ejecuta(analitica + q(ruta("pa.tif")) + dia + OESTE_CAJA + " " + ESTE_CAJA), 0);
    ASSERT_EQ(ejecuta(analitica + q(ruta("pd.tif")) + dia + OESTE_CAJA + " " + ESTE_CAJA + " " +
                      NUEVA_CAJA),
              0);
    Raster pa = leeraster(ruta("pa.tif")), pd = leeraster(ruta("pd.tif"));
    Raster a = leeraster(ruta("a.tif")), d = leeraster(ruta("d.tif"));
    ASSERT_EQ(pa.v.size(), 480000u);
    ASSERT_EQ(pd.v.size(), 480000u);

    // The courtyard east of the blocks, north of the new one: its predicted loss.
    const double patio[4] = {440015, 4473992, 440060, 4474040};
    escribe(ruta("patio.geojson"),
            coleccion({"{\"type\":\"Feature\",\"properties\":{\"name\":\"patio\"},\"geometry\":{"
                       "\"type\":\"Polygon\",\"coordinates\":[[[440015,4473992],[440060,4473992],"
                       "[440060,4474040],[440015,4474040],[440015,4473992]]]}}"}));
    std::string errores;
    ASSERT_EQ(ejecuta(INFORME + " " + q(ruta("despues.olu")) + " --antes " + q(ruta("antes.olu")) +
                          " --zonas " + q(ruta("patio.geojson")) + " --criterio horas:8" +
                          " --tabla-zonas " + q(ruta("patio.csv")) + " --diferencia " +
                          q(ruta("dif.tif")),
                      nullptr, &errores),
              0)
        << errores;
    std::string info;
    ASSERT_EQ(ejecuta("gdalinfo " + q(ruta("dif.tif")), &info), 0);
    EXPECT_NE(info.find("Description = horas de sol al día, después menos antes"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("NoData Value=-9999"), std::string::npos) << info;
    Raster dif = leeraster(ruta("dif.tif"));
    ASSERT_EQ(dif.v.size(), 480000u);
    int32_t n = 0, antes8 = 0, despues8 = 0;
    double perdida = 0, prevista = 0;
    for (int fila = 0; fila < 600; fila++)
        for (int x = 0; x < 800; x++) {
            const double px = OESTE + (x + 0.5) * CELDA, py = NORTE - (fila + 0.5) * CELDA;
            // The rectangle's sides lie on cell borders, so no pixel centre falls exactly on a
            // side and it makes no difference whether the comparison includes equality.
            if (px < patio[0] || px > patio[2] || py < patio[1] || py > patio[3]) continue;
            const size_t i = size_t(fila) * 800 + size_t(x);
            n++;
            // The file holds after minus before, so lost sun is negative there; the sign is turned
            // to compare it with the prediction, which is before minus after.
            perdida += -dif.v[i];
            prevista += pa.v[i] - pd.v[i];
            antes8 += pa.v[i] >= 8;
            despues8 += pd.v[i] >= 8;
        }
    ASSERT_EQ(n, 90 * 96);
    // Makes sure the case means something: if the new shadow missed the courtyard, both losses
    // would be near zero and the next line would agree trivially.
    EXPECT_GT(prevista / n, 0.5) << "the new block's shadow reaches the courtyard";
    EXPECT_NEAR(perdida / n, prevista / n, 0.05);
    auto t = tabla(ruta("patio.csv"));
    EXPECT_EQ(t["patio"]["pixeles"], std::to_string(n));
    EXPECT_EQ(t["patio"]["area_m2"], "2160.0");
    EXPECT_NEAR(std::atof(t["patio"]["cuota_antes_pct"].c_str()), 100.0 * antes8 / n, 1.5);
    EXPECT_NEAR(std::atof(t["patio"]["cuota_pct"].c_str()), 100.0 * despues8 / n, 1.5);
    // The ratio is the later share over the earlier one. Both have the same pixel count below the
    // line, so it reduces to the quotient of the two counts.
    EXPECT_NEAR(std::atof(t["patio"]["razon"].c_str()), double(despues8) / antes8, 0.02);

    // The 0.8 rule on shares below half: pixels with 2 h before and after, before only, neither.
    std::vector<std::pair<int, int>> ambos, soloantes, ninguno;
    for (int fila = 0; fila < 600; fila++)
        for (int x = 0; x < 800; x++) {
            const size_t i = size_t(fila) * 800 + size_t(x);
            // Uses the tool's own grids, not the analytic ones, so that each pixel's class is
            // exactly what the tool will find. The limit of 2 hours is the minimum that the bre
            // criterion reports.
            const bool antes = a.v[i] >= 2, despues = d.v[i] >= 2;
            if (antes && despues) ambos.push_back({x, fila});
            if (antes && !despues) soloantes.push_back({x, fila});
            if (!antes && !despues) ninguno.push_back({x, fila});
        }
    ASSERT_GE(soloantes.size(), 12u);
    // The largest need is 100 - 40 - 8 = 52 pixels with less than 2 hours in both scenes, and also
    // 100 - 36 - 12 = 52. The 12 above is the largest nb.
    ASSERT_GE(ninguno.size(), 52u);
    // Builds a zone of 100 pixels in which na percent have the minimum afterwards and na + nb
    // percent had it before. The rest is filled from ninguno, so na + nb must not exceed 100.
    auto zona = [&](size_t na, size_t nb) {
        std::vector<std::pair<int, int>> v(ambos.begin(), ambos.begin() + long(na));
        v.insert(v.end(), soloantes.begin(), soloantes.begin() + long(nb));
        v.insert(v.end(), ninguno.begin(), ninguno.begin() + long(100 - na - nb));
        return v;
    };
    escribe(ruta("regla.geojson"),
            coleccion({zonadepixeles("basta", zona(40, 8)), zonadepixeles("falta", zona(36, 12)),
                       zonadepixeles("justo", zona(40, 10)), zonadepixeles("sobra", zona(60, 0))}));
    ASSERT_EQ(ejecuta(INFORME + " " + q(ruta("despues.olu")) + " --antes " + q(ruta("antes.olu")) +
                          " --zonas " + q(ruta("regla.geojson")) + " --criterio bre" +
                          " --tabla-zonas " + q(ruta("regla.csv")),
                      nullptr, &errores),
              0)
        << errores;
    auto r = tabla(ruta("regla.csv"));
    struct Caso {
        const char *zona, *cuota, *antes, *razon, *resultado;
    };
    // The first three zones end below half, so only the ratio can save them: 40/48 is 0.833 and
    // passes, 36/48 is 0.750 and fails, and 40/50 is exactly 0.8 and still passes. The last has 60
    // percent and no loss.
    const Caso casos[] = {{"basta", "40.0", "48.0", "0.833", "PASA"},
                          {"falta", "36.0", "48.0", "0.750", "NO PASA"},
                          {"justo", "40.0", "50.0", "0.800", "PASA"},
                          {"sobra", "60.0", "60.0", "1.000", "PASA"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.zona);
        EXPECT_EQ(r[k.zona]["minimo_h"], "2");
        EXPECT_EQ(r[k.zona]["cuota_pct"], k.cuota);
        EXPECT_EQ(r[k.zona]["cuota_antes_pct"], k.antes);
        EXPECT_EQ(r[k.zona]["razon"], k.razon);
        EXPECT_EQ(r[k.zona]["criterio"], "bre");
        EXPECT_EQ(r[k.zona]["resultado"], k.resultado);
    }
    EXPECT_EQ(leecsv(ruta("regla.csv"))[0],
              (std::vector<std::string>{"zona", "area_m2", "pixeles", "horas_sol_media", "minimo_h",
                                        "cuota_pct", "cuota_antes_pct", "razon", "criterio",
                                        "resultado"}));
}

// Zones in another CRS are reprojected to the scene's: the courtyard given in longitude and
// latitude (GeoJSON's own WGS 84, no crs member) covers the same pixels.
TEST_F(ZonasInforme, ZonesInAnotherCrsAreReprojected)
{
    escribe(ruta("utm.geojson"), coleccion({rectangulo("patio", 430, 220, 520, 316)}));
    // The RFC7946 option makes ogr2ogr write longitude and latitude without a crs member; the
    // check that follows confirms the absence, because otherwise the default CRS would not be
    // exercised.
    ASSERT_EQ(ejecuta("ogr2ogr -f GeoJSON -lco RFC7946=YES -t_srs EPSG:4326 " +
                      q(ruta("grados.geojson")) + " " + q(ruta("utm.geojson"))),
              0);
    EXPECT_EQ(lee(ruta("grados.geojson")).find("\"crs\""), std::string::npos);
    for (const char* zonas : {"utm", "grados"}) {
        SCOPED_TRACE(zonas);
        std::string errores;
        ASSERT_EQ(ejecuta(INFORME + " " + q(ruta("despues.olu")) + " --zonas " +
                              q(ruta(std::string(zonas) + ".geojson")) + " --tabla-zonas " +
                              q(ruta(std::string(zonas) + ".csv")),
                          nullptr, &errores),
                  0)
            << errores;
        auto t = tabla(ruta(std::string(zonas) + ".csv"));
        // The count stays exact although the corners are rounded: the sides are 0.25 m from the
        // nearest pixel centres, so a shift of about a centimetre moves no centre across.
        EXPECT_EQ(t["patio"]["pixeles"], std::to_string(90 * 96));
        // RFC 7946 keeps seven decimals of a degree: about a centimetre.
        EXPECT_NEAR(std::atof(t["patio"]["area_m2"].c_str()), 2160, 1);
        EXPECT_EQ(t["patio"]["minimo_h"], "") << "no minimum asked, no share";
        EXPECT_EQ(t["patio"]["cuota_pct"], "");
    }
}

// A world file without a .prj, as the scene maker leaves a site whose input names no CRS: the
// pixels lie on the map, no .prj is written, the zones are taken in the scene's coordinates.
TEST_F(ZonasInforme, WorldFileAlonePlacesThePixelsWithoutACrs)
{
    // Only the scene and its world file are copied into a directory of their own, because the .prj
    // lies beside the original and would be found there.
    ASSERT_EQ(ejecuta("mkdir -p " + q(ruta("solo")) + " && cp " + q(ruta("despues.olu")) + " " +
                      q(ruta("despues.wld")) + " " + q(ruta("solo"))),
              0);
    escribe(ruta("solo/patio.geojson"),
            coleccion({rectangulo("patio", 430, 220, 520, 316)}, nullptr));
    std::string salida, errores;
    ASSERT_EQ(ejecuta(INFORME + " " + q(ruta("solo/despues.olu")) + " --horas-sol " +
                          q(ruta("solo/h.asc")) + " --vista " + q(ruta("solo/v.png")) +
                          " --zonas " + q(ruta("solo/patio.geojson")) + " --tabla-zonas " +
                          q(ruta("solo/t.csv")),
                      &salida, &errores),
              0)
        << errores;
    EXPECT_EQ(errores, "");
    EXPECT_EQ(lee(ruta("solo/h.asc")).substr(0, 64),
              std::string("ncols        800\nnrows        600\nxllcorner    439800\n"
                          "yllcorner    4473850\n")
                  .substr(0, 64));
    // The world file must still be written for the picture, since the position is known; only the
    // CRS is missing, so neither output gets a .prj.
    EXPECT_TRUE(existe(ruta("solo/v.pgw")));
    EXPECT_FALSE(existe(ruta("solo/h.prj")));
    EXPECT_FALSE(existe(ruta("solo/v.prj")));
    auto t = tabla(ruta("solo/t.csv"));
    EXPECT_EQ(t["patio"]["pixeles"], std::to_string(90 * 96));
    EXPECT_EQ(t["patio"]["area_m2"], "2160.0") << "coordinates without a CRS are metres";
    EXPECT_EQ(salida.find(" \n"), std::string::npos) << "no line of the table ends in spaces";
}

// ---------------------------------------------------------------- the zones handed over

TEST_F(ZonasInforme, GeoJsonAndCsvReadBackByOgrinfoAndCalc)
{
    // The name contains a comma and a letter outside ASCII, so it comes back whole only if the CSV
    // quotes it and both files keep their UTF-8.
    escribe(ruta("entrega.geojson"),
            coleccion({"{\"type\":\"Feature\",\"properties\":{\"name\":\"patio, año 2026\"},"
                       "\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[440015,4473992],"
                       "[440060,4473992],[440060,4474040],[440015,4474040],[440015,4473992]]]}}"}));
    std::string errores;
    ASSERT_EQ(ejecuta(INFORME + " " + q(ruta("despues.olu")) + " --antes " + q(ruta("antes.olu")) +
                          " --zonas " + q(ruta("entrega.geojson")) + " --criterio bre" +
                          " --tabla-zonas " + q(ruta("entrega.csv")) + " --zonas-salida " +
                          q(ruta("entrega_salida.geojson")),
                      nullptr, &errores),
              0)
        << errores;
    auto t = tabla(ruta("entrega.csv"));
    ASSERT_TRUE(t.count("patio, año 2026"));
    auto& f = t["patio, año 2026"];
    std::string info;
    ASSERT_EQ(ejecuta("ogrinfo -al " + q(ruta("entrega_salida.geojson")), &info), 0);
    // ogrinfo prints each field with its type, so these texts also check that counts and areas are
    // written as numbers and not as strings.
    for (const char* campo :
         {"zona (String) = patio, año 2026", "pixeles (Integer) = 8640", "area_m2 (Real) = 2160",
          "criterio (String) = bre", "resultado (String) = PASA", "POLYGON ((440015 4473992"})
        EXPECT_NE(info.find(campo), std::string::npos) << campo << "\n" << info;
    const size_t cuota = info.find("cuota_pct (Real) = ");
    ASSERT_NE(cuota, std::string::npos) << info;
    // Compares the numbers and not the text, because ogrinfo prints its own number of decimals.
    // GeoJSON and CSV must carry the same rounded share.
    EXPECT_DOUBLE_EQ(std::atof(info.c_str() + cuota + std::strlen("cuota_pct (Real) = ")),
                     std::atof(f["cuota_pct"].c_str()));
    EXPECT_NE(info.find("ID[\"EPSG\",25830]"), std::string::npos) << info;
    // LibreOffice Calc reads the table as the file's own kind: UTF-8, commas, decimal points.
    const std::string fila = "[\"patio, año 2026\", 2160.0, 8640.0, " + f["horas_sol_media"] +
                             ", 2.0, " + f["cuota_pct"] + ", " + f["cuota_antes_pct"] + ", " +
                             f["razon"] + ", \"bre\", \"PASA\"]";
    std::string calc;
    EXPECT_EQ(ejecuta(PYTHON + " " + q(FUENTES + "/tests/informe_calc.py") +
                          " --filtro=CSV:44,34,76,1,,1033 " + q(DIR) + " " +
                          q(ruta("entrega.csv")) + " 1 '" + fila + "'",
                      &calc),
              0)
        << calc;
}

// ---------------------------------------------------------------- an exact day

// An exact-day GeoTIFF of the site: band 1 sunlit minutes, band 2 the longest run, by columns
// of 200 pixels; the top 100 rows background.
static void escribeminutos(const std::string& archivo, const char* fecha)
{
    // The columns hold (minutes, longest run) of (0, 0), (120, 60), (90, 90) and (150, 30), so a
    // zone laid across a border between two of them gets half of each. Background is -1 in both
    // bands and declared as no data. The date goes into the FECHA item, and setting d to None at
    // the end closes the file.
    const std::string programa =
        "import sys\n"
        "import numpy as np\n"
        "from osgeo import gdal\n"
        "m = np.zeros((600, 800), np.float32); r = np.zeros((600, 800), np.float32)\n"
        "for k, (a, b) in enumerate([(0, 0), (120, 60), (90, 90), (150, 30)]):\n"
        "    m[:, 200 * k:200 * (k + 1)] = a; r[:, 200 * k:200 * (k + 1)] = b\n"
        "m[:100, :] = -1; r[:100, :] = -1\n"
        "d = gdal.GetDriverByName('GTiff').Create(sys.argv[1], 800, 600, 2, gdal.GDT_Float32)\n"
        "d.SetGeoTransform((439800, 0.5, 0, 4474150, 0, -0.5)); d.SetProjection('EPSG:25830')\n"
        "d.SetMetadataItem('FECHA', sys.argv[2])\n"
        "for i, a in ((1, m), (2, r)):\n"
        "    d.GetRasterBand(i).WriteArray(a); d.GetRasterBand(i).SetNoDataValue(-1)\n"
        "d = None\n";
    escribe(ruta("minutos.py"), programa);
    ASSERT_EQ(ejecuta(PYTHON + " " + q(ruta("minutos.py")) + " " + q(archivo) + " " + fecha), 0);
}

TEST_F(ZonasInforme, ExactDayMinutesGiveSharesCriteriaAndTheLongestRun)
{
    escribeminutos(ruta("dia.tif"), "2025-03-21");
    // Each zone is 100 pixels wide and centred on a border between two columns. The upper half of
    // z1 lies in the background rows 50 to 99, which leaves 50 rows of 100 pixels, 5000 in all.
    escribe(ruta("dia.geojson"),
            coleccion({rectangulo("z1", 150, 50, 250, 150), rectangulo("z2", 350, 200, 450, 300),
                       rectangulo("z3", 550, 200, 650, 300)}));
    std::string errores;
    ASSERT_EQ(ejecuta(INFORME + " --minutos " + q(ruta("dia.tif")) + " --zonas " +
                          q(ruta("dia.geojson")) + " --criterio bre --tabla-zonas " +
                          q(ruta("bre.csv")),
                      nullptr, &errores),
              0)
        << errores;
    auto b = tabla(ruta("bre.csv"));
    EXPECT_EQ(b["z1"]["pixeles"], "5000") << "the background rows are not counted";
    // Half of the counted pixels have 0 minutes and half 120, so the mean is 60 minutes.
    EXPECT_EQ(b["z1"]["horas_sol_media"], "1.00");
    EXPECT_EQ(b["z1"]["cuota_pct"], "50.0");
    EXPECT_EQ(b["z1"]["resultado"], "PASA");
    EXPECT_EQ(b["z2"]["cuota_pct"], "50.0") << "90 minutes are not 2 hours";
    EXPECT_EQ(b["z3"]["cuota_pct"], "50.0");
    ASSERT_EQ(ejecuta(INFORME + " --minutos " + q(ruta("dia.tif")) + " --zonas " +
                          q(ruta("dia.geojson")) + " --criterio horas:1.5 --continuo 1" +
                          " --tabla-zonas " + q(ruta("continuo.csv")),
                      nullptr, &errores),
              0)
        << errores;
    auto c = tabla(ruta("continuo.csv"));
    struct Caso {
        const char *zona, *cuota, *continuo, *resultado;
    };
    // The minimum is now 90 minutes and the run 60, both inclusive. In z2 the runs are 60 and 90,
    // so all pixels count; in z3 the minutes 90 and 150 both suffice, but of the runs 90 and 30
    // only the first does.
    const Caso casos[] = {{"z1", "50.0", "50.0", "PASA"},
                          {"z2", "100.0", "100.0", "PASA"},
                          {"z3", "100.0", "50.0", "PASA"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.zona);
        EXPECT_EQ(c[k.zona]["minimo_h"], "1.5");
        EXPECT_EQ(c[k.zona]["cuota_pct"], k.cuota);
        EXPECT_EQ(c[k.zona]["continuo_h"], "1");
        EXPECT_EQ(c[k.zona]["cuota_continuo_pct"], k.continuo);
        EXPECT_EQ(c[k.zona]["resultado"], k.resultado);
    }
    // Before and after from two exact days, and the rule's day checked on the file's date.
    escribeminutos(ruta("junio.tif"), "2025-06-21");
    // The minutes are identical to those of the March file and only the date differs, so the
    // refusal must come from the date: bre applies to 21 March.
    EXPECT_EQ(ejecuta(INFORME + " --minutos " + q(ruta("junio.tif")) + " --zonas " +
                          q(ruta("dia.geojson")) + " --criterio bre",
                      nullptr, &errores),
              2);
    EXPECT_NE(errores.find("es del 21/6, no del 21 de marzo"), std::string::npos) << errores;
    // A plain minimum is not bound to a day, so files of different dates may be compared. Both
    // hold the same minutes, which makes the ratio exactly 1.
    ASSERT_EQ(ejecuta(INFORME + " --minutos " + q(ruta("dia.tif")) + " --antes " +
                          q(ruta("junio.tif")) + " --zonas " + q(ruta("dia.geojson")) +
                          " --minimo-sol 2 --tabla-zonas " + q(ruta("dias.csv")),
                      nullptr, &errores),
              0)
        << errores;
    EXPECT_EQ(tabla(ruta("dias.csv"))["z1"]["razon"], "1.000");
    // One band only: no runs to count.
    ASSERT_EQ(ejecuta("gdal_translate -q -b 1 " + q(ruta("dia.tif")) + " " + q(ruta("banda.tif"))),
              0);
    EXPECT_EQ(ejecuta(INFORME + " --minutos " + q(ruta("banda.tif")) + " --zonas " +
                          q(ruta("dia.geojson")) + " --minimo-sol 1 --continuo 1",
                      nullptr, &errores),
              2);
    EXPECT_NE(errores.find("no tiene la banda 2"), std::string::npos) << errores;
}

// ---------------------------------------------------------------- refusals

TEST_F(ZonasInforme, BadZonesWindowsAndFilesAreRefusedAndLeaveNothing)
{
    escribe(ruta("linea.geojson"),
            coleccion({"{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":"
                       "\"LineString\",\"coordinates\":[[440000,4474000],[440010,4474010]]}}"}));
    // Columns 900 to 949 lie to the east of the 800 that the model has, so the zone touches no
    // pixel.
    escribe(ruta("lejos.geojson"), coleccion({rectangulo("lejos", 900, 10, 950, 60)}));
    escribe(ruta("marte.geojson"), coleccion({rectangulo("m", 10, 10, 20, 20)}, "IAU_2015:49900"));
    escribe(ruta("bien.geojson"), coleccion({rectangulo("bien", 10, 10, 20, 20)}));
    // The scene is the same, byte for byte, and only its world file is moved 10 m to the east. The
    // refusal therefore has to come from comparing positions and not just sizes.
    escribe(ruta("corrido.olu"), lee(ruta("antes.olu")));
    georreferencia(ruta("corrido"), OESTE + 10);
    escribe(ruta("roto.olu"), lee(ruta("antes.olu")));
    // Five numbers where six are needed; the y of the first pixel is missing. The .prj is copied
    // whole so that the world file is the only thing wrong.
    escribe(ruta("roto.wld"), "0.5\n0\n0\n-0.5\n439800.25\n");
    escribe(ruta("roto.prj"), lee(ruta("antes.prj")));
    const std::string despues = q(ruta("despues.olu")) + " ";
    struct Caso {
        std::string opciones;
        int codigo;
        const char* nombrado;
    };
    // The expected code separates two kinds of failure: 1 when a file cannot be read or written, 2
    // when the content or the combination of options is refused.
    const Caso casos[] = {
        {despues + "--zonas " + q(ruta("linea.geojson")), 2, "no es un polígono: es Line String"},
        {despues + "--zonas " + q(ruta("lejos.geojson")), 2, "fuera de la ventana del modelo"},
        {despues + "--zonas " + q(ruta("marte.geojson")), 2, "no se puede pasar al de la escena"},
        {despues + "--zonas " + q(ruta("falta.geojson")), 1, "no se pudo leer"},
        {despues + "--zonas " + q(ruta("antes.olu")), 2, "no es un archivo vectorial"},
        {despues + "--zonas " + q(ruta("bien.geojson")) + " --propiedad-zona nombre", 2,
         "no tienen la propiedad nombre"},
        {despues + "--antes " + q(ruta("corrido.olu")), 2, "no son la misma ventana"},
        {despues + "--antes " + q(ruta("dos.olu")), 2, "no son la misma ventana"},
        {despues + "--antes " + q(ruta("falta.olu")), 1, "No se pudo abrir"},
        {q(ruta("roto.olu")) + " --horas-sol " + q(ruta("x.tif")), 2, "seis cifras"},
        {q(ruta("sin21.olu")) + " --zonas " + q(ruta("bien.geojson")) + " --criterio bre", 2,
         "no tiene cuadros del 21 de marzo"},
        {despues + "--zonas " + q(ruta("bien.geojson")) + " --criterio bre --dias 21", 2,
         "fija el 21 de marzo"},
        {despues + "--diferencia " + q(ruta("x.tif")), 2, "--diferencia pide --antes"},
        {despues + "--continuo 2", 2, "--continuo pide --minutos"},
        {despues + "--criterio horas:25", 2, "--criterio no válido"},
        {despues + "--zonas " + q(ruta("bien.geojson")) + " --tabla-zonas " +
             q(ruta("no/hay/t.csv")),
         1, "no se pudo escribir"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.opciones);
        std::string salida, errores;
        // These are added to each case that has zones, so the tool is asked for several files in a
        // run that must fail. Even a table that cannot be written, the last case, must leave none
        // of the others behind.
        const std::string salidas = " --horas-sol " + q(ruta("x.tif")) + " --vista " +
                                    q(ruta("x.png")) + " --zonas-salida " + q(ruta("x.geojson"));
        const bool conzonas = c.opciones.find("--zonas ") != std::string::npos;
        EXPECT_EQ(
            ejecuta(INFORME + " " + c.opciones + (conzonas ? salidas : ""), &salida, &errores),
            c.codigo);
        EXPECT_NE(errores.find(c.nombrado), std::string::npos) << errores;
        EXPECT_EQ(salida, "");
        // With -c grep exits with 1 when nothing matches, so 1 is the success here. The pattern
        // finds x. anywhere in a name, and so also temporary files that contain the final name.
        // The captured output files are called salida and errores and do not match.
        EXPECT_EQ(ejecuta("ls -A " + q(DIR) + " | grep -c 'x\\.'"), 1)
            << "nothing written, no temporary left";
    }
}

// ---------------------------------------------------------------- through the scene maker

// The scene maker's own world file, .prj and exact day, none of them written here: from the
// footprints to a georeferenced GeoTIFF of hours and to zone figures of the exact day, the
// latter against a plain count over the scene maker's GeoTIFF.
TEST_F(ZonasInforme, EndToEndThroughTheSceneMakersOwnFiles)
{
    // A separate directory keeps the scene maker's georeference files apart from those the suite
    // writes itself.
    ASSERT_EQ(ejecuta("mkdir -p " + q(ruta("propia"))), 0);
    const std::string olu = ruta("propia/sitio.olu"), dia = ruta("propia/dia.tif");
    // One run produces the scene, its georeference and the exact day's minutes, so all of them
    // share a window and can be combined below.
    ASSERT_EQ(ejecuta(ESCENA + " --edificios " + q(ruta("despues.geojson")) + " " + SITIO +
                      " --fecha 2025-03-21 --minutos " + q(dia) + " " + q(olu)),
              0);
    ASSERT_TRUE(existe(ruta("propia/sitio.wld")));
    ASSERT_TRUE(existe(ruta("propia/sitio.prj")));
    escribe(ruta("propia/patio.geojson"), coleccion({rectangulo("patio", 430, 220, 520, 316)}));
    std::string errores;
    ASSERT_EQ(ejecuta(INFORME + " " + q(olu) + " --horas-sol " + q(ruta("propia/s.tif")) +
                          " --zonas " + q(ruta("propia/patio.geojson")) + " --criterio horas:6" +
                          " --tabla-zonas " + q(ruta("propia/horas.csv")),
                      nullptr, &errores),
              0)
        << errores;
    EXPECT_EQ(errores, "");
    std::string info;
    ASSERT_EQ(ejecuta("gdalinfo " + q(ruta("propia/s.tif")), &info), 0);
    EXPECT_NE(info.find("ID[\"EPSG\",25830]"), std::string::npos) << info;
    EXPECT_NE(info.find("Upper Left  (  439800.000, 4474150.000)"), std::string::npos) << info;
    auto h = tabla(ruta("propia/horas.csv"));
    EXPECT_EQ(h["patio"]["pixeles"], std::to_string(90 * 96));
    EXPECT_EQ(h["patio"]["area_m2"], "2160.0");

    // The exact day, with the scene on the same window and without it.
    for (const std::string& escena : {q(olu) + " ", std::string()}) {
        SCOPED_TRACE(escena);
        ASSERT_EQ(ejecuta(INFORME + " " + escena + "--minutos " + q(dia) + " --zonas " +
                              q(ruta("propia/patio.geojson")) + " --criterio bre --continuo 2" +
                              " --tabla-zonas " + q(ruta("propia/dia.csv")),
                          nullptr, &errores),
                  0)
            << errores;
        // The scene maker's file carries no date that the tool can find. The rule is then applied
        // as if it were the right day, but only with this notice, unlike a file with a wrong date,
        // which is refused.
        EXPECT_NE(errores.find("no dice su fecha: se toma como del 21 de marzo"), std::string::npos)
            << errores;
        Raster minutos = leeraster(dia, 1), racha = leeraster(dia, 2);
        ASSERT_EQ(minutos.v.size(), 480000u);
        ASSERT_EQ(racha.v.size(), 480000u);
        int32_t n = 0, dos = 0, seguidas = 0;
        double suma = 0;
        // The same rows and columns as in the rectangulo call above, with the upper bounds
        // excluded, so the count runs over the zone's own pixels.
        for (int fila = 220; fila < 316; fila++)
            for (int x = 430; x < 520; x++) {
                const size_t i = size_t(fila) * 800 + size_t(x);
                n++;
                suma += minutos.v[i];
                // Band 1 is in minutes, so the two hours of the criterion are 120; the longest run
                // in band 2 is held to the same figure because of --continuo 2.
                dos += minutos.v[i] >= 120;
                seguidas += racha.v[i] >= 120;
            }
        auto d = tabla(ruta("propia/dia.csv"));
        EXPECT_EQ(d["patio"]["pixeles"], std::to_string(n));
        EXPECT_EQ(d["patio"]["minimo_h"], "2");
        EXPECT_EQ(d["patio"]["cuota_pct"], unadecimal(100.0 * dos / n));
        EXPECT_EQ(d["patio"]["continuo_h"], "2");
        EXPECT_EQ(d["patio"]["cuota_continuo_pct"], unadecimal(100.0 * seguidas / n));
        // Dividing by 60 turns minutes into hours. The table rounds to hundredths, which allows a
        // difference of 0.005, and the small extra absorbs floating-point error.
        EXPECT_NEAR(std::atof(d["patio"]["horas_sol_media"].c_str()), suma / n / 60, 0.0051);
        // The hours of the frames and the minutes of the exact day tell the same day.
        EXPECT_NEAR(std::atof(d["patio"]["horas_sol_media"].c_str()),
                    std::atof(h["patio"]["horas_sol_media"].c_str()), 0.75);
        // Doubling the count compares with half in whole numbers, so exactly half passes without
        // rounding. Only the share of total minutes enters; the share of unbroken sun is reported
        // beside it and does not change the verdict.
        EXPECT_EQ(d["patio"]["resultado"], 2 * dos >= n ? "PASA" : "NO PASA");
    }
}

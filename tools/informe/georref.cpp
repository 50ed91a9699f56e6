// The scene's world file and .prj read and compared, map coordinates turned into model pixels,
// and the GeoTIFFs, world files and .prj files of the outputs written through GDAL.
#include "tools/informe/georref.h"

#include "reports/rejilla.h"
#include "scene/fichero.h"
#include "tools/informe/informe.h"

#include <cerrno>
#include <cmath>
#include <cpl_vsi.h>
#include <cstdlib>
#include <cstring>
#include <gdal_priv.h>
#include <ogr_spatialref.h>

// Carries a scene's place on the map from the small text files beside it to the outputs.
// leegeorreferencia turns the world file into GDAL's six-number transform and keeps the .prj as
// text; later steps take the transform through transformadade, which supplies a plain pixel grid
// when there is none, and parse the CRS anew through sistemade. The flag tiene decides whether the
// stored transform and text count. GeoTIFFs are built under one shared in-memory name and then
// copied to disk, so only one can be in the making at a time.
Georreferencia georrefescena;
const double SIN_DATO = -9999.0;

enum : int32_t { COEFICIENTES = 6, LARGO_MUNDO = 4096, LARGO_CIFRA = 40 };
static const double TOLERANCIA_RELATIVA = 1e-9;  // two transforms alike within this are one

void callagdal()
{
    // GDAL keeps its error handlers on a stack, so the flag prevents a second push. The quiet
    // handler prints nothing, but the last error stays recorded for mensajegdal.
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    CPLPushErrorHandler(CPLQuietErrorHandler);
}

void iniciagdal()
{
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    // Comes before the registration so that messages from loading drivers are silenced too.
    callagdal();
    GDALAllRegister();
}

// The text belongs to GDAL and is that of the latest error, so use it before calling GDAL again.
const char* mensajegdal() { return CPLGetLastErrorMsg(); }

// The name beside the scene with another extension, as the scene maker writes it: ".olu"
// replaced, any other name kept whole and the extension added.
static bool nombrehermano(const char* escena, const char* extension, char* destino, size_t largo)
{
    static const char* const OLU = ".olu";
    const size_t largonombre = std::strlen(escena), e = std::strlen(OLU);
    const char* barra = std::strrchr(escena, '/');
    // The last condition asks for at least one character between the slash and the extension:
    // "/d/a.olu" becomes "/d/a.wld", but "/d/.olu" is kept whole and becomes "/d/.olu.wld".
    const bool olu = largonombre > e && std::strcmp(escena + largonombre - e, OLU) == 0 &&
                     (!barra || size_t(barra - escena) + 1 < largonombre - e);
    const size_t base = olu ? largonombre - e : largonombre;
    int n = std::snprintf(destino, largo, "%.*s%s", int(base), escena, extension);
    // snprintf returns the length it needed, so n reaching largo means the name was cut and must
    // not be opened.
    return n > 0 && size_t(n) < largo;
}

// The whole of a small text file; 0 read, ENOENT when absent, else the error.
static int leetexto(const char* archivo, char* texto, size_t capacidad)
{
    FILE* f = std::fopen(archivo, "rb");
    if (!f) return errno;
    size_t n = std::fread(texto, 1, capacidad - 1, f);
    // One byte is kept for the terminator. With a capacity of 4096, a file of 4095 bytes passes
    // because the next read meets the end, and one of 4096 is EFBIG.
    bool largo = n == capacidad - 1 && std::fgetc(f) != EOF;
    int e = std::ferror(f) ? EIO : 0;
    std::fclose(f);
    texto[n] = 0;
    return largo ? EFBIG : e;
}

// The six numbers A D B E C F and nothing else.
static bool leemundo(const char* texto, double* c)
{
    const char* p = texto;
    for (int32_t i = 0; i < COEFICIENTES; i++) {
        char* fin;
        c[i] = std::strtod(p, &fin);
        // strtod skips blanks and line breaks before a number, so fin == p means that none was
        // found; the finite test also refuses "nan", "inf" and overflows such as 1e999.
        if (fin == p || !std::isfinite(c[i])) return false;
        p = fin;
    }
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') p++;
    return *p == 0;
}

// World file to GDAL: C, F name the top-left pixel's centre; GDAL's origin is its corner.
static void transformadademundo(const double* c, double* t)
{
    // The file's order is A D B E, so D is c[1] and B is c[2]. With A = 2, E = -2, no rotation and
    // a centre at 1001, 4999, the corner comes out at 1000, 5000.
    const double a = c[0], d = c[1], b = c[2], e = c[3];
    t[0] = c[4] - a / 2 - b / 2;
    t[1] = a;
    t[2] = b;
    t[3] = c[5] - d / 2 - e / 2;
    t[4] = d;
    t[5] = e;
}

static LecturaGeo rehusageo(FILE* errores, const char* archivo, const char* motivo)
{
    std::fprintf(errores, "%s: %s: %s\n", PROGRAMA, archivo, motivo);
    return GEO_MAL;
}

static LecturaGeo ilegible(FILE* errores, const char* archivo, int e)
{
    std::fprintf(errores, "%s: no se pudo leer %s: %s\n", PROGRAMA, archivo, std::strerror(e));
    return GEO_ILEGIBLE;
}

// A .prj may start with a line break, which GDAL's reader does not skip.
static bool leesistema(const char* texto, OGRSpatialReference* s)
{
    while (*texto == ' ' || *texto == '\t' || *texto == '\r' || *texto == '\n') texto++;
    if (s->SetFromUserInput(texto) != OGRERR_NONE) return false;
    // Keeps x as easting or longitude whatever axis order the CRS's authority defines, to match
    // the x, y of the world file.
    s->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return true;
}

bool sistemade(const Georreferencia& g, OGRSpatialReference* s)
{
    // s may be used only when this returns true; having no place or no CRS text also gives false.
    return g.tiene && g.prj[0] && leesistema(g.prj, s);
}

// Looks only for the text, without parsing it; sistemade tells whether GDAL can read it.
bool tienesistema(const Georreferencia& g) { return g.tiene && g.prj[0]; }

LecturaGeo leegeorreferencia(const char* escena, Georreferencia* g, FILE* errores)
{
    std::memset(g, 0, sizeof *g);
    char mundo[LARGO_RUTA], prj[LARGO_RUTA], texto[LARGO_MUNDO];
    if (!nombrehermano(escena, ".wld", mundo, sizeof mundo) ||
        !nombrehermano(escena, ".prj", prj, sizeof prj))
        return ilegible(errores, escena, ENAMETOOLONG);
    int em = leetexto(mundo, texto, sizeof texto);
    int ep = leetexto(prj, g->prj, sizeof g->prj);
    // Neither file is a valid case: the result is GEO_BIEN with tiene false. A .prj alone is
    // refused below, since a CRS without a transform places no pixel.
    if (em == ENOENT && ep == ENOENT) return GEO_BIEN;
    if (em == ENOENT) return rehusageo(errores, prj, "falta el archivo de mundo .wld a su lado");
    if (em != 0) return ilegible(errores, mundo, em);
    if (ep != 0 && ep != ENOENT) return ilegible(errores, prj, ep);
    if (ep == ENOENT) g->prj[0] = 0;
    double c[COEFICIENTES];
    if (!leemundo(texto, c))
        return rehusageo(errores, mundo, "no son las seis cifras de un archivo de mundo");
    // This is the determinant that mapaapixel later divides by.
    if (c[0] * c[3] - c[1] * c[2] == 0)
        return rehusageo(errores, mundo, "el tamaño de píxel es nulo");
    OGRSpatialReference s;
    // s serves only to test the text here; what is kept is g->prj.
    if (g->prj[0] && !leesistema(g->prj, &s))
        return rehusageo(errores, prj, "GDAL no reconoce este sistema de coordenadas");
    transformadademundo(c, g->transformada);
    // Set last, so a refusal leaves tiene false even if prj already holds text.
    g->tiene = true;
    return GEO_BIEN;
}

static bool parecidos(double a, double b)
{
    // The added 1 gives a floor near zero. Around 500000 the margin is about 0.001, so a
    // difference of 0.0005 passes and one of 0.01 does not.
    return std::fabs(a - b) <= TOLERANCIA_RELATIVA * (std::fabs(a) + std::fabs(b) + 1);
}

bool mismageorreferencia(const Georreferencia& a, const Georreferencia& b)
{
    if (a.tiene != b.tiene) return false;
    // Two scenes without a place count as the same; one with and one without do not.
    if (!a.tiene) return true;
    for (int32_t i = 0; i < COEFICIENTES; i++)
        if (!parecidos(a.transformada[i], b.transformada[i])) return false;
    if (tienesistema(a) != tienesistema(b)) return false;
    if (!tienesistema(a)) return true;
    OGRSpatialReference sa, sb;
    return sistemade(a, &sa) && sistemade(b, &sb) && sa.IsSame(&sb);
}

void transformadade(const Georreferencia& g, double* t)
{
    if (g.tiene) {
        std::memcpy(t, g.transformada, sizeof g.transformada);
        return;
    }
    // One unit per pixel with y growing upwards: the top edge lies at ALTO_MODELO and the bottom
    // edge at 0.
    const double propia[COEFICIENTES] = {0, 1, 0, double(ALTO_MODELO), 0, -1};
    std::memcpy(t, propia, sizeof propia);
}

void mapaapixel(const Georreferencia& g, double x, double y, double* columna, double* fila)
{
    double t[COEFICIENTES];
    transformadade(g, t);
    // Solves the 2 x 2 system for a fractional position, not clipped to the model. On the plain
    // grid of 600 rows, x = 10.5 and y = 599.5 give dx = 10.5, dy = -0.5 and det = -1, hence
    // column 10.5 and row 0.5, the centre of a top-row pixel.
    const double dx = x - t[0], dy = y - t[3], det = t[1] * t[5] - t[2] * t[4];
    *columna = (t[5] * dx - t[2] * dy) / det;
    *fila = (t[1] * dy - t[4] * dx) / det;
}

double metroscuadradosunidad(const Georreferencia& g)
{
    if (!g.tiene) return 0;
    if (!tienesistema(g)) return 1;  // the scene maker takes coordinates without a CRS as metres
    OGRSpatialReference s;
    if (!sistemade(g, &s)) return 0;
    // Degrees have no fixed size in metres, so a geographic CRS gives 0, as does a missing place.
    // A unit of 0.3048 m gives about 0.0929.
    double metros = s.IsGeographic() ? 0 : s.GetLinearUnits();
    return metros * metros;
}

// ---- Writers ----

// GDAL builds each file in memory and the bytes are then written to the name given, so that
// the output path decides alone how the file on disk is made and replaced.
static const char* const MEMORIA_TIFF = "/vsimem/ombralumina_salida.tif";

bool vuelcamemoria(const char* memoria, const char* archivo)
{
    vsi_l_offset largo = 0;
    // FALSE leaves the buffer with GDAL, so it must be written out before VSIUnlink frees it.
    GByte* bytes = VSIGetMemFileBuffer(memoria, &largo, FALSE);
    FILE* f = bytes ? std::fopen(archivo, "wb") : nullptr;
    bool bien = f && std::fwrite(bytes, 1, size_t(largo), f) == size_t(largo);
    // Buffered bytes may only reach the disk on closing, so a failure here also spoils the result.
    if (f && std::fclose(f) != 0) bien = false;
    VSIUnlink(memoria);
    return bien;
}

static GDALDataset* creatiff(int32_t bandas, GDALDataType tipo, const Georreferencia& g)
{
    iniciagdal();
    GDALDriver* tiff = GetGDALDriverManager()->GetDriverByName("GTiff");
    if (!tiff) return nullptr;
    // PREDICTOR=3 is TIFF's floating-point predictor, so any band count other than 3 must come
    // with a floating-point type.
    const char* opciones[] = {"COMPRESS=DEFLATE", bandas == 3 ? "PHOTOMETRIC=RGB" : "PREDICTOR=3",
                              nullptr};
    GDALDataset* d = tiff->Create(MEMORIA_TIFF, ANCHO_MODELO, ALTO_MODELO, bandas, tipo,
                                  const_cast<char**>(opciones));
    if (!d) return nullptr;
    double t[COEFICIENTES];
    transformadade(g, t);
    d->SetGeoTransform(t);
    OGRSpatialReference s;
    if (sistemade(g, &s)) d->SetSpatialRef(&s);
    return d;
}

static bool cierratiff(GDALDataset* d, bool bien, const char* archivo)
{
    GDALClose(d);
    // GDALClose writes what is pending, and errors there show only in the last error type; this
    // relies on the writers calling CPLErrorReset before they start.
    bien = bien && CPLGetLastErrorType() < CE_Failure;
    // vuelcamemoria stands before bien so that it runs, and drops the in-memory file, even after a
    // failure.
    return vuelcamemoria(MEMORIA_TIFF, archivo) && bien;
}

bool escribegeotiff(const char* archivo, const float* valores, const Georreferencia& g,
                    const char* descripcion)
{
    CPLErrorReset();
    GDALDataset* d = creatiff(1, GDT_Float32, g);
    if (!d) return false;
    GDALRasterBand* b = d->GetRasterBand(1);
    b->SetDescription(descripcion);
    bool bien = b->SetNoDataValue(SIN_DATO) == CE_None &&
                b->RasterIO(GF_Write, 0, 0, ANCHO_MODELO, ALTO_MODELO, const_cast<float*>(valores),
                            ANCHO_MODELO, ALTO_MODELO, GDT_Float32, 0, 0) == CE_None;
    return cierratiff(d, bien, archivo);
}

bool escribegeotiffrgb(const char* archivo, const uint32_t* colores, const Georreferencia& g)
{
    CPLErrorReset();
    GDALDataset* d = creatiff(3, GDT_Byte, g);
    if (!d) return false;
    // Static because 480,000 bytes are a lot for the stack; calls must therefore not overlap.
    static uint8_t banda[PIXELES_MODELO];
    bool bien = true;
    for (int32_t k = 0; k < 3 && bien; k++) {
        // Shifts of 16, 8 and 0 take red, green and blue in turn: 0x123456 gives 0x12, 0x34 and
        // 0x56.
        const int32_t desplaza = 16 - 8 * k;
        for (int32_t i = 0; i < PIXELES_MODELO; i++) banda[i] = uint8_t(colores[i] >> desplaza);
        bien =
            d->GetRasterBand(k + 1)->RasterIO(GF_Write, 0, 0, ANCHO_MODELO, ALTO_MODELO, banda,
                                              ANCHO_MODELO, ALTO_MODELO, GDT_Byte, 0, 0) == CE_None;
    }
    return cierratiff(d, bien, archivo);
}

// In ESRI's WKT, the form the readers of world-file rasters and ESRI grids expect.
bool escribeprj(const char* archivo, const Georreferencia& g)
{
    OGRSpatialReference s;
    char* wkt = nullptr;
    const char* const formato[] = {"FORMAT=WKT1_ESRI", nullptr};
    // The text is made before the output is opened, so a place without a usable CRS leaves an
    // existing file as it was.
    if (!sistemade(g, &s) || s.exportToWkt(&wkt, formato) != OGRERR_NONE) {
        CPLFree(wkt);
        return false;
    }
    FILE* f = std::fopen(archivo, "wb");
    size_t n = std::strlen(wkt);
    bool bien = f && std::fwrite(wkt, 1, n, f) == n;
    CPLFree(wkt);
    return f && std::fclose(f) == 0 && bien;
}

bool escribemundo(const char* archivo, const Georreferencia& g)
{
    // Undoes transformadademundo: a corner at 1000, 5000 with pixels of 2 and -2 is written as the
    // centre 1001, 4999, in the order A D B E C F.
    double t[COEFICIENTES];
    transformadade(g, t);
    FILE* f = std::fopen(archivo, "wb");
    if (!f) return false;
    // Back to the centre of the top-left pixel, as world files count.
    const double lineas[COEFICIENTES] = {
        t[1], t[4], t[2], t[5], t[0] + t[1] / 2 + t[2] / 2, t[3] + t[4] / 2 + t[5] / 2};
    for (double v : lineas) {
        char cifra[LARGO_CIFRA];
        cifracorta(cifra, sizeof cifra, v);
        std::fprintf(f, "%s\n", cifra);
    }
    // The stream's error mark persists, so one test covers the six writes.
    bool bien = !std::ferror(f);
    return std::fclose(f) == 0 && bien;
}

bool esquinarejilla(const Georreferencia& g, double* xll, double* yll, double* celda)
{
    double t[COEFICIENTES];
    transformadade(g, t);
    // A lower-left corner and one cell size can only describe a north-up grid of square pixels;
    // otherwise the outputs stay untouched. The plain pixel grid passes, with corner 0, 0 and cell
    // 1.
    if (t[2] != 0 || t[4] != 0 || t[1] <= 0 || !parecidos(t[1], -t[5])) return false;
    *xll = t[0];
    *yll = t[3] + ALTO_MODELO * t[5];
    *celda = t[1];
    return true;
}

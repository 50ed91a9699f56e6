// Rasters of heights through GDAL (GeoTIFF, ESRI ASCII, VRT, anything it reads): opened with
// their coordinate system, transform and NODATA, and sampled at the centres of the model's
// pixels and its margin by the nearest cell (walls stay walls), reprojected by GDAL's warper
// when the model is drawn in another system or on other cells, read straight when not.
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gdal_priv.h>
#include <gdalwarper.h>

#include "tools/escena/sitio.h"

static const double ALTURA_EXTREMA = 100000.0;    // metres: a cell beyond is no height
static const int32_t FILAS_TIRA = 256;            // model rows warped at a time, to bound memory
static const double ERROR_APROXIMADO = 0.125;     // pixels the warper's approximation may miss
static const double HOLGURA_REJILLA = 1e-9;       // share of a cell two grids' edges may differ by
static const int64_t CELDAS_GUARDADAS = 8 << 20;  // most cells of an ASCII grid kept (64 MB)

static GDALDataset* conjuntode(const Relieve* r) { return static_cast<GDALDataset*>(r->conjunto); }

// An ESRI ASCII grid checked, and its cells kept when GDAL would read them as floats or doubles
// and they are not too many to hold: so that they are not read twice.
static bool compruebaascii(GDALDataset* d, Relieve* r)
{
    r->celdas.clear();
    if (d->GetRasterCount() < 1) return compruebarejilla(r->nombre, CELDAS_DOBLES, nullptr);
    GDALDataType t = d->GetRasterBand(1)->GetRasterDataType();
    int64_t n = static_cast<int64_t>(d->GetRasterXSize()) * d->GetRasterYSize();
    if ((t != GDT_Float32 && t != GDT_Float64) || n > CELDAS_GUARDADAS)
        return compruebarejilla(r->nombre, CELDAS_DOBLES, nullptr);
    r->celdas.reserve(static_cast<size_t>(n));
    bool bien =
        compruebarejilla(r->nombre, t == GDT_Float32 ? CELDAS_SIMPLES : CELDAS_DOBLES, &r->celdas);
    if (bien && r->celdas.size() != static_cast<size_t>(n))
        r->celdas.clear();  // another reading of the head than GDAL's: let GDAL read the cells
    return bien;
}

bool abrerelieve(const char* nombre, const char* crs, Relieve* r)
{
    preparagdal();
    r->nombre = nombre;
    r->conjunto = nullptr;
    FILE* f = std::fopen(nombre, "rb");
    if (!f) return rechazaentrada(nombre, "no se puede abrir: %s", std::strerror(errno));
    std::fclose(f);
    CPLErrorReset();
    GDALDataset* d =
        GDALDataset::Open(nombre, GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR);
    if (!d) return rechazaentrada(nombre, "no es un ráster legible: %s", errorgdal());
    r->conjunto = d;
    if (std::strcmp(d->GetDriver()->GetDescription(), "AAIGrid") == 0 && !compruebaascii(d, r)) {
        cierrarelieve(r);
        return false;
    }
    if (d->GetRasterCount() < 1) {
        cierrarelieve(r);
        return rechazaentrada(nombre, "no trae ninguna banda de alturas");
    }
    if (d->GetGeoTransform(r->transformada) != CE_None || r->transformada[1] == 0 ||
        r->transformada[5] == 0) {
        cierrarelieve(r);
        return rechazaentrada(nombre, "no dice dónde está (le falta la transformada a mapa)");
    }
    r->columnas = d->GetRasterXSize();
    r->filas = d->GetRasterYSize();
    r->sistema.Clear();
    if (crs)
        r->sistema.SetFromUserInput(crs);
    else if (d->GetSpatialRef())
        r->sistema = *d->GetSpatialRef();
    r->sistema.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return true;
}

void cierrarelieve(Relieve* r)
{
    if (r->conjunto) GDALClose(conjuntode(r));
    r->conjunto = nullptr;
    std::vector<double>().swap(r->celdas);
}

// Map position of a point given in the raster's pixel and line coordinates.
static void amapa(const Relieve* r, double u, double v, double* x, double* y)
{
    // Whole u and v fall on cell edges, not centres, so u = columnas is the far edge. With t =
    // {500000, 2, 0, 4600000, 0, -2}, u = 10 and v = 5 give x = 500020, y = 4599990.
    const double* t = r->transformada;
    *x = t[0] + u * t[1] + v * t[2];
    *y = t[3] + u * t[4] + v * t[5];
}

// Walks the outline instead of the four corners, because a straight edge may bulge once
// reprojected. If no point can be transformed the box stays inside out, with oeste above este.
void extensionrelieve(const Relieve* r, const OGRSpatialReference* sistema, double* oeste,
                      double* sur, double* este, double* norte)
{
    *oeste = *sur = HUGE_VAL;
    *este = *norte = -HUGE_VAL;
    const int32_t PARTES = 8;  // points along each edge, for a reprojected outline
    for (int32_t i = 0; i <= PARTES; i++) {
        // Edges in order: first row, last row, first column, last column. Corners come up twice,
        // which a minimum or maximum does not notice.
        for (int32_t k = 0; k < 4; k++) {
            double a = static_cast<double>(i) / PARTES;
            double u = k == 0 ? a : (k == 1 ? a : (k == 2 ? 0.0 : 1.0));
            double v = k == 0 ? 0.0 : (k == 1 ? 1.0 : a);
            double x, y;
            amapa(r, u * r->columnas, v * r->filas, &x, &y);
            if (!transformapunto(&r->sistema, sistema, &x, &y)) continue;
            *oeste = std::fmin(*oeste, x);
            *este = std::fmax(*este, x);
            *sur = std::fmin(*sur, y);
            *norte = std::fmax(*norte, y);
        }
    }
}

static int CPL_STDCALL avancegdal(double fraccion, const char*, void* dato)
{
    const double* tramo = static_cast<const double*>(dato);  // share done before, share of this
    muestraavance("alturas", tramo[0] + fraccion * tramo[1]);
    // GDAL takes FALSE as a request to cancel the warp.
    return TRUE;
}

// One strip of model rows [fila0, fila0 + filas) of the region, columns [0, ancho), warped into
// valores (NaN where the raster has no data).
static bool deformatira(Relieve* r, const Marco* m, const OGRSpatialReference* sistema,
                        int32_t fila0, int32_t filas, int32_t ancho, double* tramo,
                        std::vector<double>* valores)
{
    GDALDriver* memoria = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDataset* d = memoria->Create("", ancho, filas, 1, GDT_Float64, nullptr);
    if (!d) return rechazaentrada(r->nombre, "sin memoria para leerlo: %s", errorgdal());
    // The margin in map units. With margen 100, escala 2 and fila0 256, the strip's top edge lies
    // at norte + 200 - 512, that is 312 units south of norte.
    double borde = m->margen * m->escala;
    double t[6] = {m->oeste - borde, m->escala, 0, m->norte + borde - fila0 * m->escala, 0,
                   -m->escala};
    d->SetGeoTransform(t);
    GDALRasterBand* banda = d->GetRasterBand(1);
    banda->SetNoDataValue(NAN);
    // Cells the warp never reaches must read as NaN, as copiatira tells gaps from heights by it.
    banda->Fill(NAN);
    GDALWarpOptions* o = GDALCreateWarpOptions();
    o->hSrcDS = conjuntode(r);
    o->hDstDS = d;
    o->nBandCount = 1;
    // These arrays need GDAL's allocator, because GDALDestroyWarpOptions frees them.
    o->panSrcBands = static_cast<int*>(CPLMalloc(sizeof(int)));
    o->panDstBands = static_cast<int*>(CPLMalloc(sizeof(int)));
    o->panSrcBands[0] = o->panDstBands[0] = 1;
    o->eResampleAlg = GRA_NearestNeighbour;
    o->eWorkingDataType = GDT_Float64;
    int hay = 0;
    double nodata = conjuntode(r)->GetRasterBand(1)->GetNoDataValue(&hay);
    // Without a declared NODATA value no source cell is masked by value.
    if (hay) {
        o->padfSrcNoDataReal = static_cast<double*>(CPLMalloc(sizeof(double)));
        o->padfSrcNoDataReal[0] = nodata;
    }
    o->padfDstNoDataReal = static_cast<double*>(CPLMalloc(sizeof(double)));
    o->padfDstNoDataReal[0] = NAN;
    o->papszWarpOptions = CSLSetNameValue(o->papszWarpOptions, "INIT_DEST", "NO_DATA");
    o->pfnProgress = avancegdal;
    o->pProgressArg = tramo;
    char** ajustes = nullptr;
    char* wkt = nullptr;
    // Reprojection needs both systems. If either is unknown, the two transforms alone relate the
    // rasters, as if they shared map coordinates.
    if (!r->sistema.IsEmpty() && !sistema->IsEmpty()) {
        r->sistema.exportToWkt(&wkt);
        ajustes = CSLSetNameValue(ajustes, "SRC_SRS", wkt);
        CPLFree(wkt);
        sistema->exportToWkt(&wkt);
        ajustes = CSLSetNameValue(ajustes, "DST_SRS", wkt);
        CPLFree(wkt);
    }
    void* exacta = GDALCreateGenImgProjTransformer2(o->hSrcDS, d, ajustes);
    CSLDestroy(ajustes);
    bool bien = exacta != nullptr;
    if (bien) {
        o->pTransformerArg =
            GDALCreateApproxTransformer(GDALGenImgProjTransform, exacta, ERROR_APROXIMADO);
        // Hands the exact transformer over to the approximate one, so destroying the latter frees
        // both.
        GDALApproxTransformerOwnsSubtransformer(o->pTransformerArg, TRUE);
        o->pfnTransformer = GDALApproxTransform;
        GDALWarpOperation w;
        bien = w.Initialize(o) == CE_None && w.ChunkAndWarpImage(0, 0, ancho, filas) == CE_None;
        GDALDestroyApproxTransformer(o->pTransformerArg);
        o->pTransformerArg = nullptr;
    }
    GDALDestroyWarpOptions(o);
    // The vector is shared by all strips, and the last may be shorter, so its size is set each
    // time.
    valores->resize(static_cast<size_t>(ancho) * filas);
    bien = bien && banda->RasterIO(GF_Read, 0, 0, ancho, filas, valores->data(), ancho, filas,
                                   GDT_Float64, 0, 0) == CE_None;
    GDALClose(d);
    if (!bien) return rechazaentrada(r->nombre, "no se pueden leer sus celdas: %s", errorgdal());
    return true;
}

// The cells of a strip that hold values: rows [f0, f1) and columns [c0, c1) of the strip, at
// valores[(f - f0) * paso + c - c0]; every other cell of the strip is outside the raster (NaN).
struct Trozo {
    int32_t f0, f1, c0, c1;
    size_t paso;
};

// A cell far beyond any height on Earth (1e39, which a reader may have clamped to the float
// range, or infinite) is a fault of the file, not a height.
static bool copiatira(const Relieve* r, const Marco* m, int32_t fila0, int32_t filas, int32_t ancho,
                      const Trozo* k, const std::vector<double>& valores,
                      float (*destino)[ANCHO_ENTORNO], int64_t* celdas)
{
    int32_t y0 = MARGEN_MAXIMO - m->margen, x0 = MARGEN_MAXIMO - m->margen;
    for (int32_t f = 0; f < filas; f++) {
        int32_t y = y0 + fila0 + f;
        float* fila = destino[y] + x0;
        if (f < k->f0 || f >= k->f1) {
            std::fill(fila, fila + ancho, NAN);
            continue;
        }
        std::fill(fila, fila + k->c0, NAN);
        std::fill(fila + k->c1, fila + ancho, NAN);
        bool enmodelo = y >= MARGEN_MAXIMO && y < MARGEN_MAXIMO + ALTO;
        const double* origen = valores.data() + static_cast<size_t>(f - k->f0) * k->paso - k->c0;
        for (int32_t c = k->c0; c < k->c1; c++) {
            double v = origen[c];
            if (!std::isnan(v) && !(std::fabs(v) <= ALTURA_EXTREMA)) {
                double x = m->oeste + (c - m->margen + 0.5) * m->escala;
                double yy = m->norte - (fila0 + f - m->margen + 0.5) * m->escala;
                return rechazaentrada(r->nombre,
                                      "una celda vale %g, fuera del alcance de una altura "
                                      "(en %.2f, %.2f)",
                                      v, x, yy);
            }
            fila[c] = static_cast<float>(v);
            int32_t x = x0 + c;
            *celdas +=
                enmodelo && !std::isnan(v) && x >= MARGEN_MAXIMO && x < MARGEN_MAXIMO + ANCHO;
        }
    }
    return true;
}

// Whole cells (col, row) of the raster at the model's first margin pixel when its cells are the
// model's pixels: same system, same size, no rotation, edges on edges. There the nearest cell of
// each pixel centre is plain arithmetic and the warper can be skipped.
static bool alineado(const Relieve* r, const Marco* m, const OGRSpatialReference* sistema,
                     int32_t* columna, int32_t* fila)
{
    const double* t = r->transformada;
    if (!r->sistema.IsEmpty() && !sistema->IsEmpty() && !r->sistema.IsSame(sistema)) return false;
    if (t[2] != 0 || t[4] != 0 || t[1] != m->escala || t[5] != -m->escala) return false;
    double borde = m->margen * m->escala;
    double u = (m->oeste - borde - t[0]) / m->escala, v = (t[3] - m->norte - borde) / m->escala;
    double cu = std::round(u), cv = std::round(v);
    if (std::fabs(u - cu) > HOLGURA_REJILLA || std::fabs(v - cv) > HOLGURA_REJILLA) return false;
    if (std::fabs(cu) > INT32_MAX / 2 || std::fabs(cv) > INT32_MAX / 2) return false;
    *columna = static_cast<int32_t>(cu);
    *fila = static_cast<int32_t>(cv);
    return true;
}

// The part of the strip that lies on the raster read straight from its cells at offset
// (columna, fila), NaN where a cell holds NODATA, as the warper leaves them; the rest of the
// strip is outside the raster and not read.
static bool leetira(Relieve* r, int32_t columna, int32_t fila, int32_t fila0, int32_t filas,
                    int32_t ancho, Trozo* k, std::vector<double>* valores)
{
    int64_t c0 = std::max<int64_t>(0, -static_cast<int64_t>(columna));
    int64_t c1 = std::min<int64_t>(ancho, static_cast<int64_t>(r->columnas) - columna);
    int64_t f0 = std::max<int64_t>(0, -static_cast<int64_t>(fila) - fila0);
    int64_t f1 = std::min<int64_t>(filas, static_cast<int64_t>(r->filas) - fila - fila0);
    *k = {0, 0, 0, 0, 0};
    if (c0 >= c1 || f0 >= f1) return true;
    int32_t w = static_cast<int32_t>(c1 - c0), h = static_cast<int32_t>(f1 - f0);
    *k = {static_cast<int32_t>(f0), static_cast<int32_t>(f1), static_cast<int32_t>(c0),
          static_cast<int32_t>(c1), static_cast<size_t>(w)};
    valores->resize(static_cast<size_t>(w) * h);
    double* p = valores->data();
    GDALRasterBand* banda = conjuntode(r)->GetRasterBand(1);
    int64_t x = columna + c0, y = fila + fila0 + f0;
    if (!r->celdas.empty()) {
        for (int32_t f = 0; f < h; f++)
            std::copy_n(r->celdas.data() + (y + f) * r->columnas + x, w,
                        p + static_cast<size_t>(f) * w);
    } else if (banda->RasterIO(GF_Read, static_cast<int32_t>(x), static_cast<int32_t>(y), w, h, p,
                               w, h, GDT_Float64, 0, 0, nullptr) != CE_None) {
        return rechazaentrada(r->nombre, "no se pueden leer sus celdas: %s", errorgdal());
    }
    int hay = 0;
    double nodata = banda->GetNoDataValue(&hay);
    if (!hay) return true;
    for (size_t i = 0; i < valores->size(); i++)
        if (p[i] == nodata) p[i] = NAN;
    return true;
}

bool leerelieve(Relieve* r, const Marco* m, const OGRSpatialReference* sistema,
                float (*destino)[ANCHO_ENTORNO], int64_t* celdas)
{
    int32_t ancho = ANCHO + 2 * m->margen, alto = ALTO + 2 * m->margen;
    std::vector<double> valores;
    *celdas = 0;
    int32_t columna = 0, fila = 0;
    bool directo = alineado(r, m, sistema, &columna, &fila);
    for (int32_t fila0 = 0; fila0 < alto; fila0 += FILAS_TIRA) {
        int32_t filas = std::min(FILAS_TIRA, alto - fila0);
        double tramo[2] = {static_cast<double>(fila0) / alto, static_cast<double>(filas) / alto};
        Trozo k = {0, filas, 0, ancho, static_cast<size_t>(ancho)};
        bool leida = directo ? leetira(r, columna, fila, fila0, filas, ancho, &k, &valores)
                             : deformatira(r, m, sistema, fila0, filas, ancho, tramo, &valores);
        if (!leida || !copiatira(r, m, fila0, filas, ancho, &k, valores, destino, celdas))
            return false;
        if (directo) muestraavance("alturas", tramo[0] + tramo[1]);
    }
    acabaavance();
    return true;
}

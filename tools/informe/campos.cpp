// The fields the zones are counted over, from the loaded scene's hours or from an exact-day
// GeoTIFF read through GDAL.
#include "tools/informe/campos.h"

#include "reports/rejilla.h"
#include "tools/informe/informe.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <unistd.h>

// Fills a Campo with sun hours per pixel, either through mediasdiarias for the scene in memory or
// from the bands of a raster file. A file must pass the size check and have its bands read before
// its place and date are taken. Both ways leave hours, with SIN_DATO where there is no figure, so
// esdato works alike on either.
Campo campos[CAMPOS];

static const double MINUTOS_HORA = 60;

void llenacampoescena(Campo* c, const Georreferencia& g)
{
    c->lleno = true;
    // continuo is left untouched here, so this flag is what keeps earlier runs in it from being
    // taken for this scene's.
    c->concontinuo = false;
    c->mes = c->dia = 0;
    c->geo = g;
    mediasdiarias(true, false, SIN_DATO, c->horas);
}

static int rehusaminutos(FILE* errores, const char* archivo, const char* motivo, int codigo)
{
    std::fprintf(errores, "%s: %s: %s\n", PROGRAMA, archivo, motivo);
    return codigo;
}

// Minutes to hours; NODATA and NaN to SIN_DATO.
static bool leebanda(GDALDataset* d, int32_t banda, double* valores)
{
    GDALRasterBand* b = d->GetRasterBand(banda);
    int connodata = 0;
    // A band without NODATA still returns a number here, so connodata must be tested before
    // comparing with it.
    const double nodata = b->GetNoDataValue(&connodata);
    if (b->RasterIO(GF_Read, 0, 0, ANCHO_MODELO, ALTO_MODELO, valores, ANCHO_MODELO, ALTO_MODELO,
                    GDT_Float64, 0, 0) != CE_None)
        return false;
    for (int32_t i = 0; i < PIXELES_MODELO; i++) {
        double v = valores[i];
        // 90 minutes become 1.5; 0 minutes stay 0, which is a figure and not background.
        valores[i] = (std::isnan(v) || (connodata && v == nodata)) ? SIN_DATO : v / MINUTOS_HORA;
    }
    return true;
}

static void leegeo(GDALDataset* d, Georreferencia* g)
{
    // Zeroed first so that tiene stays false on each early exit; a file without transform or CRS
    // is still accepted, just without a place.
    std::memset(g, 0, sizeof *g);
    const OGRSpatialReference* s = d->GetSpatialRef();
    if (d->GetGeoTransform(g->transformada) != CE_None || !s) return;
    char* wkt = nullptr;
    if (s->exportToWkt(&wkt) == OGRERR_NONE && std::strlen(wkt) < sizeof g->prj) {
        std::strcpy(g->prj, wkt);
        g->tiene = true;
    }
    CPLFree(wkt);
}

// "AAAA:MM:DD ..." (TIFFTAG_DATETIME) or "AAAA-MM-DD" (FECHA).
static void leefecha(GDALDataset* d, Campo* c)
{
    c->mes = c->dia = 0;
    const char* fecha = d->GetMetadataItem("FECHA");
    if (!fecha) fecha = d->GetMetadataItem("TIFFTAG_DATETIME");
    int a, m, dd;
    char s1, s2;
    // "2024:06:21 12:00:00" gives month 6 and day 21, the time being ignored; mixed separators
    // leave both at 0.
    if (fecha && std::sscanf(fecha, "%4d%c%2d%c%2d", &a, &s1, &m, &s2, &dd) == 5 && s1 == s2 &&
        (s1 == '-' || s1 == ':')) {
        c->mes = m;
        c->dia = dd;
    }
}

int leecampominutos(const char* archivo, Campo* c, FILE* errores)
{
    iniciagdal();
    // Asked before GDAL opens it, so that an unreadable file gets the system's reason and
    // SALIDA_FALLO, and a readable non-raster SALIDA_USO.
    if (access(archivo, R_OK) != 0)
        return rehusaminutos(errores, archivo, std::strerror(errno), SALIDA_FALLO);
    GDALDataset* d = GDALDataset::Open(archivo, GDAL_OF_RASTER | GDAL_OF_READONLY);
    if (!d) return rehusaminutos(errores, archivo, "GDAL no lo lee como ráster", SALIDA_USO);
    int r = SALIDA_BIEN;
    if (d->GetRasterXSize() != ANCHO_MODELO || d->GetRasterYSize() != ALTO_MODELO ||
        d->GetRasterCount() < 1)
        r = rehusaminutos(errores, archivo, "no es un día exacto del modelo de 800 x 600",
                          SALIDA_USO);
    else if (!leebanda(d, 1, c->horas))
        r = rehusaminutos(errores, archivo, mensajegdal(), SALIDA_FALLO);
    else if (d->GetRasterCount() >= 2 && !leebanda(d, 2, c->continuo))
        r = rehusaminutos(errores, archivo, mensajegdal(), SALIDA_FALLO);
    if (r == SALIDA_BIEN) {
        c->lleno = true;
        c->concontinuo = d->GetRasterCount() >= 2;
        leegeo(d, &c->geo);
        leefecha(d, c);
    }
    GDALClose(d);
    return r;
}

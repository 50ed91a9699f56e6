// Coordinates of a real site: the system the model is drawn in (the input's own when it is
// projected in metres, else the UTM zone of the site), points carried between systems by
// PROJ through GDAL, and the world file and .prj written beside the scene.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>

#include "tools/escena/sitio.h"

static const int32_t EPSG_UTM_NORTE = 32600, EPSG_UTM_SUR = 32700;  // WGS 84 / UTM zone N
static const double METRO = 1.0;
static const double TOLERANCIA_METRO = 1e-9;

bool rechazaentrada(const char* fichero, const char* formato, ...)
{
    std::fprintf(stderr, "ombralumina-escena: %s: ", fichero);
    va_list lista;
    va_start(lista, formato);
    std::vfprintf(stderr, formato, lista);
    va_end(lista);
    std::fputc('\n', stderr);
    return false;
}

void preparagdal()
{
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    GDALAllRegister();
    CPLSetErrorHandler(CPLQuietErrorHandler);  // each refusal says its own one line
}

const char* errorgdal()
{
    const char* m = CPLGetLastErrorMsg();
    return m && *m ? m : "formato desconocido";
}

static void ordentradicional(OGRSpatialReference* s)
{
    s->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);  // x = easting or longitude
}

bool transformapunto(const OGRSpatialReference* desde, const OGRSpatialReference* hacia, double* x,
                     double* y)
{
    if (desde->IsEmpty() || hacia->IsEmpty() || desde->IsSame(hacia)) return true;
    OGRCoordinateTransformation* t = OGRCreateCoordinateTransformation(desde, hacia);
    if (!t) return false;
    bool bien = t->Transform(1, x, y) && std::isfinite(*x) && std::isfinite(*y);
    OGRCoordinateTransformation::DestroyCT(t);
    return bien;
}

static void wgs84(OGRSpatialReference* s)
{
    s->SetWellKnownGeogCS("WGS84");
    ordentradicional(s);
}

bool engrados(const OGRSpatialReference* sistema, double x, double y, double* latitud,
              double* longitud)
{
    if (sistema->IsEmpty()) return false;
    OGRSpatialReference g;
    wgs84(&g);
    if (!transformapunto(sistema, &g, &x, &y)) return false;
    *longitud = x;
    *latitud = y;
    return std::fabs(x) <= 180 && std::fabs(y) <= 90;
}

// A projected system in metres keeps the input's coordinates; degrees, feet or anything else
// go to the UTM zone of the point given (in the input's coordinates).
bool eligesistema(const char* fichero, const OGRSpatialReference* entrada, double x, double y,
                  OGRSpatialReference* sistema)
{
    sistema->Clear();
    if (entrada->IsEmpty()) return true;
    if (entrada->IsProjected() &&
        std::fabs(entrada->GetLinearUnits(nullptr) - METRO) < TOLERANCIA_METRO) {
        *sistema = *entrada;
        ordentradicional(sistema);
        return true;
    }
    double latitud, longitud;
    if (!engrados(entrada, x, y, &latitud, &longitud))
        return rechazaentrada(fichero,
                              "las coordenadas (%g, %g) no caen en la Tierra en su sistema "
                              "(%s); si son metros, nombre su sistema con --crs EPSG:N",
                              x, y, entrada->GetName() ? entrada->GetName() : "sin nombre");
    int32_t zona = static_cast<int32_t>(std::floor((longitud + 180.0) / 6.0)) % 60 + 1;
    int32_t codigo = (latitud >= 0 ? EPSG_UTM_NORTE : EPSG_UTM_SUR) + zona;
    if (sistema->importFromEPSG(codigo) != OGRERR_NONE)
        return rechazaentrada(fichero, "PROJ no conoce EPSG:%d: %s", codigo, errorgdal());
    ordentradicional(sistema);
    return true;
}

// The world file's six lines: pixel width, two rotations, minus the pixel height, and the map
// position of the centre of the top-left pixel.
bool textosgeorreferencia(const Marco* m, const OGRSpatialReference* sistema, std::string* mundo,
                          std::string* prj)
{
    char texto[256];
    std::snprintf(texto, sizeof(texto), "%.10g\n0\n0\n%.10g\n%.10f\n%.10f\n", m->escala, -m->escala,
                  m->oeste + m->escala / 2, m->norte - m->escala / 2);
    *mundo = texto;
    prj->clear();
    if (sistema->IsEmpty()) return true;
    char* wkt = nullptr;  // WKT1 with the EPSG authority, which GDAL and PROJ read back whole
    bool bien = sistema->exportToWkt(&wkt) == OGRERR_NONE && wkt;
    if (bien) *prj = wkt;
    CPLFree(wkt);
    return bien;
}

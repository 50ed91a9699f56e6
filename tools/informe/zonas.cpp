// Zones read through OGR and filled into runs of model pixels by their centres (even-odd over
// every ring, so holes are left out), then counted over the fields before and after.
#include "tools/informe/zonas.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ogrsf_frmts.h>
#include <unistd.h>

// Reads polygon features from a vector file, turns each into horizontal runs of model pixels, and
// counts hours fields over those runs. leezonas drives the reading: each feature is cloned,
// reprojected if needed, broken into edges in pixel units and scan-filled row by row. The runs of
// all zones share one array, where each zone keeps its first index and its count. The edge list
// and the crossings are scratch space reused from zone to zone, so the code is not reentrant.
// calculazonas works on the stored runs, so leezonas must have succeeded first, and liberazonas
// empties everything.
ZonaInforme zonas[ZONAS_MAXIMAS];
int32_t nzonas = 0;
TramoZona tramoszona[TRAMOS_MAXIMOS];
int32_t ntramoszona = 0;

static OGRGeometry* geometrias[ZONAS_MAXIMAS];  // each zone as read, in the scene's CRS

enum : int32_t { LADOS_MAXIMOS = 1 << 18, CRUCES_MAXIMOS = 1 << 16 };
static const double CENTRO = 0.5;  // a pixel's centre from its corner
static const double PORCENTAJE = 100;

// One edge of a ring in pixel columns and rows.
struct Lado {
    double x0, y0, x1, y1;
};
static Lado lados[LADOS_MAXIMOS];
static int32_t nlados;
static double cruces[CRUCES_MAXIMOS];
// Set by leezonas before anything else, because the helpers below report through it.
static FILE* errores;

static int rehusazona(int32_t n, const char* motivo, const char* detalle)
{
    std::fprintf(errores, "%s: --zonas: la zona %d %s%s\n", PROGRAMA, n, motivo, detalle);
    return SALIDA_USO;
}

static bool anadeanillo(const OGRLinearRing* r, const Georreferencia& g)
{
    const int32_t n = r->getNumPoints();
    double x0 = 0, y0 = 0;
    // Starting from the last point closes the ring even if the file leaves it open. If the first
    // point is repeated at the end, this only adds a zero-length edge, which no row crosses.
    if (n > 0) mapaapixel(g, r->getX(n - 1), r->getY(n - 1), &x0, &y0);
    for (int32_t i = 0; i < n; i++) {
        if (nlados >= LADOS_MAXIMOS) return false;
        double x1, y1;
        mapaapixel(g, r->getX(i), r->getY(i), &x1, &y1);
        lados[nlados++] = {x0, y0, x1, y1};
        x0 = x1;
        y0 = y1;
    }
    return true;
}

static bool anadepoligono(const OGRPolygon* p, const Georreferencia& g)
{
    if (p->getExteriorRing() && !anadeanillo(p->getExteriorRing(), g)) return false;
    for (int32_t k = 0; k < p->getNumInteriorRings(); k++)
        if (!anadeanillo(p->getInteriorRing(k), g)) return false;
    return true;
}

// Puts the edges of every ring, outer or inner, of every part into one list. Parity along a row
// then leaves holes out without marking them. Anything but a polygon must already be a
// multipolygon, which espoligono ensures.
static bool anadelados(const OGRGeometry* geo, const Georreferencia& g)
{
    nlados = 0;
    if (wkbFlatten(geo->getGeometryType()) == wkbPolygon) return anadepoligono(geo->toPolygon(), g);
    const OGRMultiPolygon* m = geo->toMultiPolygon();
    for (int32_t k = 0; k < m->getNumGeometries(); k++)
        if (!anadepoligono(m->getGeometryRef(k), g)) return false;
    return true;
}

struct Caja {
    double x0, y0, x1, y1;
};

static Caja cajalados()
{
    // The box starts inside out, so the first edge replaces every bound, and with no edges it
    // stays inverted and llenazona finds it outside the model.
    Caja c = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int32_t i = 0; i < nlados; i++) {
        const Lado& l = lados[i];
        c.x0 = std::fmin(c.x0, std::fmin(l.x0, l.x1));
        c.x1 = std::fmax(c.x1, std::fmax(l.x0, l.x1));
        c.y0 = std::fmin(c.y0, std::fmin(l.y0, l.y1));
        c.y1 = std::fmax(c.y1, std::fmax(l.y0, l.y1));
    }
    return c;
}

// Limits are compared as doubles before the cast, so a coordinate far outside the model cannot
// overflow the integer.
static int32_t acota(double v, int32_t tope) { return v < 0 ? 0 : (v > tope ? tope : int32_t(v)); }

// The runs of one row: the pixels whose centre lies between a crossing and the next.
static bool llenafila(int32_t fila)
{
    const double yc = fila + CENTRO;
    int32_t n = 0;
    for (int32_t i = 0; i < nlados; i++) {
        const Lado& l = lados[i];
        // An edge counts only if its ends fall on different sides of the centre line, with an end
        // exactly on it taken as above. A vertex on the line is thus not counted twice, each
        // closed ring gives an even number of crossings, and horizontal edges are skipped, so the
        // division below never has a zero divisor.
        if ((l.y0 <= yc) == (l.y1 <= yc)) continue;
        if (n >= CRUCES_MAXIMOS) return false;
        cruces[n++] = l.x0 + (yc - l.y0) * (l.x1 - l.x0) / (l.y1 - l.y0);
    }
    std::sort(cruces, cruces + n);
    for (int32_t k = 0; k + 1 < n; k += 2) {
        // Crossings at 2.3 and 5.7 give ceil(1.8) = 2 to ceil(5.2) - 1 = 5, the pixels with
        // centres 2.5 to 5.5. A centre exactly on the left crossing is in and one on the right is
        // out, so zones sharing an edge do not both take the pixel.
        const double desde = std::ceil(cruces[k] - CENTRO),
                     hasta = std::ceil(cruces[k + 1] - CENTRO) - 1;
        // Drops runs wholly left or right of the model, which clamping would turn into a false
        // border pixel, and runs holding no centre: 2.6 to 3.4 gives 3 to 2.
        if (hasta < 0 || desde > ANCHO_MODELO - 1 || desde > hasta) continue;
        if (ntramoszona >= TRAMOS_MAXIMOS) return false;
        tramoszona[ntramoszona++] = {int16_t(fila), int16_t(acota(desde, ANCHO_MODELO - 1)),
                                     int16_t(acota(hasta, ANCHO_MODELO - 1))};
    }
    return true;
}

// The zone's runs from its edges; -1 when the edges miss the model, 0 when too big.
static int32_t llenazona(ZonaInforme* z)
{
    const Caja c = cajalados();
    if (!(c.x1 > 0 && c.x0 < ANCHO_MODELO && c.y1 > 0 && c.y0 < ALTO_MODELO)) return -1;
    z->primertramo = ntramoszona;
    // Only rows whose centre lies within the box are visited: from 1.2 to 4.6 that is rows 1 to 4.
    const int32_t primera = acota(std::ceil(c.y0 - CENTRO), ALTO_MODELO - 1),
                  ultima = acota(std::floor(c.y1 - CENTRO), ALTO_MODELO - 1);
    for (int32_t fila = primera; fila <= ultima; fila++)
        if (!llenafila(fila)) return 0;
    z->ntramos = ntramoszona - z->primertramo;
    return 1;
}

static void nombrazona(ZonaInforme* z, OGRFeature* f, int32_t campo, int32_t n)
{
    // A missing field, a null or an empty text falls back to the feature's number; longer names
    // are cut to fit the buffer.
    if (campo >= 0 && f->IsFieldSetAndNotNull(campo) && *f->GetFieldAsString(campo))
        std::snprintf(z->nombre, sizeof z->nombre, "%s", f->GetFieldAsString(campo));
    else
        std::snprintf(z->nombre, sizeof z->nombre, "%d", n);
}

static bool espoligono(const OGRGeometry* g)
{
    // Flattening drops the Z and M variants, so polygons with heights are accepted too.
    OGRwkbGeometryType t = wkbFlatten(g->getGeometryType());
    return t == wkbPolygon || t == wkbMultiPolygon;
}

// One feature into the next zone.
static int leezona(OGRFeature* f, int32_t campo, OGRCoordinateTransformation* ct,
                   const Georreferencia& g, int32_t n)
{
    const OGRGeometry* original = f->GetGeometryRef();
    if (!original) return rehusazona(n, "no tiene geometría", "");
    if (!espoligono(original))
        return rehusazona(n, "no es un polígono: es ",
                          OGRGeometryTypeToName(original->getGeometryType()));
    if (nzonas >= ZONAS_MAXIMAS) return rehusazona(n, "pasa del máximo de zonas", "");
    // The feature owns its geometry and leecapa destroys it after each zone, hence the clone. It
    // is registered with nzonas at once so that liberazonas frees it even if a later step refuses
    // the zone.
    OGRGeometry* geo = original->clone();
    geometrias[nzonas] = geo;
    ZonaInforme* z = &zonas[nzonas++];
    std::memset(z, 0, sizeof *z);
    nombrazona(z, f, campo, n);
    if (ct && geo->transform(ct) != OGRERR_NONE)
        return rehusazona(n, "no se puede pasar al sistema de coordenadas de la escena",
                          " (¿le falta el suyo?)");
    // The area is taken after reprojection, in the scene's units, and scaled to square metres; a
    // factor of zero or less means the area is unknown, marked -1.
    const double m2 = metroscuadradosunidad(g);
    z->aream2 = m2 > 0 ? OGR_G_Area(OGRGeometry::ToHandle(geo)) * m2 : -1;
    if (!anadelados(geo, g)) return rehusazona(n, "tiene demasiados vértices", "");
    int32_t r = llenazona(z);
    if (r < 0) return rehusazona(n, "queda fuera de la ventana del modelo", "");
    if (r == 0) return rehusazona(n, "pasa del máximo de píxeles de las zonas", "");
    return SALIDA_BIEN;
}

// From the layer's CRS to the scene's; null when none is needed. *bien false when GDAL cannot.
static OGRCoordinateTransformation* transformacion(OGRLayer* capa, const Georreferencia& g,
                                                   bool* bien)
{
    *bien = true;
    const OGRSpatialReference* origen = capa->GetSpatialRef();
    if (!tienesistema(g) || !origen) return nullptr;
    OGRSpatialReference zonas(*origen), escena;
    sistemade(g, &escena);
    // Makes x the longitude or easting whatever axis order the CRS defines; otherwise EPSG:4326
    // would be taken latitude first.
    zonas.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (zonas.IsSame(&escena)) return nullptr;
    OGRCoordinateTransformation* ct = OGRCreateCoordinateTransformation(&zonas, &escena);
    *bien = ct != nullptr;
    return ct;
}

static int leecapa(OGRLayer* capa, const char* propiedad, bool pedida, const Georreferencia& g)
{
    const int32_t campo = capa->GetLayerDefn()->GetFieldIndex(propiedad);
    if (pedida && campo < 0) {
        std::fprintf(errores, "%s: --propiedad-zona: las zonas no tienen la propiedad %s\n",
                     PROGRAMA, propiedad);
        return SALIDA_USO;
    }
    bool bien;
    OGRCoordinateTransformation* ct = transformacion(capa, g, &bien);
    if (!bien) {
        std::fprintf(errores,
                     "%s: --zonas: su sistema de coordenadas no se puede pasar al de la escena\n",
                     PROGRAMA);
        return SALIDA_USO;
    }
    int r = SALIDA_BIEN;
    int32_t n = 0;
    capa->ResetReading();
    while (OGRFeature* f = capa->GetNextFeature()) {
        r = leezona(f, campo, ct, g, ++n);
        // Freed before the result is checked, so a refused zone does not leak its feature.
        OGRFeature::DestroyFeature(f);
        if (r != SALIDA_BIEN) break;
    }
    OGRCoordinateTransformation::DestroyCT(ct);
    if (r == SALIDA_BIEN && n == 0) {
        std::fprintf(errores, "%s: --zonas: el archivo no tiene zonas\n", PROGRAMA);
        r = SALIDA_USO;
    }
    return r;
}

int leezonas(const char* archivo, const char* propiedad, bool pedida, const Georreferencia& g,
             FILE* f)
{
    errores = f;
    iniciagdal();
    liberazonas();
    if (access(archivo, R_OK) != 0) {
        std::fprintf(errores, "%s: no se pudo leer %s: %s\n", PROGRAMA, archivo,
                     std::strerror(errno));
        return SALIDA_FALLO;
    }
    GDALDataset* d = GDALDataset::Open(archivo, GDAL_OF_VECTOR | GDAL_OF_READONLY);
    if (!d || d->GetLayerCount() < 1) {
        std::fprintf(errores, "%s: --zonas: %s no es un archivo vectorial que GDAL lea\n", PROGRAMA,
                     archivo);
        if (d) GDALClose(d);
        return SALIDA_USO;
    }
    int r = leecapa(d->GetLayer(0), propiedad, pedida, g);
    GDALClose(d);
    return r;
}

// Pixels without data are left out of the total as well as the sums, so shares and means refer to
// valid pixels only. A negative threshold leaves its count at zero.
FiguraZona cuentazona(const ZonaInforme& z, const Campo& c, double minimo, double continuo)
{
    FiguraZona f = {0, 0, 0, 0};
    for (int32_t k = z.primertramo; k < z.primertramo + z.ntramos; k++) {
        const TramoZona& t = tramoszona[k];
        const int32_t base = t.fila * ANCHO_MODELO;
        for (int32_t x = t.desde; x <= t.hasta; x++) {
            const double h = c.horas[base + x];
            if (!esdato(h)) continue;
            f.pixeles++;
            f.sumahoras += h;
            f.conminimo += minimo >= 0 && h >= minimo;
            f.concontinuo += continuo >= 0 && c.concontinuo && c.continuo[base + x] >= continuo;
        }
    }
    return f;
}

double cuotaminimo(const FiguraZona& f)
{
    // A zone may hold no valid pixel, for instance when it is too thin to contain a centre; it
    // gives 0 rather than a division by zero.
    return f.pixeles > 0 ? PORCENTAJE * f.conminimo / f.pixeles : 0;
}
double cuotacontinuo(const FiguraZona& f)
{
    return f.pixeles > 0 ? PORCENTAJE * f.concontinuo / f.pixeles : 0;
}
double horasmedias(const FiguraZona& f) { return f.pixeles > 0 ? f.sumahoras / f.pixeles : 0; }

// Half of the zone or more, counted exactly.
static bool mitad(const FiguraZona& f)
{
    // Three pixels of five pass (6 >= 5), two do not (4 < 5).
    return f.pixeles > 0 && 2 * int64_t(f.conminimo) >= f.pixeles;
}

// The amenity rule's allowance, after / before >= 4 / 5, in whole counts so that a share at
// exactly 0.8 times the one before is not lost to rounding.
enum : int64_t { RAZON_ARRIBA = 4, RAZON_ABAJO = 5 };
// Cross-multiplies instead of dividing; the 64-bit constants widen the products. With 50 of 100
// before, 40 of 100 after passes (20000 >= 20000) and 39 fails (19500).
static bool cuatroquintos(const FiguraZona& despues, const FiguraZona& antes)
{
    if (despues.pixeles == 0 || antes.pixeles == 0) return false;
    return RAZON_ABAJO * despues.conminimo * antes.pixeles >=
           RAZON_ARRIBA * antes.conminimo * despues.pixeles;
}

// Fills the figures and verdict of each zone, and can be repeated with other thresholds without
// reading again. The comparison with the field before is tried only under CRITERIO_BRE, when that
// field is filled and the half rule has failed.
void calculazonas(double minimo, double continuo, Criterio criterio)
{
    const bool conantes = campos[CAMPO_ANTES].lleno;
    for (int32_t i = 0; i < nzonas; i++) {
        ZonaInforme* z = &zonas[i];
        z->despues = cuentazona(*z, campos[CAMPO_DESPUES], minimo, continuo);
        if (conantes) z->antes = cuentazona(*z, campos[CAMPO_ANTES], minimo, continuo);
        z->pasa = criterio != SIN_CRITERIO && mitad(z->despues);
        if (criterio == CRITERIO_BRE && conantes && !z->pasa)
            z->pasa = cuatroquintos(z->despues, z->antes);
    }
}

const OGRGeometry* geometriazona(int32_t i) { return geometrias[i]; }

// Pointers obtained from geometriazona are dangling after this. Resetting the counters makes a
// second call harmless.
void liberazonas()
{
    for (int32_t i = 0; i < nzonas; i++) OGRGeometryFactory::destroyGeometry(geometrias[i]);
    nzonas = 0;
    ntramoszona = 0;
}

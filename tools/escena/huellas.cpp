// Building footprints from any vector OGR reads (GeoJSON, GeoPackage, Shapefile, FlatGeobuf,
// OpenStreetMap XML or PBF): the polygons of one layer, each building's height from its
// attributes, and the file's coordinate system. A GeoJSON without "crs" is longitude and
// latitude, as its standard says; OGR reads it so.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>
#include <ogrsf_frmts.h>

#include "tools/escena/sitio.h"

static const double ALTURA_MAXIMA = 1000.0;  // metres; a taller "building" is a wrong unit
static const char* const CLAVE_PLANTAS = "building:levels";
static const char* const CLAVE_EDIFICIO = "building";
static const char* const CAMPO_OSM = "other_tags";  // OGR's OpenStreetMap tags, as hstore
static const char* const CAMPO_ETIQUETAS = "tags";  // tags nested as one JSON object

// A number written alone or followed by the unit metres: "12", "12.5 m", "12m".
static bool leemetros(const char* texto, double* valor)
{
    char* fin;
    errno = 0;
    *valor = std::strtod(texto, &fin);
    if (fin == texto || errno != 0) return false;
    while (*fin == ' ') fin++;
    if (*fin == 'm') fin++;
    while (*fin == ' ') fin++;
    return *fin == 0;
}

// The value of "clave" in OGR's hstore text: "k"=>"v","k2"=>"v2".
static bool buscahstore(const char* texto, const char* clave, std::string* valor)
{
    std::string trozos[2];
    int32_t parte = 0;
    bool dentro = false;
    for (const char* p = texto; *p; p++) {
        if (*p == '\\' && p[1]) {
            trozos[parte] += *++p;
        } else if (*p == '"') {
            dentro = !dentro;
        } else if (!dentro && *p == '=' && p[1] == '>') {
            parte = 1;
            p++;
        } else if (!dentro && *p == ',') {
            if (trozos[0] == clave) break;
            trozos[0].clear();
            trozos[1].clear();
            parte = 0;
        } else if (dentro) {
            trozos[parte] += *p;
        }
    }
    if (parte != 1 || trozos[0] != clave) return false;
    *valor = trozos[1];
    return true;
}

// The value of a tag written in a JSON object field (tags nested under "tags", for instance).
static bool buscajson(const char* texto, const char* clave, std::string* valor)
{
    nlohmann::json j = nlohmann::json::parse(texto, nullptr, false);
    if (!j.is_object()) return false;
    auto v = j.find(clave);
    if (v == j.end() || v->is_null()) return false;
    *valor = v->is_string() ? v->get<std::string>() : v->dump();
    return true;
}

// A tag of the feature, flat or nested: its own field first, then JSON object fields, then
// the OpenStreetMap tags. Returns false when the feature does not carry it (or it is null).
static bool buscaetiqueta(OGRFeature* f, const char* clave, std::string* valor, bool* numero,
                          double* cifra)
{
    *numero = false;
    int32_t i = f->GetFieldIndex(clave);
    if (i >= 0) {
        if (!f->IsFieldSetAndNotNull(i)) return false;
        OGRFieldType tipo = f->GetFieldDefnRef(i)->GetType();
        *numero = tipo == OFTInteger || tipo == OFTInteger64 || tipo == OFTReal;
        *cifra = f->GetFieldAsDouble(i);
        *valor = tipo == OFTString || *numero ? f->GetFieldAsString(i) : "[lista]";
        return true;
    }
    OGRFeatureDefn* d = f->GetDefnRef();
    for (int32_t k = 0; k < d->GetFieldCount(); k++) {
        OGRFieldDefn* c = d->GetFieldDefn(k);
        if (c->GetType() != OFTString || !f->IsFieldSetAndNotNull(k)) continue;
        const char* texto = f->GetFieldAsString(k);
        if (c->GetSubType() == OFSTJSON && buscajson(texto, clave, valor)) return true;
        if (std::strcmp(c->GetNameRef(), CAMPO_OSM) == 0 && buscahstore(texto, clave, valor))
            return true;
    }
    return false;
}

// The building's height: its height tag (metres, "12 m" too), else its levels times the
// height of a level, else the default.
static bool leealtura(const char* fichero, int32_t elemento, OGRFeature* f, const Alturas* a,
                      Huellas* h)
{
    std::string texto;
    bool numero;
    double altura = a->defecto;
    if (buscaetiqueta(f, a->propiedad, &texto, &numero, &altura)) {
        if ((!numero && !leemetros(texto.c_str(), &altura)) ||
            !(altura >= 0 && altura <= ALTURA_MAXIMA))
            return rechazaentrada(fichero,
                                  "elemento %d: la altura \"%s\" no es un número de 0 a %g",
                                  elemento + 1, a->propiedad, ALTURA_MAXIMA);
    } else if (double plantas; buscaetiqueta(f, CLAVE_PLANTAS, &texto, &numero, &plantas) &&
                               (numero || leemetros(texto.c_str(), &plantas)) && plantas >= 0 &&
                               plantas * a->planta <= ALTURA_MAXIMA) {
        altura = plantas * a->planta;
        h->porplantas++;
    } else {
        altura = a->defecto;
        h->sinaltura++;
    }
    h->alturas.push_back(altura);
    return true;
}

static bool leeanillo(const char* fichero, int32_t elemento, const OGRLinearRing* r,
                      std::vector<Punto>* anillo)
{
    int32_t n = r ? r->getNumPoints() : 0;
    if (n < 4)
        return rechazaentrada(fichero, "elemento %d: un anillo necesita 4 posiciones o más",
                              elemento + 1);
    anillo->resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) (*anillo)[static_cast<size_t>(i)] = {r->getX(i), r->getY(i)};
    if (anillo->front().x != anillo->back().x || anillo->front().y != anillo->back().y)
        return rechazaentrada(fichero,
                              "elemento %d: anillo sin cerrar (la última posición debe "
                              "repetir la primera)",
                              elemento + 1);
    return true;
}

static bool leepoligono(const char* fichero, int32_t elemento, const OGRPolygon* p, Huellas* h)
{
    if (p->IsEmpty())
        return rechazaentrada(fichero, "elemento %d: un polígono sin anillos", elemento + 1);
    Poligono poligono;
    poligono.elemento = static_cast<int32_t>(h->alturas.size()) - 1;
    poligono.anillos.resize(1 + static_cast<size_t>(p->getNumInteriorRings()));
    if (!leeanillo(fichero, elemento, p->getExteriorRing(), &poligono.anillos[0])) return false;
    for (int32_t i = 0; i < p->getNumInteriorRings(); i++)
        if (!leeanillo(fichero, elemento, p->getInteriorRing(i),
                       &poligono.anillos[static_cast<size_t>(i) + 1]))
            return false;
    h->poligonos.push_back(poligono);
    return true;
}

// OpenStreetMap data tag their buildings: there a feature without the tag (or "no") is land
// use, a park, a road, not a building.
static bool esedificio(OGRFeature* f, bool etiquetados)
{
    if (!etiquetados) return true;
    std::string valor;
    bool numero;
    double cifra;
    return buscaetiqueta(f, CLAVE_EDIFICIO, &valor, &numero, &cifra) && valor != "no";
}

static bool leerasgo(const char* fichero, int32_t elemento, OGRFeature* f, bool etiquetados,
                     const Alturas* a, Huellas* h)
{
    if (!esedificio(f, etiquetados)) {
        h->noedificios++;
        return true;
    }
    OGRGeometry* g = f->GetGeometryRef();
    if (!g || g->IsEmpty()) return true;  // a feature without a place has no footprint
    OGRwkbGeometryType tipo = wkbFlatten(g->getGeometryType());
    if (tipo != wkbPolygon && tipo != wkbMultiPolygon)
        return rechazaentrada(fichero, "elemento %d: la geometría %s no es Polygon ni MultiPolygon",
                              elemento + 1, OGRGeometryTypeToName(tipo));
    if (!leealtura(fichero, elemento, f, a, h)) return false;
    if (tipo == wkbPolygon) return leepoligono(fichero, elemento, g->toPolygon(), h);
    for (const OGRPolygon* p : *g->toMultiPolygon())
        if (!leepoligono(fichero, elemento, p, h)) return false;
    return true;
}

static std::string nombrescapas(GDALDataset* d)
{
    std::string s;
    for (int32_t i = 0; i < d->GetLayerCount(); i++)
        s += (i ? ", " : "") + std::string(d->GetLayer(i)->GetName());
    return s;
}

// The layer named, else the only one, else the only one of polygons.
static OGRLayer* eligecapa(const char* fichero, GDALDataset* d, const char* capa)
{
    if (capa) {
        OGRLayer* l = d->GetLayerByName(capa);
        if (!l)
            rechazaentrada(fichero, "no tiene la capa %s (tiene: %s)", capa,
                           nombrescapas(d).c_str());
        return l;
    }
    if (d->GetLayerCount() == 0) {
        rechazaentrada(fichero, "no trae ninguna capa de datos vectoriales");
        return nullptr;
    }
    if (d->GetLayerCount() == 1) return d->GetLayer(0);
    OGRLayer* elegida = nullptr;
    int32_t poligonales = 0;
    for (int32_t i = 0; i < d->GetLayerCount(); i++) {
        OGRwkbGeometryType t = wkbFlatten(d->GetLayer(i)->GetGeomType());
        if (t == wkbPolygon || t == wkbMultiPolygon) {
            elegida = d->GetLayer(i);
            poligonales++;
        }
    }
    if (poligonales == 1) return elegida;
    rechazaentrada(fichero, "tiene %d capas (%s): elija una con --capa", d->GetLayerCount(),
                   nombrescapas(d).c_str());
    return nullptr;
}

// OpenStreetMap data: a building tag of its own, OGR's tags of an .osm or .pbf file, or the
// tags nested under "tags" as Overpass and other exports write them.
static bool etiquetaedificios(OGRLayer* l)
{
    OGRFeatureDefn* d = l->GetLayerDefn();
    return d->GetFieldIndex(CLAVE_EDIFICIO) >= 0 || d->GetFieldIndex(CAMPO_OSM) >= 0 ||
           d->GetFieldIndex(CAMPO_ETIQUETAS) >= 0;
}

static bool leecapa(const char* fichero, OGRLayer* l, const char* crs, const Alturas* a, Huellas* h)
{
    h->sistema.Clear();
    if (crs)
        h->sistema.SetFromUserInput(crs);
    else if (l->GetSpatialRef())
        h->sistema = *l->GetSpatialRef();
    h->sistema.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    bool etiquetados = etiquetaedificios(l);
    double total = static_cast<double>(l->GetFeatureCount(FALSE));
    int32_t elemento = 0;
    l->ResetReading();
    CPLErrorReset();
    for (OGRFeatureUniquePtr f(l->GetNextFeature()); f; f.reset(l->GetNextFeature())) {
        // A geometry the driver could not make sense of comes as none, with its complaint.
        if (!f->GetGeometryRef() && CPLGetLastErrorType() >= CE_Warning)
            return rechazaentrada(fichero, "elemento %d: geometría mal formada: %s", elemento + 1,
                                  errorgdal());
        CPLErrorReset();
        if (!leerasgo(fichero, elemento, f.get(), etiquetados, a, h)) return false;
        elemento++;
        if (total > 0) muestraavance("edificios", elemento / total);
    }
    acabaavance();
    if (CPLGetLastErrorType() == CE_Failure && elemento == 0)
        return rechazaentrada(fichero, "no se puede leer: %s", errorgdal());
    if (h->poligonos.empty()) return rechazaentrada(fichero, "no trae ningún edificio");
    return true;
}

void acotahuellas(Huellas* h)
{
    h->oeste = h->sur = HUGE_VAL;
    h->este = h->norte = -HUGE_VAL;
    for (const Poligono& p : h->poligonos) {
        for (const Punto& q : p.anillos[0]) {
            h->oeste = std::fmin(h->oeste, q.x);
            h->este = std::fmax(h->este, q.x);
            h->sur = std::fmin(h->sur, q.y);
            h->norte = std::fmax(h->norte, q.y);
        }
    }
}

// Degrees that are not degrees are metres written without their system (an old GeoJSON).
static bool compruebagrados(const char* nombre, const Huellas* h)
{
    if (!h->sistema.IsGeographic()) return true;
    if (std::fabs(h->oeste) <= 180 && std::fabs(h->este) <= 180 && std::fabs(h->sur) <= 90 &&
        std::fabs(h->norte) <= 90)
        return true;
    return rechazaentrada(nombre,
                          "sus coordenadas (%g, %g) no son longitud y latitud, que es lo que "
                          "dice su sistema (un GeoJSON sin \"crs\" está en grados); si son "
                          "metros, nombre su sistema con --crs EPSG:N",
                          h->oeste, h->sur);
}

bool leehuellas(const char* nombre, const char* capa, const char* crs, const Alturas* a, Huellas* h)
{
    preparagdal();
    h->poligonos.clear();
    h->alturas.clear();
    h->sinaltura = h->porplantas = h->noedificios = 0;
    FILE* f = std::fopen(nombre, "rb");
    if (!f) return rechazaentrada(nombre, "no se puede abrir: %s", std::strerror(errno));
    std::fclose(f);
    CPLErrorReset();
    GDALDataset* d =
        GDALDataset::Open(nombre, GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR);
    if (!d) return rechazaentrada(nombre, "no es un fichero vectorial legible: %s", errorgdal());
    OGRLayer* l = eligecapa(nombre, d, capa);
    bool bien = l && leecapa(nombre, l, crs, a, h);
    GDALClose(d);
    if (!bien) return false;
    acotahuellas(h);
    return compruebagrados(nombre, h);
}

bool situahuellas(const char* nombre, const OGRSpatialReference* sistema, Huellas* h)
{
    if (h->sistema.IsEmpty() || sistema->IsEmpty() || h->sistema.IsSame(sistema)) return true;
    OGRCoordinateTransformation* t = OGRCreateCoordinateTransformation(&h->sistema, sistema);
    if (!t)
        return rechazaentrada(nombre, "PROJ no puede llevarlo al sistema del modelo: %s",
                              errorgdal());
    bool bien = true;
    std::vector<double> xs, ys;
    for (Poligono& p : h->poligonos) {
        for (std::vector<Punto>& anillo : p.anillos) {
            xs.resize(anillo.size());
            ys.resize(anillo.size());
            for (size_t i = 0; i < anillo.size(); i++) {
                xs[i] = anillo[i].x;
                ys[i] = anillo[i].y;
            }
            bien = bien && t->Transform(static_cast<int>(anillo.size()), xs.data(), ys.data());
            for (size_t i = 0; i < anillo.size(); i++) anillo[i] = {xs[i], ys[i]};
        }
    }
    OGRCoordinateTransformation::DestroyCT(t);
    if (!bien) return rechazaentrada(nombre, "PROJ no puede llevar sus coordenadas al modelo");
    acotahuellas(h);
    return true;
}

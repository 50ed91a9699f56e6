// Building footprints from a GeoJSON FeatureCollection of Polygon and MultiPolygon features in
// a metric coordinate system, each with its height in one property. Anything else in the
// file's shape is refused with a message that names the feature (counted from 1).
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/escena/sitio.h"

using Json = nlohmann::json;

static const double ALTURA_MAXIMA = 1000.0;  // metres; a taller "building" is a wrong unit
static const int32_t EPSG_GRADOS_DESDE = 4000, EPSG_GRADOS_HASTA = 4999;  // geographic codes

// Geographic names that carry no EPSG code: OGC's longitude-latitude systems.
static const char* const nombresgrados[] = {"CRS84", "CRS83", "CRS27"};

// The "type" member of an object, or "" when there is none or it is no text.
static std::string tipode(const Json& j)
{
    if (!j.is_object()) return "";
    auto t = j.find("type");
    return t != j.end() && t->is_string() ? t->get<std::string>() : "";
}

static bool acabaen(const std::string& texto, const char* fin)
{
    size_t n = std::strlen(fin);
    return texto.size() >= n && texto.compare(texto.size() - n, n, fin) == 0;
}

// True when the name of a coordinate system says degrees: OGC's CRS84 family, or an EPSG code
// of the geographic range. *legible false when it names EPSG without a code.
static bool nombreengrados(const std::string& nombre, bool* legible)
{
    std::string mayus;
    for (char c : nombre) mayus += (char)std::toupper((unsigned char)c);
    *legible = true;
    for (const char* g : nombresgrados)
        if (acabaen(mayus, g)) return true;
    if (mayus.find("EPSG") == std::string::npos) return false;
    size_t fin = mayus.size(), inicio = fin;
    while (inicio > 0 && std::isdigit((unsigned char)mayus[inicio - 1])) inicio--;
    if (inicio == fin || fin - inicio > 9) {
        *legible = false;
        return false;
    }
    long codigo = std::strtol(mayus.c_str() + inicio, nullptr, 10);
    return codigo >= EPSG_GRADOS_DESDE && codigo <= EPSG_GRADOS_HASTA;
}

// The old "crs" member: by name, or by an EPSG code. No member, or null, is taken as metric.
static bool compruebacrs(const char* fichero, const Json& doc)
{
    auto c = doc.find("crs");
    if (c == doc.end() || c->is_null()) return true;
    const Json& crs = *c;
    std::string nombre;
    if (tipode(crs) == "name" && crs.contains("properties") && crs["properties"].is_object() &&
        crs["properties"].contains("name") && crs["properties"]["name"].is_string())
        nombre = crs["properties"]["name"].get<std::string>();
    else if (tipode(crs) == "EPSG" && crs.contains("properties") && crs["properties"].is_object() &&
             crs["properties"].contains("code") && crs["properties"]["code"].is_number_integer())
        nombre = "EPSG:" + std::to_string(crs["properties"]["code"].get<long long>());
    else
        return rechazaentrada(fichero, "crs ilegible: hace falta {\"type\": \"name\", "
                                       "\"properties\": {\"name\": \"EPSG:...\"}}");
    bool legible;
    bool grados = nombreengrados(nombre, &legible);
    if (!legible) return rechazaentrada(fichero, "crs sin código EPSG legible: %s", nombre.c_str());
    if (grados)
        return rechazaentrada(fichero,
                              "el sistema de coordenadas %s es geográfico, en grados; "
                              "hace falta uno proyectado en metros",
                              nombre.c_str());
    return true;
}

static bool leeposicion(const Json& p, Punto* punto)
{
    if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number()) return false;
    punto->x = p[0].get<double>();
    punto->y = p[1].get<double>();
    return true;
}

// Rings of one polygon: at least four positions each, the last equal to the first.
static bool leepoligono(const char* fichero, int32_t elemento, const Json& anillos, Huellas* h)
{
    if (!anillos.is_array() || anillos.empty())
        return rechazaentrada(fichero, "elemento %d: un polígono sin anillos", elemento + 1);
    Poligono poligono;
    poligono.elemento = elemento;
    for (const Json& a : anillos) {
        if (!a.is_array() || a.size() < 4)
            return rechazaentrada(fichero, "elemento %d: un anillo necesita 4 posiciones o más",
                                  elemento + 1);
        std::vector<Punto> anillo(a.size());
        for (size_t i = 0; i < a.size(); i++)
            if (!leeposicion(a[i], &anillo[i]))
                return rechazaentrada(fichero, "elemento %d: coordenadas mal formadas",
                                      elemento + 1);
        if (anillo.front().x != anillo.back().x || anillo.front().y != anillo.back().y)
            return rechazaentrada(fichero,
                                  "elemento %d: anillo sin cerrar (la última posición "
                                  "debe repetir la primera)",
                                  elemento + 1);
        poligono.anillos.push_back(anillo);
    }
    for (const Punto& p : poligono.anillos[0]) {
        h->oeste = std::fmin(h->oeste, p.x);
        h->este = std::fmax(h->este, p.x);
        h->sur = std::fmin(h->sur, p.y);
        h->norte = std::fmax(h->norte, p.y);
    }
    h->poligonos.push_back(poligono);
    return true;
}

// The feature's height: a number or a text of one; missing or null takes the default.
static bool leealtura(const char* fichero, int32_t elemento, const Json& rasgo,
                      const char* propiedad, double defecto, Huellas* h)
{
    const Json* valor = nullptr;
    auto p = rasgo.find("properties");
    if (p != rasgo.end() && p->is_object() && p->contains(propiedad)) valor = &(*p)[propiedad];
    double altura = defecto;
    bool bien = true;
    if (!valor || valor->is_null()) {
        h->sinaltura++;
    } else if (valor->is_number()) {
        altura = valor->get<double>();
    } else if (valor->is_string()) {
        std::string texto = valor->get<std::string>();
        char* fin;
        altura = std::strtod(texto.c_str(), &fin);
        bien = fin != texto.c_str() && !*fin;
    } else {
        bien = false;
    }
    if (!bien || !(altura >= 0 && altura <= ALTURA_MAXIMA))
        return rechazaentrada(fichero, "elemento %d: la altura \"%s\" no es un número de 0 a %g",
                              elemento + 1, propiedad, ALTURA_MAXIMA);
    h->alturas.push_back(altura);
    return true;
}

static bool leerasgo(const char* fichero, int32_t elemento, const Json& rasgo,
                     const char* propiedad, double defecto, Huellas* h)
{
    if (tipode(rasgo) != "Feature")
        return rechazaentrada(fichero, "elemento %d: no es un Feature", elemento + 1);
    if (!leealtura(fichero, elemento, rasgo, propiedad, defecto, h)) return false;
    auto g = rasgo.find("geometry");
    if (g == rasgo.end())
        return rechazaentrada(fichero, "elemento %d: falta geometry", elemento + 1);
    if (g->is_null()) return true;  // a feature without a place has no footprint
    std::string tipo = tipode(*g);
    if (tipo != "Polygon" && tipo != "MultiPolygon")
        return rechazaentrada(fichero, "elemento %d: la geometría %s no es Polygon ni MultiPolygon",
                              elemento + 1, tipo.empty() ? "sin tipo" : tipo.c_str());
    auto c = g->find("coordinates");
    if (c == g->end() || !c->is_array())
        return rechazaentrada(fichero, "elemento %d: coordenadas mal formadas", elemento + 1);
    if (tipo == "Polygon") return leepoligono(fichero, elemento, *c, h);
    for (const Json& poligono : *c)
        if (!leepoligono(fichero, elemento, poligono, h)) return false;
    return true;
}

static bool leedocumento(const char* nombre, const char* propiedad, double alturadefecto,
                         const Json& doc, Huellas* h)
{
    if (tipode(doc) != "FeatureCollection")
        return rechazaentrada(nombre, "no es una FeatureCollection de GeoJSON");
    auto rasgos = doc.find("features");
    if (rasgos == doc.end() || !rasgos->is_array())
        return rechazaentrada(nombre, "falta la lista features");
    if (!compruebacrs(nombre, doc)) return false;
    h->poligonos.clear();
    h->alturas.clear();
    h->sinaltura = 0;
    h->oeste = h->sur = HUGE_VAL;
    h->este = h->norte = -HUGE_VAL;
    int32_t elemento = 0;
    for (const Json& rasgo : *rasgos)
        if (!leerasgo(nombre, elemento++, rasgo, propiedad, alturadefecto, h)) return false;
    if (h->poligonos.empty()) return rechazaentrada(nombre, "no trae ningún edificio");
    return true;
}

bool leehuellas(const char* nombre, const char* propiedad, double alturadefecto, Huellas* h)
{
    std::ifstream f(nombre, std::ios::binary);
    if (!f) return rechazaentrada(nombre, "no se puede abrir");
    try {
        Json doc = Json::parse(f);
        return leedocumento(nombre, propiedad, alturadefecto, doc, h);
    } catch (const Json::parse_error& e) {
        return rechazaentrada(nombre, "no es JSON válido: %s", e.what());
    } catch (const Json::exception& e) {
        // The checks above leave no access that can throw; this keeps an overlooked one a refusal.
        return rechazaentrada(nombre, "GeoJSON mal formado: %s", e.what());
    }
}

// Clock of the scenes: legal time of an IANA time zone (tzdata) through the C library's TZ,
// tzset and mktime, or a fixed offset from UT; and the year a scene shows by default.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "tools/escena/escena.h"

static const char* const DIRECTORIO_ZONAS = "/usr/share/zoneinfo";  // where tzdata installs
static const char FIRMA_ZONA[] = "TZif";                            // start of a zone file
static const double SEGUNDOS_HORA = 3600.0;
static const int32_t LARGO_RUTA = 512;

// Letters, digits and the few signs of IANA names (Etc/GMT+5, America/Port-au-Prince), no
// climbing out of the zone folder.
static bool nombrezonavalido(const char* nombre)
{
    if (!*nombre || *nombre == '/' || std::strstr(nombre, "..")) return false;
    for (const char* c = nombre; *c; c++) {
        bool letra = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z');
        bool cifra = *c >= '0' && *c <= '9';
        if (!letra && !cifra && !std::strchr("/_+-", *c)) return false;
    }
    return true;
}

// A zone exists when its tzdata file does: the C library would take an unknown name for UT
// without a word.
static bool existezona(const char* nombre)
{
    const char* carpeta = std::getenv("TZDIR");
    char ruta[LARGO_RUTA];
    int32_t largo = std::snprintf(ruta, sizeof(ruta), "%s/%s",
                                  carpeta && *carpeta ? carpeta : DIRECTORIO_ZONAS, nombre);
    if (largo < 0 || largo >= LARGO_RUTA) return false;
    FILE* f = std::fopen(ruta, "rb");
    if (!f) return false;
    char firma[sizeof(FIRMA_ZONA) - 1];
    bool bien = std::fread(firma, 1, sizeof(firma), f) == sizeof(firma) &&
                std::memcmp(firma, FIRMA_ZONA, sizeof(firma)) == 0;
    std::fclose(f);
    return bien;
}

bool preparareloj(const Lugar* lugar)
{
    const char* nombre = lugar->zonahoraria;
    if (!nombre) return true;
    if (!nombrezonavalido(nombre) || !existezona(nombre)) {
        std::fprintf(stderr,
                     "ombralumina-escena: zona horaria desconocida: %s (no está en tzdata)\n",
                     nombre);
        return false;
    }
    setenv("TZ", nombre, 1);
    tzset();
    return true;
}

// Seconds from 1970 of the date's 0:00 UT.
static std::time_t iniciout(int32_t anio, int32_t mes, int32_t dia)
{
    std::tm t = {};
    t.tm_year = anio - 1900;
    t.tm_mon = mes - 1;
    t.tm_mday = dia;
    return timegm(&t);
}

// With a zone, mktime decides the offset of that clock hour (summer time or not); an hour that
// the clocks skip or repeat takes the instant mktime gives it.
double horautc(const Lugar* lugar, int32_t anio, int32_t mes, int32_t dia, int32_t hora)
{
    if (!lugar->zonahoraria) return hora - lugar->zona;
    std::tm t = {};
    t.tm_year = anio - 1900;
    t.tm_mon = mes - 1;
    t.tm_mday = dia;
    t.tm_hour = hora;
    t.tm_isdst = -1;
    std::time_t local = std::mktime(&t);
    return static_cast<double>(local - iniciout(anio, mes, dia)) / SEGUNDOS_HORA;
}

// The year now, or the year of SOURCE_DATE_EPOCH when it is set, so that builds and tests that
// set it make the same scenes every year.
bool aniodefecto(int32_t* anio)
{
    const char* epoca = std::getenv("SOURCE_DATE_EPOCH");
    std::time_t t = std::time(nullptr);
    if (epoca) {
        char* fin;
        errno = 0;
        long long segundos = std::strtoll(epoca, &fin, 10);
        if (!*epoca || *fin || errno != 0 || segundos < 0) {
            std::fprintf(stderr, "ombralumina-escena: SOURCE_DATE_EPOCH no válido: %s\n", epoca);
            return false;
        }
        t = static_cast<std::time_t>(segundos);
    }
    std::tm u;
    if (!gmtime_r(&t, &u)) return false;
    *anio = u.tm_year + 1900;
    return true;
}

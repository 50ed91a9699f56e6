// Scene maker's clock: legal time of a tzdata zone, zones a day ahead of their longitude, the
// year, the minimum sun and the refusals of the time options. The sun of --sol is checked
// against PyEphem by sol_ephem.py; here the scenes are checked against --sol and each other.
#include "hacedor_prueba.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

const char* const MADRID = "--latitud 40.42 --longitud -3.70";
const char* const TONGA = "--latitud -21.1 --longitud -175.2";
const int JUNIO = 6, DICIEMBRE = 12, DIA = 21;

struct Jornada {
    int orto, ocaso;
};

// A stored-map scene of the synthetic district with these options, made once per process.
const Fichero& escena(const std::string& opciones)
{
    static std::map<std::string, Fichero> hechas;
    auto h = hechas.find(opciones);
    if (h != hechas.end()) return h->second;
    std::string salida = ruta("reloj.olu");
    Salida s = ejecuta(opciones + " --tipo 2 --dias 21 " + salida);
    EXPECT_EQ(s.codigo, 0) << opciones << "\n" << s.texto;
    Fichero& f = hechas[opciones] = lee(salida);
    std::filesystem::remove(salida);
    return f;
}

Jornada calendario(const Fichero& f, int mes)
{
    size_t celda = 4 * (size_t)(DIAS * (mes - 1) + DIA - 1);
    int orto = (int)le32(f, O_ORTO + celda);
    return {orto, orto + (int)le32(f, O_LUZ + celda)};
}

Jornada sol(const std::string& opciones, int mes)
{
    char fecha[16];
    std::snprintf(fecha, sizeof(fecha), "2025-%02d-%02d", mes, DIA);
    Salida s = ejecuta(opciones + " --sol " + fecha);
    std::smatch trozos;
    const std::regex linea("orto (\\d+) ocaso (\\d+) elevacion (-?\\d+\\.\\d+)\n");
    EXPECT_TRUE(std::regex_match(s.texto, trozos, linea)) << opciones << ": " << s.texto;
    if (trozos.size() < 3) return {-1, -1};
    return {std::stoi(trozos[1]), std::stoi(trozos[2])};
}

// Pixels of the model (not background) in shade at an hour of a month, and all of them.
struct Recuento {
    int sombra, modelo;
};

Recuento cuenta(const Fichero& f, int mes, int hora)
{
    Recuento r = {0, 0};
    for (int k = 0; k < PIXELES; k++) {
        size_t palabra = O_DATOS + 4 * ((size_t)(mes - 1) * PIXELES + k);
        uint32_t w = le32(f, palabra);
        bool fondo = false;
        for (int m = 0; m < MESES && !fondo; m++)
            fondo = le32(f, O_DATOS + 4 * ((size_t)m * PIXELES + k)) >> 31;
        if (fondo) continue;
        r.modelo++;
        r.sombra += w >> (hora - 1) & 1;
    }
    return r;
}

// The scene maker run with SOURCE_DATE_EPOCH set to epoca, the test's own left as it was.
Salida ejecutaenepoca(const std::string& epoca, const std::string& argumentos)
{
    const char* antes = std::getenv("SOURCE_DATE_EPOCH");
    std::string guardada = antes ? antes : "";
    setenv("SOURCE_DATE_EPOCH", epoca.c_str(), 1);
    Salida s = ejecuta(argumentos);
    if (antes)
        setenv("SOURCE_DATE_EPOCH", guardada.c_str(), 1);
    else
        unsetenv("SOURCE_DATE_EPOCH");
    return s;
}

TEST(EscenaReloj, SummerTimeMovesTheDaylightOfTheClock)
{
    const std::string zona = std::string(MADRID) + " --zona-horaria Europe/Madrid";
    const Fichero& f = escena(zona + " --meses 6");
    for (int mes : {JUNIO, DICIEMBRE}) {
        Jornada j = calendario(f, mes), s = sol(zona, mes);
        EXPECT_EQ(j.orto, s.orto) << "mes " << mes;
        EXPECT_EQ(j.ocaso, s.ocaso) << "mes " << mes;
        // Central European time is UT + 1 in winter and UT + 2 in summer.
        Jornada fija = sol(std::string(MADRID) + (mes == JUNIO ? " --zona 2" : " --zona 1"), mes);
        EXPECT_EQ(j.orto, fija.orto) << "mes " << mes;
        EXPECT_EQ(j.ocaso, fija.ocaso) << "mes " << mes;
    }
    EXPECT_EQ(le32(f, O_CUADROSMES + 4 * (JUNIO - 1)),
              (uint32_t)(calendario(f, JUNIO).ocaso - calendario(f, JUNIO).orto));
}

TEST(EscenaReloj, ZonesADayAheadOfTheirLongitudeGetTheirDaylight)
{
    for (const char* reloj : {" --zona 13", " --zona-horaria Pacific/Tongatapu"}) {
        const std::string lugar = std::string(TONGA) + reloj;
        const Fichero& f = escena(lugar + " --meses 6");
        Jornada j = calendario(f, JUNIO), s = sol(lugar, JUNIO);
        EXPECT_EQ(j.orto, s.orto) << reloj;
        EXPECT_EQ(j.ocaso, s.ocaso) << reloj;
        // A tropical winter day: about eleven hours of sun around the clock's noon.
        EXPECT_GE(j.ocaso - j.orto, 10) << reloj;
        EXPECT_LE(j.orto, 8) << reloj;
        EXPECT_GE(j.ocaso, 17) << reloj;
        Recuento mediodia = cuenta(f, JUNIO, 12);
        ASSERT_GT(mediodia.modelo, 0);
        EXPECT_LT(mediodia.sombra, mediodia.modelo / 2)
            << reloj << ": the noon sun stands at 45 degrees";
    }
}

// A minimum sun takes the sun out of the hours where it stays lower, and not the hours out of
// the day: the calendar is that of the horizon.
TEST(EscenaReloj, AMinimumSunLeavesTheLowHoursInShade)
{
    const std::string base = std::string(MADRID) + " --zona 2 --meses 6";
    const Fichero& sin = escena(base);
    const Fichero& con = escena(base + " --altura-minima-sol 15");
    Jornada j = calendario(sin, JUNIO);
    EXPECT_EQ(calendario(con, JUNIO).orto, j.orto);
    EXPECT_EQ(calendario(con, JUNIO).ocaso, j.ocaso);
    // In Madrid on 21 June the sun is under 15 degrees until about 8:30 (UT + 2): the first
    // daylight hour is all shade with the minimum and mostly sun at noon either way.
    Recuento primera = cuenta(con, JUNIO, j.orto);
    EXPECT_EQ(primera.sombra, primera.modelo);
    EXPECT_LT(cuenta(sin, JUNIO, j.orto).sombra, primera.modelo);
    EXPECT_EQ(cuenta(con, JUNIO, 14).sombra, cuenta(sin, JUNIO, 14).sombra);
}

// The year of SOURCE_DATE_EPOCH is the default one, and --anio picks another.
TEST(EscenaReloj, TheYearComesFromTheOptionOrTheBuildEpoch)
{
    const std::string lugar = std::string(MADRID) + " --meses 3 --dias 20 --tipo 2 ";
    auto haz = [&](const std::string& epoca, const std::string& opciones) {
        Salida s = ejecutaenepoca(epoca, lugar + opciones + ruta("anio.olu"));
        EXPECT_EQ(s.codigo, 0) << s.texto;
        Fichero f = lee(ruta("anio.olu"));
        std::filesystem::remove(ruta("anio.olu"));
        return f;
    };
    const std::string EPOCA_2025 = "1750000000", EPOCA_2028 = "1845000000";  // June of each
    Fichero de2025 = haz(EPOCA_2025, ""), de2028 = haz(EPOCA_2028, "");
    EXPECT_EQ(haz(EPOCA_2028, "--anio 2025 "), de2025);
    EXPECT_EQ(haz(EPOCA_2025, "--anio 2028 "), de2028);
    // 20 March of a leap year is a day later in the sun's year: its shadows differ.
    EXPECT_NE(de2025, de2028);
}

// A zone tzdata does not know: one line that names it, exit 2, nothing written.
TEST(EscenaReloj, AnUnknownZoneIsRefusedInOneLine)
{
    const char* const nombres[] = {"Europa/Madrid", "Europe", "../../etc/passwd", "Mars/Olympus",
                                   "zone.tab"};
    for (const char* nombre : nombres) {
        for (const std::string& resto : {ruta("zona.olu"), std::string("--sol 2025-06-21")}) {
            Salida s = ejecuta(std::string(MADRID) + " --zona-horaria '" + nombre + "' " + resto);
            EXPECT_EQ(s.codigo, 2) << nombre;
            EXPECT_EQ(s.texto, std::string("ombralumina-escena: zona horaria desconocida: ") +
                                   nombre + " (no está en tzdata)\n");
            EXPECT_FALSE(std::filesystem::exists(ruta("zona.olu"))) << nombre;
        }
    }
}

TEST(EscenaReloj, BadTimeOptionsShowTheUsage)
{
    const char* const casos[] = {
        "--anio 1899",
        "--anio 2025.5",
        "--altura-minima-sol 90",
        "--altura-minima-sol -1",
        "--zona 1 --zona-horaria Europe/Madrid",
        "--zona-horaria ''",
        "--fecha 2025-06-21",
        "--minutos m.tif",
        "--paso 5",
        "--fecha 2025-06-31 --minutos m.tif",
        "--fecha 2025-06-21 --minutos m.tif --paso 0",
        "--fecha 2025-06-21 --minutos m.tif --paso 61",
    };
    for (const char* caso : casos) {
        Salida s = ejecuta(std::string(caso) + " " + ruta("mal.olu"));
        EXPECT_EQ(s.codigo, 2) << caso;
        EXPECT_NE(s.texto.find("uso: ombralumina-escena"), std::string::npos) << caso;
        EXPECT_FALSE(std::filesystem::exists(ruta("mal.olu"))) << caso;
    }
    Salida s = ejecutaenepoca("ayer", ruta("mal.olu"));
    EXPECT_EQ(s.codigo, 2);
    EXPECT_NE(s.texto.find("SOURCE_DATE_EPOCH no válido: ayer"), std::string::npos) << s.texto;
    EXPECT_FALSE(std::filesystem::exists(ruta("mal.olu")));
}

// An exact day whose GeoTIFF cannot be written: exit 1, and neither it nor the scene is left.
TEST(EscenaReloj, AnUnwritableDayLeavesNothing)
{
    const std::string tif = ruta("no/hay/carpeta.tif");
    for (const std::string& escena : {std::string(""), ruta("dia.olu")}) {
        Salida s =
            ejecuta("--meses 6 --dias 21 --fecha 2025-06-21 --minutos " + tif + " " + escena);
        EXPECT_EQ(s.codigo, 1) << escena << ": " << s.texto;
        EXPECT_NE(s.texto.find("no se pudo escribir " + tif), std::string::npos) << s.texto;
        EXPECT_FALSE(std::filesystem::exists(ruta("dia.olu")));
    }
}

}  // namespace

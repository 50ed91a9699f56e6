// Sun of the scenes: declination and equation of time from the almanac's low-precision
// formulas (good to about 0.01 degree), the apparent sun at an instant, the samples of a clock
// hour and the daylight hours of each day.
#include <cmath>
#include <cstdlib>
#include <string>

#include "tools/escena/escena.h"

static const double JD_J2000 = 2451545.0;                // Julian day of 2000-01-01 12:00 UT
static const double REFRACCION_MINUTOS = 1.02;           // Saemundsson's factor, arc minutes
static const double ELEVACION_REFRACCION_MINIMA = -1.0;  // degrees, see refracta
static const int32_t HORA_MEDIODIA = 12;
static const double MEDIA_HORA = 0.5;

const int32_t diasmes[MESES] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
int32_t diacuadros[MESES][DIAS];
int32_t diaorto[MESES][DIAS];
int32_t dialuz[MESES][DIAS];
int32_t mescuadros[MESES];

bool esbisiesto(int32_t anio) { return (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0; }

static double diajuliano(int32_t anio, int32_t mes, int32_t dia, double horaut)
{
    if (mes <= 2) {
        anio -= 1;
        mes += 12;
    }
    int32_t siglo = anio / 100;
    int32_t gregoriano = 2 - siglo + siglo / 4;
    return std::floor(365.25 * (anio + 4716)) + std::floor(30.6001 * (mes + 1)) + dia + gregoriano -
           1524.5 + horaut / 24.0;
}

static double normalizagrados(double g)
{
    g = std::fmod(g, 360.0);
    return g < 0 ? g + 360.0 : g;
}

// Declination (degrees) and equation of time (minutes, true minus mean solar time).
static void efemeride(double jd, double* declinacion, double* ecuacion)
{
    double n = jd - JD_J2000;
    double media = normalizagrados(280.460 + 0.9856474 * n);
    double anomalia = normalizagrados(357.528 + 0.9856003 * n) * GRADO;
    double eclip = (media + 1.915 * std::sin(anomalia) + 0.020 * std::sin(2 * anomalia)) * GRADO;
    double oblicuidad = (23.439 - 0.0000004 * n) * GRADO;
    double ascension = std::atan2(std::cos(oblicuidad) * std::sin(eclip), std::cos(eclip));
    *declinacion = std::asin(std::sin(oblicuidad) * std::sin(eclip)) / GRADO;
    double diferencia = std::fmod(media - ascension / GRADO + 540.0, 360.0) - 180.0;
    *ecuacion = 4.0 * diferencia;
}

// Apparent elevation of a true one (degrees): standard refraction (Saemundsson's formula, 1010
// hPa and 10 C), about 34' at the horizon; below a degree under it the sun is down anyway and
// the bending is held at that value.
static double refracta(double verdadera)
{
    double h = verdadera < ELEVACION_REFRACCION_MINIMA ? ELEVACION_REFRACCION_MINIMA : verdadera;
    double minutos = REFRACCION_MINUTOS / std::tan((h + 10.3 / (h + 5.11)) * GRADO);
    return verdadera + minutos / 60.0;
}

Sol calculasolut(int32_t anio, int32_t mes, int32_t dia, double ut, const Lugar* lugar)
{
    double declinacion, ecuacion;
    efemeride(diajuliano(anio, mes, dia, ut), &declinacion, &ecuacion);
    double angulo = (ut + lugar->longitud / 15.0 + ecuacion / 60.0 - 12.0) * 15.0 * GRADO;
    double lat = lugar->latitud * GRADO, dec = declinacion * GRADO;
    double este = -std::cos(dec) * std::sin(angulo);
    double norte = std::sin(dec) * std::cos(lat) - std::cos(dec) * std::cos(angulo) * std::sin(lat);
    double arriba =
        std::sin(dec) * std::sin(lat) + std::cos(dec) * std::cos(angulo) * std::cos(lat);
    double horizontal = std::sqrt(este * este + norte * norte);
    Sol sol;
    sol.elevacion = refracta(std::atan2(arriba, horizontal) / GRADO);
    sol.este = horizontal > 0 ? este / horizontal : 0.0;
    sol.norte = horizontal > 0 ? norte / horizontal : 1.0;
    return sol;
}

Sol calculasol(int32_t anio, int32_t mes, int32_t dia, double hora, const Lugar* lugar)
{
    double entera = std::floor(hora);
    double ut = horautc(lugar, anio, mes, dia, static_cast<int32_t>(entera)) + (hora - entera);
    return calculasolut(anio, mes, dia, ut, lugar);
}

// Universal time (hours from the date's 0:00 UT) of the solar noon nearest the date's clock
// noon: where the zone is 12 or more hours from the longitude's own (Tonga, Samoa, Kiribati),
// that noon falls on the other UT day.
static double mediodiaut(int32_t anio, int32_t mes, int32_t dia, const Lugar* lugar)
{
    double reloj = horautc(lugar, anio, mes, dia, HORA_MEDIODIA);
    double ut = 12.0 - lugar->longitud / 15.0;
    ut += 24.0 * std::round((reloj - ut) / 24.0);
    double declinacion, ecuacion;
    efemeride(diajuliano(anio, mes, dia, ut), &declinacion, &ecuacion);
    return ut - ecuacion / 60.0;
}

double elevacionmediodia(int32_t anio, int32_t mes, int32_t dia, const Lugar* lugar)
{
    return calculasolut(anio, mes, dia, mediodiaut(anio, mes, dia, lugar), lugar).elevacion;
}

// The suns of clock hour h of a date: at its start, every PASO_MUESTRA minutes and at its end.
void calculahora(int32_t anio, int32_t mes, int32_t dia, int32_t hora, const Lugar* lugar, Hora* h)
{
    double inicio = horautc(lugar, anio, mes, dia, hora);
    for (int32_t j = 0; j < MUESTRAS_HORA; j++)
        h->sol[j] = calculasolut(anio, mes, dia, inicio + j * PASO_MUESTRA / 60.0, lugar);
}

int32_t pesomuestra(int32_t j) { return j == 0 || j == MUESTRAS_HORA - 1 ? 1 : 2; }

bool ganamayoria(int32_t peso, bool enmedio)
{
    return peso > PESO_MITAD || (peso == PESO_MITAD && enmedio);
}

// The sun is up for more than half of the hour, by its samples. As for the shade of a pixel, the
// middle decides when it agrees with either end; the samples in between are needed only when
// the sun is up at the middle alone or down at the middle alone.
static bool horaconsol(int32_t anio, int32_t mes, int32_t dia, int32_t hora, const Lugar* lugar)
{
    double inicio = horautc(lugar, anio, mes, dia, hora);
    bool medio = calculasolut(anio, mes, dia, inicio + MEDIA_HORA, lugar).elevacion > 0;
    bool empieza = calculasolut(anio, mes, dia, inicio, lugar).elevacion > 0;
    bool acaba = calculasolut(anio, mes, dia, inicio + 2 * MEDIA_HORA, lugar).elevacion > 0;
    if (empieza == medio || acaba == medio) return medio;
    Hora h;
    calculahora(anio, mes, dia, hora, lugar, &h);
    int32_t peso = 0;
    for (int32_t j = 0; j < MUESTRAS_HORA; j++)
        if (h.sol[j].elevacion > 0) peso += pesomuestra(j);
    return ganamayoria(peso, medio);
}

static int32_t acota(int32_t v, int32_t menor, int32_t mayor)
{
    return v < menor ? menor : (v > mayor ? mayor : v);
}

// Hour h is the clock hour [h:00, h+1:00); hours 1 to 24 make a day, hour 24 being the first
// hour after midnight. An hour is a daylight hour when the sun is up for more than half of it.
// The day's daylight runs from its first daylight hour to its last, so that a midnight sun that
// grazes the horizon keeps every hour it shines in. A polar night keeps the hour of noon, with
// no sun in it, because every day must have daylight.
Jornada calculajornada(int32_t anio, int32_t mes, int32_t dia, const Lugar* lugar)
{
    int32_t primera = 0, ultima = 0;
    for (int32_t hora = HORA_PRIMERA; hora < HORA_TOPE; hora++) {
        if (!horaconsol(anio, mes, dia, hora, lugar)) continue;
        if (!primera) primera = hora;
        ultima = hora;
    }
    Jornada j;
    if (primera) {
        j.primera = primera;
        j.horas = ultima - primera + 1;
        return j;
    }
    double reloj = mediodiaut(anio, mes, dia, lugar) - horautc(lugar, anio, mes, dia, 0);
    j.primera = acota(static_cast<int32_t>(std::floor(reloj)), HORA_PRIMERA, HORA_TOPE - 1);
    j.horas = 1;
    return j;
}

// The daylight of every day of the last calendar worked out, and the year, place and clock it
// was worked out for: a site's study fills its calendar once for its lowest sun and again for
// the file, and the second time takes these. A calendar serves only the fill after it, so that
// each study works out its own.
static Jornada jornadas[MESES][DIAS];
struct Calendario {
    bool hecho;
    int32_t anio;
    double latitud, longitud, zona;
    std::string zonahoraria, tz;  // the zone asked for (none: empty) and the clock's TZ
};
static Calendario calendario;

static std::string textode(const char* s) { return s ? s : ""; }

static bool mismocalendario(const Opciones* op)
{
    const Calendario& c = calendario;
    const Lugar& l = op->lugar;
    return c.hecho && c.anio == op->anio && c.latitud == l.latitud && c.longitud == l.longitud &&
           c.zona == l.zona && (l.zonahoraria != nullptr) == !c.zonahoraria.empty() &&
           c.zonahoraria == textode(l.zonahoraria) && c.tz == textode(std::getenv("TZ"));
}

void llenacalendario(const Opciones* op)
{
    bool conocido = mismocalendario(op);
    for (int32_t m = 0; m < MESES; m++) {
        mescuadros[m] = 0;
        for (int32_t d = 0; d < DIAS; d++) {
            bool existe = d < diasmes[m];
            Jornada j = {0, 0};
            if (existe)
                j = conocido ? jornadas[m][d] : calculajornada(op->anio, m + 1, d + 1, &op->lugar);
            jornadas[m][d] = j;
            diaorto[m][d] = j.primera;
            dialuz[m][d] = j.horas;
            diacuadros[m][d] = existe && op->meses[m] && op->dias[d] ? j.horas : 0;
            mescuadros[m] += diacuadros[m][d];
        }
    }
    const Lugar& l = op->lugar;
    calendario = {!conocido,
                  op->anio,
                  l.latitud,
                  l.longitud,
                  l.zona,
                  textode(l.zonahoraria),
                  textode(std::getenv("TZ"))};
}

// Sun of the scenes: declination and equation of time from the almanac's low-precision
// formulas (good to about 0.01 degree), sun position at a clock time, daylight of each day.
#include <cmath>

#include "tools/escena/escena.h"

static const double JD_J2000 = 2451545.0;   // Julian day of 2000-01-01 12:00 UT
static const int32_t PASADAS_ORTO = 3;      // refinements of sunrise and sunset
static const double SEMIARCO_POLAR = 12.0;  // half arc of a sun that never sets, hours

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

// Universal time (hours) of the local solar noon of a date.
static double mediodiaut(int32_t anio, int32_t mes, int32_t dia, const Lugar* lugar)
{
    double declinacion, ecuacion;
    double ut = 12.0 - lugar->longitud / 15.0;
    efemeride(diajuliano(anio, mes, dia, ut), &declinacion, &ecuacion);
    return ut - ecuacion / 60.0;
}

Sol calculasol(int32_t anio, int32_t mes, int32_t dia, double hora, const Lugar* lugar)
{
    double declinacion, ecuacion;
    double ut = hora - lugar->zona;
    efemeride(diajuliano(anio, mes, dia, ut), &declinacion, &ecuacion);
    double angulo = (ut + lugar->longitud / 15.0 + ecuacion / 60.0 - 12.0) * 15.0 * GRADO;
    double lat = lugar->latitud * GRADO, dec = declinacion * GRADO;
    double este = -std::cos(dec) * std::sin(angulo);
    double norte = std::sin(dec) * std::cos(lat) - std::cos(dec) * std::cos(angulo) * std::sin(lat);
    double arriba =
        std::sin(dec) * std::sin(lat) + std::cos(dec) * std::cos(angulo) * std::cos(lat);
    double horizontal = std::sqrt(este * este + norte * norte);
    Sol sol;
    sol.elevacion = std::atan2(arriba, horizontal) / GRADO;
    sol.este = horizontal > 0 ? este / horizontal : 0.0;
    sol.norte = horizontal > 0 ? norte / horizontal : 1.0;
    return sol;
}

double elevacionmediodia(int32_t anio, int32_t mes, int32_t dia, const Lugar* lugar)
{
    double ut = mediodiaut(anio, mes, dia, lugar);
    return calculasol(anio, mes, dia, ut + lugar->zona, lugar).elevacion;
}

// Half the daylight arc in hours at a declination; 0 = the sun never rises, 12 = never sets.
static double semiarco(double declinacion, double latitud)
{
    double c = -std::tan(latitud * GRADO) * std::tan(declinacion * GRADO);
    if (c >= 1.0) return 0.0;
    if (c <= -1.0) return SEMIARCO_POLAR;
    return std::acos(c) / GRADO / 15.0;
}

// Clock time of sunrise (signo -1) or sunset (signo +1), refined at the event's own instant.
static double horaevento(int32_t anio, int32_t mes, int32_t dia, const Lugar* lugar, int32_t signo,
                         double* arco)
{
    double ut = mediodiaut(anio, mes, dia, lugar);
    for (int32_t i = 0; i < PASADAS_ORTO; i++) {
        double declinacion, ecuacion;
        efemeride(diajuliano(anio, mes, dia, ut), &declinacion, &ecuacion);
        double mediodia = 12.0 - lugar->longitud / 15.0 - ecuacion / 60.0;
        *arco = semiarco(declinacion, lugar->latitud);
        ut = mediodia + signo * *arco;
    }
    return ut + lugar->zona;
}

static int32_t acota(int32_t v, int32_t menor, int32_t mayor)
{
    return v < menor ? menor : (v > mayor ? mayor : v);
}

// Hour rule: hour h is the clock hour that ends at h:00 and its frame shows the sun at h:00.
// A day's daylight hours are the h at which the sun is above the horizon at h:00, so the first
// daylight hour is floor(sunrise) + 1 and the sunset hour (first + length) is floor(sunset) + 1,
// sunrise and sunset being the clock times at which the sun's centre crosses the geometric
// horizon (no refraction). Hours stay within 1 to 24.
Jornada calculajornada(int32_t anio, int32_t mes, int32_t dia, const Lugar* lugar)
{
    double arcoorto, arcoocaso;
    double orto = horaevento(anio, mes, dia, lugar, -1, &arcoorto);
    double ocaso = horaevento(anio, mes, dia, lugar, 1, &arcoocaso);
    Jornada j;
    if (arcoorto <= 0.0 && arcoocaso <= 0.0) {
        // Polar night: keep the one hour nearest noon so that every day has daylight.
        j.primera = acota((int32_t)std::lround(mediodiaut(anio, mes, dia, lugar) + lugar->zona),
                          HORA_PRIMERA, HORA_TOPE - 1);
        j.horas = 1;
        return j;
    }
    if (arcoorto >= SEMIARCO_POLAR && arcoocaso >= SEMIARCO_POLAR) {
        // Midnight sun: every hour of the day is a daylight hour.
        j.primera = HORA_PRIMERA;
        j.horas = HORA_TOPE - HORA_PRIMERA;
        return j;
    }
    j.primera = acota((int32_t)std::floor(orto) + 1, HORA_PRIMERA, HORA_TOPE - 1);
    int32_t fin = acota((int32_t)std::floor(ocaso) + 1, j.primera + 1, HORA_TOPE);
    j.horas = fin - j.primera;
    return j;
}

void llenacalendario(const Opciones* op)
{
    for (int32_t m = 0; m < MESES; m++) {
        mescuadros[m] = 0;
        for (int32_t d = 0; d < DIAS; d++) {
            bool existe = d < diasmes[m];
            Jornada j = {0, 0};
            if (existe) j = calculajornada(ANIO_ESCENA, m + 1, d + 1, &op->lugar);
            diaorto[m][d] = j.primera;
            dialuz[m][d] = j.horas;
            diacuadros[m][d] = existe && op->meses[m] && op->dias[d] ? j.horas : 0;
            mescuadros[m] += diacuadros[m][d];
        }
    }
}

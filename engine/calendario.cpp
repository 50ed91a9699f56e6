// Calendar selections: the months, days and hour window of both calendars, the daylight masks
// and day segments taken from the scene record, and the checks that keep a selection sound.
#include "engine/calendario.h"

#include "engine/local.h"
#include "scene/fichero.h"

#include <cstring>

uint8_t onscrmeses[2][12];                      // months selected
uint8_t onscrdias[2][31];                       // days selected
uint8_t onscrhoras[2][2] = {{24, 0}, {24, 0}};  // hour window: start, end (exclusive)
uint8_t horamin[3];                             // scene start, then start of each selection
uint8_t horamax[3];                             // scene end, then end of each selection
uint8_t horastope[3];                           // fixed ends of the hour bars
uint8_t tramoshoras;                            // hour slots of the hour bars
uint8_t hlimite[2][2];                          // earliest sunrise, latest sunset of the selection
uint32_t maskhoras[2];                          // hour mask of each window
uint32_t maskonscrdias[2];                      // selected days as bits
uint8_t mesvalido[2][12];                       // selected month that meets the window
uint32_t maskanual[12][31];                     // daylight mask of every day
uint8_t tramosdias[12][31];                     // first day of each segment
uint8_t tramosmeses[12];                        // segments per month
uint8_t multdiastramo[2][12][31];               // selected days per segment
uint8_t ortaso[12][2];                          // sunrise and sunset of the reference day
char textomeses[12][4] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                          "JUL", "AGT", "SEP", "OCT", "NOV", "DIC"};  // month labels
int32_t buscacalend = OFS_CUADROSDIA / 4;  // int32 index of the day frame counts

uint8_t* pscrmes = &onscrmeses[0][0];
uint8_t* pscrdia = &onscrdias[0][0];
uint8_t* pscrhora = &onscrhoras[0][0];
uint32_t* pmaskhoras = maskhoras;
uint8_t* pmesvalido = &mesvalido[0][0];
uint8_t* portaso = &ortaso[0][0];
char* ptextmeses = &textomeses[0][0];

static_assert(OFS_CUADROSDIA / 4 == 25, "the day frame counts start at int32 index 25");

enum : uint8_t {
    FEBRERO = 1,
    DIA_29 = 28,
    DIA_30 = 29,
    DIA_31 = 30,
    HORAS_DIA = 24,
    HORA_MAXIMA = 255
};

static const uint8_t DIAS_MES[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
static const uint8_t MESES_CORTOS[] = {3, 5, 8, 10};  // the months of 30 days

uint8_t diasdelmes(uint8_t mes) { return mes < MESES ? DIAS_MES[mes] : 0; }

static bool mesde31(uint8_t mes) { return diasdelmes(mes) == 31; }

uint32_t actualizamaskhoras(uint8_t inicio, uint8_t fin)
{
    // Hour h owns bit h - 1; hours beyond 32 have no bit.
    uint32_t desde = inicio < 1 ? 1 : inicio;
    uint32_t hasta = fin > 33 ? 33 : fin;
    if (hasta <= desde) return 0;
    uint32_t bajos = desde - 1 >= 32 ? 0xFFFFFFFFu : (1u << (desde - 1)) - 1;
    uint32_t hastabit = hasta - 1 >= 32 ? 0xFFFFFFFFu : (1u << (hasta - 1)) - 1;
    return hastabit & ~bajos;
}

static uint8_t ortodia(uint8_t mes, uint8_t dia) { return uint8_t(horaorto(mes, dia)); }
static uint8_t ocasodia(uint8_t mes, uint8_t dia)
{
    return uint8_t(ortodia(mes, dia) + uint8_t(horasluz(mes, dia)));
}

// The days a month lacks form one extra segment that is not counted; a broken scene can lack
// it, and then the count stops at 0 instead of wrapping.
static uint8_t descuentacola(uint8_t mes, uint8_t cuenta)
{
    if (mesde31(mes) || cuenta == 0) return cuenta;
    return uint8_t(cuenta - 1);
}

void cargamaskanual()
{
    for (uint8_t m = 0; m < MESES; m++) {
        uint32_t anterior = 0;
        uint8_t cuenta = 0;
        for (uint8_t d = 0; d < DIAS; d++) {
            uint32_t mask = actualizamaskhoras(ortodia(m, d), ocasodia(m, d));
            maskanual[m][d] = mask;
            if (mask != anterior) tramosdias[m][cuenta++] = d;
            anterior = mask;
        }
        tramosmeses[m] = descuentacola(m, cuenta);
    }
}

uint8_t tramodedia(uint8_t mes, uint8_t dia)
{
    uint8_t n = tramosmeses[mes] > DIAS ? uint8_t(DIAS) : tramosmeses[mes];
    if (n <= 1) return 0;
    uint8_t k = 0;
    while (k < n && tramosdias[mes][k] <= dia) k++;
    // A day before the first counted segment start (a broken scene) joins segment 0.
    return k == 0 ? 0 : uint8_t(k - 1);
}

void numdiasportramo(uint8_t dia, uint8_t anade, uint8_t s)
{
    for (uint8_t m = 0; m < MESES; m++) {
        if (dia >= diasdelmes(m)) continue;
        uint8_t& n = multdiastramo[s][m][tramodedia(m, dia)];
        if (anade == 1)
            n++;
        else if (n > 0)
            n--;
    }
}

void onscrdiastomask(uint8_t s)
{
    maskonscrdias[s] = 0;
    for (uint8_t d = 0; d < DIAS; d++) maskonscrdias[s] |= uint32_t(onscrdias[s][d]) << d;
}

uint8_t chekmesinhour(uint8_t mes, uint8_t inicio, uint8_t fin, uint32_t maskdias)
{
    uint32_t horas = actualizamaskhoras(inicio, fin);
    for (uint8_t d = 0; d < DIAS; d++)
        if ((maskdias >> d & 1) != 0 && (horas & maskanual[mes][d]) != 0) return 1;
    return 0;
}

void calculamesesvalidos(uint8_t s)
{
    for (uint8_t m = 0; m < MESES; m++)
        mesvalido[s][m] = uint8_t(
            chekmesinhour(m, horamin[1 + s], horamax[1 + s], maskonscrdias[s]) & onscrmeses[s][m]);
}

static void quitadia(uint8_t dia, uint8_t s)
{
    if (onscrdias[s][dia] == 0) return;
    numdiasportramo(dia, 0, s);
    onscrdias[s][dia] = 0;
}

static bool hay31(const uint8_t* prueba)
{
    for (uint8_t m = 0; m < MESES; m++)
        if (prueba[m] && mesde31(m)) return true;
    return false;
}

static bool haycorto(const uint8_t* prueba)
{
    for (uint8_t m : MESES_CORTOS)
        if (prueba[m]) return true;
    return false;
}

uint8_t checkcalend(uint8_t mes, uint8_t dia, uint8_t valor, uint8_t s)
{
    uint8_t prueba[MESES];
    std::memcpy(prueba, onscrmeses[s], sizeof prueba);
    if (dia == 0 && mes < MESES) prueba[mes] = valor;
    if (hay31(prueba)) return 0;
    uint8_t r = 0;
    if (mesde31(mes) && valor == 0) quitadia(DIA_31, s);
    if (dia == DIA_31 && valor == 1) r = 1;
    if (prueba[FEBRERO] && !haycorto(prueba)) {
        if (dia == 0)
            for (uint8_t d = DIA_29; d <= DIA_31; d++) quitadia(d, s);
        if (dia >= DIA_29 && dia <= DIA_31 && valor == 1) r = 1;
    }
    onscrdiastomask(s);
    return r;
}

static void buscalimites(uint8_t s)
{
    hlimite[s][0] = HORAS_DIA;
    hlimite[s][1] = 0;
    for (uint8_t m = 0; m < MESES; m++) {
        if (!onscrmeses[s][m]) continue;
        for (uint8_t d = 0; d < DIAS; d++) {
            if (!onscrdias[s][d]) continue;
            int64_t orto = horaorto(m, d);
            int64_t ocaso = orto + horasluz(m, d);
            if (orto < hlimite[s][0]) hlimite[s][0] = uint8_t(orto);
            if (ocaso > hlimite[s][1]) hlimite[s][1] = uint8_t(ocaso);
        }
    }
}

static void ponventana(uint8_t s, uint8_t inicio, uint8_t fin)
{
    onscrhoras[s][0] = horamin[1 + s] = inicio;
    onscrhoras[s][1] = horamax[1 + s] = fin;
    maskhoras[s] = actualizamaskhoras(inicio, fin);
}

void acotahoras(uint8_t s)
{
    buscalimites(s);
    uint8_t ini = onscrhoras[s][0], fin = onscrhoras[s][1];
    const uint8_t bajo = hlimite[s][0], alto = hlimite[s][1];
    if (ini < bajo) ini = bajo;
    if (fin > alto) fin = alto;
    if (ini > alto) ini = bajo;
    if (fin < bajo) fin = alto;
    if (ini >= fin) fin = uint8_t(ini + 1);
    if (fin <= ini) ini = uint8_t(fin - 1);
    // Only a start of 255 is still not below its end: keep the last hour slot.
    if (fin <= ini) {
        ini = HORA_MAXIMA - 1;
        fin = HORA_MAXIMA;
    }
    ponventana(s, ini, fin);
}

static void ponhorainicial(uint8_t h)
{
    onscrhoras[0][0] = onscrhoras[1][0] = h;
    hlimite[0][0] = hlimite[1][0] = h;
    horamin[0] = horamin[1] = horamin[2] = h;
}

static void ponhorafinal(uint8_t h)
{
    onscrhoras[0][1] = onscrhoras[1][1] = h;
    hlimite[0][1] = hlimite[1][1] = h;
    horamax[0] = horamax[1] = horamax[2] = h;
}

// Months and days with frames are selected in both calendars, and the hour range covers the
// frames of every such day: first daylight hour up to that plus the day's frame count.
static void seleccionadatos()
{
    for (uint8_t m = 0; m < MESES; m++) {
        if (cuadrosmes(m) == 0) continue;
        onscrmeses[0][m] = onscrmeses[1][m] = 1;
        for (uint8_t d = 0; d < DIAS; d++) {
            int32_t cuadros = puntdatosini[buscacalend + DIAS * m + d];
            if (cuadros == 0) continue;
            onscrdias[0][d] = onscrdias[1][d] = 1;
            int32_t f = horaorto(m, d);
            // The end is compared whole and only kept in 8 bits.
            int64_t fin = int64_t(f) + cuadros;
            if (f < onscrhoras[0][0]) ponhorainicial(uint8_t(f));
            if (fin > onscrhoras[0][1]) ponhorafinal(uint8_t(fin));
        }
    }
}

// Every day shown selected enters the segment counts, so that the figures cover the days the
// calendars show and a later deselection takes away a day that was counted. The reference day
// is counted even when it has no frames of its own, so it is shown selected too: it stays
// selected, and the calendars show every day the figures count.
static void cuentadiasiniciales(uint8_t r)
{
    for (uint8_t s = 0; s < 2; s++) {
        if (r < DIAS) onscrdias[s][r] = 1;
        for (uint8_t d = 0; d < DIAS; d++)
            if (onscrdias[s][d] == 1) numdiasportramo(d, 1, s);
    }
}

void iniciaseleccion()
{
    ponhorainicial(HORAS_DIA);
    ponhorafinal(0);
    std::memset(onscrmeses, 0, sizeof onscrmeses);
    std::memset(mesvalido, 0, sizeof mesvalido);
    std::memset(onscrdias, 0, sizeof onscrdias);
    std::memset(multdiastramo, 0, sizeof multdiastramo);
    seleccionadatos();
    // A scene without frames (or with hours that wrap) gets the whole day as its range.
    if (horamax[0] <= horamin[0]) {
        ponhorainicial(0);
        ponhorafinal(HORAS_DIA);
    }
    tramoshoras = uint8_t(horamax[0] - horamin[0]);
    horastope[0] = horamin[0];
    horastope[1] = horamax[0];
    maskhoras[0] = maskhoras[1] = actualizamaskhoras(horastope[0], horastope[1]);
    cargamaskanual();
    uint8_t r = uint8_t(uint32_t(diareferencia()) - 1u);
    cuentadiasiniciales(r);
    onscrdiastomask(0);
    onscrdiastomask(1);
    for (uint8_t m = 0; m < MESES; m++) {
        ortaso[m][0] = ortodia(m, r);
        ortaso[m][1] = ocasodia(m, r);
    }
    calculamesesvalidos(0);
    calculamesesvalidos(1);
}

// ---- The rules of a click ----

static int32_t marcados(const uint8_t* bytes, int32_t cuantos)
{
    int32_t n = 0;
    for (int32_t i = 0; i < cuantos; i++) n += bytes[i];
    return n;
}

static uint8_t invertido(uint8_t b) { return b ? 0 : 1; }

CambioCalendario cambiames(uint8_t s, uint8_t m)
{
    uint8_t& b = onscrmeses[s][m];
    if (cuadrosmes(m) == 0 || marcados(onscrmeses[s], MESES) == b) return CAMBIO_IGNORADO;
    if (checkcalend(m, 0, invertido(b), s) != 0) return CAMBIO_REHUSADO;
    b = invertido(b);
    return CAMBIO_HECHO;
}

CambioCalendario cambiadia(uint8_t s, uint8_t d)
{
    uint8_t& b = onscrdias[s][d];
    if (checkcalend(0, d, invertido(b), s) != 0) return CAMBIO_REHUSADO;
    if (b == 0) {
        b = 1;
        onscrdiastomask(s);
        numdiasportramo(d, 1, s);
        return CAMBIO_HECHO;
    }
    if (int32_t(d) == diareferencia() - 1 || marcados(onscrdias[s], DIAS) <= 1)
        return CAMBIO_RETENIDO;
    b = 0;
    onscrdiastomask(s);
    numdiasportramo(d, 0, s);
    return CAMBIO_HECHO;
}

// One step within the bounds of the calendar, never letting the end reach the start.
static bool pasahora(uint8_t s, bool fin, bool despues)
{
    const uint8_t bajo = hlimite[s][0], alto = hlimite[s][1];
    uint8_t& ini = horamin[s + 1];
    uint8_t& final = horamax[s + 1];
    if (!fin && !despues && bajo < ini) {
        ini--;
        return true;
    }
    if (!fin && despues && ini < alto && ini + 1 < final) {
        ini++;
        return true;
    }
    if (fin && !despues && final > bajo && final - 1 > ini) {
        final--;
        return true;
    }
    if (fin && despues && final < alto) {
        final++;
        return true;
    }
    return false;
}

bool muevehora(uint8_t s, bool fin, bool despues)
{
    bool movida = pasahora(s, fin, despues);
    if (fin)
        onscrhoras[s][1] = horamax[s + 1];
    else
        onscrhoras[s][0] = horamin[s + 1];
    maskhoras[s] = actualizamaskhoras(onscrhoras[s][0], onscrhoras[s][1]);
    return movida;
}

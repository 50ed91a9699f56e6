// Hour map: the decoder of the run-length frames of a scene, the background count of a stored
// map, the per-point shade and sun queries, and the whole-region pass of the model view with
// its monthly statistics.
#include "engine/mapa.h"

#include "engine/calendario.h"
#include "engine/local.h"
#include "scene/fichero.h"

#include <cstdio>
#include <cstring>
#ifdef OMBRA_X86_64
#include <immintrin.h>
#endif

uint32_t mapahoras[12][600][800];  // shade hours and background flag
uint32_t* pmapahoras = &mapahoras[0][0][0];
int32_t mapapixel[600][800];  // light sum of every pixel
int32_t fondo;                // background pixels of the scene
int32_t hsolanual[4];         // selected daylight hours, per selection
int32_t areasombmes[12];      // shade hours of the last pass, per month
float estad[4][13][3];        // statistics blocks
float* pestad = &estad[0][0][0];

static_assert(sizeof mapahoras == TAM_MAPA_GUARDADO, "the stored hour map fills mapahoras");

enum : int32_t {
    LUZ_FONDO = 255,                // light value of a background pixel
    HORA_ULTIMA = 31,               // last hour with a bit; bit 31 is the background flag
    CUADROS_DIA = HORA_ULTIMA + 1,  // frames of hours 0 to 31
};
static const uint32_t MASCARA_HORAS = 0x00FFFFFFu;  // the 24 hour bits that are counted

static const char AVISO_FORMATO[] = "error de tipo de dato en archivo de regisgtro\n";

// ---- frame decoding -------------------------------------------------------------------------

enum : uint8_t { CORRIDA_BIEN, CORRIDA_MALA, CORRIDA_FIN };

// One run as read from the file: CORRIDA_MALA is a format error whose value fills the rest of
// the frame, CORRIDA_FIN a run cut by the end of the file.
struct Corrida {
    int64_t siguiente;  // file offset after the value byte
    uint32_t largo;
    uint8_t valor;
    uint8_t estado;
};

static const uint8_t BYTES_LARGO[4] = {1, 1, 2, 3};  // length bytes by the top two bits
static const uint32_t BITS_LARGO = 0x3Fu;            // length bits of the first length byte

static Corrida leecorrida(int64_t pos, bool avisa)
{
    Corrida c = {pos, 0, 0, CORRIDA_FIN};
    if (pos < 0 || pos >= dimreg) return c;
    uint8_t primero = punt1[pos];
    uint8_t clase = primero >> 6;
    int32_t bytes = BYTES_LARGO[clase];
    if (pos + bytes > dimreg) return c;
    uint32_t largo = primero & BITS_LARGO;
    for (int32_t i = 1; i < bytes; i++) largo = largo << 8 | punt1[pos + i];
    bool mala = clase == 0 || largo == 0;
    if (mala && avisa) std::printf("%s", AVISO_FORMATO);
    if (pos + bytes >= dimreg) return c;
    c.valor = punt1[pos + bytes];
    c.siguiente = pos + bytes + 1;
    c.largo = largo;
    c.estado = mala ? CORRIDA_MALA : CORRIDA_BIEN;
    return c;
}

// Where the next frame starts; *cortado when this frame's runs reach the end of the file.
static int64_t saltacuadro(int64_t pos, bool* cortado)
{
    int64_t cubiertos = 0;
    while (cubiertos < PIXELES_MODELO) {
        Corrida c = leecorrida(pos, true);
        if (c.estado == CORRIDA_FIN) {
            *cortado = true;
            return dimreg;
        }
        pos = c.siguiente;
        if (c.estado == CORRIDA_MALA) break;
        cubiertos += c.largo;
    }
    return pos;
}

// The frames of one day are decoded together: one cursor per frame walks its runs, and over
// each span where no run changes every frame's value is constant, so the span's words of the
// hour map and light sums are written once for the whole day.
struct Dia {
    int32_t cuadros;
    int64_t pos[CUADROS_DIA];    // next run of each frame
    int32_t fin[CUADROS_DIA];    // scan index where the current run of each frame ends
    int16_t valor[CUADROS_DIA];  // current value, -1 once the frame has nothing more to add
    uint32_t sombra;             // frames whose value is shade
    uint32_t nocero;             // frames whose value is not 0
    uint32_t blanco;             // frames whose value is 255
    int32_t suma;                // sum of the current values
    int32_t umbral;
};

static void ponvalorcuadro(Dia* dia, int32_t k, int16_t v)
{
    uint32_t bit = 1u << k;
    if (dia->valor[k] >= 0) dia->suma -= dia->valor[k];
    dia->sombra &= ~bit;
    dia->nocero &= ~bit;
    dia->blanco &= ~bit;
    dia->valor[k] = v;
    if (v < 0) return;
    dia->suma += v;
    if (v <= dia->umbral) dia->sombra |= bit;
    if (v != 0) dia->nocero |= bit;
    if (v == LUZ_FONDO) dia->blanco |= bit;
}

// Frame k takes its next run at scan index i.
static void avanzacuadro(Dia* dia, int32_t k, int32_t i)
{
    Corrida c = leecorrida(dia->pos[k], false);
    dia->fin[k] = PIXELES_MODELO;
    if (c.estado == CORRIDA_FIN) {
        ponvalorcuadro(dia, k, -1);
        return;
    }
    ponvalorcuadro(dia, k, c.valor);
    dia->pos[k] = c.siguiente;
    if (c.estado == CORRIDA_BIEN && int64_t(i) + c.largo < PIXELES_MODELO)
        dia->fin[k] = i + int32_t(c.largo);
}

// A pixel becomes background when its light sum is still 0 and the first frame of the day that
// brings light to it brings 255.
static bool tramoblanco(const Dia* dia)
{
    return dia->nocero != 0 && (dia->blanco & (dia->nocero & (0u - dia->nocero))) != 0;
}

static uint32_t mascarasombra(const Dia* dia, uint8_t hora)
{
    uint64_t bits = dia->sombra;
    return uint32_t(hora == 0 ? bits >> 1 : bits << (hora - 1));
}

static int32_t aplicatramo(uint32_t* w, int32_t* luz, int32_t n, uint32_t mascara, int32_t suma,
                           bool blanco)
{
    if (suma == 0) {
        if (mascara != 0)
            for (int32_t i = 0; i < n; i++) w[i] |= mascara;
        return 0;
    }
    if (!blanco) {
        for (int32_t i = 0; i < n; i++) {
            w[i] |= mascara;
            luz[i] += suma;
        }
        return 0;
    }
    int32_t nuevos = 0;
    for (int32_t i = 0; i < n; i++) {
        uint32_t es = luz[i] == 0 ? BIT_FONDO : 0u;
        nuevos += luz[i] == 0;
        w[i] |= mascara | es;
        luz[i] += suma;
    }
    return nuevos;
}

// Scan indices [i, j): bottom row first, each row left to right.
static void aplicarango(uint8_t mes, int32_t i, int32_t j, uint32_t mascara, int32_t suma,
                        bool blanco)
{
    while (i < j) {
        int32_t fila = i / ANCHO_MODELO, x = i - fila * ANCHO_MODELO;
        int32_t n = j - i < ANCHO_MODELO - x ? j - i : ANCHO_MODELO - x;
        int32_t y = ALTO_MODELO - 1 - fila;
        fondo += aplicatramo(&mapahoras[mes][y][x], &mapapixel[y][x], n, mascara, suma, blanco);
        i += n;
    }
}

static void mezclacuadros(Dia* dia, uint8_t mes, uint8_t hora)
{
    for (int32_t k = 0; k < dia->cuadros; k++) avanzacuadro(dia, k, 0);
    int32_t i = 0;
    while (i < PIXELES_MODELO) {
        int32_t j = PIXELES_MODELO;
        for (int32_t k = 0; k < dia->cuadros; k++)
            if (dia->fin[k] < j) j = dia->fin[k];
        aplicarango(mes, i, j, mascarasombra(dia, hora), dia->suma, tramoblanco(dia));
        if (j == PIXELES_MODELO) break;
        for (int32_t k = 0; k < dia->cuadros; k++)
            if (dia->fin[k] == j) avanzacuadro(dia, k, j);
        i = j;
    }
}

// The day's frames are hours hora, hora + 1, ...; hours past 31 have no bit to set, so the day
// stops there. A frame cut by the end of the file adds what it reached and ends the day.
static void decodificadia(uint8_t mes, int64_t entrada, int32_t cuadros, uint8_t hora,
                          int32_t umbral)
{
    int64_t donde = OFS_DATOS + 4 * entrada;
    if (entrada < 0 || donde + 4 > dimreg || hora > HORA_ULTIMA) return;
    uint32_t primero;
    std::memcpy(&primero, punt1 + donde, sizeof primero);
    Dia dia;
    dia.cuadros = 0;
    dia.sombra = dia.nocero = dia.blanco = 0;
    dia.suma = 0;
    dia.umbral = umbral;
    int32_t tope = HORA_ULTIMA + 1 - hora;
    int64_t pos = primero;
    bool cortado = false;
    while (dia.cuadros < cuadros && dia.cuadros < tope && !cortado) {
        dia.pos[dia.cuadros] = pos;
        dia.valor[dia.cuadros] = -1;
        dia.cuadros++;
        pos = saltacuadro(pos, &cortado);
    }
    mezclacuadros(&dia, mes, hora);
}

void actualizamapas()
{
    if (!punt1 || dimreg <= 0) return;
    int32_t umbral = leecampo(OFS_UMBRAL);
    int64_t base = 0;
    for (uint8_t m = 0; m < MESES; m++) {
        int32_t delmes = cuadrosmes(m);
        if (delmes == 0) continue;
        int64_t entrada = base;
        for (uint8_t d = 0; d < DIAS; d++) {
            int32_t c = cuadrosdia(m, d);
            if (c > 0) decodificadia(m, entrada, c, uint8_t(horaorto(m, d)), umbral);
            entrada += c;
        }
        base += delmes;
    }
}

static void marcafila(const uint32_t* __restrict w, int32_t n, uint32_t* __restrict marcas)
{
    for (int32_t i = 0; i < n; i++) marcas[i] |= w[i];
}

void fondodefila(int32_t y, uint8_t* fondos)
{
    uint32_t marcas[ANCHO_MODELO];
    std::memset(marcas, 0, sizeof marcas);
    for (int32_t m = 0; m < MESES; m++) marcafila(&mapahoras[m][y][0], ANCHO_MODELO, marcas);
    for (int32_t x = 0; x < ANCHO_MODELO; x++) fondos[x] = (marcas[x] & BIT_FONDO) != 0;
}

int32_t cuentafondo()
{
    uint32_t marcas[ANCHO_MODELO];
    int32_t n = 0;
    for (int32_t y = 0; y < ALTO_MODELO; y++) {
        std::memset(marcas, 0, sizeof marcas);
        for (int32_t m = 0; m < MESES; m++) marcafila(&mapahoras[m][y][0], ANCHO_MODELO, marcas);
        for (int32_t x = 0; x < ANCHO_MODELO; x++) n += (marcas[x] & BIT_FONDO) != 0;
    }
    fondo = n;
    return n;
}

void iniciamapas()
{
    std::memset(mapahoras, 0, sizeof mapahoras);
    std::memset(mapapixel, 0, sizeof mapapixel);
    fondo = 0;
}

// ---- per-point queries ----------------------------------------------------------------------

uint8_t masktodig(int32_t mask)
{
    return uint8_t(__builtin_popcount(uint32_t(mask) & MASCARA_HORAS));
}

int32_t maxmin(int32_t a, int32_t b, uint8_t modo)
{
    if (modo == 0) return b < a ? b : a;
    return b > a ? b : a;
}

int32_t horassombpunto(uint8_t mes, int32_t x, int32_t y, uint8_t s)
{
    if (onscrmeses[s][mes] == 0) return 0;
    uint32_t w = mapahoras[mes][y][x];
    int32_t total = 0;
    for (int32_t k = tramosmeses[mes] - 1; k >= 0; k--) {
        uint8_t primero = tramosdias[mes][k];
        total += masktodig(int32_t(w & maskhoras[s] & maskanual[mes][primero])) *
                 multdiastramo[s][mes][k];
    }
    areasombmes[mes] += total;
    return total;
}

// Daylight of the reference day: the hours the frames describe.
uint32_t maskreferencia(uint8_t mes)
{
    uint8_t r = uint8_t(uint32_t(diareferencia()) - 1u);
    return r < DIAS ? maskanual[mes][r] : 0u;
}

int32_t horassolpunto(uint8_t mes, int32_t x, int32_t y, uint8_t s)
{
    if (onscrmeses[s][mes] == 0) return 0;
    uint32_t w = mapahoras[mes][y][x];
    uint32_t referencia = maskreferencia(mes);
    int32_t total = 0;
    for (int32_t k = tramosmeses[mes] - 1; k >= 0; k--) {
        uint32_t luz = maskanual[mes][tramosdias[mes][k]];
        uint32_t sol = ((luz ^ w) & ~BIT_FONDO) & maskhoras[s] & luz & referencia;
        total += masktodig(int32_t(sol)) * multdiastramo[s][mes][k];
    }
    return total;
}

static bool seleccionado(int32_t bits, uint8_t i, const uint8_t* tabla)
{
    return bits == 0 ? tabla[i] != 0 : (uint32_t(bits) >> i & 1u) != 0;
}

int32_t horasintervalo(uint8_t s, int32_t bitsmes, int32_t bitsdia)
{
    int32_t total = 0;
    for (uint8_t m = 0; m < MESES; m++) {
        if (!seleccionado(bitsmes, m, onscrmeses[s])) continue;
        for (uint8_t d = 0; d < diasdelmes(m); d++)
            if (seleccionado(bitsdia, d, onscrdias[s]))
                total += masktodig(int32_t(maskhoras[s] & maskanual[m][d]));
    }
    return total;
}

// ---- whole-region pass ----------------------------------------------------------------------

enum : int32_t {
    NIBBLES_HORAS = 6,    // the 24 hour bits as six 4-bit groups
    DIAS_TABLA_MAX = 63,  // 4 hours x 63 days still fit a byte of the nibble tables
};

// The distinct hour masks of a month's segments with the selected days that use each one: the
// shade total of a word is the sum over them of popcount(word & mask) x days. The same total
// read nibble by nibble: tabla[p][v] = the hours of nibble value v at bits 4p..4p+3 times
// their days, repeated for both 128-bit halves of a vector shuffle.
struct Segmentos {
    int32_t n;
    uint32_t mascara[DIAS];
    int32_t dias[DIAS];
    bool cabetabla;
    alignas(32) uint8_t tabla[NIBBLES_HORAS][32];
};

static void llenatabla(Segmentos* g)
{
    int32_t totaldias = 0;
    for (int32_t k = 0; k < g->n; k++) totaldias += g->dias[k];
    g->cabetabla = totaldias <= DIAS_TABLA_MAX;
    for (int32_t p = 0; p < NIBBLES_HORAS; p++)
        for (uint32_t v = 0; v < 16; v++) {
            int32_t horas = 0;
            for (int32_t k = 0; k < g->n; k++)
                horas += __builtin_popcount(v & (g->mascara[k] >> (4 * p))) * g->dias[k];
            g->tabla[p][v] = g->tabla[p][v + 16] = uint8_t(horas);
        }
}

static void preparasegmentos(uint8_t mes, uint8_t s, Segmentos* g)
{
    g->n = 0;
    for (int32_t k = tramosmeses[mes] - 1; k >= 0; k--) {
        uint32_t mascara = maskhoras[s] & maskanual[mes][tramosdias[mes][k]] & MASCARA_HORAS;
        int32_t dias = multdiastramo[s][mes][k];
        if (mascara == 0 || dias == 0) continue;
        int32_t i = 0;
        while (i < g->n && g->mascara[i] != mascara) i++;
        if (i == g->n) {
            g->mascara[g->n] = mascara;
            g->dias[g->n++] = 0;
        }
        g->dias[i] += dias;
    }
    llenatabla(g);
}

// One month of a row: tot[i] += the month's shade hours of word w[i]; returns their sum.
// K masks known at compile time stay in registers.
template <int K>
static inline __attribute__((always_inline)) int32_t
sumafilak(const uint32_t* __restrict w, int32_t n, const Segmentos* g, int32_t* __restrict tot)
{
    uint32_t m[K];
    int32_t a[K];
    for (int32_t k = 0; k < K; k++) {
        m[k] = g->mascara[k];
        a[k] = g->dias[k];
    }
    int32_t suma = 0;
    for (int32_t i = 0; i < n; i++) {
        const uint32_t v = w[i];
        int32_t t = 0;
        for (int32_t k = 0; k < K; k++) t += __builtin_popcount(v & m[k]) * a[k];
        tot[i] += t;
        suma += t;
    }
    return suma;
}

static inline __attribute__((always_inline)) int32_t
sumafilavarios(const uint32_t* __restrict w, int32_t n, const Segmentos* g, int32_t* __restrict tot)
{
    const int32_t cuantos = g->n;
    int32_t suma = 0;
    for (int32_t i = 0; i < n; i++) {
        const uint32_t v = w[i];
        int32_t t = 0;
        for (int32_t k = 0; k < cuantos; k++)
            t += __builtin_popcount(v & g->mascara[k]) * g->dias[k];
        tot[i] += t;
        suma += t;
    }
    return suma;
}

// The month's hours into tot and its words into marcas (for the background flag).
static inline __attribute__((always_inline)) int32_t
sumafilacomun(const uint32_t* w, int32_t n, const Segmentos* g, int32_t* tot, uint32_t* marcas)
{
    marcafila(w, n, marcas);
    switch (g->n) {
    case 1: return sumafilak<1>(w, n, g, tot);
    case 2: return sumafilak<2>(w, n, g, tot);
    case 3: return sumafilak<3>(w, n, g, tot);
    default: return sumafilavarios(w, n, g, tot);
    }
}

typedef int32_t (*SumaFila)(const uint32_t*, int32_t, const Segmentos*, int32_t*, uint32_t*);

static int32_t sumafilaportable(const uint32_t* w, int32_t n, const Segmentos* g, int32_t* tot,
                                uint32_t* marcas)
{
    return sumafilacomun(w, n, g, tot, marcas);
}

#ifdef OMBRA_X86_64
__attribute__((target("popcnt"))) static int32_t
sumafilapopcnt(const uint32_t* w, int32_t n, const Segmentos* g, int32_t* tot, uint32_t* marcas)
{
    return sumafilacomun(w, n, g, tot, marcas);
}

// Eight words at a time: six table shuffles give each word's hours, weighted by the days.
__attribute__((target("avx2,popcnt"))) static int32_t
sumafilaavx2(const uint32_t* w, int32_t n, const Segmentos* g, int32_t* tot, uint32_t* marcas)
{
    if (!g->cabetabla) return sumafilacomun(w, n, g, tot, marcas);
    const __m256i nibble = _mm256_set1_epi32(0xF);
    __m256i tabla[NIBBLES_HORAS];
    for (int32_t p = 0; p < NIBBLES_HORAS; p++)
        tabla[p] = _mm256_load_si256(reinterpret_cast<const __m256i*>(g->tabla[p]));
    __m256i suma8 = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + i));
        __m256i* pm = reinterpret_cast<__m256i*>(marcas + i);
        _mm256_storeu_si256(pm, _mm256_or_si256(_mm256_loadu_si256(pm), v));
        __m256i t = _mm256_shuffle_epi8(tabla[0], _mm256_and_si256(v, nibble));
        t = _mm256_add_epi32(
            t, _mm256_shuffle_epi8(tabla[1], _mm256_and_si256(_mm256_srli_epi32(v, 4), nibble)));
        t = _mm256_add_epi32(
            t, _mm256_shuffle_epi8(tabla[2], _mm256_and_si256(_mm256_srli_epi32(v, 8), nibble)));
        t = _mm256_add_epi32(
            t, _mm256_shuffle_epi8(tabla[3], _mm256_and_si256(_mm256_srli_epi32(v, 12), nibble)));
        t = _mm256_add_epi32(
            t, _mm256_shuffle_epi8(tabla[4], _mm256_and_si256(_mm256_srli_epi32(v, 16), nibble)));
        t = _mm256_add_epi32(
            t, _mm256_shuffle_epi8(tabla[5], _mm256_and_si256(_mm256_srli_epi32(v, 20), nibble)));
        __m256i* pt = reinterpret_cast<__m256i*>(tot + i);
        _mm256_storeu_si256(pt, _mm256_add_epi32(_mm256_loadu_si256(pt), t));
        suma8 = _mm256_add_epi32(suma8, t);
    }
    alignas(32) int32_t partes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(partes), suma8);
    int32_t suma = 0;
    for (int32_t k = 0; k < 8; k++) suma += partes[k];
    if (i < n) suma += sumafilacomun(w + i, n - i, g, tot + i, marcas + i);
    return suma;
}
#endif

// The fastest form the processor runs: vector shuffles, then the popcnt instruction, then
// plain code.
static SumaFila eligesumafila()
{
#ifdef OMBRA_X86_64
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return sumafilaavx2;
    if (__builtin_cpu_supports("popcnt")) return sumafilapopcnt;
#endif
    return sumafilaportable;
}

int32_t sumaregion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t s, int32_t* totales)
{
    static const SumaFila sumafila = eligesumafila();
    if (x2 < x1 || y2 < y1) return 0;
    const int32_t ancho = x2 - x1 + 1;
    Segmentos meses[MESES];
    for (uint8_t m = 0; m < MESES; m++) {
        meses[m].n = 0;
        if (onscrmeses[s][m]) preparasegmentos(m, s, &meses[m]);
    }
    int64_t pormes[MESES] = {};
    uint32_t marcas[ANCHO_MODELO];
    int32_t fondoregion = 0;
    for (int32_t y = y1; y <= y2; y++) {
        int32_t* tot = totales + int64_t(y - y1) * ancho;
        std::memset(tot, 0, sizeof(int32_t) * size_t(ancho));
        std::memset(marcas, 0, sizeof(uint32_t) * size_t(ancho));
        for (uint8_t m = 0; m < MESES; m++) {
            const uint32_t* w = &mapahoras[m][y][x1];
            if (meses[m].n == 0)
                marcafila(w, ancho, marcas);
            else
                pormes[m] += sumafila(w, ancho, &meses[m], tot, marcas);
        }
        for (int32_t i = 0; i < ancho; i++)
            fondoregion += tot[i] == 0 && (marcas[i] & BIT_FONDO) != 0;
    }
    bool sombra = false;
    for (uint8_t m = 0; m < MESES; m++) {
        areasombmes[m] += int32_t(pormes[m]);
        sombra = sombra || pormes[m] != 0;
    }
    // Shade in a selection without daylight hours (a broken scene): the tones divide by it.
    if (sombra && hsolanual[s] == 0) hsolanual[s] = 1;
    return fondoregion;
}

void estadisticasvista(uint8_t s, uint8_t bloque, int32_t ancho, int32_t alto, int32_t fondoregion)
{
    const int32_t modelo = ancho * alto - fondoregion;
    float suma = 0.0f;
    int32_t validos = 0;
    for (uint8_t m = 0; m < MESES; m++) {
        int32_t hm = horasintervalo(s, int32_t(1u << m), 0);
        int32_t divisor = modelo * hm;
        float porcentaje = 0.0f;
        // The numerator is formed in single precision: 100 x a scene's shade hours passes 2^31.
        if (hm != 0 && divisor > 0) porcentaje = 100.0f * float(areasombmes[m]) / float(divisor);
        estad[bloque][m][0] = porcentaje;
        suma += porcentaje;
        mesvalido[s][m] = uint8_t(
            chekmesinhour(m, horamin[1 + s], horamax[1 + s], maskonscrdias[s]) & onscrmeses[s][m]);
        validos += onscrmeses[s][m] == 1 && mesvalido[s][m] == 1;
    }
    estad[bloque][FILA_TOTAL][0] = validos > 0 ? suma / float(validos) : 0.0f;
}

void llenamapahoras()
{
    int32_t tipo = leecampo(OFS_TIPO);
    if (tipo == TIPO_CUADROS) {
        actualizamapas();
    } else if (tipo == TIPO_MAPA) {
        cargaregv2(punt1, pmapahoras, TAM_DATOSINI, ALTO_MODELO * ANCHO_MODELO * MESES);
        cuentafondo();
    }
}

// Hour map: the frame decoder (run lengths, format errors, the end of the file, the background
// rule) against a plain reference decoder, the per-point queries, the region pass and the
// view statistics.
#include "motor_prueba.h"

#include "engine/cuadros.h"
#include "engine/escena.h"
#include "engine/region.h"
#include "platform/lectura.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

// ---- plain reference decoder: frame after frame, pixel after pixel ---------------------------

struct Referencia {
    std::vector<uint32_t> mapa = std::vector<uint32_t>(size_t(MESES) * PIXELES_MODELO, 0);
    std::vector<int32_t> luz = std::vector<int32_t>(PIXELES_MODELO, 0);
    int32_t fondo = 0;
    int32_t avisos = 0;
};

static void pixelreferencia(Referencia* r, int32_t mes, int32_t scan, uint8_t v, int32_t hora,
                            int32_t umbral)
{
    int32_t y = ALTO_MODELO - 1 - scan / ANCHO_MODELO, x = scan % ANCHO_MODELO;
    int32_t p = y * ANCHO_MODELO + x;
    uint32_t& w = r->mapa[size_t(mes) * PIXELES_MODELO + size_t(p)];
    if (r->luz[size_t(p)] == 0 && v == 255) {
        r->fondo++;
        w |= BIT_FONDO;
    }
    r->luz[size_t(p)] += v;
    if (v <= umbral && hora >= 1) w |= 1u << (hora - 1);
}

// Returns where the next frame starts, or -1 when the file ended inside this frame.
static int64_t cuadroreferencia(const Bytes& f, Referencia* r, int32_t mes, int64_t pos,
                                int32_t hora, int32_t umbral)
{
    const int64_t largo = int64_t(f.size());
    int32_t i = 0;
    while (i < PIXELES_MODELO) {
        if (pos >= largo) return -1;
        uint8_t b = f[size_t(pos)];
        int32_t nb = (b >> 6) == 2 ? 2 : (b >> 6) == 3 ? 3 : 1;
        if (pos + nb > largo) return -1;
        uint32_t n = b & 63;
        for (int32_t k = 1; k < nb; k++) n = n * 256 + f[size_t(pos + k)];
        bool mala = (b >> 6) == 0 || n == 0;
        if (mala) r->avisos++;
        if (pos + nb >= largo) return -1;
        uint8_t v = f[size_t(pos + nb)];
        pos += nb + 1;
        int32_t cuantos =
            mala || n > uint32_t(PIXELES_MODELO - i) ? PIXELES_MODELO - i : int32_t(n);
        for (int32_t k = 0; k < cuantos; k++) pixelreferencia(r, mes, i + k, v, hora, umbral);
        i += cuantos;
        if (mala) break;
    }
    return pos;
}

static Referencia decodificareferencia(const Bytes& f)
{
    Referencia r;
    const int32_t umbral = lee32(f, OFS_UMBRAL);
    int64_t base = 0;
    for (int32_t m = 0; m < MESES; m++) {
        int32_t delmes = lee32(f, OFS_CUADROSMES + 4 * size_t(m));
        if (delmes == 0) continue;
        int64_t entrada = base;
        for (int32_t d = 0; d < 31; d++) {
            int32_t c = lee32(f, OFS_CUADROSDIA + 4 * size_t(31 * m + d));
            int64_t donde = OFS_DATOS + 4 * entrada;
            entrada += c;
            if (c <= 0 || donde < OFS_DATOS || donde + 4 > int64_t(f.size())) continue;
            int64_t pos = uint32_t(lee32(f, size_t(donde)));
            int32_t hora = uint8_t(lee32(f, OFS_ORTO + 4 * size_t(31 * m + d)));
            for (int32_t k = 0; k < c && hora + k <= 31 && pos >= 0; k++)
                pos = cuadroreferencia(f, &r, m, pos, hora + k, umbral);
        }
        base += delmes;
    }
    return r;
}

static int32_t cuentaavisos(const std::string& salida)
{
    static const std::string aviso = "error de tipo de dato en archivo de regisgtro\n";
    int32_t n = 0;
    for (size_t p = salida.find(aviso); p != std::string::npos; p = salida.find(aviso, p + 1)) n++;
    return n;
}

// Loads the scene with the engine's decoder and compares everything it fills with the reference.
static void comparaconreferencia(const Bytes& f, const char* que)
{
    Referencia r = decodificareferencia(f);
    testing::internal::CaptureStdout();
    cargaprueba(f);
    int32_t avisos = cuentaavisos(testing::internal::GetCapturedStdout());
    EXPECT_EQ(avisos, r.avisos) << que;
    EXPECT_EQ(fondo, r.fondo) << que;
    size_t distintos = 0, primero = 0;
    for (size_t i = 0; i < r.mapa.size(); i++)
        if (pmapahoras[i] != r.mapa[i] && distintos++ == 0) primero = i;
    EXPECT_EQ(distintos, 0u) << que << ": first different word " << primero;
    EXPECT_EQ(std::memcmp(mapapixel, r.luz.data(), sizeof mapapixel), 0) << que;
}

// ---- generated scenes -----------------------------------------------------------------------

static const uint8_t VALORES[] = {0, 10, 40, 41, 90, 200, 254, 255};

// Runs of every length form; a format error or a run past the end now and then.
static Bytes cuadroazar(std::mt19937* azar, bool conerrores)
{
    Bytes out;
    int64_t cubiertos = 0;
    while (cubiertos < PIXELES_MODELO) {
        uint32_t tipo = (*azar)() % 100;
        uint8_t v = VALORES[(*azar)() % 8];
        if (conerrores && tipo == 0) {
            out.push_back(uint8_t((*azar)() % 64));  // top bits 00
            out.push_back(v);
            return out;
        }
        if (conerrores && tipo == 1) {
            out.push_back(0x80);  // a two-byte length of 0
            out.push_back(0x00);
            out.push_back(v);
            return out;
        }
        uint32_t n = tipo < 40   ? 1 + (*azar)() % 63
                     : tipo < 97 ? 64 + (*azar)() % 6000
                                 : 16384 + (*azar)() % 300000;
        ponecorrida(&out, n, v);
        cubiertos += n;
    }
    return out;
}

static Bytes escenaazar(uint32_t semilla, bool conerrores, std::vector<int32_t>* ortos)
{
    std::mt19937 azar(semilla);
    Calendario c;
    c.umbral = 40;
    Bytes cabeza = cabezaprueba(c, TIPO_CUADROS);
    std::vector<DiaPrueba> dias;
    const uint8_t meses[] = {0, 5, 11};
    for (uint8_t m : meses)
        for (uint8_t d : {uint8_t(3), uint8_t(17)}) {
            DiaPrueba dia = {m, d, {}};
            int32_t n = 2 + int32_t(azar() % 4);
            for (int32_t k = 0; k < n; k++) dia.cuadros.push_back(cuadroazar(&azar, conerrores));
            dias.push_back(dia);
        }
    // First daylight hours that reach hour 0 and run past hour 31.
    const int32_t horas[] = {0, 6, 13, 29, 7, 8};
    for (size_t i = 0; i < dias.size(); i++) {
        pon32(&cabeza, OFS_ORTO + 4 * size_t(31 * dias[i].mes + dias[i].dia), horas[i]);
        if (ortos) ortos->push_back(horas[i]);
    }
    return escenacuadros(cabeza, dias);
}

TEST(Decodificador, MatchesThePlainDecoderOnGeneratedScenes)
{
    comparaconreferencia(escenaazar(1, false, nullptr), "clean runs");
    comparaconreferencia(escenaazar(2, true, nullptr), "with format errors");
}

TEST(Decodificador, MatchesThePlainDecoderOnCutAndMisdirectedFiles)
{
    Bytes f = escenaazar(3, true, nullptr);
    // The second day's first frame is taken from the model picture of the head.
    pon32(&f, OFS_DATOS + 4 * size_t(lee32(f, OFS_CUADROSDIA + 4 * 3)), OFS_IMAGEN + 1000);
    comparaconreferencia(f, "index into the picture");
    Bytes cortado(f.begin(), f.begin() + int64_t(f.size()) * 2 / 3);
    comparaconreferencia(cortado, "cut at two thirds");
    Bytes justo(f.begin(), f.begin() + lee32(f, OFS_DATOS + 4) + 5);
    comparaconreferencia(justo, "cut five bytes into the second frame");
}

// Days of many frames, so that a day's frames pass eight and the days read together reach 32,
// from hour 0 and up to hours that run past 31; at thresholds that put nothing, some or
// everything in shade.
static Bytes escenadiaslargos(uint32_t semilla, int32_t umbral)
{
    std::mt19937 azar(semilla);
    Calendario c;
    c.umbral = umbral;
    Bytes cabeza = cabezaprueba(c, TIPO_CUADROS);
    struct Largo {
        uint8_t mes, dia;
        int32_t hora, cuadros;
    };
    const Largo largos[] = {{1, 2, 0, 14}, {1, 9, 3, 9}, {1, 20, 5, 17}, {4, 0, 13, 20},
                            {4, 6, 1, 8},  {4, 7, 0, 1}, {4, 30, 7, 24}, {9, 11, 22, 12}};
    std::vector<DiaPrueba> dias;
    for (const Largo& l : largos) {
        DiaPrueba dia = {l.mes, l.dia, {}};
        for (int32_t k = 0; k < l.cuadros; k++) dia.cuadros.push_back(cuadroazar(&azar, false));
        dias.push_back(dia);
        pon32(&cabeza, OFS_ORTO + 4 * size_t(31 * l.mes + l.dia), l.hora);
    }
    return escenacuadros(cabeza, dias);
}

TEST(Decodificador, MatchesThePlainDecoderOnLongDays)
{
    for (int32_t umbral : {-5, 0, 40, 254, 255, 300}) {
        const std::string que = "long days, threshold " + std::to_string(umbral);
        Bytes f = escenadiaslargos(11, umbral);
        comparaconreferencia(f, que.c_str());
        Bytes cortado(f.begin(), f.begin() + int64_t(f.size()) * 4 / 5);
        comparaconreferencia(cortado, (que + ", cut").c_str());
    }
}

// A run with its length in as many bytes as asked, one to three, even when fewer would do.
static void ponecorridalarga(Bytes* out, uint32_t n, uint8_t valor, uint32_t bytes)
{
    static const uint8_t CLASE[4] = {0, 0x40, 0x80, 0xC0};
    out->push_back(uint8_t(CLASE[bytes] | n >> (8 * (bytes - 1))));
    for (uint32_t b = bytes - 1; b > 0; b--) out->push_back(uint8_t(n >> (8 * (b - 1))));
    out->push_back(valor);
}

// Mostly runs of a few pixels, so that a frame has thousands of them and a day's frames take
// more than one read of the file; lengths now and then written longer than they need; with
// malo, a run of length 0 past the middle of the frame.
static Bytes cuadrocorto(std::mt19937* azar, bool malo)
{
    Bytes out;
    int32_t hechos = 0;
    while (hechos < PIXELES_MODELO) {
        const uint32_t tipo = (*azar)() % 100;
        const uint32_t n = tipo < 97 ? 1 + (*azar)() % 30 : 31 + (*azar)() % 2000;
        const uint32_t justos = n < 64 ? 1 : 2;
        const uint32_t bytes = (*azar)() % 10 == 0 ? justos + 1 : justos;
        const uint8_t v = VALORES[(*azar)() % 8];
        if (malo && hechos > PIXELES_MODELO / 2) {
            ponecorridalarga(&out, 0, v, 2);
            return out;
        }
        ponecorridalarga(&out, n, v, bytes);
        hechos += int32_t(n);
    }
    return out;
}

// Two days of fourteen frames of short runs in one month, a wrong run in one frame of the
// second.
static Bytes escenacorridascortas(uint32_t semilla)
{
    std::mt19937 azar(semilla);
    Bytes cabeza = cabezaprueba(Calendario(), TIPO_CUADROS);
    std::vector<DiaPrueba> dias;
    for (uint8_t d : {uint8_t(4), uint8_t(19)}) {
        DiaPrueba dia = {6, d, {}};
        for (int32_t k = 0; k < 14; k++)
            dia.cuadros.push_back(cuadrocorto(&azar, d == 19 && k == 9));
        dias.push_back(dia);
    }
    return escenacuadros(cabeza, dias);
}

TEST(Decodificador, MatchesThePlainDecoderOnDaysOfShortRuns)
{
    Bytes f = escenacorridascortas(31);
    const size_t LECTURA = 256 * 1024;  // the decoder's first read of a day
    ASSERT_GT(f.size(), size_t(OFS_DATOS) + 2 * LECTURA + LECTURA / 4) << "days past one read";
    struct Caso {
        const char* que;
        size_t largo;
    };
    const Caso casos[] = {
        {"short runs", f.size()},
        {"cut in the second day's second read", f.size() * 7 / 8},
        {"cut in the first day", OFS_DATOS + (f.size() - OFS_DATOS) / 4 + 3},
    };
    for (const Caso& c : casos)
        comparaconreferencia(Bytes(f.begin(), f.begin() + int64_t(c.largo)), c.que);
}

// ---- months on several threads against one thread --------------------------------------------

struct Decodificado {
    std::vector<uint32_t> mapa;
    std::vector<int32_t> luz;
    int32_t fondo;
    int32_t avisos;
};

static Decodificado decodificacon(const Bytes& f, uint32_t hilos)
{
    cargaprueba(f);  // record and calendar; the map it fills is thrown away
    iniciamapas();
    testing::internal::CaptureStdout();
    decodificacuadros(hilos);
    Decodificado d;
    d.avisos = cuentaavisos(testing::internal::GetCapturedStdout());
    d.mapa.assign(pmapahoras, pmapahoras + size_t(MESES) * PIXELES_MODELO);
    d.luz.assign(&mapapixel[0][0], &mapapixel[0][0] + PIXELES_MODELO);
    d.fondo = fondo;
    return d;
}

// Every month with two random days, so that many months run at once.
static Bytes escenadocemeses(uint32_t semilla, bool conerrores)
{
    std::mt19937 azar(semilla);
    Bytes cabeza = cabezaprueba(Calendario(), TIPO_CUADROS);
    std::vector<DiaPrueba> dias;
    for (uint8_t m = 0; m < MESES; m++)
        for (uint8_t d : {uint8_t(azar() % 14), uint8_t(14 + azar() % 14)}) {
            DiaPrueba dia = {m, d, {}};
            for (int32_t k = 0; k < 1 + int32_t(azar() % 3); k++)
                dia.cuadros.push_back(cuadroazar(&azar, conerrores));
            dias.push_back(dia);
        }
    return escenacuadros(cabeza, dias);
}

TEST(Decodificador, SeveralThreadsGiveWhatOneThreadGives)
{
    Bytes sucia = escenadocemeses(7, true);
    struct Caso {
        const char* que;
        Bytes escena;
    };
    const Caso casos[] = {
        {"twelve clean months", escenadocemeses(5, false)},
        {"twelve months with format errors", sucia},
        {"cut in the middle of a month",
         Bytes(sucia.begin(), sucia.begin() + int64_t(sucia.size()) / 2)},
        {"three months, errors", escenaazar(2, true, nullptr)},
    };
    for (const Caso& c : casos) {
        Decodificado uno = decodificacon(c.escena, 1);
        for (uint32_t hilos : {2u, 5u, 12u}) {
            Decodificado varios = decodificacon(c.escena, hilos);
            EXPECT_TRUE(varios.mapa == uno.mapa) << c.que << ", " << hilos << " threads";
            EXPECT_TRUE(varios.luz == uno.luz) << c.que << ", " << hilos << " threads";
            EXPECT_EQ(varios.fondo, uno.fondo) << c.que;
            EXPECT_EQ(varios.avisos, uno.avisos) << c.que;
        }
    }
    // The one-thread decode is itself the plain decoder's result.
    Referencia r = decodificareferencia(sucia);
    Decodificado uno = decodificacon(sucia, 1);
    EXPECT_TRUE(uno.mapa == r.mapa);
    EXPECT_TRUE(uno.luz == r.luz);
    EXPECT_EQ(uno.fondo, r.fondo);
    EXPECT_EQ(uno.avisos, r.avisos);
    EXPECT_GT(r.fondo, 0) << "the scenes have background to settle";
    EXPECT_GT(r.avisos, 0);
}

// Two months of many days each, so that each month's frames are decoded in several pieces:
// every day lights a part of the picture that the days before left dark (light 0), with 255 or
// another value, so that pixels see their first light in every piece of the first month, and
// the part it leaves dark sees it in the second month.
static Bytes escenamesentrozos(uint32_t semilla)
{
    std::mt19937 azar(semilla);
    Bytes cabeza = cabezaprueba(Calendario(), TIPO_CUADROS);
    std::vector<DiaPrueba> dias;
    const int32_t ndias = 24, cuartos = PIXELES_MODELO / 4;
    for (uint8_t m : {uint8_t(2), uint8_t(3)})
        for (int32_t d = 0; d < ndias; d++) {
            DiaPrueba dia = {m, uint8_t(d), {}};
            const int32_t oscuros = (m == 2 ? cuartos : 0) + 3 * cuartos * (ndias - 1 - d) / ndias;
            for (int32_t k = 0; k < 9; k++) {
                Bytes c;
                if (oscuros > 0) ponecorrida(&c, uint32_t(oscuros), 0);
                for (int32_t hechos = oscuros; hechos < PIXELES_MODELO;) {
                    uint32_t n = 1 + azar() % 3000;
                    ponecorrida(&c, n, azar() % 2 ? 255 : VALORES[azar() % 8]);
                    hechos += int32_t(n);
                }
                dia.cuadros.push_back(c);
            }
            dias.push_back(dia);
        }
    return escenacuadros(cabeza, dias);
}

TEST(Decodificador, AMonthInSeveralPiecesGivesThePlainDecodersResultOnAnyThreads)
{
    Bytes f = escenamesentrozos(21);
    comparaconreferencia(f, "months in several pieces");
    int32_t fondomarzo = 0, fondoabril = 0;
    for (int32_t p = 0; p < PIXELES_MODELO; p++) {
        fondomarzo += ((&mapahoras[2][0][0])[p] & BIT_FONDO) != 0;
        fondoabril += ((&mapahoras[3][0][0])[p] & BIT_FONDO) != 0;
    }
    EXPECT_GT(fondomarzo, PIXELES_MODELO / 8);
    EXPECT_GT(fondoabril, PIXELES_MODELO / 16);
    Decodificado uno = decodificacon(f, 1);
    for (uint32_t hilos : {3u, 8u, 15u}) {
        Decodificado varios = decodificacon(f, hilos);
        EXPECT_TRUE(varios.mapa == uno.mapa) << hilos << " threads";
        EXPECT_TRUE(varios.luz == uno.luz) << hilos << " threads";
        EXPECT_EQ(varios.fondo, uno.fondo) << hilos << " threads";
    }
}

// Months of four days of eight frames, one piece each, every frame runs of corrida pixels
// (two bytes a run): the pieces' runs grow with the frames' detail.
static Bytes escenadetallada(int32_t meses, int32_t corrida)
{
    Bytes cuadro;
    for (int32_t hechos = 0; hechos < PIXELES_MODELO; hechos += corrida)
        ponecorrida(&cuadro, uint32_t(corrida), uint8_t(hechos / corrida % 2 ? 255 : 20));
    std::vector<DiaPrueba> dias;
    for (int32_t m = 0; m < meses; m++)
        for (int32_t d = 0; d < 4; d++) dias.push_back({uint8_t(m), uint8_t(3 * d), {8, cuadro}});
    return escenacuadros(cabezaprueba(Calendario(), TIPO_CUADROS), dias);
}

// A decode runs on the threads asked for, up to the scene's pieces, and on a scene whose
// pieces hold many runs on no more than the budget of runs holds at once; the result is the
// one thread's.
TEST(Decodificador, ThreadsAsAskedUpToThePiecesAndTheBudgetOfRuns)
{
    struct Caso {
        const char* que;
        Bytes escena;
        int64_t piezas;
        int64_t tiraspieza;  // runs of a piece
    };
    const int64_t fina = 16;  // pixels a run of the detailed scene
    const Caso casos[] = {
        {"twelve months of few frames", escenadocemeses(5, false), MESES, 0},
        {"six months of fine detail", escenadetallada(6, fina), 6, 32 * PIXELES_MODELO / fina},
    };
    for (const Caso& c : casos) {
        cargaprueba(c.escena);
        const int64_t caben = c.tiraspieza == 0
                                  ? INT64_MAX
                                  : PRESUPUESTO_TIRAS / (c.tiraspieza * int64_t(sizeof(uint32_t)));
        for (uint32_t pedidos : {1u, 2u, 4u, 15u, 64u}) {
            const int64_t esperados =
                std::max<int64_t>(1, std::min<int64_t>({pedidos, c.piezas, caben}));
            EXPECT_EQ(hilosdecodificacion(pedidos), uint32_t(esperados))
                << c.que << ", " << pedidos;
        }
    }
    // The detailed scene is one the budget holds back, and its decode is still the one thread's.
    const Bytes& detallada = casos[1].escena;
    cargaprueba(detallada);
    ASSERT_LT(hilosdecodificacion(15), 6u);
    ASSERT_GT(hilosdecodificacion(15), 1u);
    Decodificado uno = decodificacon(detallada, 1);
    Decodificado varios = decodificacon(detallada, 15);
    EXPECT_TRUE(varios.mapa == uno.mapa);
    EXPECT_TRUE(varios.luz == uno.luz);
    EXPECT_EQ(varios.fondo, uno.fondo);
}

// The loader reads the scene from its open file while it fills the hour map; what it fills is
// what the whole file in memory gives, cut and broken files included.
TEST(Decodificador, AFileReadPieceByPieceGivesWhatItsBytesInMemoryGive)
{
    Bytes sucia = escenadocemeses(9, true);
    Bytes mapa = escenamapa(cabezaprueba(Calendario(), TIPO_MAPA), nullptr);
    for (size_t i = 0; i < 1000; i++) mapa[OFS_DATOS + 4 * i * 997] = uint8_t(i | 0x80);
    struct Caso {
        const char* que;
        Bytes escena;
    };
    const Caso casos[] = {
        {"frames with format errors", sucia},
        {"frames cut in the middle",
         Bytes(sucia.begin(), sucia.begin() + int64_t(sucia.size()) / 2)},
        {"stored map", mapa},
    };
    for (const Caso& c : casos) {
        testing::internal::CaptureStdout();
        cargaprueba(c.escena);
        Decodificado memoria;
        memoria.avisos = cuentaavisos(testing::internal::GetCapturedStdout());
        memoria.mapa.assign(pmapahoras, pmapahoras + size_t(MESES) * PIXELES_MODELO);
        memoria.luz.assign(&mapapixel[0][0], &mapapixel[0][0] + PIXELES_MODELO);
        memoria.fondo = fondo;
        std::string ruta = escribetemporal(c.escena, "pieza.olu");
        int64_t largo = 0;
        int32_t archivo = abrelectura(ruta.c_str(), &largo);
        ASSERT_GE(archivo, 0);
        ASSERT_EQ(largo, int64_t(c.escena.size()));
        testing::internal::CaptureStdout();
        cargaescenaarchivo(archivo, int32_t(largo));
        int32_t avisos = cuentaavisos(testing::internal::GetCapturedStdout());
        cierralectura(archivo);
        std::remove(ruta.c_str());
        EXPECT_EQ(archivoescena, -1);
        EXPECT_EQ(punt1, nullptr) << "nothing of the file is kept";
        size_t cabeza = std::min(c.escena.size(), size_t(TAM_DATOSINI));
        EXPECT_EQ(std::memcmp(datosini, c.escena.data(), cabeza), 0) << c.que;
        EXPECT_EQ(std::memcmp(pmapahoras, memoria.mapa.data(), sizeof mapahoras), 0) << c.que;
        EXPECT_EQ(std::memcmp(mapapixel, memoria.luz.data(), sizeof mapapixel), 0) << c.que;
        EXPECT_EQ(fondo, memoria.fondo) << c.que;
        EXPECT_EQ(avisos, memoria.avisos) << c.que;
    }
    EXPECT_EQ(pmapahoras[997], uint32_t(0x81)) << "the stored map is read as stored";
}

// A day of frames far larger than the decoder's first read of a day (a frame of one-pixel runs
// takes 960 KB), whole and cut inside its large frame.
TEST(Decodificador, ADayLargerThanOneReadGivesThePlainDecodersResult)
{
    std::mt19937 azar(13);
    Bytes cabeza = cabezaprueba(Calendario(), TIPO_CUADROS);
    DiaPrueba dia = {4, 9, {}};
    dia.cuadros.push_back(cuadroazar(&azar, false));
    Bytes menudo;
    for (int32_t i = 0; i < PIXELES_MODELO; i++) ponecorrida(&menudo, 1, VALORES[azar() % 8]);
    dia.cuadros.push_back(menudo);
    dia.cuadros.push_back(cuadroazar(&azar, true));
    Bytes f = escenacuadros(cabeza, {dia});
    ASSERT_GT(f.size() - size_t(OFS_DATOS), size_t(900 * 1024)) << "the day outgrows a read";
    comparaconreferencia(f, "a day of 1 MB");
    Bytes cortado(f.begin(), f.end() - 300000);
    comparaconreferencia(cortado, "cut inside its large frame");
}

// ---- run-length rules -----------------------------------------------------------------------

static Bytes escenadeundia(uint8_t mes, int32_t orto, std::initializer_list<Bytes> cuadros,
                           int32_t umbral = 40)
{
    Calendario c;
    c.umbral = umbral;
    Bytes cabeza = cabezaprueba(c, TIPO_CUADROS);
    pon32(&cabeza, OFS_ORTO + 4 * size_t(31 * mes + 14), orto);
    return escenacuadros(cabeza, {DiaPrueba{mes, 14, cuadros}});
}

TEST(Corridas, LengthFormsARunAcrossRowsAndARunPastTheFrameEnd)
{
    const uint32_t H7 = 1u << 6, H8 = 1u << 7;
    // Hour 7: 799 x 100, 1000 x 10 from pixel 799 of the bottom row, 1 x 30, then 480,000 x 200
    // of which the part past the last pixel is ignored. Hour 8 starts with a new run: 1 x 0.
    Bytes a = {0x83, 0x1F, 100, 0x83, 0xE8, 10, 0x41, 30, 0xC7, 0x53, 0x00, 200};
    Bytes b = {0x41, 0, 0xC7, 0x53, 0x00, 41};
    EXPECT_EQ(cuadrouniforme(200), Bytes({0xC7, 0x53, 0x00, 200}));
    cargaprueba(escenadeundia(5, 7, {a, b}));
    struct Caso {
        int32_t x, y;
        uint32_t palabra;
        int32_t luz;
    };
    const Caso casos[] = {
        {0, 599, H8, 100},  {798, 599, 0, 141}, {799, 599, H7, 51},
        {0, 598, H7, 51},   {799, 598, H7, 51}, {198, 597, H7, 51},
        {199, 597, H7, 71}, {200, 597, 0, 241}, {799, 0, 0, 241},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(mapahoras[5][c.y][c.x], c.palabra) << c.x << "," << c.y;
        EXPECT_EQ(mapapixel[c.y][c.x], c.luz) << c.x << "," << c.y;
    }
    EXPECT_EQ(fondo, 0);
}

TEST(Corridas, FormatErrorsPrintTheirMessageAndTheValueFillsTheRestOfTheFrame)
{
    const uint32_t H9 = 1u << 8, H10 = 1u << 9, H11 = 1u << 10;
    Bytes a = {0x41, 50, 0x00, 20, 0x41, 90};    // the 0x41 90 after the error is the next frame
    Bytes b = {0x80, 0x00, 30};                  // two-byte length 0
    Bytes c = {0x41, 35, 0xC0, 0x00, 0x00, 45};  // three-byte length 0
    testing::internal::CaptureStdout();
    cargaprueba(escenadeundia(2, 9, {a, b, c}));
    std::string salida = testing::internal::GetCapturedStdout();
    EXPECT_EQ(salida, "error de tipo de dato en archivo de regisgtro\n"
                      "error de tipo de dato en archivo de regisgtro\n"
                      "error de tipo de dato en archivo de regisgtro\n");
    // Hour 9: pixel 0 = 50, the rest 20. Hour 10 begins right after the value 20: 90 at pixel
    // 0, then the two-byte zero length: 30 for the rest. Hour 11: 35 at pixel 0, then 45.
    EXPECT_EQ(mapahoras[2][599][0], 0u | H11) << "50, 90, 35";
    EXPECT_EQ(mapahoras[2][599][1], H9 | H10) << "20, 30, 45";
    EXPECT_EQ(mapahoras[2][0][799], H9 | H10);
    EXPECT_EQ(mapapixel[599][1], 20 + 30 + 45);
    EXPECT_EQ(mapapixel[0][799], 20 + 30 + 45);
}

TEST(Corridas, AFrameCutByTheEndOfTheFileAddsNothingBeyondIt)
{
    // 500 pixels of light 5, then a two-byte length whose second byte is missing: the file
    // ends there, and the day's second frame would start at its end.
    Bytes a = {0x81, 0xF4, 5, 0x85};
    Bytes f = escenadeundia(7, 10, {a});
    pon32(&f, OFS_CUADROSDIA + 4 * (31 * 7 + 14), 2);
    pon32(&f, OFS_CUADROSMES + 4 * 7, 2);
    cargaprueba(f);
    EXPECT_EQ(mapahoras[7][599][499], 1u << 9);
    EXPECT_EQ(mapapixel[599][499], 5);
    EXPECT_EQ(mapahoras[7][599][500], 0u);
    EXPECT_EQ(mapapixel[599][500], 0);
    EXPECT_EQ(mapahoras[7][599][0], 1u << 9) << "the second frame (hour 11) adds nothing";
}

TEST(Fondo, CountedOnceWhereTheLightSumIsStillZeroAndA255Arrives)
{
    // Scan pixels 0-3 over January's two frames and February's one; the rest 100.
    auto cuadro = [](uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
        std::vector<uint8_t> luz(PIXELES_MODELO, 100);
        luz[0] = p0;
        luz[1] = p1;
        luz[2] = p2;
        luz[3] = p3;
        return codificacuadro(luz.data());
    };
    Calendario c;
    Bytes cabeza = cabezaprueba(c, TIPO_CUADROS);
    Bytes f =
        escenacuadros(cabeza, {DiaPrueba{0, 4, {cuadro(255, 0, 10, 0), cuadro(255, 0, 255, 255)}},
                               DiaPrueba{1, 4, {cuadro(255, 255, 255, 10)}}});
    cargaprueba(f);
    EXPECT_EQ(fondo, 3);
    EXPECT_EQ(mapahoras[0][599][0], BIT_FONDO)
        << "all 255: flagged in the first month only, no shade";
    EXPECT_EQ(mapahoras[1][599][0], 0u);
    EXPECT_EQ(mapahoras[1][599][1] & BIT_FONDO, BIT_FONDO) << "0, 0, then 255 in February";
    EXPECT_EQ(mapahoras[0][599][1] & BIT_FONDO, 0u);
    EXPECT_EQ((mapahoras[0][599][2] | mapahoras[1][599][2]) & BIT_FONDO, 0u)
        << "light 10 first: never";
    EXPECT_EQ(mapahoras[0][599][3] & BIT_FONDO, BIT_FONDO) << "0 then 255 within one day";
    EXPECT_EQ(mapapixel[599][1], 255);
}

TEST(Umbral, FortyIsShadeFortyOneIsNot)
{
    std::vector<uint8_t> luz(PIXELES_MODELO, 41);
    luz[0] = 40;
    cargaprueba(escenadeundia(4, 12, {codificacuadro(luz.data())}));
    EXPECT_EQ(mapahoras[4][599][0], 1u << 11);
    EXPECT_EQ(mapahoras[4][599][1], 0u);
}

TEST(Decodificador, HourZeroSetsNoBitAndHoursPast31AreNotDecoded)
{
    std::vector<Bytes> cuadros(5, cuadrouniforme(0));
    Calendario c;
    Bytes cabeza = cabezaprueba(c, TIPO_CUADROS);
    pon32(&cabeza, OFS_ORTO + 4 * (31 * 3 + 14), 0);
    pon32(&cabeza, OFS_ORTO + 4 * (31 * 4 + 14), 29);
    cargaprueba(escenacuadros(cabeza, {DiaPrueba{3, 14, cuadros}, DiaPrueba{4, 14, cuadros}}));
    EXPECT_EQ(mapahoras[3][300][300], 0xFu) << "hours 0 to 4: bits of hours 1 to 4";
    EXPECT_EQ(mapahoras[4][300][300], 0x70000000u) << "hours 29 to 31; 32 and 33 have no bit";
}

// ---- per-point queries ----------------------------------------------------------------------

TEST(Consultas, MasktodigAndMaxmin)
{
    EXPECT_EQ(masktodig(int32_t(0x80FFFFFFu)), 24);
    EXPECT_EQ(masktodig(0xF00), 4);
    EXPECT_EQ(masktodig(int32_t(0x7F000000u)), 0);
    EXPECT_EQ(maxmin(3, 5, 0), 3);
    EXPECT_EQ(maxmin(3, 5, 1), 5);
    EXPECT_EQ(maxmin(4, 4, 0), 4);
    EXPECT_EQ(maxmin(-2, 7, 2), 7);
}

// June days from hour 7 for 14 hours, the window 8 to 20, all 30 days in one segment.
static void preparajunio()
{
    Calendario c;
    c.orto = 7;
    c.diaref = 10;
    Bytes f = cabezaprueba(c, TIPO_CUADROS);
    pon32(&f, OFS_CUADROSMES + 4 * 5, 14);
    pon32(&f, OFS_CUADROSDIA + 4 * (31 * 5 + 9), 14);
    std::memcpy(datosini, f.data(), TAM_DATOSINI);
    iniciamapas();
    iniciaseleccion();
    std::memset(multdiastramo, 0, sizeof multdiastramo);
    for (uint8_t d = 0; d < 31; d++) {
        onscrdias[0][d] = 1;
        numdiasportramo(d, 1, 0);
    }
    onscrdiastomask(0);
    onscrhoras[0][0] = horamin[1] = 8;
    onscrhoras[0][1] = horamax[1] = 20;
    maskhoras[0] = actualizamaskhoras(8, 20);
}

TEST(Consultas, JuneShadeSixtyAndSunThreeHundred)
{
    preparajunio();
    ASSERT_EQ(tramosmeses[5], 1);
    ASSERT_EQ(multdiastramo[0][5][0], 30);
    mapahoras[5][100][200] = 1u << 8 | 1u << 9;  // hours 9 and 10
    std::memset(areasombmes, 0, sizeof areasombmes);
    EXPECT_EQ(horassombpunto(5, 200, 100, 0), 60);
    EXPECT_EQ(areasombmes[5], 60);
    EXPECT_EQ(horassolpunto(5, 200, 100, 0), 300);
    mapahoras[5][100][200] |= BIT_FONDO;
    EXPECT_EQ(horassolpunto(5, 200, 100, 0), 300) << "the background flag is not sun";

    mapahoras[0][100][200] = 0xFFFFFF;
    EXPECT_EQ(horassombpunto(0, 200, 100, 0), 0) << "January is not selected";
    EXPECT_EQ(horassolpunto(0, 200, 100, 0), 0);
    EXPECT_EQ(areasombmes[0], 0);
}

TEST(Consultas, HorasintervaloSkipsTheDaysAMonthLacks)
{
    preparajunio();
    std::memset(onscrdias[0], 0, 31);
    onscrdias[0][28] = onscrdias[0][29] = onscrdias[0][30] = 1;
    EXPECT_EQ(horasintervalo(0, 2, 0), 0) << "February has no days 29 to 31";
    EXPECT_EQ(horasintervalo(0, 1 << 5, 0), 2 * 12) << "June: days 29 and 30";
    EXPECT_EQ(horasintervalo(0, 1, 0), 3 * 12);
    EXPECT_EQ(horasintervalo(0, 0, 0), 24) << "the selected months: June only";
    EXPECT_EQ(horasintervalo(0, 0, 1), 12) << "day bits given: day 1 of June";
}

// ---- region pass and view statistics ---------------------------------------------------------

// A calendar with four daylight segments a month, many days selected, and a random map with
// background pixels; both selections differ.
static void preparasegmentos()
{
    Bytes f = cabezaprueba(Calendario(), TIPO_CUADROS);
    for (int32_t m = 0; m < MESES; m++) {
        pon32(&f, OFS_CUADROSMES + 4 * m, 14);
        pon32(&f, OFS_CUADROSDIA + 4 * (31 * m + 14), 14);
        for (int32_t d = 0; d < diasdelmes(uint8_t(m)); d++) {
            pon32(&f, OFS_ORTO + 4 * (31 * m + d), 5 + d / 8);
            pon32(&f, OFS_LUZ + 4 * (31 * m + d), 15 - d / 8 - m % 3);
        }
    }
    std::memcpy(datosini, f.data(), TAM_DATOSINI);
    iniciamapas();
    iniciaseleccion();
    for (uint8_t d = 0; d < 31; d++) {
        if (d != 14 && d % 3 != 1) {
            onscrdias[0][d] = 1;
            numdiasportramo(d, 1, 0);
        }
        if (d != 14 && d % 5 == 0) {
            onscrdias[1][d] = 1;
            numdiasportramo(d, 1, 1);
        }
    }
    onscrdiastomask(0);
    onscrdiastomask(1);
    onscrmeses[0][3] = 0;
    onscrmeses[1][7] = 0;
    onscrhoras[1][0] = horamin[2] = 9;
    onscrhoras[1][1] = horamax[2] = 16;
    maskhoras[1] = actualizamaskhoras(9, 16);
    std::mt19937 azar(11);
    for (size_t i = 0; i < size_t(MESES) * PIXELES_MODELO; i++) {
        uint32_t r = azar();
        pmapahoras[i] = r % 4 == 0 ? 0u : (r & 0x00FFFFFFu) | (r % 97 == 0 ? BIT_FONDO : 0u);
    }
    // Background pixels without shade: flagged in one month, empty otherwise.
    for (int32_t y = 0; y < ALTO_MODELO; y++)
        for (int32_t x = (y * 7) % 53; x < ANCHO_MODELO; x += 53)
            for (int32_t m = 0; m < MESES; m++)
                mapahoras[m][y][x] = m == (x + y) % 12 ? BIT_FONDO : 0u;
}

static void compararegion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t s)
{
    const int32_t ancho = x2 - x1 + 1, alto = y2 - y1 + 1;
    std::vector<int32_t> rapido(size_t(ancho) * size_t(alto));
    std::memset(areasombmes, 0, sizeof areasombmes);
    int32_t fondorapido = sumaregion(x1, y1, x2, y2, s, rapido.data());
    int32_t mesesrapido[12];
    std::memcpy(mesesrapido, areasombmes, sizeof mesesrapido);

    std::memset(areasombmes, 0, sizeof areasombmes);
    int32_t fondopunto = 0, distintos = 0;
    for (int32_t y = y1; y <= y2; y++)
        for (int32_t x = x1; x <= x2; x++) {
            int32_t total = 0;
            uint32_t marcas = 0;
            for (uint8_t m = 0; m < MESES; m++) {
                total += horassombpunto(m, x, y, s);
                marcas |= mapahoras[m][y][x];
            }
            fondopunto += total == 0 && (marcas & BIT_FONDO) != 0;
            distintos += rapido[size_t((y - y1) * ancho + (x - x1))] != total;
        }
    EXPECT_EQ(distintos, 0) << "selection " << int(s);
    EXPECT_EQ(fondorapido, fondopunto);
    EXPECT_GT(fondopunto, 0) << "the map has background pixels without shade";
    for (int m = 0; m < MESES; m++) EXPECT_EQ(mesesrapido[m], areasombmes[m]) << m;
}

TEST(Region, FastPassGivesThePerPointTotalsAndMonthSums)
{
    preparasegmentos();
    ASSERT_GE(tramosmeses[0], 4);
    compararegion(0, 0, ANCHO_MODELO - 1, ALTO_MODELO - 1, 0);
    compararegion(37, 101, 512, 433, 1);
    // Day counts past what a month has (callers that add a day twice): 4 x 93 hours no longer
    // fit the byte tables of the vector pass, which must then give way to the plain one.
    for (int vuelta = 0; vuelta < 2; vuelta++)
        for (uint8_t d = 0; d < 31; d++) numdiasportramo(d, 1, 1);
    compararegion(0, 0, 300, 40, 1);
}

TEST(Estadisticas, MonthlyPercentageLeavesOutTheBackgroundPixels)
{
    preparajunio();
    const int32_t hm = horasintervalo(0, 1 << 5, 0);
    ASSERT_EQ(hm, 30 * 12);
    // A 10 x 10 region with 4 background pixels; 96 model pixels, 2400 shade hours in June.
    std::memset(areasombmes, 0, sizeof areasombmes);
    areasombmes[5] = 2400;
    estadisticasvista(0, 3, 10, 10, 4);
    EXPECT_FLOAT_EQ(estad[3][5][0], 100.0f * 2400 / (96 * hm));
    EXPECT_EQ(estad[3][0][0], 0.0f) << "January: not selected, no hours";
    EXPECT_FLOAT_EQ(estad[3][12][0], estad[3][5][0]) << "June is the only valid selected month";
    EXPECT_EQ(mesvalido[0][5], 1);
}

TEST(Estadisticas, NoNanAndANumeratorPast32Bits)
{
    preparajunio();
    std::memset(areasombmes, 0, sizeof areasombmes);
    areasombmes[5] = 30000000;  // 100 x this passes 2^31
    estadisticasvista(0, 3, ANCHO_MODELO, ALTO_MODELO, 0);
    EXPECT_FLOAT_EQ(estad[3][5][0], 3.0e9f / float(PIXELES_MODELO * 360));

    estadisticasvista(1, 2, 20, 20, 400);  // every pixel of the region is background
    for (int m = 0; m < 13; m++) EXPECT_FALSE(std::isnan(estad[2][m][0])) << m;
    EXPECT_EQ(estad[2][5][0], 0.0f);

    std::memset(onscrmeses[1], 0, 12);  // no valid selected month: row 12 is 0
    estadisticasvista(1, 2, 20, 20, 0);
    EXPECT_EQ(estad[2][12][0], 0.0f);
}

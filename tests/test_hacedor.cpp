// Scene maker: runs the built ombralumina-escena and reads what it writes with a small reader
// of its own, so a fault shared with the viewer's loader would still show here.
#include "hacedor_prueba.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

// The words alone take 12 months * 480000 pixels * 4 bytes = 23040000, which leaves 484880 bytes
// for the rest of the file. The length is fixed, whatever days are asked for.
const size_t LARGO_MAPA = 23524880;
// February has 28 days here, so the calendar cells of 29 February must be empty like those of 30
// and 31, although --sol accepts a leap date.
const int diasmes[MESES] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The scenes the tests share: a frames file and a stored-map file of the same options.
const char* const OPCIONES_BASE =
    "--dias 8,22 --meses 6,12 --semilla 7 --diaref 22 --nombre 'Plaza Espa\361a'";
const char* const OPCIONES_CORTAS = "--meses 6 --dias 21 --semilla 7";

// Makes a scene once per test process and returns its bytes.
const Fichero& escena(const std::string& nombre, const std::string& opciones)
{
    static std::map<std::string, Fichero> hechas;  // a map keeps the references it hands out
    // The name alone is the key: a second call with the same name and other options would get the
    // first scene back, so different options need a different name.
    auto h = hechas.find(nombre);
    if (h != hechas.end()) return h->second;
    Salida s = ejecuta(opciones + " " + ruta(nombre));
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a reference.
    EXPECT_EQ(s.codigo, 0) << s.texto;
    Fichero& f = hechas[nombre] = lee(ruta(nombre));
    std::filesystem::remove(ruta(nombre));
    return f;
}

const Fichero& cuadros() { return escena("cuadros.olu", OPCIONES_BASE); }

// Same options as cuadros() apart from the type, so both files describe one scene and the map
// decoded from one can be compared with the map stored in the other.
const Fichero& mapa() { return escena("mapa.olu", std::string(OPCIONES_BASE) + " --tipo 2"); }

// Month and day count from 0, and each month takes DIAS words even when it is shorter: 22 June is
// m = 5, d = 21, word DIAS * 5 + 21 of the table.
uint32_t celda(const Fichero& f, size_t tabla, int m, int d)
{
    return le32(f, tabla + 4 * (size_t)(DIAS * m + d));
}

// This is also the number of 4-byte index entries at O_DATOS, so in a frames file the first frame
// starts at O_DATOS + 4 * n.
size_t totalcuadros(const Fichero& f)
{
    size_t n = 0;
    for (int m = 0; m < MESES; m++) n += le32(f, O_CUADROSMES + 4 * m);
    return n;
}

// The first fault sets bien to false and leaves its reason in fallo; the map is then filled only
// up to that frame, so check bien before using it.
struct Decodificado {
    std::vector<uint32_t> mapa;  // month, screen row from the top, x: the stored-map layout
    int tamanos[4];
    bool bien;
    std::string fallo;
};

// Decodes every day from its index entry, frames back to back, and builds the hour map as the
// viewer's rule says; also checks that the index names every frame where it really starts.
Decodificado decodificatodo(const Fichero& f,
                            const std::function<void(int, int, int, const uint8_t*)>& mira)
{
    Decodificado r = {std::vector<uint32_t>((size_t)MESES * PIXELES, 0), {0, 0, 0, 0}, true, ""};
    // The sum runs over the whole file and is never reset by day or month. That is what restricts
    // the background mark below to the first month with frames.
    std::vector<int32_t> suma(PIXELES, 0);
    std::vector<uint8_t> luz(PIXELES);
    uint32_t umbral = le32(f, O_UMBRAL);
    // pos is where the next frame must start: first right behind the n index entries, then
    // wherever the previous frame ended. With 3 entries the first frame is expected at O_DATOS +
    // 12.
    size_t entrada = 0, n = totalcuadros(f), pos = O_DATOS + 4 * n;
    for (int m = 0; m < MESES && r.bien; m++) {
        for (int d = 0; d < DIAS && r.bien; d++) {
            // A day's frames are consecutive clock hours from its sunrise hour: sunrise 7 and 3
            // frames give hours 7, 8 and 9. The entry counter keeps running across days and
            // months.
            uint32_t c = celda(f, O_CUADROSDIA, m, d), hora = celda(f, O_ORTO, m, d);
            for (uint32_t k = 0; k < c && r.bien; k++, hora++, entrada++) {
                if (le32(f, O_DATOS + 4 * entrada) != pos) {
                    r.bien = false;
                    r.fallo = "entrada " + std::to_string(entrada) + " no apunta a su cuadro";
                    break;
                }
                pos = decodifica(f, pos, luz.data(), r.tamanos);
                // 0 can stand for a coding fault because every real end position lies beyond
                // O_DATOS.
                if (pos == 0) {
                    r.bien = false;
                    r.fallo = "cuadro " + std::to_string(entrada) + " mal codificado";
                    break;
                }
                for (int i = 0; i < PIXELES; i++) {
                    // Frames are stored bottom row first and the map top row first: pixel i = 0 is
                    // the left end of screen row ALTO - 1.
                    int y = ALTO - 1 - i / ANCHO, x = i % ANCHO;
                    uint32_t& w = r.mapa[(size_t)m * PIXELES + (size_t)y * ANCHO + x];
                    // Bit 31 marks background. A pixel that is 255 in the first frame has sum 0
                    // and gets the mark; by the next frame its sum is 255, so later months never
                    // mark it.
                    if (suma[y * ANCHO + x] == 0 && luz[i] == 255) w |= 0x80000000u;
                    suma[y * ANCHO + x] += luz[i];
                    // Hour 1 is bit 0, so hour 8 sets bit 7 and hour 24 sets bit 23, well clear of
                    // the background bit. Hour 0 would be an invalid shift; the calendar test
                    // requires sunrise to be at least 1.
                    if (luz[i] <= umbral) w |= 1u << (hora - 1);
                }
                // Month and day are passed counting from 0, the hour as the clock shows it. The
                // buffer is overwritten by the next frame, so a callback that wants to keep it
                // must copy it. A null callback is skipped.
                if (mira) mira(m, d, (int)hora, luz.data());
            }
        }
    }
    // The month totals gave n and the day counts drove the loop, so this catches a calendar whose
    // two tables disagree.
    if (r.bien && entrada != n) r.bien = false, r.fallo = "el índice y los días no cuadran";
    if (r.bien && pos != f.size()) r.bien = false, r.fallo = "sobran bytes tras el último cuadro";
    return r;
}

const Decodificado& decodificadobase()
{
    static Decodificado d = decodificatodo(cuadros(), nullptr);
    return d;
}

std::vector<uint32_t> mapaguardado(const Fichero& f)
{
    // Expects a complete type 2 file: the words are read straight from O_DATOS without looking at
    // the type or the length.
    std::vector<uint32_t> m((size_t)MESES * PIXELES);
    for (size_t i = 0; i < m.size(); i++) m[i] = le32(f, O_DATOS + 4 * i);
    return m;
}

// First index where two hour maps differ, -1 when equal: a readable failure for 5.7M words.
long primeradiferencia(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    // Different sizes count as a difference at index 0, so the loop can index both vectors up to
    // a.size().
    if (a.size() != b.size()) return 0;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i]) return (long)i;
    return -1;
}

class Escena : public ::testing::Test {
protected:
    static void TearDownTestSuite() { std::filesystem::remove_all(directorio()); }
};

TEST_F(Escena, HeaderSaysWhatItIs)
{
    const Fichero& f = cuadros();
    // Stops the test here if the file is too short, since the lines below index into the header.
    ASSERT_GT(f.size(), O_DATOS);
    EXPECT_EQ(f[0], 173);
    EXPECT_EQ(le32(f, O_TAMANO), f.size());
    EXPECT_EQ(le32(f, O_TIPO), 1u);
    EXPECT_EQ(le32(f, O_UMBRAL), 40u);
    EXPECT_EQ(le32(f, O_DIAREF), 22u);
    // The name is kept as single bytes, with octal 361 for the ñ, and must end in a zero byte for
    // this comparison to hold. A hexadecimal escape would have swallowed the following a as
    // another digit.
    EXPECT_STREQ((const char*)&f[O_NOMBRE], "Plaza Espa\361a");

    const Fichero& g = mapa();
    ASSERT_EQ(g.size(), LARGO_MAPA);
    EXPECT_EQ(le32(g, O_TAMANO), LARGO_MAPA);
    EXPECT_EQ(le32(g, O_TIPO), 2u);
    // Only the bytes from O_TAMANO up to O_UMBRAL, the size and the type, may differ between the
    // two kinds of file; the calendar, name and image must match byte for byte.
    for (size_t i = 0; i < O_DATOS; i++)
        if ((i < O_TAMANO || i >= O_UMBRAL) && f[i] != g[i])
            FAIL() << "las cabeceras difieren en " << i;
}

TEST_F(Escena, CalendarKeepsTheViewersRules)
{
    const Fichero& f = cuadros();
    const bool conmes[MESES] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    for (int m = 0; m < MESES; m++) {
        uint32_t suma = 0;
        for (int d = 0; d < DIAS; d++) {
            uint32_t c = celda(f, O_CUADROSDIA, m, d), orto = celda(f, O_ORTO, m, d),
                     luz = celda(f, O_LUZ, m, d);
            suma += c;
            if (d >= diasmes[m]) {
                // The OR is zero only if all three cells are, so one check covers frames, sunrise
                // and daylight of a day that does not exist.
                EXPECT_EQ(c | orto | luz, 0u) << "mes " << m << " día " << d;
                continue;
            }
            EXPECT_GE(orto, 1u);
            EXPECT_GE(luz, 1u);
            // Sunrise plus daylight hours is the first hour after the light. At most 25 means the
            // last lit hour is 24 at the latest: sunrise 7 with 15 hours covers 7 to 21.
            EXPECT_LE(orto + luz, 25u);
            // Indices 7 and 21 are days 8 and 22. A computed day has one frame per daylight hour;
            // the others keep sunrise and daylight but have no frames.
            bool calculado = conmes[m] && (d == 7 || d == 21);
            EXPECT_EQ(c, calculado ? luz : 0u) << "mes " << m << " día " << d;
        }
        EXPECT_EQ(le32(f, O_CUADROSMES + 4 * m), suma) << "mes " << m;
    }
}

TEST_F(Escena, ConsecutiveDaysChangeByAtMostAnHour)
{
    const Fichero& f = cuadros();
    // -1 means there is no previous day yet. The values carry over from month to month, so 31
    // January is compared with 1 February; 31 December is not compared with 1 January.
    int orto = -1, ocaso = -1;
    for (int m = 0; m < MESES; m++) {
        for (int d = 0; d < diasmes[m]; d++) {
            int o = (int)celda(f, O_ORTO, m, d), c = o + (int)celda(f, O_LUZ, m, d);
            if (orto >= 0) {
                EXPECT_LE(std::abs(o - orto), 1) << "mes " << m << " día " << d;
                EXPECT_LE(std::abs(c - ocaso), 1) << "mes " << m << " día " << d;
            }
            orto = o;
            ocaso = c;
        }
    }
    EXPECT_GT(celda(f, O_LUZ, 5, 20), celda(f, O_LUZ, 11, 20) + 4) << "junio y diciembre en Madrid";
}

TEST_F(Escena, SunOfADateIsTheCalendars)
{
    const Fichero& f = cuadros();
    // The whole output must be this one line. The elevation is checked only for its form, the two
    // hours also for their value.
    const std::regex linea("orto (\\d+) ocaso (\\d+) elevacion (-?\\d+\\.\\d+)\n");
    const struct {
        int mes, dia;
    } fechas[] = {{1, 8}, {3, 20}, {6, 21}, {9, 23}, {12, 21}};
    for (auto fe : fechas) {
        char fecha[16];
        std::snprintf(fecha, sizeof(fecha), "2025-%02d-%02d", fe.mes, fe.dia);
        Salida s = ejecuta(std::string("--sol ") + fecha);
        std::smatch trozos;
        ASSERT_EQ(s.codigo, 0) << s.texto;
        ASSERT_TRUE(std::regex_match(s.texto, trozos, linea)) << s.texto;
        uint32_t orto = celda(f, O_ORTO, fe.mes - 1, fe.dia - 1);
        EXPECT_EQ(std::stoul(trozos[1]), orto) << fecha;
        EXPECT_EQ(std::stoul(trozos[2]), orto + celda(f, O_LUZ, fe.mes - 1, fe.dia - 1)) << fecha;
    }
    EXPECT_EQ(ejecuta("--sol 2024-02-29").codigo, 0);
}

TEST_F(Escena, DecodedFramesGiveTheStoredMap)
{
    const Decodificado& d = decodificadobase();
    ASSERT_TRUE(d.bien) << d.fallo;
    // Entries 1 to 3 must all have been used; otherwise the map comparison could succeed with part
    // of the decoding never exercised.
    EXPECT_GT(d.tamanos[1], 0);
    EXPECT_GT(d.tamanos[2], 0);
    EXPECT_GT(d.tamanos[3], 0);
    std::vector<uint32_t> guardado = mapaguardado(mapa());
    EXPECT_EQ(primeradiferencia(d.mapa, guardado), -1);
    int fondopormes[MESES] = {0};
    // The shift leaves 1 for a background word and 0 for the others, and i / PIXELES is the month
    // the word belongs to.
    for (size_t i = 0; i < guardado.size(); i++) fondopormes[i / PIXELES] += guardado[i] >> 31;
    for (int m = 0; m < MESES; m++)
        EXPECT_EQ(fondopormes[m] > 0, m == 5)
            << "el fondo se marca en junio, el primer mes con datos";
}

TEST_F(Escena, BackgroundIsTheMarginAndOnlyBackgroundIs255)
{
    std::vector<int> veces255(PIXELES, 0);
    int frames = 0;
    auto mira = [&](int, int, int, const uint8_t* luz) {
        frames++;
        for (int i = 0; i < PIXELES; i++) veces255[i] += luz[i] == 255;
    };
    ASSERT_TRUE(decodificatodo(cuadros(), mira).bien);
    int fondo = 0;
    for (int i = 0; i < PIXELES; i++) {
        // A pixel is background in every frame or in none; one that reached 255 in just some
        // frames would be a lit surface mistaken for background.
        ASSERT_TRUE(veces255[i] == 0 || veces255[i] == frames) << "píxel " << i;
        fondo += veces255[i] == frames;
    }
    // Pairs the bottom row with the top row, read backwards. Neither count can exceed frames, so
    // the sum reaches 2 * frames only when both pixels are background throughout.
    for (int x = 0; x < ANCHO; x++) EXPECT_EQ(veces255[x] + veces255[PIXELES - 1 - x], 2 * frames);
    for (int y = 0; y < ALTO; y++)
        EXPECT_EQ(veces255[y * ANCHO] + veces255[y * ANCHO + ANCHO - 1], 2 * frames);
    EXPECT_EQ(veces255[300 * ANCHO + 400], 0);
    EXPECT_GT(fondo, 0);
}

// Frames of a few days and clock hours of the shared scene, decoded in one pass.
struct Momento {
    // Month and day count from 0 but the hour is the clock's: {5, 21, 8} is 22 June at 8:00.
    int mes, dia, hora;
};

std::vector<std::vector<uint8_t>> cuadrosde(const std::vector<Momento>& momentos)
{
    std::vector<std::vector<uint8_t>> r(momentos.size());
    // A moment without a frame leaves its vector empty, which is why the caller checks the sizes
    // before using them.
    decodificatodo(cuadros(), [&](int m, int d, int h, const uint8_t* luz) {
        for (size_t i = 0; i < momentos.size(); i++)
            if (momentos[i].mes == m && momentos[i].dia == d && momentos[i].hora == h)
                r[i].assign(luz, luz + PIXELES);
    });
    return r;
}

double partesombra(const std::vector<uint8_t>& luz)
{
    // The background is left out of the divisor, so the share depends on the model and not on the
    // width of the margin. 40 is the threshold of the shared scene.
    int modelo = 0, sombra = 0;
    for (int i = 0; i < PIXELES; i++) {
        modelo += luz[i] != 255;
        sombra += luz[i] <= 40;
    }
    return (double)sombra / modelo;
}

// Mean screen x (eje 0) or row (eje 1) of the pixels shaded in a and, when b is given, lit in b.
double centrosombra(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int eje)
{
    double suma = 0;
    int n = 0;
    for (int i = 0; i < PIXELES; i++) {
        // With b given, pixels in shade at both moments drop out and only the shade that moved is
        // averaged. Without this, permanently dark surfaces would pull both centres together.
        if (a[i] > 40 || (!b.empty() && b[i] <= 40)) continue;
        // Rows are turned to count from the top, so a smaller result lies further north on the
        // screen.
        suma += eje == 0 ? i % ANCHO : ALTO - 1 - i / ANCHO;
        n++;
    }
    return n ? suma / n : -1;
}

// Madrid, 22 June and 22 December: 8:00 and 19:00 have the sun east and west, 13:00 south.
TEST_F(Escena, ShadowsFallAwayFromTheSun)
{
    auto c = cuadrosde({{5, 21, 8}, {5, 21, 19}, {5, 21, 13}, {11, 21, 13}, {11, 21, 10}});
    for (const auto& luz : c) ASSERT_EQ(luz.size(), (size_t)PIXELES);
    // Each centre uses the shade the other hour lacks. At 8:00 the sun is in the east and the
    // shade falls west, at a smaller x; the two must be over 50 pixels apart.
    double manana = centrosombra(c[0], c[1], 0), tarde = centrosombra(c[1], c[0], 0);
    EXPECT_LT(manana + 50, tarde) << "la sombra de la mañana cae al oeste de la de la tarde";
    double invierno = centrosombra(c[3], c[2], 1), verano = centrosombra(c[2], {}, 1);
    // centrosombra gives -1 when no pixel qualifies, and that would pass the next comparison by
    // itself.
    EXPECT_GT(invierno, 0);
    EXPECT_LT(invierno + 15, verano) << "la sombra de invierno llega más al norte";
    double junio = partesombra(c[2]), diciembre = partesombra(c[3]);
    EXPECT_GT(junio, 0.0);
    EXPECT_LT(junio, 0.5);
    EXPECT_GT(diciembre, 1.5 * junio);
    EXPECT_GT(partesombra(c[4]), diciembre) << "más sombra a media mañana que a mediodía";
}

TEST_F(Escena, ThresholdDoesNotChangeWhereThereIsShade)
{
    const Fichero& base = escena("umbral40.olu", std::string(OPCIONES_CORTAS) + " --tipo 2");
    std::vector<uint32_t> referencia = mapaguardado(base);
    int sombras = 0;
    // The mask keeps bits 0 to 23, the hours, so a background mark in bit 31 does not count as
    // shade. The offset 5 * PIXELES is June, the only month of this scene.
    for (int i = 0; i < PIXELES; i++)
        sombras += (referencia[5 * (size_t)PIXELES + i] & 0xFFFFFF) != 0;
    EXPECT_GT(sombras, 0);
    // The two ends of the range: 0 leaves a single value for shade, and 253 leaves only 254 for
    // lit surfaces below the background's 255. A threshold of 254 is refused as an option.
    for (int umbral : {0, 253}) {
        std::string nombre = "umbral" + std::to_string(umbral) + ".olu";
        const Fichero& f = escena(nombre, std::string(OPCIONES_CORTAS) + " --tipo 2 --umbral " +
                                              std::to_string(umbral));
        EXPECT_EQ(le32(f, O_UMBRAL), (uint32_t)umbral);
        EXPECT_EQ(primeradiferencia(mapaguardado(f), referencia), -1) << "umbral " << umbral;
    }
}

TEST_F(Escena, SeedDecidesTheNeighbourhood)
{
    const Fichero& a = escena("s7.olu", OPCIONES_CORTAS);
    // Same options under another name, which forces a second run; with the first name the cache
    // would return the same bytes and the comparison would prove nothing.
    const Fichero& b = escena("s7bis.olu", OPCIONES_CORTAS);
    const Fichero& c = escena("s8.olu", "--meses 6 --dias 21 --semilla 8");
    EXPECT_TRUE(a == b);
    ASSERT_EQ(a.size() > O_DATOS, true);
    EXPECT_FALSE(
        std::equal(a.begin() + O_IMAGEN, a.begin() + O_IMAGEN + PIXELES, c.begin() + O_IMAGEN));
}

TEST_F(Escena, DaysTheMonthLacksAreSkipped)
{
    // February has neither day and April only the 30th, so a single day gets frames: month index
    // 3, day index 29.
    const Fichero& f = escena("dias3031.olu", "--dias 30,31 --meses 2,4");
    EXPECT_EQ(le32(f, O_DIAREF), 30u);
    EXPECT_EQ(le32(f, O_CUADROSMES + 4 * 1), 0u);
    EXPECT_EQ(celda(f, O_CUADROSDIA, 3, 30), 0u);
    EXPECT_EQ(le32(f, O_CUADROSMES + 4 * 3), celda(f, O_LUZ, 3, 29));
    EXPECT_GT(celda(f, O_CUADROSDIA, 3, 29), 0u);
    EXPECT_EQ(totalcuadros(f), celda(f, O_LUZ, 3, 29));
}

// mira checks that the defect is there and lists the offsets it may have changed. The test then
// restores those bytes from the valid file and demands equality, so an unlisted change fails.
struct CasoRoto {
    const char* clase;
    std::function<void(const Fichero& valido, const Fichero& roto, std::vector<size_t>* cambiados)>
        mira;
};

size_t primerframe(const Fichero& f) { return le32(f, O_DATOS); }

TEST_F(Escena, EachBrokenFileHasOnlyItsDefect)
{
    const Fichero& valido = escena("valido.olu", OPCIONES_CORTAS);
    const CasoRoto casos[] = {
        {"firma",
         [](const Fichero&, const Fichero& r, std::vector<size_t>* c) {
             EXPECT_EQ(r[0], 172);
             c->push_back(0);
         }},
        {"tamano",
         [](const Fichero&, const Fichero& r, std::vector<size_t>* c) {
             EXPECT_EQ(le32(r, O_TAMANO), r.size() + 1);
             for (size_t i = 4; i < 8; i++) c->push_back(i);
         }},
        {"tipo",
         [](const Fichero&, const Fichero& r, std::vector<size_t>* c) {
             // Only the low byte is listed as changed, so the final comparison also proves that
             // the other bytes of the type stayed as they were.
             EXPECT_EQ(r[O_TIPO], 3);
             c->push_back(O_TIPO);
         }},
        {"tipo0",
         [](const Fichero&, const Fichero& r, std::vector<size_t>* c) {
             EXPECT_EQ(le32(r, O_TIPO), 0u);
             EXPECT_EQ(le32(r, O_TAMANO), r.size());
             c->push_back(O_TIPO);
         }},
        {"longitud00",
         [](const Fichero&, const Fichero& r, std::vector<size_t>* c) {
             size_t p = primerframe(r);
             // The defect sits in the top two bits of the first frame's first byte, which become
             // 00.
             EXPECT_EQ(r[p] >> 6, 0);
             c->push_back(p);
         }},
        {"longitudcero",
         [](const Fichero&, const Fichero& r, std::vector<size_t>* c) {
             size_t p = primerframe(r);
             // 0x40 has 01 in the top two bits and zero in the six below.
             EXPECT_EQ(r[p], 0x40);
             c->push_back(p);
         }},
        {"indice",
         [](const Fichero&, const Fichero& r, std::vector<size_t>* c) {
             for (size_t e = 0; e < totalcuadros(r); e++) {
                 // Valid offsets end at r.size() - 1, so each entry points past the last byte.
                 EXPECT_GE(le32(r, O_DATOS + 4 * e), r.size()) << "entrada " << e;
                 for (size_t i = 0; i < 4; i++) c->push_back(O_DATOS + 4 * e + i);
             }
         }},
    };
    for (const CasoRoto& caso : casos) {
        std::string nombre = std::string("roto_") + caso.clase + ".olu";
        const Fichero& r = escena(nombre, std::string(OPCIONES_CORTAS) + " --roto " + caso.clase);
        // Equal lengths are needed before bytes are copied across by offset.
        ASSERT_EQ(r.size(), valido.size()) << caso.clase;
        std::vector<size_t> cambiados;
        caso.mira(valido, r, &cambiados);
        Fichero igualado = r;
        for (size_t i : cambiados) igualado[i] = valido[i];
        EXPECT_TRUE(igualado == valido) << caso.clase << " cambia más de lo que dice";
    }
}

TEST_F(Escena, TruncatedFilePassesTheThreeChecks)
{
    const Fichero& valido = escena("valido.olu", OPCIONES_CORTAS);
    // 9 bytes is the shortest cut accepted, just enough to keep the first byte of the type; 8 is
    // refused as an option. The others leave a header without data and a file one byte short.
    for (size_t largo : {(size_t)9, (size_t)O_DATOS, valido.size() - 1}) {
        std::string clase = "truncado:" + std::to_string(largo);
        const Fichero& r =
            escena(clase + ".olu", std::string(OPCIONES_CORTAS) + " --roto " + clase);
        ASSERT_EQ(r.size(), largo);
        EXPECT_EQ(r[0], 173);
        EXPECT_EQ(le32(r, O_TAMANO), largo);
        // Reads one byte and not a word, because in the 9-byte file the rest of the type is gone.
        EXPECT_LE(r[O_TIPO], 2);
        // The comparison starts at the type because the size field before it was rewritten to the
        // shortened length.
        EXPECT_TRUE(std::equal(r.begin() + O_TIPO, r.end(), valido.begin() + O_TIPO)) << largo;
    }
}

TEST_F(Escena, BadOptionsShowTheUsage)
{
    const std::string nombrelargo(256, 'x');
    const std::string casos[] = {
        "",
        "--tipo 3 X",
        "--tipo",
        "--meses 13 X",
        "--meses 1,,2 X",
        "--dias 0 X",
        "--diaref 32 X",
        "--dias 8,22 --diaref 21 X",  // a reference day without frames
        "--umbral 254 X",
        "--latitud norte X",
        "--zona 15 X",
        "--semilla -1 X",
        "--roto nada X",
        "--roto truncado X",
        "--tipo 2 --roto indice X",
        "--meses 2 --dias 30 --roto longitud00 X",
        std::string(OPCIONES_CORTAS) + " --roto truncado:8 X",
        "--sol 2025-02-29",
        "--sol 2025-6-21",
        "--nombre " + nombrelargo + " X",
        "X Y",
        "--color rojo X",
    };
    for (const std::string& caso : casos) {
        std::string argumentos = caso;
        size_t pos;
        // X stands for the output path and is replaced only after a space. The long name is made
        // of small x, so it is not touched.
        while ((pos = argumentos.find(" X")) != std::string::npos)
            argumentos.replace(pos, 2, " " + ruta("no.olu"));
        while ((pos = argumentos.find(" Y")) != std::string::npos)
            argumentos.replace(pos, 2, " " + ruta("no2.olu"));
        Salida s = ejecuta(argumentos);
        EXPECT_EQ(s.codigo, 2) << caso;
        EXPECT_NE(s.texto.find("uso: ombralumina-escena"), std::string::npos) << caso;
        EXPECT_FALSE(std::filesystem::exists(ruta("no.olu"))) << caso;
    }
}

// Help and version go to standard output with exit code 0, before any file is written.
TEST_F(Escena, HelpAndVersionGoToStandardOutputAndWriteNothing)
{
    struct Caso {
        const char* opcion;
        const char* empieza;
    } casos[] = {{"--help", "uso: ombralumina-escena"},
                 {"-h", "uso: ombralumina-escena"},
                 {"--version", "ombralumina-escena " OMBRA_VERSION "\n"},
                 {"-V", "ombralumina-escena " OMBRA_VERSION "\n"}};
    for (const Caso& c : casos) {
        // The option comes after a valid one and before an output name, so it must win over a
        // command that could otherwise write a scene. Separate redirections show which stream the
        // text went to.
        std::string orden = std::string(ESCENA) + " --dias 8 " + c.opcion + " " + ruta("no.olu") +
                            " > " + ruta("salida") + " 2> " + ruta("errores");
        // std::system returns a wait status, not the exit code, so it has to be unpacked with the
        // macros below.
        int estado = std::system(orden.c_str());
        ASSERT_TRUE(WIFEXITED(estado)) << c.opcion;
        EXPECT_EQ(WEXITSTATUS(estado), 0) << c.opcion;
        Fichero salida = lee(ruta("salida"));
        std::string texto(salida.begin(), salida.end());
        // rfind from position 0 can match only at the start, so this means "begins with". The
        // version cases include the line break, so nothing may follow the number on its line.
        EXPECT_EQ(texto.rfind(c.empieza, 0), 0u) << c.opcion << ": " << texto;
        EXPECT_TRUE(lee(ruta("errores")).empty()) << c.opcion;
        EXPECT_FALSE(std::filesystem::exists(ruta("no.olu"))) << c.opcion;
    }
}

}  // namespace

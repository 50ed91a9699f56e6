// The readers of the tools' command lines: plain decimals only, lists, dates, and the loop's
// handling of a repeated option and of negative numbers as values.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tools/comun/opciones.h"

namespace {

// Runs the text readers over tables of good and bad input, then the option loop over whole command
// lines. Each reader returns whether it accepted the text and writes its result through pointers,
// so values are compared only after an accepted read. The loop tests use a one-option table whose
// reader stores into a shared variable, and a helper that captures the error stream as a string.
// Exact messages can then be compared along with the returned status.
TEST(Opciones, WholeNumbersArePlainDecimalsWithinBounds)
{
    const struct {
        const char* texto;
        bool bueno;
        int64_t valor;
    } casos[] = {
        {"12", true, 12},  {"-3", true, -3},   {"0", true, 0},
        {"007", true, 7},  {" 1", false, 0},   {"1 ", false, 0},
        {"+1", false, 0},  {"0x10", false, 0}, {"1e3", false, 0},
        {"", false, 0},    {"-", false, 0},    {"1.0", false, 0},
        {"101", false, 0}, {"-11", false, 0},  {"99999999999999999999", false, 0},
    };
    for (const auto& c : casos) {
        int64_t v = -99;
        EXPECT_EQ(leeentero(c.texto, -10, 100, &v), c.bueno) << "'" << c.texto << "'";
        if (c.bueno) {
            EXPECT_EQ(v, c.valor) << c.texto;
        }
    }
}

TEST(Opciones, DecimalNumbersRefuseWhatStrtodWouldGuess)
{
    // Strtod would accept "1e1", "inf", "nan", "0x10", " 2", "+2" and "5.", so these rows fail if
    // its result is taken without a check of the characters. "90.5" is well formed and is refused
    // only by the upper bound of 90.
    const struct {
        const char* texto;
        bool bueno;
        double valor;
    } casos[] = {
        {"40.42", true, 40.42}, {"-3.70", true, -3.70}, {".5", true, 0.5},  {"7", true, 7.0},
        {"5.", false, 0},       {"1e1", false, 0},      {"inf", false, 0},  {"nan", false, 0},
        {"0x10", false, 0},     {" 2", false, 0},       {"+2", false, 0},   {"2,5", false, 0},
        {"-.", false, 0},       {"", false, 0},         {"90.5", false, 0},
    };
    for (const auto& c : casos) {
        double v = -99;
        EXPECT_EQ(leereal(c.texto, -90.0, 90.0, &v), c.bueno) << "'" << c.texto << "'";
        if (c.bueno) {
            EXPECT_DOUBLE_EQ(v, c.valor) << c.texto;
        }
    }
}

TEST(Opciones, ListsPairsAndDates)
{
    uint8_t marcas[12];
    int32_t primero = 0;
    // An ASSERT, because the marks start uninitialised and are read below. Value k sets mark k -
    // 1, so 5, 3 and 12 set indexes 4, 2 and 11, while the first value is the first as written,
    // not the smallest.
    ASSERT_TRUE(leelista("5,3,12", 12, marcas, &primero));
    EXPECT_EQ(primero, 5);
    for (int32_t m = 0; m < 12; m++) EXPECT_EQ(marcas[m], m == 2 || m == 4 || m == 11) << m;
    for (const char* malo : {"", "1,", ",1", "1,,2", "13", "1, 2", "+1"})
        EXPECT_FALSE(leelista(malo, 12, marcas, nullptr)) << "'" << malo << "'";

    double x, y;
    ASSERT_TRUE(leepar("-12.5,300", -1e6, 1e6, &x, &y));
    EXPECT_DOUBLE_EQ(x, -12.5);
    EXPECT_DOUBLE_EQ(y, 300.0);
    for (const char* malo : {"1", "1,2,3", "1,", "a,b"})
        EXPECT_FALSE(leepar(malo, -1e6, 1e6, &x, &y)) << malo;

    int32_t a, m, d;
    ASSERT_TRUE(leefecha("2024-02-29", &a, &m, &d));
    // One number checks all three fields: 2024 * 10000 + 2 * 100 + 29.
    EXPECT_EQ(a * 10000 + m * 100 + d, 20240229);
    // "+025-06-21" and "2025-06-2 " have the right length and dashes, so only a check of each
    // digit refuses them.
    for (const char* malo : {"2025-02-29", "2025-13-01", "2025-04-31", "2025-4-01", "+025-06-21",
                             "2025-06-2 ", "2025/06/21"})
        EXPECT_FALSE(leefecha(malo, &a, &m, &d)) << malo;
}

// The reader receives nothing but the text, so its result has to leave through a variable at this
// level.
int32_t leido;  // what the test table's one option read
bool leeprueba(const char* v) { return leeentero32(v, -100, 100, &leido); }
const Opcion TABLA[] = {{"--valor", leeprueba, false, "un número"}};
const Herramienta PRUEBA = {"prueba", TABLA, 1, true, false};

Lectura recorre(std::initializer_list<const char*> args, std::string* errores,
                const char** posicional)
{
    // The casts drop const from string literals, so the loop must not write to its arguments.
    std::vector<char*> argv{const_cast<char*>("prueba")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    char* texto = nullptr;
    size_t largo = 0;
    FILE* f = open_memstream(&texto, &largo);
    Lectura r = recorreopciones(&PRUEBA, int(argv.size()), argv.data(), posicional, f);
    // The stream must be closed before the text is read: open_memstream sets the buffer pointer on
    // a flush or close. The buffer then belongs to the caller, hence the free.
    std::fclose(f);
    *errores = texto;
    free(texto);
    return r;
}

TEST(Opciones, TheLoopTakesNegativeValuesAndRefusesRepeats)
{
    std::string errores;
    const char* posicional;
    EXPECT_EQ(recorre({"--valor", "-5", "salida"}, &errores, &posicional), LEIDAS);
    EXPECT_EQ(leido, -5);
    EXPECT_STREQ(posicional, "salida");
    // The second value is the one named in the error. Repeats count within one call, since earlier
    // calls here also gave the option.
    EXPECT_EQ(recorre({"--valor", "1", "--valor", "2"}, &errores, &posicional), MAL_USO);
    EXPECT_EQ(errores, "prueba: --valor se da dos veces: 2\n");
    // A dash followed by a letter is not taken as a value, unlike -5, so the option counts as
    // having none. "+1" does reach the reader, which refuses it.
    EXPECT_EQ(recorre({"--valor", "-x"}, &errores, &posicional), MAL_USO);
    EXPECT_EQ(errores, "prueba: --valor espera un número\n");
    EXPECT_EQ(recorre({"--valor", "+1"}, &errores, &posicional), MAL_USO);
    EXPECT_EQ(errores, "prueba: --valor no válido: +1\n");
    EXPECT_EQ(recorre({"a", "b"}, &errores, &posicional), MAL_USO);
    EXPECT_EQ(errores, "prueba: sobra el argumento: b\n");
    // The help request wins over the repeated option that comes after it.
    EXPECT_EQ(recorre({"--valor", "1", "--help", "--valor", "1"}, &errores, &posicional),
              PIDE_AYUDA);
}

}  // namespace

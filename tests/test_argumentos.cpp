// The viewer's command line: which file it opens first, what --help and --version print and
// which command lines are usage errors, read without starting the program.
#include <gtest/gtest.h>

#include "app/argumentos.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// What one call of leeargumentos left behind, held in copies that outlive its arguments and
// streams.
struct Resultado {
    int codigo;
    bool conarchivo;
    std::string archivo;  // a copy: archivoinicial points into this call's arguments
    std::string salida, errores;
};

// Takes over the stream: it rewinds first, because writing left the position at the end, and
// closes it afterwards, which also deletes a file made by tmpfile.
std::string leetodo(FILE* f)
{
    std::string texto;
    std::rewind(f);
    char trozo[512];
    while (size_t n = std::fread(trozo, 1, sizeof trozo, f)) texto.append(trozo, n);
    std::fclose(f);
    return texto;
}

Resultado lee(std::vector<std::string> argumentos)
{
    // The program name must go in before the pointers are taken, since inserting moves the strings
    // they would point to.
    argumentos.insert(argumentos.begin(), "ombralumina-visor");
    std::vector<char*> argv;
    for (std::string& a : argumentos) argv.push_back(a.data());
    // argv ends in a null pointer as in main, and the count passed below leaves it out: no
    // arguments give a count of 1.
    argv.push_back(nullptr);
    FILE* salida = std::tmpfile();
    FILE* errores = std::tmpfile();
    Resultado r;
    r.codigo = leeargumentos(int(argv.size()) - 1, argv.data(), salida, errores);
    // archivoinicial is a global that this helper does not clear, so after an earlier call a null
    // here depends on leeargumentos resetting it.
    r.conarchivo = archivoinicial != nullptr;
    if (r.conarchivo) r.archivo = archivoinicial;
    r.salida = leetodo(salida);
    r.errores = leetodo(errores);
    return r;
}

TEST(Argumentos, AFileNameReachesTheLoaderByteForByte)
{
    // The last element of each case is the expected name. After "--" even "--help" is a file, a
    // lone "-" is one too, and the bytes E9 F1 are not valid UTF-8, so any conversion would show.
    const std::vector<std::vector<std::string>> casos = {
        {"estudio.olu"},          {"con espacios 'y' \"comillas\".olu"},
        {"no-utf8-\xE9\xF1.olu"}, {"--", "-empieza-por-guion.olu"},
        {"--", "--help"},         {"-"},
    };
    for (const auto& caso : casos) {
        Resultado r = lee(caso);
        EXPECT_EQ(r.codigo, SALIDA_SEGUIR) << caso.back();
        ASSERT_TRUE(r.conarchivo) << caso.back();
        EXPECT_EQ(r.archivo, caso.back());
        EXPECT_EQ(r.salida, "");
        EXPECT_EQ(r.errores, "");
    }
}

TEST(Argumentos, NoArgumentStartsWithoutAFile)
{
    Resultado r = lee({});
    EXPECT_EQ(r.codigo, SALIDA_SEGUIR);
    EXPECT_FALSE(r.conarchivo);
}

TEST(Argumentos, UsageErrorsGoToStandardErrorWithCodeTwo)
{
    // Unknown options, a value given to an option that takes none, and a second file name,
    // wherever "--" stands.
    const std::vector<std::vector<std::string>> casos = {
        {"--ayuda"},
        {"-x"},
        {"--help=1"},
        {"uno.olu", "dos.olu"},
        {"uno.olu", "--", "dos.olu"},
        {"--", "uno.olu", "dos.olu"},
        {"-", "-"},
    };
    for (const auto& caso : casos) {
        Resultado r = lee(caso);
        EXPECT_EQ(r.codigo, SALIDA_USO) << caso.back();
        EXPECT_EQ(r.salida, "") << caso.back();
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix of the message.
        EXPECT_EQ(r.errores.rfind("ombralumina-visor: ", 0), 0u) << r.errores;
        EXPECT_NE(r.errores.find("uso: ombralumina-visor"), std::string::npos) << r.errores;
    }
}

TEST(Argumentos, VersionPrintsTheProgramAndItsVersion)
{
    for (const char* opcion : {"--version", "-V"}) {
        Resultado r = lee({opcion});
        EXPECT_EQ(r.codigo, 0);
        // The pieces are joined by the compiler, so OMBRA_VERSION has to be a string literal.
        EXPECT_EQ(r.salida, "ombralumina-visor " OMBRA_VERSION "\n");
        EXPECT_EQ(r.errores, "");
    }
}

// The help names every setting with its default, as the settings table holds them.
TEST(Argumentos, HelpPrintsTheUsageAndEverySettingWithItsDefault)
{
    const char* const ajustes[][2] = {
        {"OMBRALUMINA_FUENTE", "C:/WINDOWS/Fonts/arial.ttf"},
        {"OMBRALUMINA_WEB", "https://www.ombralumina.es"},
        {"OMBRALUMINA_MAIL", "contacto@ombralumina.es"},
        {"OMBRALUMINA_DIALOGO", "zenity"},
        {"OMBRALUMINA_ABRIDOR", "xdg-open"},
    };
    for (const char* opcion : {"--help", "-h"}) {
        // The file name comes first to show that help still wins over opening a scene.
        Resultado r = lee({"estudio.olu", opcion});
        EXPECT_EQ(r.codigo, 0);
        EXPECT_EQ(r.errores, "");
        EXPECT_EQ(r.salida.rfind("uso: ombralumina-visor [opciones] [--] [ESCENA.olu]\n", 0), 0u);
        for (const auto& a : ajustes) {
            size_t donde = r.salida.find(a[0]);
            ASSERT_NE(donde, std::string::npos) << a[0];
            // The search starts at the setting's name, so it finds the first default printed after
            // it and not that of an earlier setting.
            size_t defecto = r.salida.find("por defecto: ", donde);
            ASSERT_NE(defecto, std::string::npos) << a[0];
            // 13 is the length of "por defecto: ". Only as many characters as the expected value
            // has are compared, so text may follow it.
            EXPECT_EQ(r.salida.compare(defecto + 13, std::string(a[1]).size(), a[1]), 0) << a[0];
        }
    }
}

}  // namespace

// Safe outputs: what the writer finds at an output name and refuses, the temporary it makes,
// the rename that keeps the replaced file's permissions, the comparison of two names by the
// file they lead to; and the scene maker, which writes through it, on its own input, a link,
// and a disk that takes no more bytes.
#include "hacedor_prueba.h"

#include "platform/salida.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

std::string carpeta;  // a fresh folder per test

std::string en(const std::string& nombre) { return carpeta + "/" + nombre; }

void escribe(const std::string& nombre, const std::string& texto)
{
    std::ofstream(en(nombre), std::ios::binary) << texto;
}

std::string texto(const std::string& nombre)
{
    Fichero f = ::lee(en(nombre));
    return std::string(f.begin(), f.end());
}

mode_t permisos(const std::string& nombre)
{
    struct stat st;
    return stat(en(nombre).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A shell command's exit code.
int corre(const std::string& orden)
{
    int r = std::system(orden.c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

// Hidden temporaries left in the folder.
int temporales()
{
    return corre("ls -A '" + carpeta + "' | grep -q '^\\..*\\.parcial$'") == 0 ? 1 : 0;
}

class Salidas : public ::testing::Test {
protected:
    void SetUp() override
    {
        carpeta = ruta(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::system(("rm -rf '" + carpeta + "' && mkdir -p '" + carpeta + "'").c_str());
    }
    static void TearDownTestSuite() { std::system(("rm -rf '" + directorio() + "'").c_str()); }
};

TEST_F(Salidas, WhatIsAtTheNameDecides)
{
    escribe("victima.txt", "intacto");
    symlink("victima.txt", en("enlace.csv").c_str());
    symlink("no_hay.txt", en("colgante.csv").c_str());
    mkfifo(en("fifo.csv").c_str(), 0644);
    mkdir(en("carpeta.csv").c_str(), 0755);
    escribe("viejo.csv", "viejo");
    struct Caso {
        const char* nombre;
        EstadoSalida estado;
        int error;  // errno of a failure
    };
    const Caso casos[] = {
        {"enlace.csv", SALIDA_ENLACE, 0},
        {"colgante.csv", SALIDA_ENLACE, 0},  // a dangling link would be followed to create
        {"fifo.csv", SALIDA_ESPECIAL, 0},
        {"carpeta.csv", SALIDA_FALLIDA, EISDIR},
        {"no/hay/carpeta.csv", SALIDA_FALLIDA, ENOENT},
        {"viejo.csv", SALIDA_ABIERTA, 0},
        {"nuevo.csv", SALIDA_ABIERTA, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        SalidaSegura s;
        errno = 0;
        EXPECT_EQ(abresalida(&s, en(c.nombre).c_str()), c.estado);
        if (c.estado == SALIDA_FALLIDA) {
            EXPECT_EQ(errno, c.error);
        }
        if (c.estado != SALIDA_ABIERTA) {
            EXPECT_STREQ(s.temporal, "");
            continue;
        }
        // Hidden, beside the target, empty until written.
        std::string t = s.temporal;
        EXPECT_EQ(t.rfind(carpeta + "/.", 0), 0u) << t;
        EXPECT_EQ(t.substr(t.size() - 8), ".parcial");
        struct stat st;
        ASSERT_EQ(lstat(t.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_size, 0);
        descartasalida(&s);
        EXPECT_NE(lstat(t.c_str(), &st), 0);
    }
    EXPECT_EQ(texto("victima.txt"), "intacto");
    EXPECT_EQ(texto("viejo.csv"), "viejo");
    EXPECT_EQ(temporales(), 0);
}

// Two outputs at once get two temporaries; each replaces its target only when finished.
TEST_F(Salidas, RenameReplacesKeepingThePermissions)
{
    escribe("privado.csv", "viejo");
    chmod(en("privado.csv").c_str(), 0640);
    mode_t antes = umask(022);
    SalidaSegura a, b;
    ASSERT_EQ(abresalida(&a, en("privado.csv").c_str()), SALIDA_ABIERTA);
    ASSERT_EQ(abresalida(&b, en("nuevo.csv").c_str()), SALIDA_ABIERTA);
    EXPECT_STRNE(a.temporal, b.temporal);
    std::ofstream(a.temporal) << "nuevo";
    std::ofstream(b.temporal) << "otro";
    EXPECT_EQ(texto("privado.csv"), "viejo") << "untouched until the rename";
    ASSERT_TRUE(terminasalida(&a));
    ASSERT_TRUE(terminasalida(&b));
    umask(antes);
    EXPECT_EQ(texto("privado.csv"), "nuevo");
    EXPECT_EQ(permisos("privado.csv"), mode_t(0640));
    EXPECT_EQ(texto("nuevo.csv"), "otro");
    EXPECT_EQ(permisos("nuevo.csv"), mode_t(0644)) << "a new file as the umask says";
    EXPECT_EQ(temporales(), 0);
}

// A target that became a folder meanwhile: the rename fails, the temporary goes.
TEST_F(Salidas, FailedRenameLeavesNothing)
{
    SalidaSegura s;
    ASSERT_EQ(abresalida(&s, en("luego.csv").c_str()), SALIDA_ABIERTA);
    mkdir(en("luego.csv").c_str(), 0755);
    mkdir(en("luego.csv/dentro").c_str(), 0755);
    EXPECT_FALSE(terminasalida(&s));
    EXPECT_NE(errno, 0);
    EXPECT_EQ(temporales(), 0);
}

TEST_F(Salidas, SameFileByDeviceAndInodeOrByFolderAndName)
{
    escribe("e.olu", "escena");
    escribe("otra.olu", "escena");
    mkdir(en("sub").c_str(), 0755);
    link(en("e.olu").c_str(), en("duro.olu").c_str());
    symlink("e.olu", en("blando.olu").c_str());
    symlink(carpeta.c_str(), en("sub/arriba").c_str());
    struct Caso {
        std::string a, b;
        bool mismo;
    };
    const Caso casos[] = {
        {en("e.olu"), en("e.olu"), true},
        {en("e.olu"), carpeta + "/./e.olu", true},
        {en("e.olu"), en("sub/../e.olu"), true},
        {en("e.olu"), en("duro.olu"), true},
        {en("e.olu"), en("blando.olu"), true},
        {en("e.olu"), en("sub/arriba/e.olu"), true},
        {en("e.olu"), en("otra.olu"), false},  // the same bytes, another file
        {en("nuevo.csv"), carpeta + "//nuevo.csv", true},
        {en("nuevo.csv"), en("sub/../nuevo.csv"), true},
        {en("nuevo.csv"), en("sub/nuevo.csv"), false},
        {en("nuevo.csv"), en("nueva.csv"), false},
        {en("nuevo.csv"), en("e.olu"), false},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(mismoarchivo(c.a.c_str(), c.b.c_str()), c.mismo) << c.a << " " << c.b;
        EXPECT_EQ(mismoarchivo(c.b.c_str(), c.a.c_str()), c.mismo) << c.b << " " << c.a;
    }
    // Relative to the working folder.
    char antes[4096];
    ASSERT_NE(getcwd(antes, sizeof antes), nullptr);
    ASSERT_EQ(chdir(carpeta.c_str()), 0);
    EXPECT_TRUE(mismoarchivo("e.olu", en("e.olu").c_str()));
    EXPECT_TRUE(mismoarchivo("./e.olu", "e.olu"));
    EXPECT_TRUE(mismoarchivo("a.csv", "./a.csv"));
    EXPECT_TRUE(mismoarchivo("a.csv", en("a.csv").c_str()));
    ASSERT_EQ(chdir(antes), 0);
}

// ---------------------------------------------------------------- the scene maker

// In metres of ETRS89 / UTM 31N: a GeoJSON without "crs" would be longitude and latitude.
const char* const CAJA =
    "{\"type\":\"FeatureCollection\",\"crs\":{\"type\":\"name\",\"properties\":{\"name\":"
    "\"EPSG:25831\"}},\"features\":[{\"type\":\"Feature\",\"properties\":"
    "{\"height\":20},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[990,990],[1010,990],"
    "[1010,1010],[990,1010],[990,990]]]}}]}";
const char* const LUGAR = " --latitud 41 --longitud 2 --meses 6 --dias 21 ";

// Its input named as its output, in any spelling or through a link: refused, input intact.
TEST_F(Salidas, SceneMakerRefusesToOverwriteItsInput)
{
    escribe("a.geojson", CAJA);
    link(en("a.geojson").c_str(), en("duro.olu").c_str());
    symlink("a.geojson", en("blando.olu").c_str());
    const std::string salidas[] = {en("a.geojson"), carpeta + "/./a.geojson", en("duro.olu"),
                                   en("blando.olu")};
    for (const std::string& s : salidas) {
        SCOPED_TRACE(s);
        Salida r = ejecuta("--edificios '" + en("a.geojson") + "'" + LUGAR + "'" + s + "'");
        EXPECT_EQ(r.codigo, 2) << r.texto;
        EXPECT_NE(r.texto.find("es el archivo de entrada"), std::string::npos) << r.texto;
        EXPECT_EQ(texto("a.geojson"), CAJA);
    }
    Salida r = ejecuta("--edificios '" + en("a.geojson") + "'" + LUGAR + "'" + en("b.olu") + "'");
    EXPECT_EQ(r.codigo, 0) << r.texto << " (the input is a valid one)";
}

// A link at the output name is refused, not followed; a device or FIFO too.
TEST_F(Salidas, SceneMakerDoesNotWriteThroughALink)
{
    escribe("victima.txt", "intacto");
    symlink("victima.txt", en("x.olu").c_str());
    mkfifo(en("f.olu").c_str(), 0644);
    Salida r = ejecuta("--dias 21 '" + en("x.olu") + "'");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_NE(r.texto.find("no se pudo escribir " + en("x.olu") + ": es un enlace simbólico"),
              std::string::npos)
        << r.texto;
    EXPECT_EQ(texto("victima.txt"), "intacto");
    r = ejecuta("--dias 21 '" + en("f.olu") + "'");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_NE(r.texto.find("no es un archivo normal"), std::string::npos) << r.texto;
    struct stat st;
    ASSERT_EQ(lstat(en("f.olu").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(temporales(), 0);
}

// A disk that takes no more bytes (the shell's file size limit): the reason is given, no
// empty scene is left, and a scene already there stays as it was.
TEST_F(Salidas, SceneMakerOnAFullDiskLeavesNoFile)
{
    escribe("vieja.olu", "vieja");
    for (const char* nombre : {"x.olu", "vieja.olu"}) {
        SCOPED_TRACE(nombre);
        // The limit only in the subshell: the message reaches the test through a pipe.
        std::string orden = "(trap '' XFSZ; ulimit -f 0; exec '" + std::string(ESCENA) +
                            "' --dias 21 '" + en(nombre) + "') 2>&1";
        FILE* p = popen(orden.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string mensaje;
        char trozo[512];
        while (size_t n = fread(trozo, 1, sizeof trozo, p)) mensaje.append(trozo, n);
        int estado = pclose(p);
        EXPECT_EQ(WIFEXITED(estado) ? WEXITSTATUS(estado) : -1, 1);
        EXPECT_NE(mensaje.find("no se pudo escribir " + en(nombre) + ": " + std::strerror(EFBIG)),
                  std::string::npos)
            << mensaje;
    }
    struct stat st;
    EXPECT_NE(stat(en("x.olu").c_str(), &st), 0) << "no 0-byte scene";
    EXPECT_EQ(texto("vieja.olu"), "vieja");
    EXPECT_EQ(temporales(), 0);
}

}  // namespace

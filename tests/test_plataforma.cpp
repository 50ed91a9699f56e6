// Platform layer and dialog wrappers against stand-in programs: small shell scripts written
// into a temporary folder, which record the arguments they get and answer from files.
#include "app/dialogos.h"
#include "fichero_prueba.h"
#include "pantalla/estado.h"
#include "pantalla_prueba.h"
#include "platform/abridor.h"
#include "platform/ajustes.h"
#include "platform/archivo.h"
#include "platform/proceso.h"
#include "platform/selector.h"
#include "platform/servidorx.h"
#include "platform/texto.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Drives the settings reader, the program launcher, the file chooser and the opener end to end,
// and checks the text conversions and the display diagnosis directly. A test puts a script's path
// in an environment variable, calls leeajustes to copy it into the ajuste_ globals, then calls the
// wrapper and reads back what the script recorded. That order matters, because a changed variable
// has no effect until leeajustes runs again. Environment, working folder, PATH and texto belong to
// the whole process, so the fixture clears the variables listed here before and after each of its
// tests.
static const char* const VARIABLES[] = {"OMBRALUMINA_FUENTE", "OMBRALUMINA_WEB", "OMBRALUMINA_MAIL",
                                        "OMBRALUMINA_DIALOGO", "OMBRALUMINA_ABRIDOR"};
// Description and pattern are separate NUL-ended strings. The literal's own terminator adds the
// second NUL that closes the list. The chooser receives this one as "olu files | *.olu".
static const char FILTRO_OLU[] = "olu files\0*.olu\0";
static const char FILTRO_CSV[] = "CSV files\0*.csv\0";

// Replaces the file's contents and sets its mode. The explicit chmod is needed because a stream
// cannot create an executable file and the umask could remove bits. Closing first flushes the
// text, and a script still open for writing could not be executed. Rewriting a script without
// passing modo takes its execute bit away.
static void escribe(const std::string& archivo, const std::string& contenido, mode_t modo = 0644)
{
    std::ofstream f(archivo, std::ios::binary);
    f << contenido;
    f.close();
    chmod(archivo.c_str(), modo);
}

static bool existe(const std::string& archivo) { return access(archivo.c_str(), F_OK) == 0; }

// A missing file gives an empty vector, the same as an empty file. A final newline adds no extra
// element, but an argument that itself contains a newline would come back as two.
static std::vector<std::string> lineas(const std::string& archivo)
{
    std::vector<std::string> v;
    std::ifstream f(archivo, std::ios::binary);
    for (std::string l; std::getline(f, l);) v.push_back(l);
    return v;
}

// A temporary folder per test with a stand-in chooser: it writes "$@" one per line into
// "argumentos", prints "respuesta" and exits with the number in "estado".
class Plataforma : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override
    {
        char plantilla[] = "/tmp/ombra_plataforma_XXXXXX";
        // mkdtemp writes the unique suffix over the X's, so the template has to be a writable
        // array and not a pointer to a literal.
        ASSERT_NE(mkdtemp(plantilla), nullptr);
        dir = plantilla;
        for (const char* v : VARIABLES) unsetenv(v);
        // The script reads respuesta and estado when it runs, so a test can change the next answer
        // with responde alone, without rewriting the script or reading the settings again.
        escribe(dir + "/selector",
                "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir + "/argumentos'\ncat '" + dir +
                    "/respuesta'\nexit $(cat '" + dir + "/estado')\n",
                0755);
        responde("", 0);
        setenv("OMBRALUMINA_DIALOGO", (dir + "/selector").c_str(), 1);
        leeajustes();
        // Tests take a non-empty texto as the sign that a notice was given, so it must start
        // empty.
        texto[0] = 0;
    }

    void TearDown() override
    {
        for (const char* v : VARIABLES) unsetenv(v);
        // Without this second read the globals would still name a script in the folder removed
        // just below, and a later test in the same process would inherit it.
        leeajustes();
        std::string orden = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(orden.c_str()), 0);
    }

    // The answer is written exactly as given, so cases can try it with and without a final
    // newline. The newline after the status is harmless, since the shell's $(...) drops it.
    void responde(const std::string& respuesta, int estado)
    {
        escribe(dir + "/respuesta", respuesta);
        escribe(dir + "/estado", std::to_string(estado) + "\n");
    }

    std::vector<std::string> argumentos() { return lineas(dir + "/argumentos"); }
};

// ---------------------------------------------------------------- text conversion

TEST(Texto, ConvertsToUtf8)
{
    // The literals are split after some escapes because a hex escape takes every hex digit that
    // follows: "\xa0b" would be read as one oversized escape. For the values, 0xe1 gives 0xc0 |
    // (0xe1 >> 6) = 0xc3 and 0x80 | (0xe1 & 0x3f) = 0xa1.
    struct Caso {
        const char* cp1252;
        const char* utf8;
    } casos[] = {
        {"Plaza Mayor", "Plaza Mayor"},
        {"\xe1", "\xc3\xa1"},  // á
        {"a\xa0"
         "b",
         "a\xc2\xa0"
         "b"},                     // no-break space
        {"\x80", "\xe2\x82\xac"},  // euro sign
        {"\x9f", "\xc5\xb8"},      // Ÿ
        {"\x81", "\xc2\x81"},      // unassigned: kept as its C1 control
        {"D\xed"
         "as \xd1",
         "D\xc3\xad"
         "as \xc3\x91"},
    };
    for (const Caso& c : casos) {
        char salida[64];
        EXPECT_TRUE(pasaautf8(salida, sizeof salida, c.cp1252));
        EXPECT_STREQ(salida, c.utf8) << c.cp1252;
    }
}

TEST(Texto, ConvertsTo1252)
{
    // A well-formed character outside the code page costs one '?', whether it took three bytes or
    // four. Malformed input costs one '?' per rejected byte, hence two for the overlong slash and
    // three for the surrogate.
    struct Caso {
        const char* utf8;
        const char* cp1252;
    } casos[] = {
        {"\xc3\xa1", "\xe1"},
        {"\xc2\xa0", "\xa0"},
        {"\xe2\x82\xac", "\x80"},
        {"\xe2\x80\x9c"
         "x\xe2\x80\x9d",
         "\x93x\x94"},              // curly quotes
        {"\xe4\xb8\xad", "?"},      // not in the code page
        {"\xf0\x9f\x98\x80", "?"},  // four-byte character
        {"a\xff"
         "b",
         "a?b"},                  // malformed byte
        {"a\xc3", "a?"},          // cut sequence at the end
        {"\xc0\xaf", "??"},       // overlong '/'
        {"\xed\xa0\x80", "???"},  // surrogate
    };
    for (const Caso& c : casos) {
        char salida[64];
        EXPECT_TRUE(pasaa1252(salida, sizeof salida, c.utf8));
        EXPECT_STREQ(salida, c.cp1252) << c.utf8;
    }
}

TEST(Texto, EveryByteSurvivesTheRoundTrip)
{
    // Bytes 1 to 255 fill places 0 to 254 and the NUL takes the last. No byte grows beyond three
    // in UTF-8, so 255 * 3 + 1 = 766 bytes fit in utf8, and vuelta has exactly the room for 255
    // and the NUL. Unassigned bytes survive because they pass through as C1 controls.
    char todos[256];
    for (int i = 1; i < 256; i++) todos[i - 1] = char(i);
    todos[255] = 0;
    char utf8[1024], vuelta[256];
    ASSERT_TRUE(pasaautf8(utf8, sizeof utf8, todos));
    ASSERT_TRUE(pasaa1252(vuelta, sizeof vuelta, utf8));
    EXPECT_STREQ(vuelta, todos);
}

TEST(Texto, NeverSplitsACharacter)
{
    char s[4];
    // The capacity counts the NUL. With 3 bytes, "a" leaves room for one more byte and the
    // terminator, so the two-byte character is dropped whole and the result is false, with a valid
    // string left behind.
    EXPECT_FALSE(pasaautf8(s, 3, "a\xe1"));  // "a" and a two-byte character need 4 bytes
    EXPECT_STREQ(s, "a");
    EXPECT_TRUE(pasaautf8(s, 4, "a\xe1"));
    EXPECT_STREQ(s, "a\xc3\xa1");
    // Here the output is the shorter side: two characters become two bytes plus the NUL, 3 in all,
    // so a capacity of 2 keeps the first one.
    EXPECT_FALSE(pasaa1252(s, 2, "\xc3\xa1\xc3\xa1"));
    EXPECT_STREQ(s, "\xe1");
}

// ---------------------------------------------------------------- programs

TEST(Proceso, ExitStatusAndAProgramThatDoesNotStart)
{
    // A program ended by a signal reports 128 plus the signal number, so the shell that kills
    // itself gives 137. Failing to start has its own value, whether the path is missing, the name
    // is not on PATH or the file lacks the execute bit.
    struct Caso {
        std::vector<const char*> argumentos;
        int estado;
    } casos[] = {
        {{"true"}, 0},
        {{"false"}, 1},
        {{"sh", "-c", "exit 3"}, 3},
        {{"sh", "-c", "kill -9 $$"}, 128 + 9},
        {{"/no/existe/programa"}, PROCESO_NO_INICIA},
        {{"programa-que-no-esta-en-el-path"}, PROCESO_NO_INICIA},
        {{"/etc/passwd"}, PROCESO_NO_INICIA},  // not executable
    };
    for (Caso& c : casos) {
        // The launcher needs a null-terminated argument list. The table leaves the null out, and
        // the loop takes each case by non-const reference so that it can be added here.
        c.argumentos.push_back(nullptr);
        char salida[16];
        int32_t escritos = -1;
        EXPECT_EQ(capturasalida(c.argumentos.data(), salida, sizeof salida, &escritos), c.estado)
            << c.argumentos[0] << " " << (c.argumentos.size() > 2 ? c.argumentos[2] : "");
    }
}

TEST(Proceso, OutputIsBoundedAndCounted)
{
    const char* const argumentos[] = {"printf", "0123456789abcdef-and-more", nullptr};
    char salida[8];
    int32_t escritos = 0;
    ASSERT_EQ(capturasalida(argumentos, salida, sizeof salida, &escritos), 0);
    // Eight bytes hold seven characters and the NUL. The count still covers everything printed, 16
    // + 9 = 25, so a caller can detect a cut by comparing it with the capacity.
    EXPECT_STREQ(salida, "0123456");
    EXPECT_EQ(escritos, 25);
}

// ---------------------------------------------------------------- settings

TEST_F(Plataforma, DefaultSettingsAndSettingsFromTheEnvironment)
{
    // The fixture has already pointed this variable at its script, so it must go before the
    // default can show.
    unsetenv("OMBRALUMINA_DIALOGO");
    leeajustes();
    EXPECT_STREQ(ajuste_web, "https://www.ombralumina.es");
    EXPECT_STREQ(ajuste_mail, "contacto@ombralumina.es");
    EXPECT_STREQ(ajuste_dialogo, "zenity");
    EXPECT_STREQ(ajuste_abridor, "xdg-open");

    setenv("OMBRALUMINA_WEB", "https://ejemplo.org/visor", 1);
    setenv("OMBRALUMINA_MAIL", "a@b.c", 1);
    setenv("OMBRALUMINA_DIALOGO", "kdialog-puente", 1);
    setenv("OMBRALUMINA_ABRIDOR", "gio-open", 1);
    setenv("OMBRALUMINA_FUENTE", "/fuentes/mia.ttf", 1);
    leeajustes();
    EXPECT_STREQ(ajuste_web, "https://ejemplo.org/visor");
    EXPECT_STREQ(ajuste_mail, "a@b.c");
    EXPECT_STREQ(ajuste_dialogo, "kdialog-puente");
    EXPECT_STREQ(ajuste_abridor, "gio-open");
    EXPECT_STREQ(ajuste_fuente, "/fuentes/mia.ttf");

    // The earlier address was still in ajuste_web. Getting the default back shows that each read
    // starts afresh and does not keep the previous value.
    setenv("OMBRALUMINA_WEB", "", 1);  // empty counts as unset
    leeajustes();
    EXPECT_STREQ(ajuste_web, "https://www.ombralumina.es");
}

TEST_F(Plataforma, ATooLongSettingIsRefused)
{
    // LARGO_AJUSTE includes the NUL: LARGO_AJUSTE - 1 characters are the longest accepted value,
    // and one more is refused whole, not cut.
    std::string justo(LARGO_AJUSTE - 1, 'x');
    std::string largo(LARGO_AJUSTE, 'y');
    setenv("OMBRALUMINA_MAIL", justo.c_str(), 1);
    setenv("OMBRALUMINA_WEB", largo.c_str(), 1);
    // The refusal is reported on stderr during leeajustes, so the capture has to surround that
    // call. The message must name the refused variable and not the one that just fitted.
    testing::internal::CaptureStderr();
    leeajustes();
    std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(ajuste_mail), justo);
    EXPECT_STREQ(ajuste_web, "https://www.ombralumina.es");
    EXPECT_NE(error.find("OMBRALUMINA_WEB"), std::string::npos) << error;
    EXPECT_EQ(error.find("OMBRALUMINA_MAIL"), std::string::npos) << error;
}

// The font default: the Windows path (relative here, so it is looked for in the working
// folder), then a stand-in fc-match on PATH, then the reserve.
TEST_F(Plataforma, DefaultFont)
{
    // These values index respuestas below, so both lists must keep the same order. FC_SIN_PROGRAMA
    // has an empty entry because no script is written for it.
    enum Fc { FC_HALLA, FC_FALLA, FC_INEXISTENTE, FC_SIN_PROGRAMA };
    struct Caso {
        bool windows;
        Fc fc;
        std::string esperada;
        bool preguntafc;
    } casos[] = {
        {true, FC_HALLA, FUENTE_WINDOWS, false},
        {false, FC_HALLA, dir + "/hallada.ttf", true},
        {false, FC_FALLA, FUENTE_RESERVA, true},
        {false, FC_INEXISTENTE, FUENTE_RESERVA, true},
        {false, FC_SIN_PROGRAMA, FUENTE_RESERVA, false},
    };
    // DIR is replaced later by the temporary folder, whose name is known only at run time. The
    // scripts manage with a PATH of one folder because printf and exit are built into the shell.
    // The third answer succeeds but names a missing file, which must also lead to the reserve.
    const char* const respuestas[] = {"printf '%s' 'DIR/hallada.ttf'", "exit 1",
                                      "printf '%s' '/no/existe.ttf'", ""};
    char anterior[4096];
    ASSERT_NE(getcwd(anterior, sizeof anterior), nullptr);
    // A copy is needed: the pointer from getenv may stop being valid once setenv changes PATH.
    std::string pathanterior = std::getenv("PATH");
    std::string bin = dir + "/bin";  // the only folder on PATH: no real fc-match is found
    std::string windows = dir + "/trabajo/C:/WINDOWS/Fonts";
    escribe(dir + "/hallada.ttf", "fuente");
    // mkdir creates one level at a time, so parents come before children. "C:" is an ordinary
    // folder name here.
    for (const std::string& d :
         {bin, dir + "/trabajo", dir + "/trabajo/C:", dir + "/trabajo/C:/WINDOWS", windows})
        ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
    for (const Caso& c : casos) {
        std::string cuerpo = respuestas[c.fc];
        size_t d = cuerpo.find("DIR");
        if (d != std::string::npos) cuerpo.replace(d, 3, dir);
        // The file fc-args is the evidence that the script ran, so a leftover from the previous
        // case would count as a question that was never asked. The script and the font file go
        // too, so that each case starts from nothing.
        unlink((dir + "/fc-args").c_str());
        unlink((bin + "/fc-match").c_str());
        unlink((windows + "/arial.ttf").c_str());
        if (c.fc != FC_SIN_PROGRAMA)
            escribe(bin + "/fc-match",
                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir + "/fc-args'\n" + cuerpo + "\n",
                    0755);
        if (c.windows) escribe(windows + "/arial.ttf", "fuente");
        // The working folder and PATH are changed just around leeajustes and put back before the
        // results are checked, because the rest of the process depends on both.
        ASSERT_EQ(chdir((dir + "/trabajo").c_str()), 0);
        setenv("PATH", bin.c_str(), 1);
        leeajustes();
        setenv("PATH", pathanterior.c_str(), 1);
        ASSERT_EQ(chdir(anterior), 0);
        EXPECT_EQ(std::string(ajuste_fuente), c.esperada) << c.fc;
        EXPECT_EQ(existe(dir + "/fc-args"), c.preguntafc) << c.fc;
        if (c.preguntafc) {
            std::vector<std::string> esperados = {"-f", "%{file}", "Arial"};
            EXPECT_EQ(lineas(dir + "/fc-args"), esperados);
        }
    }
    // With the setting given, the search must not start at all. The new script does nothing but
    // create fc-args, so its absence proves that it was not run.
    setenv("OMBRALUMINA_FUENTE", "/fuentes/elegida.ttf", 1);
    unlink((dir + "/fc-args").c_str());
    setenv("PATH", bin.c_str(), 1);
    escribe(bin + "/fc-match", "#!/bin/sh\n: > '" + dir + "/fc-args'\n", 0755);
    leeajustes();
    setenv("PATH", pathanterior.c_str(), 1);
    EXPECT_STREQ(ajuste_fuente, "/fuentes/elegida.ttf");
    EXPECT_FALSE(existe(dir + "/fc-args")) << "fontconfig asked although the setting was given";
}

// ---------------------------------------------------------------- user-named files

// Only a regular file opens, and nothing else makes the open wait: a FIFO without a writer, a
// device, a directory, a socket and a missing name all come back at once as not a file.
TEST_F(Plataforma, OnlyARegularFileOpens)
{
    std::string regular = dir + "/escena.olu", fifo = dir + "/fifo", socket = dir + "/socket";
    escribe(regular, "0123456789");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Binding creates the socket's entry in the folder; nothing needs to listen on it, as the test
    // just asks whether such a name is taken for a file.
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un direccion = {};
    direccion.sun_family = AF_UNIX;
    std::snprintf(direccion.sun_path, sizeof direccion.sun_path, "%s", socket.c_str());
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion), 0);
    struct Caso {
        std::string nombre;
        int64_t largo;
    } casos[] = {
        {regular, 10},
        {fifo, ARCHIVO_NO_REGULAR},
        {dir, ARCHIVO_NO_REGULAR},
        {"/dev/zero", ARCHIVO_NO_REGULAR},
        {"/dev/null", ARCHIVO_NO_REGULAR},
        {socket, ARCHIVO_NO_REGULAR},
        {dir + "/no-existe.olu", ARCHIVO_NO_REGULAR},
    };
    for (const Caso& c : casos) {
        // The limit catches an open that is slow but returns. One that blocked on the FIFO would
        // hang the test instead, as no writer ever comes.
        auto antes = std::chrono::steady_clock::now();
        int64_t largo = 0;
        FILE* f = abreregular(c.nombre.c_str(), &largo);
        EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::seconds(1)) << c.nombre;
        EXPECT_EQ(largo, c.largo) << c.nombre;
        EXPECT_EQ(midearchivo(c.nombre.c_str()), c.largo) << c.nombre;
        // This relies on ARCHIVO_NO_REGULAR being negative, so that an empty regular file, with
        // length 0, could still be told apart from a refusal.
        EXPECT_EQ(f != nullptr, c.largo >= 0) << c.nombre;
        if (!f) continue;
        // Sixteen zeroed bytes leave the ten that are read already terminated for the string
        // comparison.
        char leido[16] = {};
        EXPECT_EQ(std::fread(leido, 1, sizeof leido, f), 10u);  // reads block again
        EXPECT_STREQ(leido, "0123456789");
        std::fclose(f);
    }
    close(s);
}

// ---------------------------------------------------------------- the chooser

class Dialogos : public Plataforma {
protected:
    // The base set-up goes last, so the test begins with the settings and the empty texto that it
    // leaves.
    void SetUp() override
    {
        abrepantallaprueba();
        Plataforma::SetUp();
    }
};

TEST_F(Dialogos, OpenReturnsThePathOrLeavesTheBuffer)
{
    // The name carries spaces, both kinds of quotes and two command substitutions. If any step
    // passed it through a shell, the file Y or W would appear, which is checked after the loop.
    std::string hostil = dir + "/a b \"c\" $(touch " + dir + "/Y) `touch " + dir + "/W` 'd'.olu";
    // 1 + 258 = 259 bytes, which with the NUL fill the 260 of the buffer exactly. One more byte
    // must give a notice and leave the buffer alone, not a shortened path.
    std::string de259 = "/" + std::string(258, 'n');
    struct Caso {
        std::string respuesta;
        int estado;
        std::string esperado;  // empty: a cancel, the buffer keeps "previo.olu"
        bool aviso;
    } casos[] = {
        {dir + "/escena.olu\n", 0, dir + "/escena.olu", false},
        {dir + "/sin salto.olu", 0, dir + "/sin salto.olu", false},
        {hostil + "\n", 0, hostil, false},
        {dir + "/escena.olu\n", 1, "", false},  // cancelled
        {dir + "/escena.olu\n", 5, "", false},  // any other status
        {"", 0, "", false},                     // nothing chosen
        {"\n", 0, "", false},
        {de259 + "\n", 0, de259, false},
        {"/" + std::string(259, 'n') + "\n", 0, "", true},  // 260 bytes with the NUL
        {"/" + std::string(5000, 'n') + "\n", 0, "", true},
    };
    for (const Caso& c : casos) {
        responde(c.respuesta, c.estado);
        char buffer[CAPACIDAD_ARCHIVO] = "previo.olu";
        texto[0] = 0;
        char* r = Abrir(nullptr, FILTRO_OLU, nullptr, "Seleccione archivo de Ombralumina",
                        dir.c_str(), buffer);
        // The return value is the buffer even after a cancel, so callers cannot use it to tell
        // whether something was chosen. dialogoelegido carries that answer, and avisodialogo
        // separates a failure from a plain cancel.
        EXPECT_EQ(r, buffer);
        EXPECT_EQ(std::string(buffer), c.esperado.empty() ? "previo.olu" : c.esperado)
            << c.respuesta;
        EXPECT_EQ(texto[0] != 0, c.aviso) << texto;
        EXPECT_EQ(dialogoelegido, c.esperado.empty() ? 0 : 1) << c.respuesta;
        EXPECT_STREQ(avisodialogo, c.aviso ? texto : "");
        if (c.aviso) {
            EXPECT_NE(std::strstr(texto, "demasiado largo"), nullptr) << texto;
        }
    }
    EXPECT_FALSE(existe(dir + "/Y"));
    EXPECT_FALSE(existe(dir + "/W"));
}

TEST_F(Dialogos, OpenPassesItsRequestToTheChooser)
{
    // Status 1 is a cancel: this test looks at the request, and the buffer must keep its name for
    // the calls that follow.
    responde("", 1);
    char buffer[CAPACIDAD_ARCHIVO] = "previo.olu";
    Abrir(nullptr, FILTRO_OLU, nullptr, "Seleccione archivo de Ombralumina", dir.c_str(), buffer);
    std::vector<std::string> esperados = {
        "--file-selection",
        "--title=Seleccione archivo de Ombralumina",
        "--filename=" + dir + "/previo.olu",
        "--file-filter=olu files | *.olu",
    };
    EXPECT_EQ(argumentos(), esperados);
    EXPECT_EQ(ofn.lStructSize, 76u);
    EXPECT_EQ(ofn.Flags, 0x1804u);
    EXPECT_EQ(ofn.nMaxFile, 260u);
    EXPECT_EQ(ofn.lpstrFile, buffer);
    EXPECT_EQ(ofn.lpstrDefExt, nullptr);

    // An absolute name from an earlier choice is proposed as it is, not below the folder.
    std::string previo = "/otra/carpeta/escena \xc3\xa1.olu";
    buffer[0] = 0;
    Abrir(nullptr, FILTRO_OLU, nullptr, "Seleccione archivo de Ombralumina", dir.c_str(), buffer);
    // With no name to propose, the folder is passed with a slash added at its end, so that the
    // chooser opens inside it. Place 2 is the file name argument in the list above.
    EXPECT_EQ(argumentos()[2], "--filename=" + dir + "/");
    std::strcpy(buffer, previo.c_str());
    Abrir(nullptr, FILTRO_OLU, nullptr, "Seleccione archivo de Ombralumina", dir.c_str(), buffer);
    // The two bytes of the accented letter arrive unchanged. An absolute name is taken as UTF-8
    // already, while a relative one is converted from Windows-1252; converting this one would
    // encode it twice.
    EXPECT_EQ(argumentos()[2], "--filename=" + previo);
}

TEST_F(Dialogos, HostileTextsAreNotRunAndAreConvertedToUtf8)
{
    responde("", 1);
    std::string titulo = "T\xedtulo $(touch " + dir + "/X) `touch " + dir + "/V`";
    // The text contains slashes but does not begin with one, so it counts as a relative name: it
    // is placed below the folder and converted. Byte e1 becomes c3 a1 and a0 becomes c2 a0.
    std::string nombre = "Escena $(touch " + dir + "/Z) \"\xe1\xa0\" ;rm -rf x";
    char buffer[CAPACIDAD_ARCHIVO];
    std::strcpy(buffer, nombre.c_str());
    Guardar(nullptr, FILTRO_CSV, nullptr, titulo.c_str(), dir.c_str(), "csv", buffer);
    std::vector<std::string> esperados = {
        "--file-selection",
        "--save",
        "--confirm-overwrite",
        "--title=T\xc3\xadtulo $(touch " + dir + "/X) `touch " + dir + "/V`",
        "--filename=" + dir + "/Escena $(touch " + dir + "/Z) \"\xc3\xa1\xc2\xa0\" ;rm -rf x",
        "--file-filter=CSV files | *.csv",
    };
    EXPECT_EQ(argumentos(), esperados);
    EXPECT_FALSE(existe(dir + "/X"));
    EXPECT_FALSE(existe(dir + "/V"));
    EXPECT_FALSE(existe(dir + "/Z"));
    EXPECT_EQ(ofn.Flags, 0x806u);
    EXPECT_STREQ(ofn.lpstrDefExt, "csv");
}

TEST_F(Dialogos, SaveAddsTheExtensionAndEmptiesOnCancel)
{
    // 255 + 4 = 259 bytes, the longest that fits with its NUL. With one more letter the name alone
    // would still fit, but 256 + 4 = 260 leaves no room for the NUL, so the choice is refused
    // instead of saved without its extension.
    std::string de255 = "/" + std::string(254, 'g');  // with ".csv" 259 bytes: fits
    struct Caso {
        std::string respuesta;
        int estado;
        std::string esperado;  // empty: the buffer is emptied
        bool aviso;
    } casos[] = {
        {dir + "/informe\n", 0, dir + "/informe.csv", false},
        {dir + "/informe.txt\n", 0, dir + "/informe.txt", false},
        {dir + "/datos.v2/informe\n", 0, dir + "/datos.v2/informe.csv", false},
        {dir + "/informe.csv\n", 1, "", false},
        {"", 0, "", false},
        {de255 + "\n", 0, de255 + ".csv", false},
        {de255 + "h\n", 0, "", true},  // fits alone, not with the extension
        {"/" + std::string(300, 'h') + "\n", 0, "", true},
    };
    for (const Caso& c : casos) {
        responde(c.respuesta, c.estado);
        char buffer[CAPACIDAD_ARCHIVO] = "Escena";
        texto[0] = 0;
        char* r = Guardar(nullptr, FILTRO_CSV, nullptr, nullptr, dir.c_str(), "csv", buffer);
        EXPECT_EQ(r, buffer);
        // Unlike Abrir, which keeps the earlier name, Guardar empties the buffer on a cancel or a
        // failure, so "Escena" must not remain.
        EXPECT_EQ(std::string(buffer), c.esperado) << c.respuesta;
        EXPECT_EQ(texto[0] != 0, c.aviso) << texto;
    }
}

TEST_F(Dialogos, AChooserThatDoesNotStartGivesANotice)
{
    // The fixture wrote this file with the default mode 0644, so it is found but cannot be
    // executed.
    std::string sinpermiso = dir + "/respuesta";  // exists but is not executable
    const std::string programas[] = {"/no/existe/zenity", "selector-que-no-esta", sinpermiso};
    for (const std::string& programa : programas) {
        setenv("OMBRALUMINA_DIALOGO", programa.c_str(), 1);
        leeajustes();
        std::string esperado =
            "No se pudo iniciar el selector de archivos '" + programa + "' (OMBRALUMINA_DIALOGO)";
        char buffer[CAPACIDAD_ARCHIVO] = "previo.olu";
        texto[0] = 0;
        Abrir(nullptr, FILTRO_OLU, nullptr, "Seleccione archivo de Ombralumina", dir.c_str(),
              buffer);
        EXPECT_STREQ(buffer, "previo.olu");
        EXPECT_EQ(std::string(texto), esperado);
        EXPECT_EQ(std::string(avisodialogo), esperado);
        EXPECT_EQ(dialogoelegido, 0);
        // Cleared again so that the notice checked next must come from Guardar and not from the
        // call to Abrir. The buffer still holds "previo.olu", which Guardar has to empty.
        texto[0] = 0;
        Guardar(nullptr, FILTRO_CSV, nullptr, nullptr, dir.c_str(), "csv", buffer);
        EXPECT_EQ(buffer[0], 0);
        EXPECT_EQ(std::string(texto), esperado);
    }
}

// A program name the status line cannot draw as it is comes out in Windows-1252.
TEST_F(Plataforma, ChooserNoticeIn1252)
{
    setenv("OMBRALUMINA_DIALOGO", "/no/existe/di\xc3\xa1logo", 1);
    leeajustes();
    PeticionSelector p = {0, 0, nullptr, dir.c_str(), nullptr, 0, FILTRO_OLU};
    char elegido[CAPACIDAD_ARCHIVO] = "sin tocar";
    char aviso[LARGO_AVISO];
    // Called directly, below Abrir and Guardar. The UTF-8 pair c3 a1 from the environment must
    // come out as the single byte e1, and the caller's file name must survive the failure.
    EXPECT_FALSE(eligearchivo(p, elegido, sizeof elegido, aviso, sizeof aviso));
    EXPECT_STREQ(elegido, "sin tocar");
    EXPECT_STREQ(
        aviso,
        "No se pudo iniciar el selector de archivos '/no/existe/di\xe1logo' (OMBRALUMINA_DIALOGO)");
}

// ---------------------------------------------------------------- the opener

TEST_F(Plataforma, OpenerStartsWithoutWaitingAndLeavesNoZombie)
{
    // The stand-in records its argument and stays running for a while.
    escribe(dir + "/abre",
            "#!/bin/sh\nexec >/dev/null 2>&1\nprintf '%s\\n' \"$@\" > '" + dir +
                "/abierto.tmp'\nmv '" + dir + "/abierto.tmp' '" + dir + "/abierto'\nsleep 1\n",
            0755);
    setenv("OMBRALUMINA_ABRIDOR", (dir + "/abre").c_str(), 1);
    leeajustes();
    std::string archivo = dir + "/informe con espacios $(touch " + dir + "/U) 'x'.csv";
    // Starts non-empty to check that a successful start clears it.
    char aviso[LARGO_AVISO] = "previo";
    auto inicio = std::chrono::steady_clock::now();
    EXPECT_TRUE(abrearchivo(archivo.c_str(), aviso, sizeof aviso));
    auto tardado = std::chrono::steady_clock::now() - inicio;
    EXPECT_LT(tardado, std::chrono::seconds(2)) << "the opener was waited for";
    EXPECT_STREQ(aviso, "");
    // Still running: reaping does not wait for it.
    inicio = std::chrono::steady_clock::now();
    recogehijos();
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(500));
    // The script sleeps for a second after its work, so it should still count as a pending child.
    // This also shows that recogehijos does not drop a child that has not ended.
    EXPECT_EQ(hijospendientes(), 1);
    // Waits up to 100 * 50 ms = 5 s. The script writes under another name and then renames the
    // file, so once abierto exists it is complete and can be read at once.
    for (int i = 0; i < 100 && !existe(dir + "/abierto"); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(lineas(dir + "/abierto"), std::vector<std::string>{archivo});
    EXPECT_FALSE(existe(dir + "/U"));
    // Once it has ended, the next reaping takes it: nothing of ours is left, not even a zombie.
    for (int i = 0; i < 200 && hijospendientes() > 0; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        recogehijos();
    }
    EXPECT_EQ(hijospendientes(), 0);
    int estado = 0;
    // With WNOHANG, waitpid gives 0 for a running child and its number for a zombie. The -1 with
    // ECHILD means that this process has no children of either kind.
    EXPECT_EQ(waitpid(-1, &estado, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(Plataforma, AnOpenerThatDoesNotStart)
{
    setenv("OMBRALUMINA_ABRIDOR", "/no/existe/abre", 1);
    leeajustes();
    char aviso[LARGO_AVISO];
    EXPECT_FALSE(abrearchivo("https://www.ombralumina.es", aviso, sizeof aviso));
    EXPECT_STREQ(aviso, "No se pudo iniciar el programa '/no/existe/abre' (OMBRALUMINA_ABRIDOR)");
    int estado = 0;
    // A failed start must not leave a child behind either.
    EXPECT_EQ(waitpid(-1, &estado, WNOHANG), -1);
}

// The chooser confirms the name as typed; when the extension added afterwards names a file
// that exists, the user is asked before it is replaced.
TEST_F(Dialogos, SaveAsksWhenTheAddedExtensionNamesAnExistingFile)
{
    // Takes the place of the fixture's script under the same path, so the settings need no new
    // read. It answers two kinds of call: a question is recorded and ends with the status in si,
    // and any other call prints a name without extension.
    escribe(dir + "/selector",
            "#!/bin/sh\nif [ \"$1\" = --question ]; then printf '%s\\n' \"$@\" > '" + dir +
                "/pregunta'; exit $(cat '" + dir + "/si'); fi\necho '" + dir + "/informe'\n",
            0755);
    struct Caso {
        // The first case sets the question's status to 1, a refusal. If the question were asked
        // for a file that does not exist, the buffer would come back empty and the case would
        // fail.
        bool existe;
        int si;                // exit status of the question
        std::string esperado;  // empty: the buffer is emptied
        bool pregunta;
    } casos[] = {
        {false, 1, dir + "/informe.csv", false},
        {true, 0, dir + "/informe.csv", true},
        {true, 1, "", true},
    };
    for (const Caso& c : casos) {
        unlink((dir + "/pregunta").c_str());
        unlink((dir + "/informe.csv").c_str());
        if (c.existe) escribe(dir + "/informe.csv", "previo");
        escribe(dir + "/si", std::to_string(c.si));
        char buffer[CAPACIDAD_ARCHIVO] = "Escena";
        Guardar(nullptr, FILTRO_CSV, nullptr, nullptr, dir.c_str(), "csv", buffer);
        EXPECT_EQ(std::string(buffer), c.esperado);
        EXPECT_EQ(existe(dir + "/pregunta"), c.pregunta);
        if (c.pregunta) {
            std::vector<std::string> args = lineas(dir + "/pregunta");
            ASSERT_EQ(args.size(), 3u);
            // Without this option zenity would read characters such as & or < in a file name as
            // markup.
            EXPECT_EQ(args[1], "--no-markup");
            // The literal breaks after \xBF because the D of "Desea" is a hex digit and would join
            // the escape. The two bytes are the opening question mark in UTF-8.
            EXPECT_EQ(args[2], "--text=El archivo " + dir +
                                   "/informe.csv ya existe. \xC2\xBF"
                                   "Desea reemplazarlo?");
        }
    }
}

// Why a display does not answer: a malformed name, no server at its socket, and a socket that
// is there but takes no connection (a server going down or resetting).
TEST(Pantalla, ReasonADisplayDoesNotAnswer)
{
    // The result is ignored on purpose: the folder usually exists already, and if it cannot be
    // made, the bind below fails and says so.
    mkdir("/tmp/.X11-unix", 01777);
    // Starts between 700 and 899 according to the process number, so that test runs side by side
    // seldom try the same display, then climbs past the numbers whose socket file exists.
    int n = 700 + int(getpid() % 200);
    while (n < 999 && access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0) n++;
    const std::string camino = "/tmp/.X11-unix/X" + std::to_string(n);
    char motivo[512];
    motivopantalla("sin-dos-puntos", motivo, sizeof motivo);
    EXPECT_STREQ(motivo, "el nombre no es de la forma [máquina]:número");
    motivopantalla(":x", motivo, sizeof motivo);
    EXPECT_STREQ(motivo, "el nombre no es de la forma [máquina]:número");
    // The ".0" is the screen number and takes no part in the socket's path, so the reason names X
    // followed by the display number alone.
    motivopantalla((":" + std::to_string(n) + ".0").c_str(), motivo, sizeof motivo);
    EXPECT_EQ(std::string(motivo),
              "no hay ningún servidor X en " + camino + " (No such file or directory)");
    // Bound but not listening: connections are refused.
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un dir = {};
    dir.sun_family = AF_UNIX;
    std::snprintf(dir.sun_path, sizeof dir.sun_path, "%s", camino.c_str());
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir), 0);
    // "unix:" before the number leads to the same local socket as a bare colon. The entry exists
    // now, so the reason must change from a missing server to one that refuses.
    motivopantalla(("unix:" + std::to_string(n)).c_str(), motivo, sizeof motivo);
    // Closing a socket does not remove its entry, so it is unlinked too. Both come before the
    // comparison, to leave nothing in a folder shared with real X servers.
    close(s);
    unlink(camino.c_str());
    EXPECT_EQ(std::string(motivo),
              "el servidor X de " + camino + " no responde (Connection refused)");
}

// Start-up exits, run as a process: a missing font and a close request while waiting for the
// first scene. SIGTERM stands for the window's close request (SDL turns it into a quit event).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

struct Salida {
    int codigo;
    std::string texto;
};

// Starts the viewer with extra environment, lets it settle, sends the close request and
// collects its standard output and exit code.
static Salida ejecutavisor(const std::vector<std::string>& entorno, int esperams)
{
    std::vector<std::string> variables;
    for (char** e = environ; *e; e++) variables.push_back(*e);
    for (const std::string& v : entorno) variables.push_back(v);
    variables.push_back("SDL_VIDEODRIVER=dummy");
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    int tubo[2];
    EXPECT_EQ(pipe(tubo), 0);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
    posix_spawn_file_actions_addclose(&acciones, tubo[0]);
    std::string programa = OMBRA_BINARY_DIR "/ombralumina-visor";
    char* argv[] = {programa.data(), nullptr};
    pid_t pid;
    EXPECT_EQ(posix_spawn(&pid, programa.c_str(), &acciones, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&acciones);
    close(tubo[1]);

    std::this_thread::sleep_for(std::chrono::milliseconds(esperams));
    kill(pid, SIGTERM);
    Salida s{-1, ""};
    char buf[512];
    ssize_t n;
    while ((n = read(tubo[0], buf, sizeof buf)) > 0) s.texto.append(buf, size_t(n));
    close(tubo[0]);
    int estado = 0;
    waitpid(pid, &estado, 0);
    s.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    return s;
}

static const int ESPERA_ARRANQUE_MS = 2500;

TEST(Arranque, MissingFontNamesTheFileForEachSizeAndExitsWithOneWhenClosed)
{
    Salida s = ejecutavisor({"OMBRALUMINA_FUENTE=/no/existe/arial.ttf"}, ESPERA_ARRANQUE_MS);
    std::string linea = "No se pudo cargar /no/existe/arial.ttf \n";
    std::string esperado = linea + linea + linea + linea + "\nSalida forzada id:1\n";
    EXPECT_EQ(s.texto, esperado);
    EXPECT_EQ(s.codigo, 1);
}

TEST(Arranque, CloseRequestWhileWaitingForTheFirstSceneExitsWithOneAtOnce)
{
    Salida s = ejecutavisor(
        {"OMBRALUMINA_FUENTE=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
        ESPERA_ARRANQUE_MS);
    EXPECT_EQ(s.texto, "");
    EXPECT_EQ(s.codigo, 1);
}

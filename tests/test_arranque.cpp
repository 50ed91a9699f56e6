// Start-up exits, run as a process: a missing font, a close request while waiting for the
// first scene, and no graphical display. SIGTERM stands for the window's close request (SDL
// turns it into a quit event).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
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

// Without a display and without a driver chosen by the user the viewer must not fall back to
// drawing itself as text in the terminal: one line on standard error, nothing on standard
// output, exit code 1, at once.
TEST(Arranque, NoGraphicalDisplayIsOneLineOnStandardErrorAndExitCodeOne)
{
    std::vector<std::string> variables;
    for (char** e = environ; *e; e++) {
        bool quitada = false;
        for (const char* v : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="})
            quitada = quitada || std::strncmp(*e, v, std::strlen(v)) == 0;
        if (!quitada) variables.push_back(*e);
    }
    variables.push_back(
        "OMBRALUMINA_FUENTE=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    int salida[2], error[2];
    ASSERT_EQ(pipe(salida), 0);
    ASSERT_EQ(pipe(error), 0);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, salida[1], 1);
    posix_spawn_file_actions_adddup2(&acciones, error[1], 2);
    std::string programa = OMBRA_BINARY_DIR "/ombralumina-visor";
    char* argv[] = {programa.data(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, programa.c_str(), &acciones, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&acciones);
    close(salida[1]);
    close(error[1]);

    int estado = 0;
    auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(pid, &estado, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limite) {
            kill(pid, SIGKILL);
            waitpid(pid, &estado, 0);
            FAIL() << "the viewer went on without a display";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    auto lee = [](int fd) {
        std::string t;
        char buf[512];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) t.append(buf, size_t(n));
        close(fd);
        return t;
    };
    EXPECT_EQ(lee(salida[0]), "");
    EXPECT_EQ(lee(error[0]), "No hay pantalla gráfica: defina DISPLAY\n");
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 1);
}

// Program start-up with posix_spawnp. The detached start goes through a short-lived middle
// process, so the program is adopted by init and reaped there; SIGCHLD is left alone.
#include "platform/proceso.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>  // also declares environ

enum : int {
    SALIDA_NO_EJECUTA = 127,  // the shell's status for a program it could not run
    BASE_SENAL = 128,         // the shell's status for a program ended by a signal
};
enum : int32_t { TROZO_LECTURA = 512 };

static char* const* vector(const char* const* argumentos)
{
    return const_cast<char* const*>(argumentos);  // posix_spawnp does not write them
}

// Waits for pid, retrying when a signal interrupts, and turns its status into a number.
static int esperahijo(pid_t pid)
{
    int estado = 0;
    while (waitpid(pid, &estado, 0) < 0)
        if (errno != EINTR) return PROCESO_NO_INICIA;
    if (WIFSIGNALED(estado)) return BASE_SENAL + WTERMSIG(estado);
    int salida = WEXITSTATUS(estado);
    // Some C libraries report a failed exec only through this status.
    return salida == SALIDA_NO_EJECUTA ? PROCESO_NO_INICIA : salida;
}

// Reads the pipe to its end, keeping what fits and counting everything.
static void leetuberia(int fd, char* salida, int32_t capacidad, int32_t* escritos)
{
    int32_t guardados = 0;
    int32_t total = 0;
    char trozo[TROZO_LECTURA];
    for (;;) {
        ssize_t n = read(fd, trozo, sizeof trozo);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; i++) {
            if (guardados < capacidad - 1) salida[guardados++] = trozo[i];
            if (total < INT32_MAX) total++;
        }
    }
    if (capacidad > 0) salida[guardados] = 0;
    *escritos = total;
}

int capturasalida(const char* const* argumentos, char* salida, int32_t capacidad, int32_t* escritos)
{
    *escritos = 0;
    if (capacidad > 0) salida[0] = 0;
    int tubo[2];
    if (pipe2(tubo, O_CLOEXEC) != 0) return PROCESO_NO_INICIA;
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], STDOUT_FILENO);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, argumentos[0], &acciones, nullptr, vector(argumentos), environ);
    posix_spawn_file_actions_destroy(&acciones);
    close(tubo[1]);
    if (error != 0) {
        close(tubo[0]);
        return PROCESO_NO_INICIA;
    }
    leetuberia(tubo[0], salida, capacidad, escritos);
    close(tubo[0]);
    return esperahijo(pid);
}

// The middle process: starts the program in a session of its own and ends at once.
[[noreturn]] static void lanzadesdemedio(const char* const* argumentos)
{
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, argumentos[0], nullptr, &atributos, vector(argumentos), environ);
    _exit(error == 0 ? 0 : SALIDA_NO_EJECUTA);
}

bool lanzaprograma(const char* const* argumentos)
{
    pid_t medio = fork();
    if (medio < 0) return false;
    if (medio == 0) lanzadesdemedio(argumentos);
    return esperahijo(medio) == 0;
}

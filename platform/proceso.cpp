// Program start-up with posix_spawnp. A detached program is never waited for: its pid is
// kept and reaped later without blocking; SIGCHLD is left alone.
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
enum : int32_t {
    TROZO_LECTURA = 512,
    MAX_SUELTOS = 32,  // detached children waiting to be reaped; more are refused
};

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

// Children started detached and not yet reaped; recogehijos looks at them without waiting.
static pid_t sueltos[MAX_SUELTOS];
static int32_t nsueltos;

void recogehijos()
{
    int32_t quedan = 0;
    for (int32_t i = 0; i < nsueltos; i++) {
        int estado = 0;
        pid_t r = waitpid(sueltos[i], &estado, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR)) sueltos[quedan++] = sueltos[i];
    }
    nsueltos = quedan;
}

int32_t hijospendientes() { return nsueltos; }

bool lanzaprograma(const char* const* argumentos)
{
    recogehijos();
    if (nsueltos >= MAX_SUELTOS) return false;
    // A session of its own, so that the program outlives the viewer and its signals.
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, argumentos[0], nullptr, &atributos, vector(argumentos), environ);
    posix_spawnattr_destroy(&atributos);
    if (error != 0) return false;
    sueltos[nsueltos++] = pid;
    return true;
}

// Safe outputs: the target is looked at with lstat, the temporary gets an unguessable name and
// is created exclusively, and the rename that replaces the target is the one step that can be
// seen from outside, done only after fsync.
#include "platform/salida.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

enum : int32_t {
    LARGO_AZAR = 6,        // letters that make the temporary's name unguessable
    LARGO_BASE = 200,      // the target's own name kept in the temporary's, within NAME_MAX
    INTENTOS_AZAR = 100,   // names tried when one is taken
    MODO_NUEVO = 0666,     // a new file: the umask decides, as for any program
    MODO_TEMPORAL = 0600,  // replacing: nobody else reads it before it gets the target's mode
};
static const mode_t MODO_PERMISOS = 07777;
static const char* const SUFIJO_TEMPORAL = ".parcial";
static const char LETRAS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Without the kernel's random bytes: a linear congruential step over the process and the time.
static const uint32_t MULTIPLICADOR = 1103515245u, INCREMENTO = 12345u;

// The folder part of nombre ("." when it has none) and where its own name starts.
static const char* separa(const char* nombre, char* carpeta, size_t capacidad)
{
    const char* barra = std::strrchr(nombre, '/');
    if (!barra) {
        std::snprintf(carpeta, capacidad, ".");
        return nombre;
    }
    size_t n = barra == nombre ? 1 : size_t(barra - nombre);
    std::snprintf(carpeta, capacidad, "%.*s", int(n), nombre);
    return barra + 1;
}

static void azar(char* letras)
{
    uint8_t bytes[LARGO_AZAR];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
        static uint32_t semilla = uint32_t(getpid()) ^ uint32_t(std::time(nullptr));
        semilla ^= uint32_t(std::clock());
        for (uint8_t& b : bytes) {
            semilla = semilla * MULTIPLICADOR + INCREMENTO;
            b = uint8_t(semilla >> 24);
        }
    }
    for (int32_t i = 0; i < LARGO_AZAR; i++) letras[i] = LETRAS[bytes[i] % (sizeof LETRAS - 1)];
    letras[LARGO_AZAR] = 0;
}

// A hidden name beside the target, taken only if nothing holds it yet.
static bool createmporal(SalidaSegura* s, mode_t modo)
{
    char carpeta[LARGO_RUTA_SALIDA];
    const char* base = separa(s->destino, carpeta, sizeof carpeta);
    for (int32_t i = 0; i < INTENTOS_AZAR; i++) {
        char letras[LARGO_AZAR + 1];
        azar(letras);
        int n = std::snprintf(s->temporal, sizeof s->temporal, "%s/.%.*s.%s%s", carpeta,
                              int(LARGO_BASE), base, letras, SUFIJO_TEMPORAL);
        if (n < 0 || n >= int(sizeof s->temporal)) {
            errno = ENAMETOOLONG;
            break;
        }
        int fd = open(s->temporal, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modo);
        if (fd >= 0 && close(fd) == 0) return true;
        if (fd >= 0) {
            int e = errno;
            unlink(s->temporal);
            errno = e;
        }
        if (fd >= 0 || errno != EEXIST) break;
    }
    s->temporal[0] = 0;
    return false;
}

EstadoSalida abresalida(SalidaSegura* s, const char* destino)
{
    s->temporal[0] = 0;
    s->reemplaza = 0;
    if (std::snprintf(s->destino, sizeof s->destino, "%s", destino) >= int(sizeof s->destino)) {
        errno = ENAMETOOLONG;
        return SALIDA_FALLIDA;
    }
    struct stat st;
    if (lstat(destino, &st) == 0) {
        if (S_ISLNK(st.st_mode)) return SALIDA_ENLACE;
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;  // a plain failure: no one takes a folder for a file
            return SALIDA_FALLIDA;
        }
        if (!S_ISREG(st.st_mode)) return SALIDA_ESPECIAL;
        s->reemplaza = 1;
        s->modo = uint32_t(st.st_mode & MODO_PERMISOS);
        s->dueno = uint32_t(st.st_uid);
        s->grupo = uint32_t(st.st_gid);
    } else if (errno != ENOENT) {
        return SALIDA_FALLIDA;
    }
    return createmporal(s, s->reemplaza ? MODO_TEMPORAL : MODO_NUEVO) ? SALIDA_ABIERTA
                                                                      : SALIDA_FALLIDA;
}

// The replaced file's mode and, where the system lets us (root), its owner.
static bool hereda(const SalidaSegura* s, int fd)
{
    if (!s->reemplaza) return true;
    if (geteuid() == 0 && fchown(fd, uid_t(s->dueno), gid_t(s->grupo)) != 0) return false;
    return fchmod(fd, mode_t(s->modo)) == 0;
}

static void sincronizacarpeta(const char* nombre)
{
    char carpeta[LARGO_RUTA_SALIDA];
    separa(nombre, carpeta, sizeof carpeta);
    int fd = open(carpeta, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // the rename is done; a folder that cannot be synced changes nothing of it
    close(fd);
}

bool terminasalida(SalidaSegura* s)
{
    if (!s->temporal[0]) return false;
    int fd = open(s->temporal, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    bool bien = fd >= 0 && hereda(s, fd) && fsync(fd) == 0;
    int e = errno;
    if (fd >= 0 && close(fd) != 0 && bien) {
        bien = false;
        e = errno;
    }
    if (bien && rename(s->temporal, s->destino) != 0) {
        bien = false;
        e = errno;
    }
    if (!bien) {
        descartasalida(s);
        errno = e;
        return false;
    }
    s->temporal[0] = 0;
    sincronizacarpeta(s->destino);
    return true;
}

void descartasalida(SalidaSegura* s)
{
    if (s->temporal[0]) unlink(s->temporal);
    s->temporal[0] = 0;
}

// A link is not written through: the rename would replace the link itself, or the contents
// would land where the link points, which no one named; a device cannot take a file that
// appears whole or not at all.
static const char* const MOTIVOS[] = {
    nullptr,
    "es un enlace simbólico; no se escribe a través de él",
    "no es un archivo normal (un dispositivo, una FIFO o un socket)",
    nullptr,
};
static_assert(sizeof MOTIVOS / sizeof MOTIVOS[0] == SALIDA_FALLIDA + 1, "one per state");

const char* motivosalida(EstadoSalida e) { return e <= SALIDA_FALLIDA ? MOTIVOS[e] : nullptr; }

static bool mismacarpeta(const char* a, const char* b)
{
    char ca[LARGO_RUTA_SALIDA], cb[LARGO_RUTA_SALIDA];
    const char* na = separa(a, ca, sizeof ca);
    const char* nb = separa(b, cb, sizeof cb);
    struct stat sa, sb;
    return std::strcmp(na, nb) == 0 && stat(ca, &sa) == 0 && stat(cb, &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool mismoarchivo(const char* a, const char* b)
{
    struct stat sa, sb;
    bool haya = stat(a, &sa) == 0, hayb = stat(b, &sb) == 0;
    if (haya && hayb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return !haya && !hayb && mismacarpeta(a, b);
}

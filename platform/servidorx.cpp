// Asking the X server itself, the way a client first reaches it: a local display is a socket
// in /tmp/.X11-unix (the abstract one first, as Xlib tries), another host a TCP port from 6000.
#include "platform/servidorx.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Explains why a display cannot be used by making a trial connection to it and turning the outcome
// into a Spanish sentence. motivopantalla splits the display name, picks the local or the network
// probe and words the result. Both probes report 0 for a connection, otherwise an errno, so one
// chain of tests serves them; SIN_MAQUINA is negative so that it cannot be mistaken for an errno.
// Each probe closes its socket without sending a byte, so a success proves only that something is
// listening.
enum : int32_t { PUERTO_X = 6000, LARGO_HOST = 256, SIN_MAQUINA = -1 };
static const char* const CARPETA_X = "/tmp/.X11-unix/X";

// An empty DISPLAY counts as unset. The pointer is into the environment itself, so it must not be
// freed or kept across a change of the variable.
const char* pantallapedida()
{
    const char* d = std::getenv("DISPLAY");
    return d && *d ? d : nullptr;
}

// A local socket by path, abstract (leading NUL) or not; 0 or the connect's errno.
static int conectalocal(const char* camino, bool abstracto)
{
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return errno;
    sockaddr_un dir;
    std::memset(&dir, 0, sizeof dir);
    dir.sun_family = AF_UNIX;
    size_t largo = std::strlen(camino);
    // The 2 leaves room for the leading NUL of an abstract name and for a final NUL, whichever
    // form is asked for.
    if (largo + 2 > sizeof dir.sun_path) {
        close(s);
        return ENAMETOOLONG;
    }
    std::memcpy(dir.sun_path + (abstracto ? 1 : 0), camino, largo);
    // An abstract name is compared over its exact length, so passing sizeof dir would make the
    // trailing zeros part of the name and match no server.
    socklen_t tam = socklen_t(offsetof(sockaddr_un, sun_path) + largo + (abstracto ? 1 : 0));
    int e = connect(s, reinterpret_cast<sockaddr*>(&dir), tam) == 0 ? 0 : errno;
    close(s);
    return e;
}

static int conectared(const char* host, int32_t numero)
{
    char puerto[16];
    std::snprintf(puerto, sizeof puerto, "%d", int(PUERTO_X + numero));
    addrinfo pista, *lista = nullptr;
    std::memset(&pista, 0, sizeof pista);
    pista.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(host, puerto, &pista, &lista) != 0) return SIN_MAQUINA;
    // This value starts the loop and remains the answer when no address yields a socket; otherwise
    // the last address tried decides.
    int e = ECONNREFUSED;
    for (addrinfo* a = lista; a && e != 0; a = a->ai_next) {
        int s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) continue;
        e = connect(s, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        close(s);
    }
    freeaddrinfo(lista);
    return e;
}

// "host:N.S": the host (empty for this machine) and the display number; false when malformed.
static bool separapantalla(const char* pantalla, char* host, int32_t* numero)
{
    // The last colon separates the number, so "::1:0" gives host "::1" and display 0.
    const char* dospuntos = std::strrchr(pantalla, ':');
    if (!dospuntos || dospuntos - pantalla >= LARGO_HOST) return false;
    std::snprintf(host, LARGO_HOST, "%.*s", int(dospuntos - pantalla), pantalla);
    char* fin;
    long n = std::strtol(dospuntos + 1, &fin, 10);
    // "host:0.1" passes with 0, and what follows the dot is not examined. The top display is
    // 59535, which keeps the port within 65535.
    if (fin == dospuntos + 1 || (*fin && *fin != '.') || n < 0 || n > 65535 - PUERTO_X)
        return false;
    *numero = int32_t(n);
    return true;
}

void motivopantalla(const char* pantalla, char* motivo, int32_t capacidad)
{
    char host[LARGO_HOST];
    int32_t numero = 0;
    size_t c = size_t(capacidad);
    if (!separapantalla(pantalla, host, &numero)) {
        std::snprintf(motivo, c, "el nombre no es de la forma [máquina]:número");
        return;
    }
    bool local = !host[0] || std::strcmp(host, "unix") == 0;
    char camino[64];
    std::snprintf(camino, sizeof camino, "%s%d", CARPETA_X, int(numero));
    int e = local ? conectalocal(camino, true) : conectared(host, numero);
    // The second result replaces the first, so the message speaks of the socket file that camino
    // names.
    if (local && e != 0) e = conectalocal(camino, false);
    if (e == 0)
        std::snprintf(motivo, c,
                      "el servidor X acepta la conexión pero no al cliente "
                      "(¿falta la autorización de XAUTHORITY?)");
    else if (e == SIN_MAQUINA)
        std::snprintf(motivo, c, "no se encuentra la máquina %s", host);
    else if (local && e == ENOENT)
        std::snprintf(motivo, c, "no hay ningún servidor X en %s (%s)", camino, std::strerror(e));
    else if (local)
        std::snprintf(motivo, c, "el servidor X de %s no responde (%s)", camino, std::strerror(e));
    else
        std::snprintf(motivo, c, "el servidor X de %s no responde en el puerto %d (%s)", host,
                      int(PUERTO_X + numero), std::strerror(e));
}

// Reading a file by offsets with the system's positioned reads, which need no shared file
// position and so serve several threads at once.
#include "platform/lectura.h"

#include "platform/archivo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

// Only what abreregular opens: a regular file, opened without blocking.
int32_t abrelectura(const char* nombre, int64_t* largo)
{
    FILE* f = abreregular(nombre, largo);
    if (!f) return -1;
    int archivo = fcntl(fileno(f), F_DUPFD_CLOEXEC, 0);
    std::fclose(f);
    return int32_t(archivo);
}

int64_t leetrozo(int32_t archivo, int64_t pos, void* destino, int64_t cuantos)
{
    int64_t hechos = 0;
    char* d = static_cast<char*>(destino);
    while (hechos < cuantos) {
        ssize_t n = pread(archivo, d + hechos, size_t(cuantos - hechos), off_t(pos + hechos));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        hechos += n;
    }
    return hechos;
}

void cierralectura(int32_t archivo)
{
    if (archivo >= 0) close(archivo);
}

// Opening a user-named file without blocking: O_NONBLOCK keeps open() of a FIFO without a
// writer from waiting, fstat on the opened descriptor decides, then the descriptor goes back
// to blocking reads for the stream.
#include "platform/archivo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE* abreregular(const char* nombre, int64_t* largo)
{
    if (largo) *largo = ARCHIVO_NO_REGULAR;
    int fd = open(nombre, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st;
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    int estado = regular ? fcntl(fd, F_GETFL) : -1;
    FILE* f =
        (estado >= 0 && fcntl(fd, F_SETFL, estado & ~O_NONBLOCK) == 0) ? fdopen(fd, "rb") : nullptr;
    if (!f) {
        close(fd);
        return nullptr;
    }
    if (largo) *largo = int64_t(st.st_size);
    return f;
}

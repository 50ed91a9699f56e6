// The processors of the process, from its affinity mask; the machine's count when the mask
// cannot be read.
#include "platform/nucleos.h"

#include <sched.h>
#include <thread>

uint32_t nucleosdisponibles()
{
    cpu_set_t nucleos;
    CPU_ZERO(&nucleos);
    if (sched_getaffinity(0, sizeof nucleos, &nucleos) == 0) {
        const int n = CPU_COUNT(&nucleos);
        if (n > 0) return uint32_t(n);
    }
    const uint32_t n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

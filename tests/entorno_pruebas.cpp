// What every test program runs under, set before its first test: SDL's dummy drivers, and the
// scene maker's sun of 2025 (SOURCE_DATE_EPOCH), so that the figures the tests expect do not
// move with the year they run in. The programs the tests start inherit it.
#include <cstdlib>

static const char* const ENTORNO_PRUEBAS[][2] = {
    {"SDL_VIDEODRIVER", "dummy"},
    {"SDL_AUDIODRIVER", "dummy"},
    {"SOURCE_DATE_EPOCH", "1735689600"},  // 2025-01-01 00:00 UTC
};

static bool ponentornopruebas()
{
    for (const auto& v : ENTORNO_PRUEBAS)
        if (setenv(v[0], v[1], 1) != 0) return false;
    return true;
}

static const bool entornopuesto = ponentornopruebas();

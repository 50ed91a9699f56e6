// The engine's worker threads: a pass runs its task on as many threads as it asks for, all at
// once, each with its own number, and returns only when every one has finished, pass after pass.
#include "engine/hilos.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sched.h>
#include <thread>

// What the threads of a test pass record: which numbers ran, how many were running at once.
struct Registro {
    uint32_t esperados;  // threads that must meet before any of them goes on
    std::atomic<uint32_t> veces[HILOS_MAXIMO];
    std::atomic<uint32_t> llegados;
    std::atomic<uint32_t> acabados;
    std::atomic<bool> reunidos;  // every expected thread was running at the same moment
    std::thread::id llamador;
    std::atomic<bool> llamadoresotro;  // number 0 ran on another thread than the caller
};

static void anota(void* datos, uint32_t hilo)
{
    Registro* r = static_cast<Registro*>(datos);
    if (hilo < HILOS_MAXIMO) r->veces[hilo]++;
    if (hilo == 0 && std::this_thread::get_id() != r->llamador) r->llamadoresotro = true;
    r->llegados++;
    // A pass that ran its parts one after another would never see them all here.
    const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (r->llegados.load() < r->esperados && std::chrono::steady_clock::now() < hasta)
        std::this_thread::yield();
    if (r->llegados.load() >= r->esperados) r->reunidos = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the caller must wait for this
    r->acabados++;
}

static void pasa(uint32_t hilos, uint32_t esperados, Registro* r)
{
    r->esperados = esperados;
    for (std::atomic<uint32_t>& v : r->veces) v = 0;
    r->llegados = r->acabados = 0;
    r->reunidos = r->llamadoresotro = false;
    r->llamador = std::this_thread::get_id();
    ejecutaenhilos(hilos, anota, r);
}

TEST(Hilos, APassRunsEveryThreadOnceAtTheSameTimeAndWaitsForThem)
{
    struct Caso {
        uint32_t hilos;
        uint32_t corren;  // threads the pass runs on, the caller included
    };
    const Caso casos[] = {
        {0, 1}, {1, 1}, {2, 2}, {5, 5}, {15, 15}, {3, 3}, {HILOS_MAXIMO + 9, HILOS_MAXIMO}};
    Registro r;
    for (const Caso& c : casos) {
        pasa(c.hilos, c.corren, &r);
        EXPECT_EQ(r.acabados.load(), c.corren) << c.hilos << " threads: returned before the end";
        EXPECT_TRUE(r.reunidos.load()) << c.hilos << " threads";
        EXPECT_FALSE(r.llamadoresotro.load()) << "number 0 is the caller";
        for (uint32_t h = 0; h < HILOS_MAXIMO; h++)
            EXPECT_EQ(r.veces[h].load(), h < c.corren ? 1u : 0u)
                << c.hilos << " threads, number " << h;
    }
}

// Many short passes of changing sizes: no pass is missed by a worker or run twice, none begins
// before the one before it has ended.
TEST(Hilos, ManyPassesInARowEachRunOnce)
{
    Registro r;
    for (uint32_t i = 0; i < 300; i++) {
        const uint32_t hilos = 1 + (i * 7) % 12;
        pasa(hilos, 1, &r);
        EXPECT_EQ(r.acabados.load(), hilos) << "pass " << i;
        uint32_t total = 0;
        for (uint32_t h = 0; h < HILOS_MAXIMO; h++) total += r.veces[h].load();
        ASSERT_EQ(total, hilos) << "pass " << i;
    }
}

// A program pinned to a few cores runs its passes on that many threads, not on the machine's
// count: more would only wait for one another's turns.
TEST(Hilos, AsManyAsTheCoresTheProgramMayRunOn)
{
    cpu_set_t antes;
    ASSERT_EQ(sched_getaffinity(0, sizeof antes, &antes), 0);
    int permitidos[CPU_SETSIZE], n = 0;
    for (int c = 0; c < CPU_SETSIZE; c++)
        if (CPU_ISSET(c, &antes)) permitidos[n++] = c;
    ASSERT_GT(n, 0);
    const int tomados[] = {1, 2, 3, n};
    for (int t : tomados) {
        if (t > n) continue;
        cpu_set_t unos;
        CPU_ZERO(&unos);
        for (int i = 0; i < t; i++) CPU_SET(permitidos[i], &unos);
        ASSERT_EQ(sched_setaffinity(0, sizeof unos, &unos), 0);
        const uint32_t esperados = uint32_t(t) < HILOS_MAXIMO ? uint32_t(t) : HILOS_MAXIMO;
        EXPECT_EQ(hilosmaquina(), esperados) << t << " cores allowed";
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof antes, &antes), 0);
}

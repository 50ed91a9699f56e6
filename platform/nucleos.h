// The processors the program may run on.
#pragma once
#include <cstdint>

// The cores this process is allowed to run on (its CPU affinity), at least 1: a program pinned
// to fewer cores than the machine has gets no more threads than it can run at once.
uint32_t nucleosdisponibles();

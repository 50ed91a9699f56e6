// Around the wide-vector (AVX-512) functions: GCC 12's intrinsic headers start some operations
// from an undefined register and warn of it, so those functions are compiled with the warning
// off; clang has no -Wmaybe-uninitialized.
#pragma once

#ifdef __clang__
#define ABRE_VECTORES_ANCHOS                                                                       \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")
#else
#define ABRE_VECTORES_ANCHOS                                                                       \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")     \
        _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")
#endif
#define CIERRA_VECTORES_ANCHOS _Pragma("GCC diagnostic pop")

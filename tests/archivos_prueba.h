// What the tests that write files read back: a file's bytes and whether it is there.
#pragma once
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

// The whole file, or nothing when there is none.
inline std::string lee(const std::string& archivo)
{
    std::ifstream f(archivo, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline bool existe(const std::string& archivo)
{
    struct stat st;
    return stat(archivo.c_str(), &st) == 0;
}

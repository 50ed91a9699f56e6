// Turns one artwork PNG into a constant array of 0x00RRGGBB pixels, row after row.
// Fully transparent pixels become magenta, the colour the sprite drawing skips.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

static const uint32_t MAGENTA = 0x00FF00FFu;

static int falla(const char* que, const char* arch)
{
    std::fprintf(stderr, "png2c: %s: %s\n", que, arch);
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "uso: png2c entrada.png nombre salida.cpp\n");
        return 2;
    }
    png_image imagen = {};
    imagen.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&imagen, argv[1])) return falla("no se pudo leer", argv[1]);
    imagen.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixeles(PNG_IMAGE_SIZE(imagen));
    if (!png_image_finish_read(&imagen, nullptr, pixeles.data(), 0, nullptr))
        return falla("no se pudo decodificar", argv[1]);

    FILE* salida = std::fopen(argv[3], "w");
    if (!salida) return falla("no se pudo escribir", argv[3]);
    const unsigned total = imagen.width * imagen.height;
    std::fprintf(salida, "// Generated from %s (%ux%u); do not edit.\n", argv[1], imagen.width,
                 imagen.height);
    std::fprintf(salida, "#include \"assets/artwork.h\"\n\nconst uint32_t %s[%u] = {\n", argv[2],
                 total);
    for (unsigned i = 0; i < total; i++) {
        const uint8_t* p = &pixeles[4 * i];
        uint32_t v = p[3] == 0 ? MAGENTA : (uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        std::fprintf(salida, "0x%06X,%s", v, (i % 12 == 11) ? "\n" : "");
    }
    std::fprintf(salida, "};\n");
    return std::fclose(salida) == 0 ? 0 : falla("error al cerrar", argv[3]);
}

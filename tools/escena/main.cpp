// ombralumina-escena: makes a ".olu" scene of a synthetic district or of a real site (or a
// broken one for the loader's tests), or prints the sun of one date with --sol.
#include <cstdio>

#include "tools/escena/escena.h"

static const int EXIT_USO = 2;
static const int EXIT_ESCRITURA = 1;

static int imprimesol(const Opciones* op)
{
    Jornada j = calculajornada(op->solanio, op->solmes, op->soldia, &op->lugar);
    double elevacion = elevacionmediodia(op->solanio, op->solmes, op->soldia, &op->lugar);
    std::printf("orto %d ocaso %d elevacion %.2f\n", j.primera, j.primera + j.horas, elevacion);
    return 0;
}

static bool guardafichero(const char* nombre, const std::vector<uint8_t>* fichero)
{
    FILE* f = std::fopen(nombre, "wb");
    if (!f) return false;
    bool bien = std::fwrite(fichero->data(), 1, fichero->size(), f) == fichero->size();
    return std::fclose(f) == 0 && bien;
}

static bool essitio(const Opciones* op)
{
    return op->ficheroalturas || op->ficheroedificios || op->ficherosuelo;
}

static void resume(const Opciones* op, const std::vector<uint8_t>* fichero)
{
    int32_t meses = 0, dias = 0, cuadros = 0;
    for (int32_t m = 0; m < MESES; m++) {
        meses += mescuadros[m] > 0;
        cuadros += mescuadros[m];
        for (int32_t d = 0; d < DIAS; d++) dias += diacuadros[m][d] > 0;
    }
    bool real = essitio(op);
    std::printf("%s: tipo %d, %d meses, %d días, %d cuadros, %zu bytes%s%s\n", op->salida, op->tipo,
                meses, dias, cuadros, fichero->size(), real ? resumensitio : "",
                op->roto >= 0 ? " (dañado a propósito)" : "");
}

// The model the scene shows; false when a real site's input is refused (its message printed).
static bool construye(Opciones* op)
{
    if (essitio(op)) return construyesitio(op);
    construyemodelo(op->semilla);
    return true;
}

// The scene and, for a real site, its georeference: the exit status.
static int escribeescena(const Opciones* op)
{
    std::vector<uint8_t> fichero;
    componefichero(op, &fichero);
    if (op->roto >= 0 && !rompefichero(op->roto, op->parametroroto, &fichero)) {
        std::fprintf(stderr, "ombralumina-escena: ese defecto no cabe en esta escena\n");
        muestrauso(stderr);
        return EXIT_USO;
    }
    if (!guardafichero(op->salida, &fichero)) {
        std::fprintf(stderr, "ombralumina-escena: no se pudo escribir %s\n", op->salida);
        return EXIT_ESCRITURA;
    }
    // The georeference goes with the scene or not at all.
    if (essitio(op) && !guardasitio(op->salida)) {
        std::fprintf(stderr, "ombralumina-escena: no se pudo escribir la georreferencia de %s\n",
                     op->salida);
        std::remove(op->salida);
        return EXIT_ESCRITURA;
    }
    resume(op, &fichero);
    return 0;
}

int main(int argc, char** argv)
{
    if (!leeopciones(argc, argv)) {
        muestrauso(stderr);
        return EXIT_USO;
    }
    if (opciones.ayuda) {
        muestrauso(stdout);
        return 0;
    }
    if (opciones.version) {
        std::printf("ombralumina-escena %s\n", OMBRA_VERSION);
        return 0;
    }
    if (!preparareloj(&opciones.lugar)) return EXIT_USO;
    if (opciones.consol) return imprimesol(&opciones);
    if (!construye(&opciones)) return EXIT_USO;
    if (opciones.ficherominutos && !guardaminutos(&opciones, essitio(&opciones))) {
        std::fprintf(stderr, "ombralumina-escena: no se pudo escribir %s\n",
                     opciones.ficherominutos);
        return EXIT_ESCRITURA;
    }
    if (!opciones.salida) {
        std::printf("%s: %04d-%02d-%02d, cada %d minutos\n", opciones.ficherominutos,
                    opciones.fechaanio, opciones.fechames, opciones.fechadia, opciones.paso);
        return 0;
    }
    int codigo = escribeescena(&opciones);
    if (codigo != 0 && opciones.ficherominutos) std::remove(opciones.ficherominutos);
    return codigo;
}

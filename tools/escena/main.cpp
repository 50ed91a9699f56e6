// ombralumina-escena: makes a ".olu" scene of a synthetic district or of a real site (or a
// broken one for the loader's tests), the GeoTIFF of one exact day with --minutos, or prints
// the sun of one date with --sol.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/salida.h"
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

static const char* const PROGRAMA = "ombralumina-escena";

static void fallaescritura(const char* nombre, const char* motivo)
{
    std::fprintf(stderr, "%s: no se pudo escribir %s: %s\n", PROGRAMA, nombre,
                 motivo ? motivo : std::strerror(errno));
}

static bool escribebytes(const char* nombre, const std::vector<uint8_t>* fichero)
{
    FILE* f = std::fopen(nombre, "wb");
    if (!f) return false;
    bool bien = std::fwrite(fichero->data(), 1, fichero->size(), f) == fichero->size();
    int e = errno;
    bien = std::fclose(f) == 0 && bien;
    if (!bien && errno == 0) errno = e;
    return bien;
}

static SalidaSegura salida;  // the scene's temporary, made before the long work

// A temporary beside the scene, so that a failed write leaves what was there; never through
// a link or into a device. Made first, so that a name that cannot be written costs no work.
static bool abreescena(const char* nombre)
{
    errno = 0;
    EstadoSalida estado = abresalida(&salida, nombre);
    if (estado == SALIDA_ABIERTA) return true;
    fallaescritura(nombre, motivosalida(estado));
    return false;
}

static bool guardafichero(const char* nombre, const std::vector<uint8_t>* fichero)
{
    errno = 0;
    if (escribebytes(salida.temporal, fichero) && terminasalida(&salida)) return true;
    int e = errno != 0 ? errno : EIO;
    descartasalida(&salida);
    errno = e;
    fallaescritura(nombre, nullptr);
    return false;
}

// The scene and the day's GeoTIFF must not take the place of the model they are made from.
static bool salidaesentrada(const Opciones* op)
{
    for (const char* entrada : {op->ficheroalturas, op->ficheroedificios, op->ficherosuelo}) {
        for (const char* hecho : {op->salida, op->ficherominutos}) {
            if (!entrada || !hecho || !mismoarchivo(entrada, hecho)) continue;
            std::fprintf(stderr, "%s: la salida %s es el archivo de entrada %s\n", PROGRAMA, hecho,
                         entrada);
            return true;
        }
    }
    if (op->salida && op->ficherominutos && mismoarchivo(op->salida, op->ficherominutos)) {
        std::fprintf(stderr, "%s: la escena y --minutos son el mismo archivo: %s\n", PROGRAMA,
                     op->salida);
        return true;
    }
    return false;
}

static bool essitio(const Opciones* op)
{
    return op->ficheroalturas || op->ficheroedificios || op->ficherosuelo;
}

static SalidaSegura mundo, proyeccion;  // NAME.wld and NAME.prj beside a real site's scene

// The scene's name without .olu, for the files that go beside it.
static std::string basede(const char* escena)
{
    std::string base = escena;
    size_t punto = base.find_last_of('.'), barra = base.find_last_of('/');
    if (punto != std::string::npos && (barra == std::string::npos || punto > barra) &&
        base.compare(punto, std::string::npos, ".olu") == 0)
        base.resize(punto);
    return base;
}

static bool escribetexto(SalidaSegura* s, const std::string& nombre, const std::string& texto)
{
    errno = 0;
    EstadoSalida estado = abresalida(s, nombre.c_str());
    if (estado != SALIDA_ABIERTA) {
        fallaescritura(nombre.c_str(), motivosalida(estado));
        return false;
    }
    std::vector<uint8_t> bytes(texto.begin(), texto.end());
    if (escribebytes(s->temporal, &bytes)) return true;
    fallaescritura(nombre.c_str(), nullptr);
    return false;
}

// The world file and the .prj of a real site, written beside it but not yet in place: they take
// their names with the scene's, so that a failed run leaves none of the three.
static bool preparageorreferencia(const char* escena)
{
    std::string base = basede(escena), textomundo, textoprj;
    if (!mundositio(&textomundo, &textoprj)) {
        fallaescritura((base + ".prj").c_str(), "el sistema de coordenadas no se deja escribir");
        return false;
    }
    if (!escribetexto(&mundo, base + ".wld", textomundo)) return false;
    return textoprj.empty() || escribetexto(&proyeccion, base + ".prj", textoprj);
}

static bool colocageorreferencia()
{
    for (SalidaSegura* s : {&mundo, &proyeccion}) {
        if (!s->temporal[0] || terminasalida(s)) continue;
        fallaescritura(s->destino, nullptr);
        return false;
    }
    return true;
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

static bool diaescrito;  // this run wrote the exact day's GeoTIFF

// The exact day's GeoTIFF, when asked for; false, with its message, when it cannot be written.
static bool guardadia(const Opciones* op)
{
    if (!op->ficherominutos) return true;
    errno = 0;
    diaescrito = guardaminutos(op, essitio(op));
    if (diaescrito) return true;
    fallaescritura(op->ficherominutos, nullptr);
    return false;
}

// The model, the file and its writing; the exit code.
static int construyeyguarda()
{
    if (!construye(&opciones)) return EXIT_USO;
    if (!guardadia(&opciones)) return EXIT_ESCRITURA;
    if (!opciones.salida) {
        std::printf("%s: %04d-%02d-%02d, cada %d minutos\n", opciones.ficherominutos,
                    opciones.fechaanio, opciones.fechames, opciones.fechadia, opciones.paso);
        return 0;
    }
    std::vector<uint8_t> fichero;
    componefichero(&opciones, &fichero);
    if (opciones.roto >= 0 && !rompefichero(opciones.roto, opciones.parametroroto, &fichero)) {
        std::fprintf(stderr, "ombralumina-escena: ese defecto no cabe en esta escena\n");
        muestrauso(stderr);
        return EXIT_USO;
    }
    if (essitio(&opciones) && !preparageorreferencia(opciones.salida)) return EXIT_ESCRITURA;
    if (!guardafichero(opciones.salida, &fichero) || !colocageorreferencia()) return EXIT_ESCRITURA;
    resume(&opciones, &fichero);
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
    if (salidaesentrada(&opciones)) return EXIT_USO;
    if (opciones.salida && !abreescena(opciones.salida)) return EXIT_ESCRITURA;
    int codigo = construyeyguarda();
    if (codigo != 0) {
        for (SalidaSegura* s : {&salida, &mundo, &proyeccion}) descartasalida(s);
        if (diaescrito) std::remove(opciones.ficherominutos);
    }
    return codigo;
}

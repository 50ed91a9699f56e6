// ombralumina-informe: the viewer's engine and report writers run from the command line, with
// no window, for one scene and one selection.
#include "engine/escena.h"
#include "messages/mensajes.h"
#include "platform/ajustes.h"
#include "platform/lectura.h"
#include "platform/texto.h"
#include "scene/fichero.h"
#include "tools/informe/informe.h"

enum : int32_t { LARGO_AVISO = 1024 };

// The notice the viewer shows for a refused file, in the terminal's UTF-8.
static int rehusaescena(const char* aviso, const char* consejo)
{
    char texto[LARGO_AVISO];
    pasaautf8(texto, LARGO_AVISO, aviso);
    std::fprintf(stderr, "%s: %s: %s", PROGRAMA, opciones.escena, texto);
    if (consejo) {
        pasaautf8(texto, LARGO_AVISO, consejo);
        std::fprintf(stderr, " %s", texto);
    }
    std::fprintf(stderr, "\n");
    return SALIDA_FALLO;
}

// The scene read through the viewer's read attempt and its one load path.
static int cargaescenapedida()
{
    int32_t archivo = -1;
    switch (abrearchivoescena(opciones.escena, &archivo)) {
    case ESCENA_ABIERTA: break;
    case ESCENA_SIN_MEMORIA: return rehusaescena(merror1, nullptr);
    case ESCENA_NO_SE_ABRE: return rehusaescena(merror5, nullptr);
    case ESCENA_DANADA: return rehusaescena(merror6, merror7);
    }
    cargaescenaarchivo(archivo, dimreg);
    cierralectura(archivo);
    return SALIDA_BIEN;
}

int main(int argc, char** argv)
{
    int r = leeopciones(argc, argv, stdout, stderr);
    if (r >= 0) return r;
    leeajustes();
    preparamensajes();
    int64_t segundos;
    if (leefechafija(&segundos) == FECHA_NO_VALIDA) {
        std::fprintf(stderr, "%s: SOURCE_DATE_EPOCH no válido: %s\n", PROGRAMA, ajuste_fecha);
        return SALIDA_USO;
    }
    r = cargaescenapedida();
    if (r != SALIDA_BIEN) return r;
    if (!aplicaseleccion(stderr)) return SALIDA_USO;
    return escribesalidas(stdout, stderr);
}

// ombralumina-informe: the viewer's engine and report writers run from the command line, with
// no window, for one scene and one selection.
#include "engine/escena.h"
#include "messages/mensajes.h"
#include "platform/ajustes.h"
#include "platform/lectura.h"
#include "platform/texto.h"
#include "scene/fichero.h"
#include "tools/informe/campos.h"
#include "tools/informe/georref.h"
#include "tools/informe/informe.h"
#include "tools/informe/zonas.h"

#include <cstring>

enum : int32_t { LARGO_AVISO = 1024 };

// The notice the viewer shows for a refused file, in the terminal's UTF-8.
static int rehusaescena(const char* escena, const char* aviso, const char* consejo)
{
    char texto[LARGO_AVISO];
    pasaautf8(texto, LARGO_AVISO, aviso);
    std::fprintf(stderr, "%s: %s: %s", PROGRAMA, escena, texto);
    if (consejo) {
        pasaautf8(texto, LARGO_AVISO, consejo);
        std::fprintf(stderr, " %s", texto);
    }
    std::fprintf(stderr, "\n");
    return SALIDA_FALLO;
}

// A scene read through the viewer's read attempt and its one load path.
static int cargaescenapedida(const char* escena)
{
    int32_t archivo = -1;
    switch (abrearchivoescena(escena, &archivo)) {
    case ESCENA_ABIERTA: break;
    case ESCENA_SIN_MEMORIA: return rehusaescena(escena, merror1, nullptr);
    case ESCENA_NO_SE_ABRE: return rehusaescena(escena, merror5, nullptr);
    case ESCENA_DANADA: return rehusaescena(escena, merror6, merror7);
    }
    cargaescenaarchivo(archivo, dimreg);
    cierralectura(archivo);
    return SALIDA_BIEN;
}

enum : uint8_t { MARZO = 2, DIA_21 = 20 };  // 0-based, as the engine counts

// The amenity rule's day: the scene must have frames on 21 March.
static int comprueba21marzo(const char* escena)
{
    if (opciones.criterio != CRITERIO_BRE || cuadrosdia(MARZO, DIA_21) > 0) return SALIDA_BIEN;
    std::fprintf(stderr, "%s: --criterio bre: la escena %s no tiene cuadros del 21 de marzo\n",
                 PROGRAMA, escena);
    return SALIDA_USO;
}

// The scene loaded, its day checked, its selection applied and, when asked, its field filled.
static int preparaescena(const char* escena, const Georreferencia& g, Campo* campo)
{
    int r = cargaescenapedida(escena);
    if (r == SALIDA_BIEN) r = comprueba21marzo(escena);
    if (r == SALIDA_BIEN && !aplicaseleccion(stderr)) {
        if (campo == &campos[CAMPO_ANTES])
            std::fprintf(stderr, "%s: --antes %s: la selección no vale para esta escena\n",
                         PROGRAMA, escena);
        r = SALIDA_USO;
    }
    if (r == SALIDA_BIEN && campo) llenacampoescena(campo, g);
    return r;
}

static int leegeo(const char* escena, Georreferencia* g)
{
    callagdal();
    switch (leegeorreferencia(escena, g, stderr)) {
    case GEO_BIEN: return SALIDA_BIEN;
    case GEO_MAL: return SALIDA_USO;
    case GEO_ILEGIBLE: return SALIDA_FALLO;
    }
    return SALIDA_FALLO;
}

// The exact day of the amenity rule: a GeoTIFF that names another date is refused; one that
// names none (the scene maker's does not) is taken as the day asked for, and that is said.
static int compruebadiaminutos(const char* archivo, const Campo& c)
{
    if (opciones.criterio != CRITERIO_BRE || (c.mes == MARZO + 1 && c.dia == DIA_21 + 1))
        return SALIDA_BIEN;
    if (c.mes == 0) {
        std::fprintf(stderr, "%s: %s no dice su fecha: se toma como del 21 de marzo\n", PROGRAMA,
                     archivo);
        return SALIDA_BIEN;
    }
    std::fprintf(stderr, "%s: --criterio bre: %s es del %d/%d, no del 21 de marzo\n", PROGRAMA,
                 archivo, c.dia, c.mes);
    return SALIDA_USO;
}

static int leeminutos(const char* archivo, Campo* c)
{
    int r = leecampominutos(archivo, c, stderr);
    if (r == SALIDA_BIEN && opciones.continuo >= 0 && !c->concontinuo) {
        std::fprintf(stderr, "%s: --continuo: %s no tiene la banda 2 de las rachas de sol\n",
                     PROGRAMA, archivo);
        return SALIDA_USO;
    }
    return r == SALIDA_BIEN ? compruebadiaminutos(archivo, *c) : r;
}

// The scene before, as the one after will be read: the same selection on its own hours.
static int preparaantes()
{
    if (!opciones.antes) return SALIDA_BIEN;
    Campo* c = &campos[CAMPO_ANTES];
    if (opciones.minutos) return leeminutos(opciones.antes, c);
    Georreferencia g;
    int r = leegeo(opciones.antes, &g);
    return r == SALIDA_BIEN ? preparaescena(opciones.antes, g, c) : r;
}

static int rehusaventana(const char* a, const char* b)
{
    std::fprintf(stderr, "%s: %s y %s no son la misma ventana del mapa (mundo y sistema)\n",
                 PROGRAMA, a, b);
    return SALIDA_USO;
}

// Before and after on the same window, and the exact day on the scene's.
static int comparaventanas()
{
    const Campo& despues = campos[CAMPO_DESPUES];
    const char* nombre = opciones.minutos ? opciones.minutos : opciones.escena;
    if (opciones.antes && !mismageorreferencia(campos[CAMPO_ANTES].geo, despues.geo))
        return rehusaventana(opciones.antes, nombre);
    if (opciones.minutos && opciones.escena && !mismageorreferencia(georrefescena, despues.geo))
        return rehusaventana(opciones.minutos, opciones.escena);
    return SALIDA_BIEN;
}

// Said once: the outputs that lie on a map have none to lie on.
static void avisapixeles()
{
    if (!pidesalidasmapa() || campos[CAMPO_DESPUES].geo.tiene) return;
    if (opciones.escena)
        std::fprintf(stderr,
                     "%s: %s no tiene a su lado .wld y .prj: las salidas van en píxeles del "
                     "modelo\n",
                     PROGRAMA, opciones.escena);
    else
        std::fprintf(stderr,
                     "%s: %s no tiene georreferencia: las zonas van en píxeles del modelo\n",
                     PROGRAMA, opciones.minutos);
}

static int preparadatos()
{
    int r = preparaantes();
    if (r == SALIDA_BIEN && opciones.minutos)
        r = leeminutos(opciones.minutos, &campos[CAMPO_DESPUES]);
    if (r == SALIDA_BIEN && opciones.escena) r = leegeo(opciones.escena, &georrefescena);
    if (r == SALIDA_BIEN && opciones.escena)
        r = preparaescena(opciones.escena, georrefescena,
                          opciones.minutos ? nullptr : &campos[CAMPO_DESPUES]);
    if (r == SALIDA_BIEN) r = comparaventanas();
    if (r != SALIDA_BIEN) return r;
    avisapixeles();
    if (!opciones.zonas) return SALIDA_BIEN;
    return leezonas(opciones.zonas, opciones.propiedadzona, opciones.conpropiedad,
                    campos[CAMPO_DESPUES].geo, stderr);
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
    if (opciones.criterio == CRITERIO_BRE) {
        const PeticionCalendario bre = {true, true, false, {0, 0, 1}, {}, 0, 0};
        opciones.calendario[0] = bre;
        opciones.calendario[0].dias[DIA_21] = 1;
    }
    r = preparadatos();
    if (r == SALIDA_BIEN && !compruebadiagramas(stderr)) r = SALIDA_USO;
    if (r == SALIDA_BIEN) r = escribesalidas(stdout, stderr);
    liberazonas();
    return r;
}

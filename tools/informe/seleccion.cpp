// The selection of the command line applied to the loaded scene by the rules the viewer's
// clicks obey: months and days flipped one by one as cells are clicked, the hour window
// stepped as the arrows step it, the area and the marked points as the gestures leave them.
#include "engine/areas.h"
#include "engine/calendario.h"
#include "scene/fichero.h"
#include "tools/informe/informe.h"

#include <cstdarg>

// Which options name the values of each calendar, for the messages.
struct NombresCalendario {
    const char* meses;
    const char* dias;
    const char* horas;
};
static const NombresCalendario NOMBRES[2] = {
    {"--meses", "--dias", "--horas"},
    {"--area-meses", "--area-dias", "--area-horas"},
};

static FILE* errores;

__attribute__((format(printf, 2, 3))) static bool rehusa(const char* opcion, const char* motivo,
                                                         ...)
{
    std::fprintf(errores, "%s: %s: ", PROGRAMA, opcion);
    va_list v;
    va_start(v, motivo);
    std::vfprintf(errores, motivo, v);
    va_end(v);
    std::fprintf(errores, "\n");
    return false;
}
static CambioCalendario clicames(uint8_t s, uint8_t m)
{
    CambioCalendario r = cambiames(s, m);
    acotahoras(s);
    return r;
}

static CambioCalendario clicadia(uint8_t s, uint8_t d)
{
    CambioCalendario r = cambiadia(s, d);
    acotahoras(s);
    return r;
}

// The months asked for are clicked on first and the others off after, so the calendar is
// never left without a month.
static bool aplicameses(uint8_t s, const PeticionCalendario& p)
{
    const char* opcion = NOMBRES[s].meses;
    for (uint8_t m = 0; m < MESES; m++)
        if (p.meses[m] && cuadrosmes(m) == 0)
            return rehusa(opcion, "el mes %d no tiene datos en la escena", m + 1);
    for (uint8_t m = 0; m < MESES; m++)
        if (p.meses[m] && !onscrmeses[s][m] && clicames(s, m) != CAMBIO_HECHO)
            return rehusa(opcion, "el mes %d no se puede seleccionar", m + 1);
    for (uint8_t m = 0; m < MESES; m++)
        if (!p.meses[m] && onscrmeses[s][m] && clicames(s, m) != CAMBIO_HECHO)
            return rehusa(opcion, "el mes %d no se puede quitar", m + 1);
    return true;
}

static bool seleccionadias(uint8_t s, const PeticionCalendario& p)
{
    for (uint8_t d = 0; d < DIAS; d++)
        if (p.dias[d] && !onscrdias[s][d] && clicadia(s, d) != CAMBIO_HECHO)
            return rehusa(NOMBRES[s].dias,
                          "el día %d no se puede seleccionar con los meses elegidos", d + 1);
    return true;
}

// As with months, the days asked for go on first. Taking a day off can clear day 31 when the
// months left have no 31 days in the rules' trial, so the days asked for are clicked on again.
static bool aplicadias(uint8_t s, const PeticionCalendario& p)
{
    const char* opcion = NOMBRES[s].dias;
    // As the viewer's click: the reference day is kept only while it is selected; months
    // without such a day may have taken it off.
    int32_t referencia = diareferencia();
    if (referencia >= 1 && referencia <= DIAS && onscrdias[s][referencia - 1] &&
        !p.dias[referencia - 1])
        return rehusa(opcion, "falta el día %d, el de referencia de la escena, que no se quita",
                      referencia);
    if (!seleccionadias(s, p)) return false;
    for (uint8_t d = 0; d < DIAS; d++)
        if (!p.dias[d] && onscrdias[s][d] && clicadia(s, d) != CAMBIO_HECHO)
            return rehusa(opcion, "el día %d no se puede quitar", d + 1);
    if (!seleccionadias(s, p)) return false;
    for (uint8_t d = 0; d < DIAS; d++)
        if (onscrdias[s][d] != p.dias[d])
            return rehusa(opcion, "el día %d no queda como se pide", d + 1);
    return true;
}

// The window first widens to the hours asked for, then narrows, so every step keeps it
// non-empty as the arrows do.
static bool aplicahoras(uint8_t s, const PeticionCalendario& p)
{
    const char* opcion = NOMBRES[s].horas;
    if (p.desde >= p.hasta)
        return rehusa(opcion, "la ventana %d-%d está vacía: la hora final va después de la primera",
                      p.desde, p.hasta);
    if (p.desde < hlimite[s][0])
        return rehusa(opcion, "la hora %d es anterior a la primera hora de luz de la selección",
                      p.desde);
    if (p.hasta > hlimite[s][1])
        return rehusa(opcion, "la hora %d es posterior a la última hora de luz de la selección",
                      p.hasta);
    while (horamax[s + 1] < p.hasta && muevehora(s, true, true)) {}
    while (horamin[s + 1] > p.desde && muevehora(s, false, false)) {}
    while (horamin[s + 1] < p.desde && muevehora(s, false, true)) {}
    while (horamax[s + 1] > p.hasta && muevehora(s, true, false)) {}
    if (onscrhoras[s][0] != p.desde)
        return rehusa(opcion, "la hora %d no se alcanza con las flechas", p.desde);
    if (onscrhoras[s][1] != p.hasta)
        return rehusa(opcion, "la hora %d no se alcanza con las flechas", p.hasta);
    return true;
}

static bool aplicacalendario(uint8_t s)
{
    const PeticionCalendario& p = opciones.calendario[s];
    if (p.conmeses && !aplicameses(s, p)) return false;
    if (p.condias && !aplicadias(s, p)) return false;
    return !p.conhoras || aplicahoras(s, p);
}

static int32_t filapantalla(int32_t y) { return ALTO_MODELO - 1 - y; }

// The rectangle as a finished drag leaves it: corners ordered, in screen rows.
static void definearea()
{
    const int32_t* a = opciones.area;
    ponarea(a[0], filapantalla(a[1]), a[2], filapantalla(a[3]));
}

static void marcapuntos()
{
    for (int32_t i = 0; i < opciones.npuntos; i++)
        anadeclip(opciones.puntos[i][0], filapantalla(opciones.puntos[i][1]));
}

bool aplicaseleccion(FILE* f)
{
    errores = f;
    if (!aplicacalendario(0)) return false;
    if (opciones.conarea) {
        definearea();
        if (!aplicacalendario(1)) return false;
    }
    marcapuntos();
    return true;
}

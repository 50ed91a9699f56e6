// Command line of the report tool: one table of options, each with the reader of its value.
#include "tools/informe/informe.h"

#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "engine/calendario.h"
#include "platform/salida.h"
#include "reports/hoja.h"
#include "tools/comun/opciones.h"

// Turns the arguments into the one global opciones, which the rest of the tool then reads. Work
// runs in three steps: defaults are set, the option loop walks the table whose readers each store
// one value and return false to refuse it, and the rules between options are checked once all
// values are in. Readers judge their own text alone, so anything that depends on a second option
// belongs in the rules, whatever the order on the command line. The texts are kept as pointers,
// not copies, so they must outlive opciones.
Opciones opciones;
const char* const PROGRAMA = "ombralumina-informe";

static const int SEGUIR = -1;  // the tool is to run
// Last column and row of the 800 by 600 model, both inclusive: 799 is accepted as an x and 800 is
// not.
enum : int32_t { ULTIMA_X = 799, ULTIMA_Y = 599, HORAS_DIA = 24 };
// The hours a scene's bar can show: the scene decides, a polar summer goes past 24.
enum : int32_t { HORA_ULTIMA = 255 };

// The flag goes up before the list is read, so it tells that the option was given, not that its
// value was good; the return value tells that.
static bool leemeses(PeticionCalendario* c, const char* v)
{
    c->conmeses = true;
    return leelista(v, 12, c->meses, nullptr);
}

// Days are held to 31 whatever months are asked for, since --meses may come later on the command
// line.
static bool leedias(PeticionCalendario* c, const char* v)
{
    c->condias = true;
    return leelista(v, 31, c->dias, nullptr);
}

// "9-17": the window from hour 9 up to 17, as the hour bar shows it; the scene's own range
// is checked once it is loaded.
static bool leehoras(PeticionCalendario* c, const char* v)
{
    // The first number needs its own terminator, so it is cut out of a copy and v stays whole.
    // "9-17" has its dash at index 1: copia becomes "9" and guion + 1 points at "17".
    char copia[LARGO_LISTA];
    const char* guion = std::strchr(v, '-');
    // A text without a dash or starting with one is refused, and the length test has to stand
    // before the strcpy, which does not check the size of copia.
    if (!guion || guion == v || std::strlen(v) >= sizeof copia) return false;
    std::strcpy(copia, v);
    copia[guion - v] = 0;
    c->conhoras = true;
    // Each end is only held to 0 to 255 here, and the two are not compared with each other.
    return leeentero32(copia, 0, HORA_ULTIMA, &c->desde) &&
           leeentero32(guion + 1, 0, HORA_ULTIMA, &c->hasta);
}

// A reader in the table receives nothing but the text, so each calendar needs its own set of
// wrappers: index 0 is the main calendar, index 1 the area's.
static bool leemesesescena(const char* v) { return leemeses(&opciones.calendario[0], v); }
static bool leediasescena(const char* v) { return leedias(&opciones.calendario[0], v); }
static bool leehorasescena(const char* v) { return leehoras(&opciones.calendario[0], v); }
static bool leemesesarea(const char* v) { return leemeses(&opciones.calendario[1], v); }
static bool leediasarea(const char* v) { return leedias(&opciones.calendario[1], v); }
static bool leehorasarea(const char* v) { return leehoras(&opciones.calendario[1], v); }

static bool leearea(const char* v)
{
    // Limits go by position, x and y in turn, so "0,0,799,599" is the whole model. The order of
    // the two corners is not looked at here.
    static const int32_t menor[4] = {0, 0, 0, 0};
    static const int32_t mayor[4] = {ULTIMA_X, ULTIMA_Y, ULTIMA_X, ULTIMA_Y};
    opciones.conarea = true;
    return leenumeros(v, 4, menor, mayor, opciones.area);
}

static bool leepunto(const char* v)
{
    static const int32_t menor[2] = {0, 0};
    static const int32_t mayor[2] = {ULTIMA_X, ULTIMA_Y};
    // Must come before the read below, whose npuntos++ picks the slot: with the array full it
    // would write past its end.
    if (opciones.npuntos >= PUNTOS_MAXIMOS) return false;
    // One point per call, added after those before it; the other readers of single values
    // overwrite theirs. The count goes up even when the text is refused.
    return leenumeros(v, 2, menor, mayor, opciones.puntos[opciones.npuntos++]);
}

// The common reader of hours with decimals, 0 to 24, for --minimo-sol, --continuo and the N of
// horas:N.
static bool leehorasdecimales(const char* v, double* destino)
{
    return leereal(v, 0, HORAS_DIA, destino);
}
static bool leeminimosol(const char* v) { return leehorasdecimales(v, &opciones.minimosol); }
static bool leeminimosombra(const char* v)
{
    // Read as a whole number first, so the field, though a double, only receives whole hours from
    // here.
    int32_t horas;
    if (!leeentero32(v, 0, HORAS_DIA, &horas)) return false;
    opciones.minimosombra = horas;
    return true;
}
static bool leecontinuo(const char* v) { return leehorasdecimales(v, &opciones.continuo); }

// Keeps the pointer itself and refuses an empty text, though the field has been set by then.
static bool leetexto(const char** destino, const char* v)
{
    *destino = v;
    return *v != 0;
}
static bool leezonas(const char* v) { return leetexto(&opciones.zonas, v); }
static bool leeantes(const char* v) { return leetexto(&opciones.antes, v); }
static bool leeminutos(const char* v) { return leetexto(&opciones.minutos, v); }
static bool leepropiedadzona(const char* v)
{
    // propiedadzona has a default and is never null, so this flag is the only way to tell a
    // property asked for by name from the default one.
    opciones.conpropiedad = true;
    return leetexto(&opciones.propiedadzona, v);
}

// "horas:N" or "bre".
static bool leecriterio(const char* v)
{
    static const char* const HORAS = "horas:";
    if (std::strcmp(v, "bre") == 0) {
        opciones.criterio = CRITERIO_BRE;
        return true;
    }
    // Set before the text is checked, so a misspelt criterion also leaves CRITERIO_HORAS behind;
    // only the return value refuses it.
    opciones.criterio = CRITERIO_HORAS;
    // The prefix must match before the number is looked for, or the offset could lie beyond the
    // end of a short text. "horas:1.5" passes "1.5" on and stores 1.5.
    return std::strncmp(v, HORAS, std::strlen(HORAS)) == 0 &&
           leehorasdecimales(v + std::strlen(HORAS), &opciones.horascriterio);
}

static bool leesalida(Salida s, const char* v)
{
    // One slot per Salida value, which lets the later checks loop over the outputs without knowing
    // their options.
    opciones.salidas[s] = v;
    return *v != 0;
}
static bool leehoja(const char* v) { return leesalida(SALIDA_HOJA, v); }

static bool leepapel(const char* v)
{
    opciones.conpapel = true;
    // Whatever is not A3 is stored as A4; the line below then refuses a text that is neither, in
    // capitals or not.
    opciones.papel = strcasecmp(v, "A3") == 0 ? PAPEL_A3 : PAPEL_A4;
    return strcasecmp(v, "A3") == 0 || strcasecmp(v, "A4") == 0;
}

// One "21/3" of the shadow study: a day the month has, not given before.
static bool leediagrama(char* pieza)
{
    // The slash is overwritten to split the piece in place, so pieza must be writable:
    // leediagramas hands over its copy.
    char* barra = std::strchr(pieza, '/');
    if (!barra || opciones.ndiagramas >= DIAGRAMAS_MAXIMOS) return false;
    *barra = 0;
    int32_t dia, mes;
    if (!leeentero32(pieza, 1, 31, &dia) || !leeentero32(barra + 1, 1, 12, &mes)) return false;
    // diasdelmes counts months from 0, hence mes - 1; this catches a day such as 31/4, which the
    // general limit of 31 lets through.
    if (dia > diasdelmes(uint8_t(mes - 1))) return false;
    // Compared as numbers and in the stored form, month first and both from 0.
    for (int32_t i = 0; i < opciones.ndiagramas; i++)
        if (opciones.diagramas[i][0] == mes - 1 && opciones.diagramas[i][1] == dia - 1)
            return false;
    // The order turns round: "21/3" is stored as {2, 20}. The count goes up only in the second
    // statement, so a refused piece leaves the list as it was.
    opciones.diagramas[opciones.ndiagramas][0] = uint8_t(mes - 1);
    opciones.diagramas[opciones.ndiagramas++][1] = uint8_t(dia - 1);
    return true;
}

// "21/3,21/6,21/12": days of the month, each once.
static bool leediagramas(const char* v)
{
    char copia[LARGO_LISTA];
    if (!*v || std::strlen(v) >= sizeof copia) return false;
    std::strcpy(copia, v);
    // Each comma becomes the end of its piece, and the last piece has none, which ends the loop. A
    // trailing comma, as in "21/3,", leaves an empty piece without a slash, and leediagrama
    // refuses it.
    for (char* pieza = copia; pieza;) {
        char* coma = std::strchr(pieza, ',');
        if (coma) *coma = 0;
        if (!leediagrama(pieza)) return false;
        pieza = coma ? coma + 1 : nullptr;
    }
    return true;
}

static bool leeinforme(const char* v) { return leesalida(SALIDA_INFORME, v); }
static bool leevista(const char* v) { return leesalida(SALIDA_VISTA, v); }
static bool leehorassol(const char* v) { return leesalida(SALIDA_HORAS_SOL, v); }
static bool leehorassombra(const char* v) { return leesalida(SALIDA_HORAS_SOMBRA, v); }
static bool leetablazonas(const char* v) { return leesalida(SALIDA_TABLA_ZONAS, v); }
static bool leezonassalida(const char* v) { return leesalida(SALIDA_ZONAS, v); }
static bool leediferencia(const char* v) { return leesalida(SALIDA_DIFERENCIA, v); }

// A new option needs a reader, a row here and its own line in escribeayuda, which is not built
// from this table. Limits such as 799, 10 or 12 are written out by hand in the texts, so they must
// follow the constants when those change. --puntos is the only row marked true.
static const Opcion OPCIONES[] = {
    {"--meses", leemesesescena, false, "una lista de meses de 1 a 12, como 1,2,3"},
    {"--dias", leediasescena, false, "una lista de días de 1 a 31, como 8,21"},
    {"--horas", leehorasescena, false, "una ventana de horas DESDE-HASTA, como 9-17"},
    {"--area", leearea, false, "X1,Y1,X2,Y2 con X de 0 a 799 e Y de 0 a 599"},
    {"--area-meses", leemesesarea, false, "una lista de meses de 1 a 12, como 1,2,3"},
    {"--area-dias", leediasarea, false, "una lista de días de 1 a 31, como 8,21"},
    {"--area-horas", leehorasarea, false, "una ventana de horas DESDE-HASTA, como 9-17"},
    {"--puntos", leepunto, true, "hasta 10 puntos X,Y con X de 0 a 799 e Y de 0 a 599"},
    {"--informe", leeinforme, false, "el nombre del informe .csv"},
    {"--vista", leevista, false, "el nombre de la imagen .png, .bmp o .tif"},
    {"--horas-sol", leehorassol, false, "el nombre de la rejilla .asc o .tif"},
    {"--horas-sombra", leehorassombra, false, "el nombre de la rejilla .asc o .tif"},
    {"--minimo-sol", leeminimosol, false, "un número de horas de 0 a 24, como 2 o 1.5"},
    {"--minimo-sombra", leeminimosombra, false, "un número entero de horas de 0 a 24"},
    {"--hoja", leehoja, false, "el nombre de la hoja de estudio .pdf"},
    {"--papel", leepapel, false, "el papel de la hoja: A4 o A3"},
    {"--diagramas", leediagramas, false, "días DÍA/MES distintos, hasta 12, como 21/3,21/6,21/12"},
    {"--zonas", leezonas, false, "un archivo de polígonos que GDAL lea, como zonas.geojson"},
    {"--propiedad-zona", leepropiedadzona, false, "el nombre de la propiedad con el de la zona"},
    {"--tabla-zonas", leetablazonas, false, "el nombre de la tabla .csv de las zonas"},
    {"--zonas-salida", leezonassalida, false, "el nombre del GeoJSON de las zonas con sus cifras"},
    {"--antes", leeantes, false, "la escena .olu de antes (o el GeoTIFF .tif de --minutos)"},
    {"--diferencia", leediferencia, false, "el nombre del GeoTIFF .tif de la diferencia"},
    {"--criterio", leecriterio, false, "horas:N o bre"},
    {"--minutos", leeminutos, false, "el GeoTIFF .tif de minutos de sol de un día"},
    {"--continuo", leecontinuo, false, "un número de horas seguidas de sol de 0 a 24"},
};
static const int32_t NOPCIONES = sizeof OPCIONES / sizeof OPCIONES[0];
static_assert(NOPCIONES <= OPCIONES_MAXIMAS, "the option loop marks each option given");
static const Herramienta HERRAMIENTA = {PROGRAMA, OPCIONES, NOPCIONES, true, true};

// The whole text is a printf format: a literal percent sign in it must be doubled, and each %s
// needs its PROGRAMA at the end.
static void escribeayuda(FILE* f)
{
    std::fprintf(
        f,
        "uso: %s ESCENA.olu [opciones]\n"
        "     %s --minutos M.tif --zonas Z.geojson [opciones de zonas]\n"
        "Calcula, sin ventana, lo que el visor muestra de una escena para una selección.\n"
        "Selección (como en el visor; Y cuenta desde la fila de abajo, como la línea de estado):\n"
        "  --meses 1,2,3         meses del calendario principal\n"
        "  --dias 21             días del mes del calendario principal\n"
        "  --horas 9-17          ventana de horas del calendario principal\n"
        "  --area X1,Y1,X2,Y2    rectángulo con calendario propio:\n"
        "  --area-meses, --area-dias, --area-horas\n"
        "  --puntos X,Y ...      puntos marcados (hasta 10)\n"
        "Salidas:\n"
        "  --informe R.csv       el informe, como lo guarda el visor\n"
        "  --vista V.png|V.bmp   la vista coloreada del modelo, 800 x 600\n"
        "  --horas-sol S.asc     horas medias de sol al día de cada píxel (ESRI ASCII)\n"
        "  --horas-sombra T.asc  horas medias de sombra al día de cada píxel (ESRI ASCII)\n"
        "  --minimo-sol N        píxeles del modelo con menos de N h de sol al día\n"
        "  --minimo-sombra N     píxeles del modelo con menos de N h de sombra al día\n"
        "  --hoja H.pdf          la hoja de estudio: vista con leyenda, gráficas y cifras\n"
        "  --papel A4|A3         el papel de la hoja, apaisado (A4 si no se dice)\n"
        "  --diagramas 21/3,...  estudio de sombras de esos días, un mapa por hora\n"
        "Zonas (con ESCENA.wld y ESCENA.prj junto a la escena, en su sistema o pasadas a él):\n"
        "  --zonas Z.geojson     polígonos de cualquier formato vectorial de GDAL\n"
        "  --propiedad-zona P    propiedad con el nombre de cada zona (name; si no, su número)\n"
        "  --tabla-zonas T.csv   área, píxeles, horas de sol medias y cuota sobre --minimo-sol\n"
        "  --zonas-salida S.geojson  las zonas con sus cifras\n"
        "  --antes A.olu         la escena de antes: cuota antes y razón después/antes\n"
        "  --diferencia D.tif    horas de sol al día después menos antes, por píxel\n"
        "  --criterio horas:N|bre  la mitad del área con N h de sol o más; bre: 2 h el 21 de\n"
        "                        marzo, o 0,8 veces la cuota de antes\n"
        "  --minutos M.tif       las cifras de un día exacto (banda 1 minutos de sol, banda 2\n"
        "                        la racha más larga), en lugar de las horas de la escena\n"
        "  --continuo N          cuota con una racha de N h de sol seguidas o más\n"
        "  -h, --help            muestra esta ayuda\n"
        "  -V, --version         muestra la versión\n"
        "SOURCE_DATE_EPOCH fija la fecha del informe (segundos desde 1970, UTC).\n"
        "Salida: 0 bien (también con zonas que no pasan), 1 archivo que no se lee o no se\n"
        "escribe, 2 opción, selección, zona o georreferencia no válida.\n",
        PROGRAMA, PROGRAMA);
}

static void reiniciaopciones()
{
    // Zero serves as "not given" for most fields: null names, flags down, no points and
    // SIN_CRITERIO.
    std::memset(&opciones, 0, sizeof opciones);
    // Zero hours is a value that can be asked for, so these three start at -1 and are tested with
    // >= 0.
    opciones.minimosol = opciones.minimosombra = opciones.continuo = SIN_MINIMO;
    opciones.propiedadzona = "name";
}

static bool terminaen(const char* nombre, const char* extension)
{
    size_t n = std::strlen(nombre), e = std::strlen(extension);
    // The length test comes first because n - e is unsigned and would wrap round on a short name.
    // Being strict, it also refuses a bare ".tif"; "a.TIF" passes, compared from index 1.
    return n > e && strcasecmp(nombre + n - e, extension) == 0;
}

static bool pide(Salida s) { return opciones.salidas[s] != nullptr; }
static bool contif(const char* nombre)
{
    return terminaen(nombre, ".tif") || terminaen(nombre, ".tiff");
}
static bool pidecalendario(const PeticionCalendario& c)
{
    return c.conmeses || c.condias || c.conhoras;
}

// Each rule between options: true when it is broken.
static bool sinescena()
{
    // Without a scene, --minutos must be there and none of these five outputs; the zone table, the
    // zones and the difference remain possible.
    return !opciones.escena &&
           (!opciones.minutos || pide(SALIDA_INFORME) || pide(SALIDA_VISTA) ||
            pide(SALIDA_HORAS_SOL) || pide(SALIDA_HORAS_SOMBRA) || pide(SALIDA_HOJA));
}
static bool papelsinhoja()
{
    return !pide(SALIDA_HOJA) && (opciones.conpapel || opciones.ndiagramas > 0);
}
static bool areasinarea() { return !opciones.conarea && pidecalendario(opciones.calendario[1]); }
static bool diferenciamal()
{
    const char* d = opciones.salidas[SALIDA_DIFERENCIA];
    // d is tested first, so contif never receives a null name.
    return d && (!contif(d) || !opciones.antes);
}
static bool zonassinzonas()
{
    // Looks at conpropiedad and not at propiedadzona, which holds "name" even when nothing was
    // given.
    return !opciones.zonas && (pide(SALIDA_TABLA_ZONAS) || pide(SALIDA_ZONAS) ||
                               opciones.conpropiedad || opciones.criterio != SIN_CRITERIO);
}
static bool brefijado()
{
    // With bre, main later replaces the whole main calendar by 21 March and minimozonas answers 2,
    // so values given by hand would be lost without a word; they are refused instead.
    const PeticionCalendario& c = opciones.calendario[0];
    return opciones.criterio == CRITERIO_BRE && (pidecalendario(c) || opciones.minimosol >= 0);
}
static bool horasdistintas()
{
    // Exact comparison of doubles works because both numbers come through the same reader: horas:2
    // with --minimo-sol 2 agrees, with 1.5 it does not.
    return opciones.criterio == CRITERIO_HORAS && opciones.minimosol >= 0 &&
           opciones.minimosol != opciones.horascriterio;
}
static bool continuomal() { return opciones.continuo >= 0 && !opciones.minutos; }
static bool minutosmal() { return opciones.minutos && !contif(opciones.minutos); }
static bool antesmal() { return opciones.antes && opciones.minutos && !contif(opciones.antes); }
static bool antestifsinminutos()
{
    // The counterpart of antesmal: --minutos decides whether main reads --antes as a GeoTIFF or as
    // a scene.
    return opciones.antes && !opciones.minutos && contif(opciones.antes);
}

struct Regla {
    bool (*rota)();
    const char* mensaje;
};
// The order matters when several rules are broken, since only the first is told: --area-horas 9-17
// on its own reports the missing scene, not the missing --area. Each test must stand by itself and
// not count on the ones above.
static const Regla REGLAS[] = {
    {sinescena, "falta la escena (sin ella, con --minutos, solo salen las zonas)"},
    {areasinarea, "--area-meses, --area-dias y --area-horas piden --area"},
    {diferenciamal, "--diferencia pide --antes y un nombre .tif"},
    {zonassinzonas, "--tabla-zonas, --zonas-salida, --propiedad-zona y --criterio piden --zonas"},
    {brefijado, "--criterio bre fija el 21 de marzo y 2 h: sobran --meses, --dias, --horas y "
                "--minimo-sol"},
    {horasdistintas, "--criterio horas:N y --minimo-sol piden el mismo número de horas"},
    {continuomal, "--continuo pide --minutos"},
    {minutosmal, "--minutos: el día exacto es un GeoTIFF .tif"},
    {antesmal, "con --minutos, --antes es el GeoTIFF .tif de antes"},
    {antestifsinminutos, "--antes con un GeoTIFF pide --minutos"},
    {papelsinhoja, "--papel y --diagramas piden --hoja"},
};

// Every file read: an output never overwrites one.
static bool esentrada(const char* nombre)
{
    // The scene is not in this list: compruebaconjunto compares it apart, with a message of its
    // own. Inputs not given are null and skipped.
    const char* entradas[] = {opciones.zonas, opciones.antes, opciones.minutos};
    for (const char* e : entradas)
        if (e && mismoarchivo(nombre, e)) return true;
    return false;
}

// mensaje is a format with one %s for nombre. The result is false in every case, so a check can
// report and fail in one statement.
static bool usomal(FILE* errores, const char* mensaje, const char* nombre)
{
    errordeuso(&HERRAMIENTA, errores, mensaje, nombre);
    return false;
}

// The rules between options, once all are read; the first one broken is told as a usage error.
static bool compruebaconjunto(FILE* errores)
{
    for (const Regla& r : REGLAS)
        if (r.rota()) return usomal(errores, "%s", r.mensaje);
    const char* vista = opciones.salidas[SALIDA_VISTA];
    if (vista && !terminaen(vista, ".png") && !terminaen(vista, ".bmp") && !contif(vista))
        return usomal(errores, "--vista no válido: %s; la imagen es .png, .bmp o .tif", vista);
    const char* hoja = opciones.salidas[SALIDA_HOJA];
    if (hoja && !terminaen(hoja, ".pdf"))
        return usomal(errores, "--hoja no válido: %s; la hoja es .pdf", hoja);
    for (int32_t i = 0; i < SALIDAS; i++) {
        const char* s = opciones.salidas[i];
        if (!s) continue;
        // Any spelling, a symbolic or a hard link: the file itself is compared.
        if (opciones.escena && mismoarchivo(s, opciones.escena))
            return usomal(errores, "la salida %s es la escena", s);
        if (esentrada(s)) return usomal(errores, "la salida %s es un archivo de entrada", s);
        // Only earlier slots are looked at, so each pair is compared once. The same name for
        // --informe (slot 0) and --tabla-zonas (slot 4) is refused at i = 4, j = 0; otherwise the
        // later file would take the place of the first.
        for (int32_t j = 0; j < i; j++)
            if (opciones.salidas[j] && mismoarchivo(s, opciones.salidas[j]))
                return usomal(errores, "la salida %s se nombra dos veces", s);
    }
    return true;
}

double minimozonas()
{
    static const double HORAS_BRE = 2;
    // The criterion goes before --minimo-sol, but hides no other value: brefijado and
    // horasdistintas have already refused a minimum that differs.
    if (opciones.criterio == CRITERIO_BRE) return HORAS_BRE;
    if (opciones.criterio == CRITERIO_HORAS) return opciones.horascriterio;
    return opciones.minimosol;
}

bool pidesalidasmapa()
{
    for (Salida s : {SALIDA_VISTA, SALIDA_HORAS_SOL, SALIDA_HORAS_SOMBRA, SALIDA_DIFERENCIA})
        if (pide(s)) return true;
    // Zones count although they are an input, because their polygons have to be placed on the
    // model. The report and the sheet alone do not count.
    return opciones.zonas != nullptr;
}

int leeopciones(int argc, char** argv, FILE* salida, FILE* errores)
{
    // Has to come before the loop, which writes into opciones; a reset afterwards would wipe what
    // was read.
    reiniciaopciones();
    // Only LEIDAS goes on to the rules, so help and version work without a scene. SEGUIR is
    // negative, which is how main tells it from an exit code.
    switch (recorreopciones(&HERRAMIENTA, argc, argv, &opciones.escena, errores)) {
    case PIDE_AYUDA: escribeayuda(salida); return SALIDA_BIEN;
    case PIDE_VERSION: std::fprintf(salida, "%s %s\n", PROGRAMA, OMBRA_VERSION); return SALIDA_BIEN;
    case MAL_USO: return SALIDA_USO;
    case LEIDAS: break;
    }
    return compruebaconjunto(errores) ? SEGUIR : SALIDA_USO;
}

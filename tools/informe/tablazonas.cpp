// One table of columns makes the cells of every zone; the CSV joins them with commas, the
// terminal pads them, the GeoJSON stores them as typed properties.
#include "tools/informe/tablazonas.h"

#include "reports/rejilla.h"
#include "tools/informe/zonas.h"

#include <cstring>
#include <ogrsf_frmts.h>

// Turns the computed zone results into rows of text cells and writes them as CSV, as an aligned
// terminal table or as GeoJSON features. The run's options and loaded fields decide which columns
// appear, so the set is the same for every zone, and each output rebuilds that list before asking
// for cells. Cells are plain strings in caller buffers, with an empty one meaning no value. The
// zones must already be computed, and options must not change between asking for the columns and
// their cells, since cells are found by position.
enum : int32_t { LARGO_CIFRA_CRITERIO = 32 };

static bool siempre() { return true; }
static bool concontinuo() { return opciones.continuo >= 0; }
static bool conantes() { return campos[CAMPO_ANTES].lleno; }
static bool concriterio() { return opciones.criterio != SIN_CRITERIO; }
// A negative minimum means none was set. The minimum and share columns still appear then, with
// empty cells, because their presence does not depend on this.
static bool conminimo() { return minimozonas() >= 0; }

static void decimales(char* c, int32_t d, double v) { std::snprintf(c, LARGO_CELDA, "%.*f", d, v); }

// A negative area stands for no area and leaves the cell empty, so it cannot be mistaken for a
// measured 0.0.
static void celdaarea(const ZonaInforme& z, char* c)
{
    if (z.aream2 >= 0) decimales(c, 1, z.aream2);
}
static void celdapixeles(const ZonaInforme& z, char* c)
{
    std::snprintf(c, LARGO_CELDA, "%d", z.despues.pixeles);
}
static void celdahoras(const ZonaInforme& z, char* c)
{
    // A zone that covers no pixels has no mean, so its cell stays empty.
    if (z.despues.pixeles > 0) decimales(c, 2, horasmedias(z.despues));
}
static void celdaminimo(const ZonaInforme&, char* c)
{
    if (conminimo()) cifracorta(c, LARGO_CELDA, minimozonas());
}
static void celdacuota(const ZonaInforme& z, char* c)
{
    if (conminimo()) decimales(c, 1, cuotaminimo(z.despues));
}
static void celdacontinuo(const ZonaInforme&, char* c)
{
    cifracorta(c, LARGO_CELDA, opciones.continuo);
}
static void celdacuotacontinuo(const ZonaInforme& z, char* c)
{
    decimales(c, 1, cuotacontinuo(z.despues));
}
static void celdacuotaantes(const ZonaInforme& z, char* c)
{
    if (conminimo()) decimales(c, 1, cuotaminimo(z.antes));
}
// Share after divided by share before: 45 % after and 60 % before give 0.750. The division uses
// the unrounded shares, so it can differ slightly from dividing the printed ones. A zero share
// before leaves the cell empty instead of dividing by zero.
static void celdarazon(const ZonaInforme& z, char* c)
{
    const double antes = cuotaminimo(z.antes);
    if (conminimo() && antes > 0 && z.despues.pixeles > 0)
        decimales(c, 3, cuotaminimo(z.despues) / antes);
}
static void celdacriterio(const ZonaInforme&, char* c)
{
    char horas[LARGO_CIFRA_CRITERIO];
    cifracorta(horas, sizeof horas, opciones.horascriterio);
    if (opciones.criterio == CRITERIO_BRE)
        std::snprintf(c, LARGO_CELDA, "bre");
    else
        std::snprintf(c, LARGO_CELDA, "horas:%s", horas);
}
static void celdaresultado(const ZonaInforme& z, char* c)
{
    std::snprintf(c, LARGO_CELDA, "%s", z.pasa ? "PASA" : "NO PASA");
}

struct Columna {
    const char* nombre;
    bool (*presente)();
    void (*celda)(const ZonaInforme& z, char* c);  // c empty on entry; left empty: no value
    // Only the GeoJSON layer uses the type; the CSV and the terminal print the text as it is.
    OGRFieldType tipo;
};
// After the zone's name, which is a column of its own (its text is not bounded by a cell).
static const Columna COLUMNAS[] = {
    {"area_m2", siempre, celdaarea, OFTReal},
    {"pixeles", siempre, celdapixeles, OFTInteger},
    {"horas_sol_media", siempre, celdahoras, OFTReal},
    {"minimo_h", siempre, celdaminimo, OFTReal},
    {"cuota_pct", siempre, celdacuota, OFTReal},
    {"continuo_h", concontinuo, celdacontinuo, OFTReal},
    {"cuota_continuo_pct", concontinuo, celdacuotacontinuo, OFTReal},
    {"cuota_antes_pct", conantes, celdacuotaantes, OFTReal},
    {"razon", conantes, celdarazon, OFTReal},
    {"criterio", concriterio, celdacriterio, OFTString},
    {"resultado", concriterio, celdaresultado, OFTString},
};
// Strictly less, so a full row still fits in COLUMNAS_MAXIMAS once the zone's name is added.
static_assert(sizeof COLUMNAS / sizeof COLUMNAS[0] < COLUMNAS_MAXIMAS, "columns of a row");
static const char* const COLUMNA_ZONA = "zona";

// The columns of this run, in order.
static int32_t columnaspresentes(const Columna** lista)
{
    int32_t n = 0;
    for (const Columna& c : COLUMNAS)
        if (c.presente()) lista[n++] = &c;
    return n;
}

// Clears the cell first, which lets a column's function return without writing when it has no
// value.
static void llenacelda(const Columna* c, const ZonaInforme& z, char* celda)
{
    celda[0] = 0;
    c->celda(z, celda);
}

// The caller's array needs room for COLUMNAS_MAXIMAS names. They point to static text, and
// position k here is the column number celdatablazonas expects.
int32_t columnastablazonas(const char** nombres)
{
    const Columna* lista[COLUMNAS_MAXIMAS];
    const int32_t n = columnaspresentes(lista);
    for (int32_t k = 0; k < n; k++) nombres[k] = lista[k]->nombre;
    return n;
}

// An index out of range gives an empty cell. The buffer must hold LARGO_CELDA characters.
void celdatablazonas(int32_t zona, int32_t columna, char* celda)
{
    const Columna* lista[COLUMNAS_MAXIMAS];
    const int32_t n = columnaspresentes(lista);
    celda[0] = 0;
    if (zona >= 0 && zona < nzonas && columna >= 0 && columna < n)
        llenacelda(lista[columna], zonas[zona], celda);
}

// ---- CSV ----

// A text cell quoted when it holds a comma, a quote or a line break.
static void escribetexto(FILE* f, const char* t)
{
    if (!std::strpbrk(t, ",\"\r\n")) {
        std::fputs(t, f);
        return;
    }
    // Quotes inside the text are doubled: Patio "A", norte becomes "Patio ""A"", norte".
    std::fputc('"', f);
    for (const char* p = t; *p; p++) {
        if (*p == '"') std::fputc('"', f);
        std::fputc(*p, f);
    }
    std::fputc('"', f);
}

bool escribetablazonas(const char* archivo)
{
    FILE* f = std::fopen(archivo, "wb");
    if (!f) return false;
    const Columna* lista[COLUMNAS_MAXIMAS];
    const int32_t n = columnaspresentes(lista);
    std::fputs(COLUMNA_ZONA, f);
    for (int32_t k = 0; k < n; k++) std::fprintf(f, ",%s", lista[k]->nombre);
    std::fputc('\n', f);
    for (int32_t i = 0; i < nzonas; i++) {
        escribetexto(f, zonas[i].nombre);
        for (int32_t k = 0; k < n; k++) {
            char celda[LARGO_CELDA];
            llenacelda(lista[k], zonas[i], celda);
            std::fprintf(f, ",%s", celda);
        }
        std::fputc('\n', f);
    }
    bool bien = !std::ferror(f);
    // fclose comes first in the condition so the file is closed even after a write error, and its
    // result also catches data that failed on the final flush.
    return std::fclose(f) == 0 && bien;
}

// ---- Terminal ----

// Characters of a UTF-8 text, for padding.
static int32_t anchotexto(const char* t)
{
    int32_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "día" counts 3 although
    // it takes 4 bytes.
    for (const char* p = t; *p; p++) n += (uint8_t(*p) & 0xC0) != 0x80;
    return n;
}

// A cell padded to its column; the padding is written only before a cell that follows it, so
// no line ends in spaces.
static int32_t espacios;
static void rellena(FILE* f, const char* t, int32_t ancho, bool ultima)
{
    if (*t) {
        for (; espacios > 0; espacios--) std::fputc(' ', f);
        std::fputs(t, f);
    }
    // Two spaces separate columns. A 4-character cell in a column of width 6 leaves 4 spaces owed;
    // an empty cell of width 5 after it adds 7, and the next text is preceded by 11.
    espacios += ultima ? 0 : ancho + 2 - anchotexto(t);
}

static void acabalinea(FILE* f)
{
    espacios = 0;
    std::fputc('\n', f);
}

// Through the cells another layout of the table reads, so that the terminal shows what it would.
void imprimetablazonas(FILE* salida)
{
    const char* nombres[COLUMNAS_MAXIMAS];
    const int32_t n = columnastablazonas(nombres);
    // Slot 0 is the zone's name, so column k has its width in slot k + 1.
    int32_t anchos[COLUMNAS_MAXIMAS + 1];
    anchos[0] = anchotexto(COLUMNA_ZONA);
    for (int32_t k = 0; k < n; k++) anchos[k + 1] = anchotexto(nombres[k]);
    char celda[LARGO_CELDA];
    // A first pass over all the cells finds the widths, since the heading cannot be padded until
    // the longest cell is known; the second pass makes the cells again and prints them.
    for (int32_t i = 0; i < nzonas; i++) {
        if (anchotexto(zonas[i].nombre) > anchos[0]) anchos[0] = anchotexto(zonas[i].nombre);
        for (int32_t k = 0; k < n; k++) {
            celdatablazonas(i, k, celda);
            if (anchotexto(celda) > anchos[k + 1]) anchos[k + 1] = anchotexto(celda);
        }
    }
    rellena(salida, COLUMNA_ZONA, anchos[0], n == 0);
    for (int32_t k = 0; k < n; k++) rellena(salida, nombres[k], anchos[k + 1], k + 1 == n);
    acabalinea(salida);
    for (int32_t i = 0; i < nzonas; i++) {
        rellena(salida, zonas[i].nombre, anchos[0], n == 0);
        for (int32_t k = 0; k < n; k++) {
            celdatablazonas(i, k, celda);
            rellena(salida, celda, anchos[k + 1], k + 1 == n);
        }
        acabalinea(salida);
    }
}

// ---- GeoJSON ----

static OGRLayer* creacapa(GDALDataset* d, const Columna* const* lista, int32_t n)
{
    const Georreferencia& g = campos[CAMPO_DESPUES].geo;
    OGRSpatialReference s;
    const bool consistema = sistemade(g, &s);
    OGRLayer* capa = d->CreateLayer("zonas", consistema ? &s : nullptr, wkbUnknown, nullptr);
    if (!capa) return nullptr;
    // Created first so that it is field 0; escribeentidad relies on this order when it stores
    // column k in field k + 1.
    OGRFieldDefn zona(COLUMNA_ZONA, OFTString);
    if (capa->CreateField(&zona) != OGRERR_NONE) return nullptr;
    for (int32_t k = 0; k < n; k++) {
        OGRFieldDefn campo(lista[k]->nombre, lista[k]->tipo);
        if (capa->CreateField(&campo) != OGRERR_NONE) return nullptr;
    }
    return capa;
}

static bool escribeentidad(OGRLayer* capa, const Columna* const* lista, int32_t n, int32_t i)
{
    OGRFeature* f = OGRFeature::CreateFeature(capa->GetLayerDefn());
    f->SetField(0, zonas[i].nombre);
    for (int32_t k = 0; k < n; k++) {
        char celda[LARGO_CELDA];
        llenacelda(lista[k], zonas[i], celda);
        // SetField converts the text to the field's type, so numbers carry the same rounding as in
        // the CSV. An empty cell becomes null, not zero.
        if (celda[0])
            f->SetField(k + 1, celda);
        else
            f->SetFieldNull(k + 1);
    }
    // SetGeometry stores a copy, so the feature does not take ownership of what geometriazona
    // returns.
    f->SetGeometry(geometriazona(i));
    bool bien = capa->CreateFeature(f) == OGRERR_NONE;
    OGRFeature::DestroyFeature(f);
    return bien;
}

bool escribezonasgeojson(const char* archivo)
{
    iniciagdal();
    GDALDriver* json = GetGDALDriverManager()->GetDriverByName("GeoJSON");
    if (!json) return false;
    static const char* const MEMORIA = "/vsimem/ombralumina_zonas.geojson";
    // Clears earlier GDAL errors, so the check after closing sees only those raised from here on.
    CPLErrorReset();
    GDALDataset* d = json->Create(MEMORIA, 0, 0, 0, GDT_Unknown, nullptr);
    if (!d) return false;
    const Columna* lista[COLUMNAS_MAXIMAS];
    const int32_t n = columnaspresentes(lista);
    OGRLayer* capa = creacapa(d, lista, n);
    bool bien = capa != nullptr;
    for (int32_t i = 0; bien && i < nzonas; i++) bien = escribeentidad(capa, lista, n, i);
    // Closing completes the in-memory file, so it must come before the copy to disk. Errors raised
    // while closing show up only in the last error type, where warnings are let through.
    GDALClose(d);
    bien = bien && CPLGetLastErrorType() < CE_Failure;
    // vuelcamemoria stands first so that it runs even when an earlier step failed.
    return vuelcamemoria(MEMORIA, archivo) && bien;
}

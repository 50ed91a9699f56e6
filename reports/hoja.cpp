// The study sheet's document: the PDF surface on a stream that reports every failed write, its
// fixed metadata (SOURCE_DATE_EPOCH makes two runs identical), the text helpers every page
// uses, and the pages in order.
#include "reports/hoja.h"

#include "platform/ajustes.h"
#include "platform/texto.h"
#include "reports/hojalocal.h"
#include "scene/fichero.h"

#include <cairo-pdf.h>

#include <cstdio>
#include <cstring>
#include <ctime>

// Opens the output file, puts a cairo PDF surface on it, fills the shared datoshoja and then hands
// one cairo context to the page functions in order. preparadatos and ponfechas must run before the
// first page, because the pages read the name, date, georeference and request from that global.
// Errors do not stop the drawing: the status of the context, the surface, the stream and the
// closing are gathered into one result at the end. datoshoja keeps a pointer to the caller's
// request, so one sheet is written at a time.
DatosHoja datoshoja;

static const char* const LETRA = "Liberation Sans";
static const char* const PRODUCTO = "Ombralumina Visor " OMBRA_VERSION;
// Landscape paper in points; the drawing is laid out on A4 and scaled to the width.
struct Papel {
    double ancho, alto;
};
// Index 0 is the layout's own size, index 1 answers PAPEL_A3. The scale comes from the width
// alone, so a new size needs the same proportions or the foot would be cut off or leave a gap.
static const Papel PAPELES[] = {{HOJA_ANCHO, HOJA_ALTO}, {1190.55, 841.89}};
enum : int32_t { LARGO_FECHA_PDF = 32 };
static const char* const MESES_HOJA[MESES] = {
    "enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
    "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre",
};

// ---- Text and colour ----

static void letra(cairo_t* c, double tam, bool negrita)
{
    cairo_select_font_face(c, LETRA, CAIRO_FONT_SLANT_NORMAL,
                           negrita ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(c, tam);
}

// Gives the advance, not the inked width, so spaces at the ends count too. The font it measured
// with stays selected in c.
double anchotexto(cairo_t* c, double tam, bool negrita, const char* texto)
{
    letra(c, tam, negrita);
    cairo_text_extents_t e;
    cairo_text_extents(c, texto, &e);
    return e.x_advance;
}

void escribetexto(cairo_t* c, double x, double y, double tam, bool negrita, const char* texto)
{
    letra(c, tam, negrita);
    cairo_move_to(c, x, y);
    cairo_show_text(c, texto);
}

void escribederecha(cairo_t* c, double x, double y, double tam, bool negrita, const char* texto)
{
    escribetexto(c, x - anchotexto(c, tam, negrita, texto), y, tam, negrita, texto);
}

void escribecentro(cairo_t* c, double x, double y, double tam, bool negrita, const char* texto)
{
    escribetexto(c, x - anchotexto(c, tam, negrita, texto) / 2, y, tam, negrita, texto);
}

// rgb is 0xRRGGBB: 0x606060 gives 96 / 255, about 0.376, in the three channels.
void colorrgb(cairo_t* c, uint32_t rgb)
{
    static const double BYTE = 255.0;
    cairo_set_source_rgb(c, ((rgb >> 16) & 0xFF) / BYTE, ((rgb >> 8) & 0xFF) / BYTE,
                         (rgb & 0xFF) / BYTE);
}

void cifra(char* destino, int32_t capacidad, const char* formato, double v)
{
    // The swap runs over the whole written text, so a literal point in formato becomes a comma as
    // well: 8.1 with "%.1f" gives "8,1".
    std::snprintf(destino, size_t(capacidad), formato, v);
    for (char* p = destino; *p; p++)
        if (*p == '.') *p = ',';
}

void nombradia(char* destino, int32_t capacidad, uint8_t mes, uint8_t dia)
{
    // Month and day count from 0: mes 11 and dia 20 give "21 de diciembre". A month out of range
    // falls back to the first name instead of reading past the table.
    std::snprintf(destino, size_t(capacidad), "%d de %s", dia + 1,
                  MESES_HOJA[mes < MESES ? mes : 0]);
}

int32_t diagramasincuadros(const PeticionHoja& p)
{
    for (int32_t i = 0; i < p.ndiagramas; i++)
        if (leecampo(OFS_TIPO) != TIPO_CUADROS ||
            cuadrosdia(p.diagramas[i][0], p.diagramas[i][1]) <= 0)
            return i;
    return -1;
}

// ---- Pages ----

void nuevapagina(cairo_t* c, const char* titulo)
{
    // Closes the page before this one. The first call has none to close, and the last page is
    // closed by dibujapaginas.
    if (datoshoja.pagina > 0) cairo_show_page(c);
    datoshoja.pagina++;
    char numero[32];
    std::snprintf(numero, sizeof numero, "Página %d", datoshoja.pagina);
    colorrgb(c, 0x000000);
    escribetexto(c, HOJA_MARGEN, HOJA_MARGEN + LETRA_SECCION, LETRA_SECCION, true, titulo);
    escribederecha(c, HOJA_ANCHO - HOJA_MARGEN, HOJA_MARGEN + LETRA_SECCION, LETRA_TEXTO, false,
                   datoshoja.nombre);
    escribederecha(c, HOJA_ANCHO - HOJA_MARGEN, HOJA_ALTO - HOJA_MARGEN + LETRA_PEQUENA,
                   LETRA_PEQUENA, false, numero);
    escribetexto(c, HOJA_MARGEN, HOJA_ALTO - HOJA_MARGEN + LETRA_PEQUENA, LETRA_PEQUENA, false,
                 PRODUCTO);
}

// The date of the sheet, and the same instant for the PDF's metadata when it is fixed.
static void ponfechas(cairo_surface_t* s)
{
    int64_t segundos = 0;
    // A fixed date is split in UTC so that the machine's time zone cannot change the text; the
    // current time is shown in local time.
    bool fijada = leefechafija(&segundos) == FECHA_FIJADA;
    std::time_t t = fijada ? std::time_t(segundos) : std::time(nullptr);
    std::tm partes;
    if (fijada ? !gmtime_r(&t, &partes) : !localtime_r(&t, &partes)) {
        datoshoja.fecha[0] = 0;
        return;
    }
    std::snprintf(datoshoja.fecha, sizeof datoshoja.fecha, "%d de %s de %d", partes.tm_mday,
                  MESES_HOJA[partes.tm_mon], partes.tm_year + 1900);
    if (!fijada) return;
    char iso[LARGO_FECHA_PDF];
    // Only the fixed date gets here, and its parts are in UTC, so the final Z holds.
    std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%SZ", &partes);
    cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATE_DATE, iso);
    cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_MOD_DATE, iso);
}

static void preparadatos(const PeticionHoja& p)
{
    datoshoja.peticion = &p;
    datoshoja.pagina = 0;
    leegeorrefhoja(p.escena, &datoshoja.geo);
    char nombre[LARGO_NOMBRE + 1];
    copianombreescena(nombre, sizeof nombre);
    pasaautf8(datoshoja.nombre, sizeof datoshoja.nombre, nombre);
}

static cairo_status_t escribetrozo(void* destino, const unsigned char* datos, unsigned int n)
{
    FILE* f = static_cast<FILE*>(destino);
    // A short write becomes a cairo error, which stays in the surface until escribehoja reads its
    // status.
    return std::fwrite(datos, 1, n, f) == n ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

static bool dibujapaginas(cairo_surface_t* s, const PeticionHoja& p)
{
    cairo_t* c = cairo_create(s);
    double escala = PAPELES[p.papel == PAPEL_A3 ? 1 : 0].ancho / HOJA_ANCHO;
    cairo_scale(c, escala, escala);
    paginaestudio(c);
    paginacifras(c);
    bool bien = p.ndiagramas == 0 || paginasombras(c);
    // Emits the last page, whichever function drew it.
    cairo_show_page(c);
    bien = cairo_status(c) == CAIRO_STATUS_SUCCESS && bien;
    cairo_destroy(c);
    return bien;
}

bool escribehoja(const char* archivo, const PeticionHoja& p)
{
    FILE* f = std::fopen(archivo, "wb");
    if (!f) return false;
    const Papel& papel = PAPELES[p.papel == PAPEL_A3 ? 1 : 0];
    cairo_surface_t* s =
        cairo_pdf_surface_create_for_stream(escribetrozo, f, papel.ancho, papel.alto);
    preparadatos(p);
    cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, datoshoja.nombre);
    cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATOR, PRODUCTO);
    ponfechas(s);
    bool bien = dibujapaginas(s, p);
    // Finishing sends the rest of the PDF through escribetrozo, so it has to come before the
    // status is read and while f is still open.
    cairo_surface_finish(s);
    bien = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && bien;
    cairo_surface_destroy(s);
    bien = !std::ferror(f) && bien;
    // fclose stands first in the condition so that the file is closed even when bien is already
    // false; its own failure counts too, since buffered bytes may be written only then.
    return std::fclose(f) == 0 && bien;
}

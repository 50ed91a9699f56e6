// The report writers and the report flow. Every row is written as its cells joined by ';'
// and ended by CR LF; the first two writers then turn the file's '.' into decimal commas.
#include "reports/informe.h"

#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/mapa.h"
#include "panels/linea.h"
#include "pantalla/estado.h"
#include "pantalla/layout.h"
#include "pantalla/recursos.h"
#include "platform/ajustes.h"
#include "platform/texto.h"
#include "render/primitivas.h"
#include "reports/guardado.h"
#include "scene/fichero.h"

#include <cstdio>
#include <cstring>

const char* const AVISO_ERROR_INFORME = "ERROR. No se pudo guardar el informe";

static const char* const FIN = "\r\n";
static const char* const MESES_INFORME[MESES] = {
    "Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
    "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre",
};
static const char* const FORMATO_PORCENTAJE = "%.1f";
static const char* const FORMATO_HORAS = "%.0f";

enum : int32_t {
    BLOQUE_AREA = 2,
    BLOQUE_ESCENA = 3,
    VALORES_HCLIP = 52,  // hclip: 13 rows of 4 per point
    COLUMNA_SOL = 3,
    LARGO_PIE = 2 * LARGO_AJUSTE,
    TROZO_COMA = 4096,
};
static const float CIEN = 100.0f;

// One calendar of the selection: the main one (s = 0) or the area one (s = 1).
struct Calendario {
    const uint8_t* meses;
    const uint8_t* validos;
    const uint8_t* dias;
    const uint8_t* horas;
};

static Calendario calendario(const uint8_t* meses, const uint8_t* validos, const uint8_t* dias,
                             const uint8_t* horas, uint8_t s)
{
    return {meses + MESES * s, validos + MESES * s, dias + DIAS * s, horas + 2 * s};
}

static bool valido(const Calendario& c, int32_t m) { return c.meses[m] && c.validos[m]; }

static int32_t mesesvalidos(const Calendario& c)
{
    int32_t n = 0;
    for (int32_t m = 0; m < MESES; m++) n += valido(c, m) ? 1 : 0;
    return n;
}

static int32_t diasseleccionados(const Calendario& c)
{
    int32_t n = 0;
    for (int32_t d = 0; d < DIAS; d++) n += c.dias[d] ? 1 : 0;
    return n;
}

static void linea(FILE* f, const char* t)
{
    std::fputs(t, f);
    std::fputs(FIN, f);
}

static void filadias(FILE* f, const Calendario& c)
{
    std::fputs("D\xED"
               "as seleccionados: ;",
               f);
    for (int32_t d = 0; d < DIAS; d++)
        if (c.dias[d]) std::fprintf(f, "%d;", d + 1);
    std::fputs(FIN, f);
}

static void filahoras(FILE* f, const Calendario& c)
{
    std::fprintf(f, "Rango horario seleccionado: ;%dh a %dh;%s", c.horas[0], c.horas[1], FIN);
}

static void filameses(FILE* f, const Calendario& c)
{
    std::fputs("Meses seleccionados: ;", f);
    for (int32_t m = 0; m < MESES; m++)
        if (c.meses[m]) std::fprintf(f, "%s;", MESES_INFORME[m]);
    linea(f, "TOTAL");
}

// What a row of figures holds when no selected month is valid.
enum SinValidos : uint8_t {
    CELDAS_SIN_TOTAL,  // the '-' cells and no total
    SOLO_ETIQUETA,     // nothing after the label
    CELDAS_Y_GUION,    // the '-' cells and '-' as the total
};

// A row of figures: the label, one cell per selected month (its value when the month is
// valid, '-' otherwise) and the total under "TOTAL". v: twelve months, then the total.
static void filacifras(FILE* f, const char* etiqueta, const Calendario& c, const float* v,
                       const char* formato, SinValidos sinvalidos)
{
    std::fprintf(f, "%s;", etiqueta);
    bool alguno = mesesvalidos(c) > 0;
    if (alguno || sinvalidos != SOLO_ETIQUETA) {
        for (int32_t m = 0; m < MESES; m++) {
            if (!c.meses[m]) continue;
            if (valido(c, m))
                std::fprintf(f, formato, double(v[m]));
            else
                std::fputc('-', f);
            std::fputc(';', f);
        }
    }
    if (alguno)
        std::fprintf(f, formato, double(v[FILA_TOTAL]));
    else if (sinvalidos == CELDAS_Y_GUION)
        std::fputc('-', f);
    std::fputs(FIN, f);
}

static void filascalendario(FILE* f, const Calendario& c)
{
    filadias(f, c);
    filahoras(f, c);
    filameses(f, c);
}

// The shade and sun percentages of a block of estad.
static void bloqueestadisticas(FILE* f, const char* titulo, const Calendario& c, const float* r)
{
    float sombra[MESES + 1], sol[MESES + 1];
    for (int32_t m = 0; m <= FILA_TOTAL; m++) {
        sombra[m] = r[3 * m];
        sol[m] = CIEN - r[3 * m];
    }
    linea(f, titulo);
    filascalendario(f, c);
    filacifras(f, "Porc de sombra", c, sombra, FORMATO_PORCENTAJE, CELDAS_SIN_TOTAL);
    filacifras(f, "Porc de sol", c, sol, FORMATO_PORCENTAJE, SOLO_ETIQUETA);
}

// Closes a written file; false when anything of it failed, the last flush included.
static bool cierra(FILE* f)
{
    bool bien = !std::ferror(f);
    return std::fclose(f) == 0 && bien;
}

// Every '.' of the file becomes ','.
static bool comadecimal(const char* archivo)
{
    FILE* f = std::fopen(archivo, "r+b");
    if (!f) return false;
    char trozo[TROZO_COMA];
    long pos = 0;
    bool bien = true;
    for (;;) {
        size_t n = std::fread(trozo, 1, sizeof trozo, f);
        if (n == 0) break;
        bool cambia = false;
        for (size_t i = 0; i < n; i++)
            if (trozo[i] == '.') {
                trozo[i] = ',';
                cambia = true;
            }
        if (cambia) {
            bien = std::fseek(f, pos, SEEK_SET) == 0 && std::fwrite(trozo, 1, n, f) == n && bien;
        }
        pos += long(n);
        if (std::fseek(f, pos, SEEK_SET) != 0) bien = false;
        if (!bien) break;
    }
    return cierra(f) && bien;
}

bool guardainf1(const char* archivo, const char* nombreescena, const char* fecha,
                const float* estadisticas, const uint8_t* meses, const uint8_t* dias,
                const uint8_t* horas, const uint8_t* validos, uint8_t estadoarea)
{
    FILE* f = std::fopen(archivo, "wb");
    if (!f) return false;
    linea(f, "OMBRALUMINA INFORME DE RESULTADOS");
    linea(f, "");
    std::fprintf(f, "Nombre de la escena: ;%s%s", nombreescena, FIN);
    std::fprintf(f, "Fecha: ;%s%s", fecha, FIN);
    bloqueestadisticas(f, "ESTADISTICAS DE LA ESCENA ", calendario(meses, validos, dias, horas, 0),
                       estadisticas + VALORES_BLOQUE * BLOQUE_ESCENA);
    if (estadoarea == AREA_DEFINIDA) {
        linea(f, "");
        bloqueestadisticas(f, "ESTAD\xCDSTICAS DEL RECT\xC1NGULO SELECCIONADO: ",
                           calendario(meses, validos, dias, horas, 1),
                           estadisticas + VALORES_BLOQUE * BLOQUE_AREA);
        linea(f, "");
    }
    linea(f, "");
    return cierra(f) && comadecimal(archivo);
}

// One marked point: where it is, its calendar and its monthly figures.
static void bloquepunto(FILE* f, int32_t t, const Calendario& c, const float* h, const float* p,
                        const int32_t* xy)
{
    float sombra[MESES + 1], sol[MESES + 1], porc[MESES + 1], porcsol[MESES + 1], dia[MESES + 1];
    float d = float(diasseleccionados(c));
    for (int32_t m = 0; m <= FILA_TOTAL; m++) {
        sombra[m] = h[4 * m];
        sol[m] = h[4 * m + COLUMNA_SOL];
        porc[m] = p[3 * m];
        porcsol[m] = CIEN - p[3 * m];
        dia[m] = d > 0.0f ? sol[m] / d : 0.0f;
    }
    int32_t nvalidos = mesesvalidos(c);
    dia[FILA_TOTAL] = nvalidos > 0 && d > 0.0f ? sol[FILA_TOTAL] / (d * float(nvalidos)) : 0.0f;
    linea(f, "");
    std::fprintf(f, "Punto: %d%s", t + 1, FIN);
    std::fprintf(f, "Coordenada X: %d%s", xy[0], FIN);
    std::fprintf(f, "Coordenada Y: %d%s", ALTO_MODELO_ULTIMA_FILA - xy[1], FIN);
    filascalendario(f, c);
    filacifras(f, "Horas de sombra", c, sombra, FORMATO_HORAS, CELDAS_Y_GUION);
    filacifras(f, "Horas de sol", c, sol, FORMATO_HORAS, CELDAS_Y_GUION);
    filacifras(f, "Porc de sombra", c, porc, FORMATO_PORCENTAJE, CELDAS_Y_GUION);
    filacifras(f, "Porc de sol", c, porcsol, FORMATO_PORCENTAJE, CELDAS_Y_GUION);
    filacifras(f, "Horas sol/dia", c, dia, FORMATO_PORCENTAJE, CELDAS_Y_GUION);
}

bool guardainf2(const char* archivo, const float* horasclip, const float* porcclip,
                const uint8_t* meses, const uint8_t* validos, const uint8_t* dias,
                const uint8_t* horas, const int32_t* puntos, const uint8_t* enareaclip,
                uint8_t npuntos)
{
    FILE* f = std::fopen(archivo, "ab");
    if (!f) return false;
    linea(f, "DATOS CORRESPONDIENTES A PUNTOS MARCADOS");
    for (int32_t t = 0; t < npuntos; t++) {
        uint8_t s = enareaclip[t] ? 1 : 0;
        bloquepunto(f, t, calendario(meses, validos, dias, horas, s), horasclip + VALORES_HCLIP * t,
                    porcclip + VALORES_BLOQUE * t, puntos + 2 * t);
    }
    linea(f, "");
    return cierra(f) && comadecimal(archivo);
}

// The addresses are settings in the desktop's UTF-8; the report is Windows-1252.
static void lineaajuste(FILE* f, const char* etiqueta, const char* ajuste)
{
    char valor[LARGO_PIE];
    pasaa1252(valor, LARGO_PIE, ajuste);
    std::fprintf(f, "%s%s%s", etiqueta, valor, FIN);
}

bool guardainf3(const char* archivo, bool conimagen)
{
    FILE* f = std::fopen(archivo, "ab");
    if (!f) return false;
    linea(f, "Informe generado con la herramienta ombralumina");
    lineaajuste(f, "M\xE1s informaci\xF3n: ", ajuste_web);
    lineaajuste(f, "e-mail: ", ajuste_mail);
    linea(f, "");
    if (conimagen)
        linea(f, "NOTA: Se ha guardado un archivo de imagen correspondiente al presente informe");
    return cierra(f);
}

// The companion image takes the report's name with "bmp" for its last three characters. The
// dialog confirmed only the report's name: an image already there is replaced only when the
// user says so.
static void guardaimagencompania()
{
    size_t n = std::strlen(namefile);
    std::memcpy(namefile + n - 3, "bmp", 3);
    if (confirmasiexiste(namefile)) guardabmp(pantalla, namefile, AVISO_ERROR_IMAGEN);
}

bool escribeinforme(const char* archivo, bool conimagen)
{
    getdate(pcadt);
    char escena[LARGO_NOMBRE + 1];
    copianombreescena(escena, sizeof escena);
    bool bien = guardainf1(archivo, escena, pcadt, pestad, pscrmes, pscrdia, pscrhora, pmesvalido,
                           pintarec);
    if (bien && clips > 0) {
        gporclip();
        bien = guardainf2(archivo, phclip, ppclip, pscrmes, pmesvalido, pscrdia, pscrhora, pxyclip,
                          pvclip, clips);
    }
    return bien && guardainf3(archivo, conimagen);
}

// The viewer always saves the companion image after the report, so its report says so.
static bool escribeinformevisor(const char* archivo, void*)
{
    return escribeinforme(archivo, true);
}

// A report that could not be written completely is neither announced nor opened, and gets
// no companion image.
void guardainformeelegido()
{
    if (!guardaseguro(namefile, escribeinformevisor, nullptr, AVISO_ERROR_INFORME)) return;
    avisaguardado(mntf2, LARGO_MNTF2, namefile);
    abreguardado(namefile);
    guardaimagencompania();
}

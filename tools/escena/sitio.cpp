// A real site as the model: the inputs read, the system the model is drawn in, the frame of
// the 800 x 600 window and the margin of neighbours whose shadows can reach it, the surface
// and the footprints laid over that whole ground, and the summary of what was left out.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <cpl_conv.h>

#include "tools/escena/escena.h"
#include "tools/escena/sitio.h"

static const double ESCALA_HUELLAS = 0.5;       // metres per pixel with footprints alone
static const double MARGEN_DEFECTO = 300.0;     // metres of neighbours read at most, by default
static const double ELEVACION_MINIMA = 0.5;     // degrees: a lower sun's shadow is the margin's
static const double AREA_DESPRECIABLE = 0.005;  // share of the input's area not worth a word

char resumensitio[512];

static Relieve relieve, suelo;       // --alturas and --suelo
static Huellas huellas;              // --edificios
static OGRSpatialReference sistema;  // the model's coordinate system, empty if unknown
static Marco marco;                  // where the model lies
static float terreno[ALTO_ENTORNO][ANCHO_ENTORNO];  // --suelo's ground over the same cells

// The first input with a coordinate system gives the site's; its centre picks the UTM zone.
static bool eligesistemasitio(const Opciones* op, const OGRSpatialReference** entrada)
{
    const Relieve* rs[] = {op->ficheroalturas ? &relieve : nullptr,
                           op->ficherosuelo ? &suelo : nullptr};
    for (const Relieve* r : rs) {
        if (!r || r->sistema.IsEmpty()) continue;
        *entrada = &r->sistema;
        double x = r->transformada[0] + r->columnas / 2.0 * r->transformada[1];
        double y = r->transformada[3] + r->filas / 2.0 * r->transformada[5];
        if (op->concentro) x = op->centrox, y = op->centroy;
        return eligesistema(r->nombre, &r->sistema, x, y, &sistema);
    }
    if (op->ficheroedificios && !huellas.sistema.IsEmpty()) {
        *entrada = &huellas.sistema;
        double x = (huellas.oeste + huellas.este) / 2, y = (huellas.sur + huellas.norte) / 2;
        if (op->concentro) x = op->centrox, y = op->centroy;
        return eligesistema(op->ficheroedificios, &huellas.sistema, x, y, &sistema);
    }
    *entrada = nullptr;
    sistema.Clear();
    return true;
}

// The inputs' extent in the model's coordinates, and the scale of the raster's cells.
static void extension(const Opciones* op, double* e, double* celda)
{
    e[0] = e[1] = HUGE_VAL;
    e[2] = e[3] = -HUGE_VAL;
    *celda = 0;
    const Relieve* rs[] = {op->ficheroalturas ? &relieve : nullptr,
                           op->ficherosuelo ? &suelo : nullptr};
    for (const Relieve* r : rs) {
        if (!r) continue;
        double o, s, es, n;
        extensionrelieve(r, &sistema, &o, &s, &es, &n);
        e[0] = std::fmin(e[0], o), e[1] = std::fmin(e[1], s);
        e[2] = std::fmax(e[2], es), e[3] = std::fmax(e[3], n);
        if (*celda == 0) *celda = std::fmin((es - o) / r->columnas, (n - s) / r->filas);
    }
    if (op->ficheroedificios) {
        e[0] = std::fmin(e[0], huellas.oeste), e[1] = std::fmin(e[1], huellas.sur);
        e[2] = std::fmax(e[2], huellas.este), e[3] = std::fmax(e[3], huellas.norte);
    }
}

// Scale and centre: the options, else the fit of the whole input (--ajusta), else the
// raster's cell size and centre, else 0.5 m and the centre of the footprints.
static bool enmarca(const Opciones* op, const OGRSpatialReference* entrada, double* e)
{
    double celda;
    extension(op, e, &celda);
    double escala = celda > 0 ? celda : ESCALA_HUELLAS;
    if (op->ajusta) escala = std::fmax((e[2] - e[0]) / ANCHO, (e[3] - e[1]) / ALTO);
    if (op->escala > 0) escala = op->escala;
    double cx = (e[0] + e[2]) / 2, cy = (e[1] + e[3]) / 2;
    if (op->concentro) {
        cx = op->centrox;
        cy = op->centroy;
        if (entrada && !transformapunto(entrada, &sistema, &cx, &cy))
            return rechazaentrada("--centro", "PROJ no puede llevar %g,%g al sistema del modelo",
                                  op->centrox, op->centroy);
    }
    if (!(escala > 0) || !std::isfinite(escala))
        return rechazaentrada(op->ficheroedificios ? op->ficheroedificios : op->ficheroalturas,
                              "no ocupa ninguna superficie que ajustar al modelo");
    metrospixel = marco.escala = escala;
    marco.oeste = cx - ANCHO / 2.0 * escala;
    marco.norte = cy + ALTO / 2.0 * escala;
    return true;
}

// The place of the sun: the options, else the centre of the model in degrees.
static bool situalugar(Opciones* op)
{
    if (op->conlugar) return true;
    double cx = marco.oeste + ANCHO / 2.0 * marco.escala,
           cy = marco.norte - ALTO / 2.0 * marco.escala;
    const char* fichero = op->ficheroedificios ? op->ficheroedificios : op->ficheroalturas;
    if (sistema.IsEmpty())
        return rechazaentrada(fichero,
                              "no dice su sistema de coordenadas: un sitio sin él necesita "
                              "--latitud y --longitud (o --crs EPSG:N)");
    if (!engrados(&sistema, cx, cy, &op->lugar.latitud, &op->lugar.longitud))
        return rechazaentrada(fichero, "el centro del modelo no cae en la Tierra");
    return true;
}

// Lowest sun the study counts: of the samples of each frame's hour, those above the horizon and
// not under --altura-minima-sol.
static double elevacionminima(const Opciones* op)
{
    llenacalendario(op);
    double menor = 90;
    for (int32_t m = 0; m < MESES; m++) {
        for (int32_t d = 0; d < DIAS; d++) {
            for (int32_t c = 0; c < diacuadros[m][d]; c++) {
                Hora h;
                calculahora(op->anio, m + 1, d + 1, diaorto[m][d] + c, &op->lugar, &h);
                for (int32_t j = 0; j < MUESTRAS_HORA; j++) {
                    double e = h.sol[j].elevacion;
                    if (e > 0 && e >= op->alturaminima) menor = std::fmin(menor, e);
                }
            }
        }
    }
    return std::fmax(menor, ELEVACION_MINIMA);
}

static int32_t pixelesde(double metros)
{
    double p = std::ceil(metros / marco.escala);
    const int32_t mayor = MARGEN_MAXIMO - 1;  // the ring closing puts around it needs a cell
    return p >= mayor ? mayor : static_cast<int32_t>(std::fmax(p, 0.0));
}

static void vaciaregion(float (*destino)[ANCHO_ENTORNO], float valor)
{
    int32_t m = marco.margen;
    for (int32_t y = MARGEN_MAXIMO - m; y < MARGEN_MAXIMO + ALTO + m; y++)
        std::fill(&destino[y][MARGEN_MAXIMO - m], &destino[y][MARGEN_MAXIMO + ANCHO + m], valor);
}

// The surface: the surface model where it has data, the ground model elsewhere, flat ground
// with footprints alone; NaN where no input has data.
static bool leesuperficie(const Opciones* op)
{
    vaciaregion(entorno, op->ficheroalturas || op->ficherosuelo ? NAN : 0.0f);
    int64_t celdas = 0, celdassuelo = 0;
    if (op->ficheroalturas && !leerelieve(&relieve, &marco, &sistema, entorno, &celdas))
        return false;
    if (op->ficherosuelo) {
        vaciaregion(terreno, NAN);
        if (!leerelieve(&suelo, &marco, &sistema, terreno, &celdassuelo)) return false;
        int32_t m = marco.margen;
        for (int32_t y = MARGEN_MAXIMO - m; y < MARGEN_MAXIMO + ALTO + m; y++)
            for (int32_t x = MARGEN_MAXIMO - m; x < MARGEN_MAXIMO + ANCHO + m; x++)
                if (std::isnan(entorno[y][x])) entorno[y][x] = terreno[y][x];
    }
    if (op->ficheroalturas && celdas == 0 && celdassuelo == 0)
        return rechazaentrada(op->ficheroalturas, "ninguna celda con datos cae dentro del modelo");
    if (!op->ficheroalturas && op->ficherosuelo && celdassuelo == 0)
        return rechazaentrada(op->ficherosuelo, "ninguna celda con datos cae dentro del modelo");
    return true;
}

static bool abreentradas(const Opciones* op)
{
    relieve.conjunto = suelo.conjunto = nullptr;
    Alturas a = {op->propiedadaltura, op->alturaplanta, op->alturadefecto};
    if (op->ficheroalturas && !abrerelieve(op->ficheroalturas, op->crs, &relieve)) return false;
    if (op->ficherosuelo && !abrerelieve(op->ficherosuelo, op->crs, &suelo)) return false;
    if (op->ficheroedificios && !leehuellas(op->ficheroedificios, op->capa, op->crs, &a, &huellas))
        return false;
    return true;
}

static void cierraentradas()
{
    cierrarelieve(&relieve);
    cierrarelieve(&suelo);
}

// Share of the inputs' extent that the model window leaves out.
static double areafuera(const double* e)
{
    double o = std::fmax(e[0], marco.oeste),
           es = std::fmin(e[2], marco.oeste + ANCHO * marco.escala);
    double s = std::fmax(e[1], marco.norte - ALTO * marco.escala), n = std::fmin(e[3], marco.norte);
    double total = (e[2] - e[0]) * (e[3] - e[1]);
    double dentro = std::fmax(es - o, 0.0) * std::fmax(n - s, 0.0);
    return total > 0 ? 1.0 - dentro / total : 0.0;
}

static void resumesitio(const Opciones* op, const double* e, int32_t fueraedificios,
                        int32_t diminutos)
{
    size_t n = 0, tope = sizeof(resumensitio);
    auto agrega = [&](const char* formato, auto... valores) {
        if (n >= tope) return;
        int32_t k = std::snprintf(resumensitio + n, tope - n, formato, valores...);
        if (k > 0) n += static_cast<size_t>(k);
    };
    agrega(", %g m por píxel, centro %.2f,%.2f", marco.escala,
           marco.oeste + ANCHO / 2.0 * marco.escala, marco.norte - ALTO / 2.0 * marco.escala);
    if (op->ficheroedificios)
        agrega(", %zu edificios (%d con la altura por defecto, %d por sus plantas)",
               huellas.alturas.size(), huellas.sinaltura, huellas.porplantas);
    if (diminutos > 0) agrega(", %d tocan el modelo sin cubrir ningún píxel", diminutos);
    const char* nombre = sistema.GetAuthorityCode(nullptr);
    if (nombre) agrega(", EPSG:%s", nombre);
    agrega(", margen de sombras %.0f m", margenentorno * marco.escala);
    double fuera = areafuera(e);
    if (op->ficheroedificios && (fuera > AREA_DESPRECIABLE || fueraedificios > 0))
        agrega("; fuera del modelo: %d de %zu edificios y el %.0f %% del área", fueraedificios,
               huellas.alturas.size(), fuera * 100);
    else if (fuera > AREA_DESPRECIABLE)
        agrega("; fuera del modelo: el %.0f %% del área", fuera * 100);
}

// What the whole run of a real site does once its inputs are open.
static bool levantasitio(Opciones* op)
{
    const OGRSpatialReference* entrada;
    double e[4];
    if (!eligesistemasitio(op, &entrada)) return false;
    if (op->ficheroedificios && !situahuellas(op->ficheroedificios, &sistema, &huellas))
        return false;
    if (!enmarca(op, entrada, e) || !situalugar(op)) return false;
    double tope = op->margen >= 0 ? op->margen : MARGEN_DEFECTO;
    marco.margen = pixelesde(tope);
    if (!leesuperficie(op)) return false;
    clasificamodelo();
    int32_t fueraedificios = 0, diminutos = 0;
    if (op->ficheroedificios &&
        !levantahuellas(op->ficheroedificios, &huellas, op->ficherosuelo ? terreno : entorno,
                        &marco, &fueraedificios, &diminutos))
        return false;
    asientaentorno(&marco);
    double alcance = alzadomargen / std::tan(elevacionminima(op) * GRADO);
    cierraentorno(std::min(marco.margen, pixelesde(alcance) + 1));
    resumesitio(op, e, fueraedificios, diminutos);
    return true;
}

bool construyesitio(Opciones* op)
{
    bool bien = abreentradas(op) && levantasitio(op);
    cierraentradas();
    return bien;
}

bool mundositio(std::string* mundo, std::string* prj)
{
    return textosgeorreferencia(&marco, &sistema, mundo, prj);
}

bool georreferenciasitio(double transformada[6], std::string* wkt)
{
    const double t[6] = {marco.oeste, marco.escala, 0, marco.norte, 0, -marco.escala};
    std::copy(t, t + 6, transformada);
    wkt->clear();
    if (sistema.IsEmpty()) return true;
    char* texto = nullptr;
    bool bien = sistema.exportToWkt(&texto) == OGRERR_NONE && texto;
    if (bien) *wkt = texto;
    CPLFree(texto);
    return bien;
}

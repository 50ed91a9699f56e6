// One exact day of a site: every --paso minutes of a date, the shade of the whole model under
// that instant's sun, added up per pixel into its sunlit minutes and its longest sunlit run,
// written as a two-band GeoTIFF through GDAL with the model's georeference.
#include <cstdio>
#include <string>
#include <vector>

#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal.h>

#include "platform/salida.h"
#include "tools/escena/escena.h"
#include "tools/escena/sitio.h"

static const uint16_t SIN_DATO = 65535;  // NODATA of both bands: pixels outside the model
static const char* const DESCRIPCIONES[2] = {"minutos de sol", "racha de sol más larga (minutos)"};

static uint8_t sombra[ALTO][ANCHO];

// Each sample stands for the paso minutes around it, the first centred paso / 2 after the
// date's midnight; the date's length is that of its legal clock (23 or 25 hours when the
// clocks change).
void calculadia(const Opciones* op, std::vector<uint16_t>* minutos, std::vector<uint16_t>* racha)
{
    minutos->assign(PIXELES, 0);
    racha->assign(PIXELES, 0);
    std::vector<uint16_t> seguidos(PIXELES, 0);
    double inicio = horautc(&op->lugar, op->fechaanio, op->fechames, op->fechadia, 0);
    double fin = horautc(&op->lugar, op->fechaanio, op->fechames, op->fechadia, HORA_TOPE - 1);
    int32_t muestras = static_cast<int32_t>((fin - inicio) * 60.0 / op->paso + 0.5);
    for (int32_t k = 0; k < muestras; k++) {
        double ut = inicio + (k + 0.5) * op->paso / 60.0;
        Sol sol = calculasolut(op->fechaanio, op->fechames, op->fechadia, ut, &op->lugar);
        if (sinsol(&sol, op->alturaminima)) {
            std::fill(seguidos.begin(), seguidos.end(), 0);
            continue;
        }
        calculasombra(&sol, sombra);
        const uint8_t* s = &sombra[0][0];
        for (int32_t p = 0; p < PIXELES; p++) {
            if (s[p]) {
                seguidos[p] = 0;
                continue;
            }
            (*minutos)[p] = static_cast<uint16_t>((*minutos)[p] + op->paso);
            seguidos[p] = static_cast<uint16_t>(seguidos[p] + op->paso);
            if (seguidos[p] > (*racha)[p]) (*racha)[p] = seguidos[p];
        }
    }
    for (int32_t p = 0; p < PIXELES; p++)
        if (clases[p / ANCHO][p % ANCHO] == CLASE_FUERA) (*minutos)[p] = (*racha)[p] = SIN_DATO;
}

static bool escribebanda(GDALDatasetH d, int32_t n, const std::vector<uint16_t>* valores)
{
    GDALRasterBandH banda = GDALGetRasterBand(d, n + 1);
    GDALSetRasterNoDataValue(banda, SIN_DATO);
    GDALSetDescription(banda, DESCRIPCIONES[n]);
    return GDALRasterIO(banda, GF_Write, 0, 0, ANCHO, ALTO, const_cast<uint16_t*>(valores->data()),
                        ANCHO, ALTO, GDT_UInt16, 0, 0) == CE_None;
}

// Written into a temporary beside it that is renamed once whole, so that a failed run leaves
// what was there; a synthetic scene, without a georeference, stays in model pixels.
static bool escribetiff(const char* nombre, const std::vector<uint16_t>* minutos,
                        const std::vector<uint16_t>* racha, bool georreferenciado)
{
    preparagdal();
    GDALDriverH tiff = GDALGetDriverByName("GTiff");
    SalidaSegura salida;
    if (!tiff || abresalida(&salida, nombre) != SALIDA_ABIERTA) return false;
    char** opciones = CSLSetNameValue(nullptr, "COMPRESS", "DEFLATE");
    GDALDatasetH d = GDALCreate(tiff, salida.temporal, ANCHO, ALTO, 2, GDT_UInt16, opciones);
    CSLDestroy(opciones);
    bool bien = d != nullptr;
    if (bien && georreferenciado) {
        double transformada[6];
        std::string wkt;
        bien = georreferenciasitio(transformada, &wkt) &&
               GDALSetGeoTransform(d, transformada) == CE_None &&
               (wkt.empty() || GDALSetProjection(d, wkt.c_str()) == CE_None);
    }
    bien = bien && escribebanda(d, 0, minutos) && escribebanda(d, 1, racha);
    if (d) GDALClose(d);
    if (bien && terminasalida(&salida)) return true;
    descartasalida(&salida);
    return false;
}

bool guardaminutos(const Opciones* op, bool georreferenciado)
{
    std::vector<uint16_t> minutos, racha;
    calculadia(op, &minutos, &racha);
    return escribetiff(op->ficherominutos, &minutos, &racha, georreferenciado);
}

// Writes a scene in memory: the head with the calendar and the plan, then either the frame
// index and run-length coded frames, or the hour map the viewer would decode from them.
// Also the table of deliberately broken files for the tests of the loader.
#include <cmath>
#include <cstring>

#include "tools/escena/escena.h"

static const uint32_t BIT_FONDO_MAPA = 0x80000000u;  // background flag of the hour map
static const uint32_t RUN_CORTO = 63;                // longest run of a 1-byte length
static const uint32_t RUN_MEDIO = 16383;             // longest run of a 2-byte length
static const uint8_t LARGO_1 = 0x40, LARGO_2 = 0x80, LARGO_3 = 0xC0;  // length size marks
static const uint8_t MASCARA_LARGO = 0x3F;  // low bits of a length's first byte
static const uint8_t FIRMA_ROTA = 172;
static const uint8_t TIPO_ROTO = 3;
static const double MILLON = 1e6;  // degrees and metres are stored in millionths

static std::vector<uint8_t>* destino;  // the file being composed
static std::vector<uint32_t> mapa;     // hour map, month, screen row from the top, x
static std::vector<int32_t> sumaluz;   // light decoded so far per pixel, for the background

static void escribe32(std::vector<uint8_t>* f, size_t ofs, uint32_t v)
{
    for (int32_t i = 0; i < 4; i++) (*f)[ofs + i] = static_cast<uint8_t>(v >> (8 * i));
}

static uint32_t lee32(const std::vector<uint8_t>* f, size_t ofs)
{
    uint32_t v = 0;
    for (int32_t i = 0; i < 4; i++) v |= static_cast<uint32_t>((*f)[ofs + i]) << (8 * i);
    return v;
}

static void escribecabecera(const Opciones* op, std::vector<uint8_t>* f)
{
    f->assign(OFS_DATOS, 0);
    (*f)[0] = FIRMA_ESCENA;
    escribe32(f, OFS_TIPO, static_cast<uint32_t>(op->tipo));
    escribe32(f, OFS_UMBRAL, static_cast<uint32_t>(op->umbral));
    escribe32(f, OFS_DIAREF, static_cast<uint32_t>(op->diaref));
    escribe32(f, OFS_SITIO, MARCA_SITIO);
    escribe32(f, OFS_LATITUD, uint32_t(int32_t(std::lround(op->lugar.latitud * MILLON))));
    escribe32(f, OFS_LONGITUD, uint32_t(int32_t(std::lround(op->lugar.longitud * MILLON))));
    escribe32(f, OFS_METROS_PIXEL, uint32_t(int32_t(std::lround(metrospixel * MILLON))));
    for (int32_t m = 0; m < MESES; m++) {
        for (int32_t d = 0; d < DIAS; d++) {
            size_t celda = 4 * static_cast<size_t>(DIAS * m + d);
            escribe32(f, OFS_CUADROSDIA + celda, static_cast<uint32_t>(diacuadros[m][d]));
            escribe32(f, OFS_ORTO + celda, static_cast<uint32_t>(diaorto[m][d]));
            escribe32(f, OFS_LUZ + celda, static_cast<uint32_t>(dialuz[m][d]));
        }
        escribe32(f, OFS_CUADROSMES + 4 * m, static_cast<uint32_t>(mescuadros[m]));
    }
    std::memcpy(f->data() + OFS_NOMBRE, op->nombre, std::strlen(op->nombre));
    for (int32_t y = 0; y < ALTO; y++)
        std::memcpy(f->data() + OFS_IMAGEN + static_cast<size_t>(ALTO - 1 - y) * ANCHO, plano[y],
                    ANCHO);
}

static void codificarun(uint32_t largo, uint8_t valor)
{
    if (largo <= RUN_CORTO) {
        destino->push_back(static_cast<uint8_t>(LARGO_1 | largo));
    } else if (largo <= RUN_MEDIO) {
        destino->push_back(static_cast<uint8_t>(LARGO_2 | (largo >> 8)));
        destino->push_back(static_cast<uint8_t>(largo));
    } else {
        destino->push_back(static_cast<uint8_t>(LARGO_3 | (largo >> 16)));
        destino->push_back(static_cast<uint8_t>(largo >> 8));
        destino->push_back(static_cast<uint8_t>(largo));
    }
    destino->push_back(valor);
}

// The end of the run of luz[inicio]: the first pixel after it of another value, or PIXELES. Eight
// pixels are compared at once as one word, the first that differs found by its lowest set bit.
static uint32_t finrun(const uint8_t* luz, uint32_t inicio)
{
    uint32_t k = inicio + 1;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const uint64_t valor = luz[inicio] * UINT64_C(0x0101010101010101);
    for (; k + sizeof(uint64_t) <= PIXELES; k += sizeof(uint64_t)) {
        uint64_t ocho;
        std::memcpy(&ocho, luz + k, sizeof(ocho));
        if (uint64_t distintos = ocho ^ valor)
            return k + static_cast<uint32_t>(__builtin_ctzll(distintos)) / 8;
    }
#endif
    while (k < PIXELES && luz[k] == luz[inicio]) k++;
    return k;
}

// Runs over the whole scan, so a run goes on from one row into the next.
static void codificacuadro(const uint8_t* luz)
{
    for (uint32_t inicio = 0; inicio < PIXELES;) {
        uint32_t fin = finrun(luz, inicio);
        codificarun(fin - inicio, luz[inicio]);
        inicio = fin;
    }
}

// The decoder's rule: shade bit for the hour, background flag when the first light a pixel
// ever gets is 255.
static void acumulamapa(int32_t mes, int32_t hora, int32_t umbral, const uint8_t* luz)
{
    uint32_t bit = 1u << (hora - 1);
    for (int32_t k = 0; k < PIXELES; k++) {
        int32_t y = ALTO - 1 - k / ANCHO, x = k % ANCHO;
        uint32_t* palabra = &mapa[(static_cast<size_t>(mes) * ALTO + y) * ANCHO + x];
        int32_t* suma = &sumaluz[static_cast<size_t>(y) * ANCHO + x];
        if (*suma == 0 && luz[k] == LUZ_FONDO) *palabra |= BIT_FONDO_MAPA;
        *suma += luz[k];
        if (luz[k] <= umbral) *palabra |= bit;
    }
}

// Every frame in file order: months, days, hours from the day's first daylight hour.
static void recorrecuadros(const Opciones* op, size_t indice)
{
    static uint8_t luz[PIXELES];
    size_t entrada = 0;
    for (int32_t m = 0; m < MESES; m++) {
        for (int32_t d = 0; d < DIAS; d++) {
            for (int32_t c = 0; c < diacuadros[m][d]; c++) {
                int32_t hora = diaorto[m][d] + c;
                Hora h;
                calculahora(op->anio, m + 1, d + 1, hora, &op->lugar, &h);
                cuadrohora(&h, op, luz);
                if (op->tipo == TIPO_MAPA) {
                    acumulamapa(m, hora, op->umbral, luz);
                    continue;
                }
                escribe32(destino, indice + 4 * entrada++, static_cast<uint32_t>(destino->size()));
                codificacuadro(luz);
            }
        }
    }
}

static void agregamapa()
{
    size_t inicio = destino->size();
    destino->resize(inicio + 4 * mapa.size());
    for (size_t i = 0; i < mapa.size(); i++) escribe32(destino, inicio + 4 * i, mapa[i]);
}

void componefichero(const Opciones* op, std::vector<uint8_t>* fichero)
{
    llenacalendario(op);
    olvidasombras();
    escribecabecera(op, fichero);
    destino = fichero;
    size_t cuadros = 0;
    for (int32_t m = 0; m < MESES; m++) cuadros += static_cast<size_t>(mescuadros[m]);
    if (op->tipo == TIPO_MAPA) {
        mapa.assign(static_cast<size_t>(MESES) * PIXELES, 0);
        sumaluz.assign(PIXELES, 0);
        recorrecuadros(op, 0);
        agregamapa();
    } else {
        fichero->resize(OFS_DATOS + 4 * cuadros);
        recorrecuadros(op, OFS_DATOS);
    }
    escribe32(fichero, OFS_TAMANO, static_cast<uint32_t>(fichero->size()));
}

static size_t primercuadro(const std::vector<uint8_t>* f)
{
    size_t cuadros = 0;
    for (int32_t m = 0; m < MESES; m++) cuadros += lee32(f, OFS_CUADROSMES + 4 * m);
    return cuadros ? lee32(f, OFS_DATOS) : 0;
}

static bool rompefirma(std::vector<uint8_t>* f, int32_t)
{
    (*f)[0] = FIRMA_ROTA;
    return true;
}

static bool rompetamano(std::vector<uint8_t>* f, int32_t)
{
    escribe32(f, OFS_TAMANO, static_cast<uint32_t>(f->size()) + 1);
    return true;
}

static bool rompetipo(std::vector<uint8_t>* f, int32_t)
{
    (*f)[OFS_TIPO] = TIPO_ROTO;
    return true;
}

static bool rompetipo0(std::vector<uint8_t>* f, int32_t)
{
    (*f)[OFS_TIPO] = 0;
    return true;
}

static bool rompelongitud00(std::vector<uint8_t>* f, int32_t)
{
    size_t pos = primercuadro(f);
    if (pos == 0) return false;
    (*f)[pos] &= MASCARA_LARGO;
    return true;
}

static bool rompelongitudcero(std::vector<uint8_t>* f, int32_t)
{
    size_t pos = primercuadro(f);
    if (pos == 0) return false;
    (*f)[pos] = LARGO_1;
    return true;
}

static bool trunca(std::vector<uint8_t>* f, int32_t largo)
{
    if (largo <= OFS_TIPO || static_cast<size_t>(largo) > f->size()) return false;
    f->resize(static_cast<size_t>(largo));
    escribe32(f, OFS_TAMANO, static_cast<uint32_t>(largo));
    return true;
}

static bool rompeindice(std::vector<uint8_t>* f, int32_t)
{
    size_t cuadros = 0;
    for (int32_t m = 0; m < MESES; m++) cuadros += lee32(f, OFS_CUADROSMES + 4 * m);
    if (cuadros == 0) return false;
    uint32_t largo = static_cast<uint32_t>(f->size());
    for (size_t e = 0; e < cuadros; e++)
        escribe32(f, OFS_DATOS + 4 * e, lee32(f, OFS_DATOS + 4 * e) + largo);
    return true;
}

struct Roto {
    const char* nombre;
    bool cuadros;    // the defect is in the frames, so only a frames file can carry it
    bool parametro;  // written nombre:N
    bool (*aplica)(std::vector<uint8_t>* fichero, int32_t parametro);
};

static const Roto rotos[] = {
    {"firma", false, false, rompefirma},
    {"tamano", false, false, rompetamano},
    {"tipo", false, false, rompetipo},
    {"tipo0", false, false, rompetipo0},
    {"longitud00", true, false, rompelongitud00},
    {"longitudcero", true, false, rompelongitudcero},
    {"truncado", false, true, trunca},
    {"indice", true, false, rompeindice},
};
static const int32_t ROTOS = sizeof(rotos) / sizeof(rotos[0]);
static_assert(sizeof(rotos) / sizeof(rotos[0]) == 8, "one entry per kind of broken file");

int32_t buscaroto(const char* nombre)
{
    const char* dospuntos = std::strchr(nombre, ':');
    size_t largo = dospuntos ? static_cast<size_t>(dospuntos - nombre) : std::strlen(nombre);
    for (int32_t i = 0; i < ROTOS; i++)
        if (std::strlen(rotos[i].nombre) == largo &&
            std::strncmp(rotos[i].nombre, nombre, largo) == 0 &&
            rotos[i].parametro == (dospuntos != nullptr))
            return i;
    return -1;
}

bool rotopidecuadros(int32_t clase) { return rotos[clase].cuadros; }

bool rompefichero(int32_t clase, int32_t parametro, std::vector<uint8_t>* fichero)
{
    return rotos[clase].aplica(fichero, parametro);
}

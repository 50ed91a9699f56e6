// Scene data file: the validation results, the refusals of files shorter than their head
// promises, the stored hour map, the scene name, and truncated files of many lengths.
#include "fichero_prueba.h"
#include "motor_prueba.h"

#include <gtest/gtest.h>

#include <cstdlib>

static Bytes escenapequena()
{
    Calendario c;
    DiaPrueba junio = {5, 14, {cuadrouniforme(10), cuadrouniforme(200)}};
    DiaPrueba julio = {6, 14, {cuadrouniforme(0)}};
    return escenacuadros(cabezaprueba(c, TIPO_CUADROS), {junio, julio});
}

// vuelcareg on a file written to disk, into a buffer of exactly the measured size.
static uint8_t validaenfichero(const Bytes& f, int32_t esperado, Bytes* leido = nullptr)
{
    std::string ruta = escribetemporal(f, "valida.olu");
    uint8_t* buffer = static_cast<uint8_t*>(std::malloc(esperado > 0 ? size_t(esperado) : 1));
    uint8_t r = vuelcareg(buffer, esperado, ruta.c_str(), TIPO_MAXIMO);
    if (leido) leido->assign(buffer, buffer + esperado);
    std::free(buffer);
    std::remove(ruta.c_str());
    return r;
}

TEST(Validacion, ResultsOfTheThreeChecksInOrder)
{
    const Bytes buena = escenapequena();
    const int32_t largo = int32_t(buena.size());
    struct Caso {
        const char* que;
        int32_t offset;  // byte changed, -1 none
        uint8_t valor;
        int32_t campotamano;  // size field written, 0 keeps it
        uint8_t resultado;
    };
    const Caso casos[] = {
        {"valid", -1, 0, 0, 0},
        {"signature 172", 0, 172, 0, 2},
        {"size field one more", -1, 0, largo + 1, 3},
        {"type byte 3", OFS_TIPO, 3, 0, 4},
        {"type byte 0 accepted", OFS_TIPO, 0, 0, 0},
        {"type byte 2 accepted", OFS_TIPO, 2, 0, 0},
        {"bad signature stops before the size", 0, 172, largo + 1, 2},
    };
    for (const Caso& c : casos) {
        Bytes f = buena;
        if (c.offset >= 0) f[size_t(c.offset)] = c.valor;
        if (c.campotamano) pon32(&f, OFS_TAMANO, c.campotamano);
        EXPECT_EQ(validaenfichero(f, largo), c.resultado) << c.que;
    }
    EXPECT_EQ(vuelcareg(nullptr, 10, "/nonexistent/ombra/none.olu", TIPO_MAXIMO), 1);
    Bytes tipo3 = buena;
    tipo3[OFS_TIPO] = 3;
    pon32(&tipo3, OFS_TAMANO, largo + 1);
    EXPECT_EQ(validaenfichero(tipo3, largo), 3) << "the size check comes before the type check";
}

TEST(Validacion, AcceptedFileIsReadWholeAndAFailureStoresOnlyWhatWasChecked)
{
    const Bytes buena = escenapequena();
    Bytes leido;
    ASSERT_EQ(validaenfichero(buena, int32_t(buena.size()), &leido), 0);
    EXPECT_TRUE(leido == buena);

    Bytes mala = buena;
    pon32(&mala, OFS_TAMANO, 99);
    std::string ruta = escribetemporal(mala, "tamano.olu");
    Bytes buffer(mala.size(), 0xEE);
    EXPECT_EQ(vuelcareg(buffer.data(), int32_t(mala.size()), ruta.c_str(), TIPO_MAXIMO), 3);
    std::remove(ruta.c_str());
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 8, mala.begin()));
    EXPECT_EQ(buffer[8], 0xEE) << "reading stops after byte 7";
}

TEST(Validacion, AFileThatGrewAfterItWasMeasuredIsCutAtTheMeasuredLength)
{
    // Measured at 600 bytes (size field 600), 5000 bytes on disk when read: the buffer of 600
    // bytes must not overflow (the sanitizer watches the malloc'd buffer).
    Bytes f(5000, 0x41);
    f[0] = FIRMA_ESCENA;
    pon32(&f, OFS_TAMANO, 600);
    f[OFS_TIPO] = 1;
    Bytes leido;
    EXPECT_EQ(validaenfichero(f, 600, &leido), 0);
    EXPECT_TRUE(std::equal(leido.begin(), leido.end(), f.begin()));
}

TEST(Estructura, RefusesFilesShorterThanTheirHeadPromises)
{
    const Bytes buena = escenapequena();
    const int32_t largo = int32_t(buena.size());
    EXPECT_TRUE(compruebaestructura(buena.data(), largo));
    EXPECT_FALSE(compruebaestructura(buena.data(), OFS_DATOS - 1)) << "shorter than the head";

    Bytes cero = cabezaprueba(Calendario(), 0);
    EXPECT_TRUE(compruebaestructura(cero.data(), OFS_DATOS)) << "type 0: the head is enough";

    Bytes mapa = escenamapa(cabezaprueba(Calendario(), TIPO_MAPA), nullptr);
    EXPECT_TRUE(compruebaestructura(mapa.data(), int32_t(mapa.size())));
    EXPECT_FALSE(compruebaestructura(mapa.data(), int32_t(mapa.size()) - 1))
        << "stored map one byte short";

    // The index of 3 frames ends at 484,892: a file that stops inside it is damaged.
    EXPECT_FALSE(compruebaestructura(buena.data(), OFS_DATOS + 11));
    Bytes lejos = buena;
    pon32(&lejos, OFS_DATOS + 8, largo);  // July's first frame: at the end of the file
    EXPECT_FALSE(compruebaestructura(lejos.data(), largo));
    pon32(&lejos, OFS_DATOS + 8, largo - 1);
    EXPECT_TRUE(compruebaestructura(lejos.data(), largo));

    Bytes negativo = buena;
    pon32(&negativo, OFS_CUADROSMES + 4 * 5, -3);  // the month counts add up to -2
    EXPECT_FALSE(compruebaestructura(negativo.data(), largo));
}

TEST(Estructura, BothDataTypesGiveTheSameCalendarsFromTheSameHead)
{
    Calendario c;
    c.diaref = 8;
    Bytes cabeza = cabezaprueba(c, TIPO_CUADROS);
    std::vector<DiaPrueba> dias;
    for (uint8_t m = 0; m < MESES; m++)
        dias.push_back({m, 7, std::vector<Bytes>(5, cuadrouniforme(100))});
    Bytes cuadros = escenacuadros(cabeza, dias);
    Bytes mapa(cuadros.begin(), cuadros.begin() + OFS_DATOS);
    pon32(&mapa, OFS_TIPO, TIPO_MAPA);
    mapa = escenamapa(mapa, nullptr);
    for (uint8_t m = 0; m < MESES;
         m++) {  // escenamapa's own counts replaced by those of the frames
        pon32(&mapa, OFS_CUADROSMES + 4 * m, 5);
        pon32(&mapa, OFS_CUADROSDIA + 4 * (31 * m + 14), 0);
    }

    cargaprueba(cuadros);
    uint8_t meses[2][12], dias1[2][31], horas[2][2];
    std::memcpy(meses, onscrmeses, sizeof meses);
    std::memcpy(dias1, onscrdias, sizeof dias1);
    std::memcpy(horas, onscrhoras, sizeof horas);
    uint32_t mascara = maskhoras[0];
    cargaprueba(mapa);
    EXPECT_EQ(std::memcmp(meses, onscrmeses, sizeof meses), 0);
    EXPECT_EQ(std::memcmp(dias1, onscrdias, sizeof dias1), 0);
    EXPECT_EQ(std::memcmp(horas, onscrhoras, sizeof horas), 0);
    EXPECT_EQ(mascara, maskhoras[0]);
    EXPECT_EQ(horas[0][0], 6);
    EXPECT_EQ(horas[0][1], 11);
}

TEST(MapaGuardado, FirstWordMarksHourSevenTopLeftOfJanuaryAndTheBackgroundIsCounted)
{
    std::vector<uint32_t> mapa(size_t(MESES) * PIXELES_MODELO, 0);
    mapa[0] = 0x40;                                    // January, row 0, x 0
    mapa[size_t(3) * PIXELES_MODELO + 5] = BIT_FONDO;  // April, pixel (5, 0)
    mapa[size_t(7) * PIXELES_MODELO + 5] = BIT_FONDO;  // the same pixel again in August
    mapa[size_t(11) * PIXELES_MODELO + 599 * 800 + 799] = BIT_FONDO | 1u;
    Bytes f = escenamapa(cabezaprueba(Calendario(), TIPO_MAPA), mapa.data());
    EXPECT_EQ(f[OFS_DATOS], 0x40);
    cargaprueba(f);
    EXPECT_EQ(mapahoras[0][0][0], 1u << 6);
    EXPECT_EQ(mapahoras[11][599][799], BIT_FONDO | 1u);
    EXPECT_EQ(fondo, 2) << "a pixel flagged in two months is one background pixel";
}

// A stored map is loaded over whatever the previous scene left: nothing of that remains, and
// the words a short file lacks (part of a word included) are empty.
TEST(MapaGuardado, NothingOfThePreviousSceneRemainsAndAShortFileIsEmptyPastItsEnd)
{
    std::vector<uint32_t> lleno(size_t(MESES) * PIXELES_MODELO, BIT_FONDO | 0x00FFFFFFu);
    cargaprueba(escenamapa(cabezaprueba(Calendario(), TIPO_MAPA), lleno.data()));
    ASSERT_EQ(fondo, PIXELES_MODELO);
    mapapixel[300][400] = 77;  // as a decoded scene would leave its light sums

    std::vector<uint32_t> mapa(size_t(MESES) * PIXELES_MODELO, 0);
    for (size_t i = 0; i < mapa.size(); i += 1009)
        mapa[i] = uint32_t(i) | (i % 3 ? 0u : uint32_t(BIT_FONDO));
    Bytes entero = escenamapa(cabezaprueba(Calendario(), TIPO_MAPA), mapa.data());
    cargaprueba(entero);
    EXPECT_EQ(std::memcmp(pmapahoras, mapa.data(), TAM_MAPA_GUARDADO), 0);
    EXPECT_EQ(mapapixel[300][400], 0);

    // Cut two bytes into a word of June that has bits in its upper bytes.
    const size_t palabra = 1009 * 2420;
    ASSERT_EQ(palabra / PIXELES_MODELO, 5u);
    cargaprueba(escenamapa(cabezaprueba(Calendario(), TIPO_MAPA), lleno.data()));
    Bytes corto(entero.begin(), entero.begin() + int64_t(OFS_DATOS + 4 * palabra + 2));
    cargaprueba(corto);
    std::vector<uint32_t> esperado(mapa.begin(), mapa.begin() + int64_t(palabra));
    esperado.resize(mapa.size(), 0);
    esperado[palabra] = mapa[palabra] & 0xFFFFu;
    int32_t marcados = 0;
    for (size_t i = 0; i < palabra; i++) marcados += (esperado[i] & BIT_FONDO) != 0;
    EXPECT_EQ(std::memcmp(pmapahoras, esperado.data(), TAM_MAPA_GUARDADO), 0);
    EXPECT_EQ(fondo, marcados);
    EXPECT_GT(marcados, 0);
}

TEST(Nombre, CopiedUpToItsNulOrItsLengthAndNeverBeyondTheDestination)
{
    std::memset(pdatiniu8 + OFS_NOMBRE, 0, LARGO_NOMBRE);
    std::memcpy(pdatiniu8 + OFS_NOMBRE, "Patio norte", 11);
    char corto[260];
    copianombreescena(corto, sizeof corto);
    EXPECT_STREQ(corto, "Patio norte");

    std::memset(pdatiniu8 + OFS_NOMBRE, 'a', LARGO_NOMBRE);  // no NUL in its 256 bytes
    pdatiniu8[OFS_IMAGEN] = 'b';
    char largo[300];
    copianombreescena(largo, sizeof largo);
    EXPECT_EQ(std::strlen(largo), size_t(LARGO_NOMBRE));
    char pequeno[8];
    copianombreescena(pequeno, sizeof pequeno);
    EXPECT_STREQ(pequeno, "aaaaaaa");
}

// A scene whose frames use every length form, cut at many lengths with the size field set to
// match: each cut is refused by the structure check or loads, and the sanitizers watch the
// decoder reach the end of the file.
TEST(Truncados, EveryCutIsRefusedOrLoadsWithinTheFile)
{
    std::vector<uint8_t> luz(PIXELES_MODELO);
    for (int32_t i = 0; i < PIXELES_MODELO; i++)
        luz[size_t(i)] = uint8_t((i / 70) % 3 == 0 ? 20 : (i / 20000) % 2 ? 255 : 90);
    Bytes variado = codificacuadro(luz.data());
    DiaPrueba dia = {2, 3, {variado, cuadrouniforme(5), variado}};
    const Bytes entera = escenacuadros(cabezaprueba(Calendario(), TIPO_CUADROS), {dia});
    const int32_t largo = int32_t(entera.size());
    const int32_t inicio = OFS_DATOS + 12;
    const int32_t cortes[] = {0,
                              1,
                              8,
                              9,
                              OFS_DATOS - 1,
                              OFS_DATOS,
                              OFS_DATOS + 4,
                              inicio - 1,
                              inicio,
                              inicio + 1,
                              inicio + 2,
                              inicio + 3,
                              inicio + 100,
                              inicio + int32_t(variado.size()) - 1,
                              inicio + int32_t(variado.size()) + 2,
                              largo - 1};
    cargaprueba(entera);
    EXPECT_EQ(mapahoras[2][599][0], 1u << 5 | 1u << 6 | 1u << 7)
        << "light 20 in all frames: hours 6 to 8";
    const std::vector<uint32_t> completo(&mapahoras[2][0][0], &mapahoras[2][0][0] + PIXELES_MODELO);
    int32_t cargados = 0;
    for (int32_t corte : cortes) {
        Bytes f(entera.begin(), entera.begin() + corte);
        if (corte >= 8) pon32(&f, OFS_TAMANO, corte);
        if (validaenfichero(f, corte) != 0 || !compruebaestructura(f.data(), corte)) {
            EXPECT_LE(corte, inicio)
                << "a cut inside the frames keeps the first frame's offset in the file";
            continue;
        }
        cargaprueba(f);
        cargados++;
        // A cut file decodes a prefix of the frames: nothing it sets is missing from the whole
        // file.
        int32_t ajenos = 0;
        for (int32_t i = 0; i < PIXELES_MODELO; i++)
            ajenos += (pmapahoras[2 * PIXELES_MODELO + i] & ~completo[size_t(i)]) != 0;
        EXPECT_EQ(ajenos, 0) << corte;
    }
    EXPECT_EQ(cargados, 7);
}

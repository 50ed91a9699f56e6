// Message boxes: the frame built from a sprite whose rows are told apart by colour, the close
// box, the bold text, and the catalogue's bytes, offsets and the lines that carry settings.
#include "messages/mensajes.h"
#include "platform/ajustes.h"
#include "tests/pantalla_prueba.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Draws message boxes on a 1024 x 768 screen and compares the pixels with a computed model, then
// checks the text catalogue without drawing. The fixture opens the screen and builds two synthetic
// sprites once. Before each test the screen is filled again with one background colour, so a
// pixel's colour tells whether it came from a sprite row, the close sprite, the text or nowhere.
// The frame check derives its expected colours from the sprite passed to the drawing call. The
// catalogue tests read the shared text arrays, which the last of them rebuilds from the settings.
static constexpr uint32_t FONDO = 0x123456;     // screen before each box
static constexpr uint32_t CIERRE_0 = 0x0A0B0C;  // close sprite, frame 0
static constexpr uint32_t CIERRE_1 = 0x0D0E0F;  // close sprite, frame 1 (never drawn)
// The 24 rows are three slices of 8: the top edge, the band that repeats, and the bottom edge.
static constexpr int32_t CAJA_ANCHO = 792, CAJA_ALTO = 24;

static uint32_t caja[CAJA_ANCHO * CAJA_ALTO];  // sprite row r has colour COLOR_FILA + r
static uint32_t cierre[8 * 16];
static constexpr uint32_t COLOR_FILA = 0xA00000;

// Transparent corners (3 x 3) and a transparent last column, like the real frame.
static bool transparente(int32_t i, int32_t j)
{
    // The right corner starts at column 788, one further in than on the left, because column 791
    // is transparent on every row: 788 to 790 are the corner proper.
    bool esquinax = i < 3 || (i >= CAJA_ANCHO - 4);
    bool esquinay = j < 3 || j >= CAJA_ALTO - 3;
    return i == CAJA_ANCHO - 1 || (esquinax && esquinay);
}

class Mensajes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        abrepantallaprueba();
        // A row's colour carries its number, so a pixel of 0xA00010 on the screen can only be
        // sprite row 16. A band taken from the wrong row then shows up as a wrong colour.
        for (int32_t j = 0; j < CAJA_ALTO; j++)
            for (int32_t i = 0; i < CAJA_ANCHO; i++)
                caja[j * CAJA_ANCHO + i] = transparente(i, j) ? COLOR_TRANSPARENTE : COLOR_FILA + j;
        // The two 8 x 8 frames lie one after the other: pixels 0 to 63 are frame 0 and 64 to 127
        // frame 1.
        for (int32_t k = 0; k < 64; k++) cierre[k] = CIERRE_0, cierre[64 + k] = CIERRE_1;
    }
    void SetUp() override { Pinta_Rectangulo(pantalla, 0, 0, 1024, 768, FONDO); }
    uint32_t texto() const { return palrgb[PAL_TEXTO_MENSAJE]; }
};

// Sprite row that box row j of a box with n bands shows.
static int32_t filasprite(int32_t j, int32_t n)
{
    // With n = 4, rows 0 to 7 map to themselves, rows 8 to 39 cycle through sprite rows 8 to 15,
    // and rows 40 to 47 give 16 to 23. Box row 19, for instance, shows sprite row 8 + 11 % 8 = 11.
    if (j < 8) return j;
    if (j < 8 + 8 * n) return 8 + (j - 8) % 8;
    return 16 + (j - 8 - 8 * n);
}

// Every pixel around and inside the box that is not text: the sprite or the untouched screen.
static void compruebamarco(const uint32_t* sprite, int32_t x, int32_t y, int32_t n,
                           uint32_t colortexto)
{
    int32_t alto = 8 * n + 16;
    int32_t fallos = 0;
    // The scan goes one pixel beyond the box on each side, clipped at 0, so that drawing outside
    // the frame is caught too.
    for (int32_t j = std::max(0, y - 1); j <= y + alto; j++)
        for (int32_t i = std::max(0, x - 1); i <= x + CAJA_ANCHO; i++) {
            uint32_t v = GetPixel(pantalla, i, j);
            // Text pixels are recognised by exact colour, so the text must be drawn solid: a
            // blended edge pixel would count as a mismatch.
            if (v == colortexto) continue;
            uint32_t esperado = FONDO;
            if (i >= x && i < x + CAJA_ANCHO && j >= y && j < y + alto) {
                uint32_t s = sprite[filasprite(j - y, n) * CAJA_ANCHO + (i - x)];
                if (s != COLOR_TRANSPARENTE) esperado = s;
            }
            // The increment runs for each mismatch, but only the first five are printed. The total
            // is still checked at the end.
            if (v != esperado && fallos++ < 5)
                ADD_FAILURE() << "pixel (" << i << ", " << j << ") " << std::hex << v
                              << " expected " << esperado;
        }
    EXPECT_EQ(fallos, 0);
}

TEST_F(Mensajes, FrameHeightFollowsTheBands)
{
    struct Caso {
        int32_t x, y;
        uint8_t bandas;
        int32_t alto;  // rows of the box
    };
    // Zero bands must give the same box as one, 8 * 1 + 16 = 24 rows. The last case is 8 * 37 + 16
    // = 312 rows high and covers rows 284 to 595.
    const Caso casos[] = {{5, 5, 0, 24}, {5, 5, 1, 24}, {20, 40, 4, 48}, {5, 284, 37, 312}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.bandas));
        // The framework calls this once per test, so the loop has to clear the previous case's box
        // itself.
        SetUp();
        EXPECT_EQ(mensaje(pantalla, caja, cierre, 9, c.x, c.y, c.bandas, 0, palrgb, fuente11), 0);
        int32_t n = c.bandas ? c.bandas : 1;
        compruebamarco(caja, c.x, c.y, n, texto());
        // The bottom edge takes the last eight rows; the row below stays as it was.
        EXPECT_EQ(GetPixel(pantalla, c.x + 500, c.y + 8 * n + 8), COLOR_FILA + 16);
        EXPECT_EQ(GetPixel(pantalla, c.x + 500, c.y + 8 * n + 15), COLOR_FILA + 23);
        EXPECT_EQ(GetPixel(pantalla, c.x + 500, c.y + c.alto), FONDO);
    }
    // This reads what the last case left on the screen, so that case must stay last in the table.
    EXPECT_EQ(GetPixel(pantalla, 400, 595), COLOR_FILA + 23);  // the help panel's last row
}

TEST_F(Mensajes, RealFrameSpriteCoversOnlyItsOpaquePixels)
{
    mensaje(pantalla, pfmen, pbot_exit, 12, 5, 5, 4, 0, palrgb, fuente11);
    compruebamarco(pfmen, 5, 5, 4, texto());
}

TEST_F(Mensajes, CloseBoxOnlyWhenAsked)
{
    for (uint8_t numero : {11, 12}) {
        for (uint8_t conc : {0, 1}) {
            // The trace number joins both values: 121 means message 12 with the close box asked
            // for.
            SCOPED_TRACE(int(numero) * 10 + conc);
            SetUp();
            mensaje(pantalla, caja, cierre, numero, 5, 5, 4, conc, palrgb, fuente11);
            // For a box at (5, 5) the close sprite belongs 769 columns and 6 rows in, at (774,
            // 11). The full-screen count below must equal this one, which rules out close pixels
            // anywhere else.
            int32_t cerrado = cuentacolor(pantalla, 774, 11, 8, 8, CIERRE_0);
            EXPECT_EQ(cerrado, conc ? 64 : 0);
            EXPECT_EQ(cuentacolor(pantalla, 0, 0, 1024, 768, CIERRE_0), cerrado);
            EXPECT_EQ(cuentacolor(pantalla, 0, 0, 1024, 768, CIERRE_1), 0);
        }
    }
}

TEST_F(Mensajes, NumberAbove15DrawsNothing)
{
    // 16 is the first number past the limit and 255 the largest a uint8_t holds. The close box is
    // asked for as well, and not even that may appear.
    for (uint8_t numero : {16, 200, 255}) {
        mensaje(pantalla, caja, cierre, numero, 5, 5, 4, 1, palrgb, fuente11);
        EXPECT_EQ(cuentacolor(pantalla, 0, 0, 1024, 768, FONDO), 1024 * 768) << int(numero);
        EXPECT_EQ(TTF_GetFontStyle(fuente11), TTF_STYLE_NORMAL);
    }
}

TEST_F(Mensajes, TextIsBoldAndTheFontComesBackNormal)
{
    // The reference is plain text written at the box's text origin. The comparison means something
    // only while message 9 shows this same line.
    Escribe(pantalla, 13, 11, fuente11, int32_t(texto()), merror1, nullptr, 0);
    int32_t normal = cuentacolor(pantalla, 0, 0, 1024, 768, texto());
    ASSERT_GT(normal, 0);
    // Without this the plain text would stay on the screen and add to the bold count.
    SetUp();
    mensaje(pantalla, caja, cierre, 9, 5, 5, 1, 0, palrgb, fuente11);
    EXPECT_GT(cuentacolor(pantalla, 0, 0, 1024, 768, texto()), normal);
    EXPECT_EQ(TTF_GetFontStyle(fuente11), TTF_STYLE_NORMAL);
}

// Entry 0 at the help panel's place: first ink no higher than row 290, last line from 575.
TEST_F(Mensajes, HelpPanelLinesStayInsideTheModelView)
{
    mensaje(pantalla, caja, cierre, 0, 5, 284, 37, 0, palrgb, fuente11);
    int32_t alto = TTF_FontHeight(fuente11);
    ASSERT_LT(alto, 16);  // the line above ends before row 575
    EXPECT_EQ(cuentacolor(pantalla, 0, 0, 1024, 290, texto()), 0);
    EXPECT_GT(cuentacolor(pantalla, 0, 575, 1024, alto, texto()), 0);
    EXPECT_EQ(cuentacolor(pantalla, 0, 575 + alto, 1024, 768 - 575 - alto, texto()), 0);
}

static std::vector<const LineaMensaje*> lineasde(uint8_t numero)
{
    std::vector<const LineaMensaje*> v;
    // Lines keep their catalogue order, which the caller relies on when it compares them by index.
    for (const LineaMensaje& l : catalogo)
        if (l.numero == numero) v.push_back(&l);
    return v;
}

TEST(Catalogo, EntriesHoldTheirLinesAtTheirOffsets)
{
    struct Entrada {
        uint8_t numero;
        std::vector<int32_t> desplazamientos;
        std::vector<const char*> textos;
    };
    const Entrada entradas[] = {
        {0,
         {6, 19, 51, 67, 83, 99, 115, 131, 147, 179, 211, 227, 243, 275, 291},
         {info1, info2, info3, info4, info5, info6, info7, info8, info8a, info9, info10, info11,
          info12, info13, info14}},
        {7, {6, 22, 38, 54}, {winf17, winf18, winf19, winf19a}},
        {10, {}, {}},
        {12, {6, 22}, {merror6, merror7}},
        {13, {}, {}},
        {15, {6, 25}, {winf23, winf24}},
    };
    for (const Entrada& e : entradas) {
        SCOPED_TRACE(int(e.numero));
        std::vector<const LineaMensaje*> v = lineasde(e.numero);
        // This has to be an ASSERT: with unequal sizes the loop below would index past the end of
        // the expected lists.
        ASSERT_EQ(v.size(), e.textos.size());
        for (size_t k = 0; k < v.size(); k++) {
            EXPECT_EQ(v[k]->desplazamiento, e.desplazamientos[k]);
            // Two C strings are compared here by address, so the entry must point at the named
            // array itself and not at a copy of its text.
            EXPECT_EQ(v[k]->texto, e.textos[k]);
        }
    }
}

TEST(Catalogo, TextsAreWindows1252BytesAsWritten)
{
    struct Texto {
        const char* arreglo;
        const char* bytes;
    };
    // Some literals are split after a hex escape because the escape takes in every hex digit that
    // follows: "\xEDas" would read the a as part of the number.
    const Texto textos[] = {
        {info1, "ombralumina es un servicio para el an\xE1lisis de soleamiento de edificaciones o "
                "\xE1reas urbanas que permite un conocimiento"},
        {info4, "- Configuraci\xF3n libre de los meses, d\xED"
                "as y horas que se mostrar\xE1n en pantalla"},
        {info14, "(Vuelva a pulsar el bot\xF3n de informaci\xF3n o pulse ESC para continuar la "
                 "aplicaci\xF3n)-Versi\xF3n 1.1"},
        {winf4, "Cada tono de color equivale a un n\xFAmero de horas de sombras recibidas "
                "m\xE1ximo y m\xEDnimo."},
        {winf18, "y el numero de horas de sol incidentes."},
        {winf23, "Deslize sobre las barras para modificar la trasparencia de las distintas capas "
                 "de datos"},
        {merror1, "ERROR. Insuficiente memoria para continuar la aplicaci\xF3n"},
        {merror5, "ERROR. No se pudo abrir el archivo de datos"},
        {merror6, "ERROR. El archivo est\xE1\xA0"
                  "da\xF1"
                  "ado o no es v\xE1lido."},
    };
    for (const Texto& t : textos) EXPECT_EQ(std::string(t.arreglo), std::string(t.bytes));
}

TEST(Catalogo, SettingsAreConvertedAndCut)
{
    std::snprintf(ajuste_mail, LARGO_AJUSTE, "%s", "ana.mu\xC3\xB1oz@ejemplo.es");
    std::snprintf(ajuste_web, LARGO_AJUSTE, "%s", "https://ejemplo.es/a\xC3\xB1o");
    // The lines are built from the settings at this call, so it must be repeated after each change
    // to them.
    preparamensajes();
    EXPECT_STREQ(info11, "Mail: ana.mu\xF1oz@ejemplo.es");
    EXPECT_STREQ(info12, "Web: https://ejemplo.es/a\xF1o");
    EXPECT_STREQ(merror7, "Consulte con el proveedor del servicio o consulte en "
                          "https://ejemplo.es/a\xF1o");

    // The longest setting, of two-byte characters: converted first, then cut to the line.
    std::string largo;
    while (largo.size() + 2 < LARGO_AJUSTE) largo += "\xC3\xB1";
    // The loop stops at LARGO_AJUSTE - 1 or - 2 bytes, so the copy fits with its terminator and no
    // character is split here.
    std::snprintf(ajuste_web, LARGO_AJUSTE, "%s", largo.c_str());
    preparamensajes();
    EXPECT_EQ(std::strlen(info12), size_t(LARGO_LINEA_AJUSTE - 1));
    EXPECT_EQ(std::string(info12, 5), "Web: ");
    // The 5 bytes of "Web: " and LARGO_LINEA_AJUSTE - 6 characters fill the line up to its
    // terminator. Cutting before converting would leave about half as many characters.
    EXPECT_EQ(std::string(info12 + 5), std::string(LARGO_LINEA_AJUSTE - 6, '\xF1'));
    EXPECT_EQ(std::strlen(merror7), size_t(LARGO_LINEA_AJUSTE - 1));
    // Lines that do not use the web address must come through the overlong one unchanged.
    EXPECT_STREQ(info11, "Mail: ana.mu\xF1oz@ejemplo.es");
    EXPECT_STREQ(merror6, "ERROR. El archivo est\xE1\xA0"
                          "da\xF1"
                          "ado o no es v\xE1lido.");
}

// Scene data file: the byte layout of a ".olu" study, the scene record copied from its head,
// validation and the copy of a stored hour map. Pure computation: no window needed.
#pragma once
#include <cstdint>

enum : int32_t {
    LARGO_CABEZA_CHEQUEO = 9,  // bytes the three checks of the head look at
    FIRMA_ESCENA = 173,        // signature byte at offset 0
    OFS_TAMANO = 4,            // uint32 file size
    OFS_TIPO = 8,              // int32 data type (1 frames, 2 stored hour map)
    OFS_UMBRAL = 12,           // int32 shade threshold
    OFS_DIAREF = 48,           // int32 reference day, 1-based
    OFS_CUADROSDIA = 100,      // int32[12][31] day frame counts
    OFS_ORTO = 1588,           // int32[12][31] first daylight hours
    OFS_LUZ = 3076,            // int32[12][31] daylight lengths
    OFS_CUADROSMES = 4564,     // int32[12] month frame counts
    OFS_NOMBRE = 4612,         // char[256] scene name
    LARGO_NOMBRE = 256,
    OFS_IMAGEN = 4868,             // uint8[600][800] model image, bottom row first
    TAM_DATOSINI = 484872,         // bytes of the scene record
    OFS_DATOS = 484880,            // frame index or stored hour map
    TAM_MAPA_GUARDADO = 23040000,  // bytes of a stored hour map
    // The size field is a uint32, but the viewer measures and holds a file in an int32
    // (dimreg, and every offset into it): a longer file cannot be a scene it reads.
    LARGO_MAXIMO_ESCENA = INT32_MAX,
    TIPO_CUADROS = 1,
    TIPO_MAPA = 2,
    TIPO_MAXIMO = 2,  // highest accepted data type byte
    MESES = 12,
    DIAS = 31,
};

extern int32_t anchobmp;  // model picture width, 800
extern int32_t altobmp;   // model picture height, 600
enum : int32_t { ANCHO_MODELO = 800, ALTO_MODELO = 600, PIXELES_MODELO = 480000 };

extern uint32_t datosini[TAM_DATOSINI / 4];  // the scene record: the file's first 484,872 bytes
extern int32_t* puntdatosini;                // datosini as 32-bit integers
extern uint8_t* pdatiniu8;                   // datosini as bytes

// The file of the scene being loaded: bytes in memory (punt1), or the open file read piece by
// piece (archivoescena). The viewer's loader reads from the file and keeps nothing of it once
// the hour map is filled; tests, the fuzz target and the benchmarks hand in memory.
extern uint8_t* punt1;         // the scene file in memory, or null
extern uint32_t* punt4;        // the same buffer as 32-bit integers
extern int32_t dimreg;         // length of the scene file
extern int32_t archivoescena;  // the open scene file, or -1

// Fields of the scene record (little-endian, read through puntdatosini). A month above 11 or a
// day above 30 reads as 0, so a broken reference day never leaves the tables.
int32_t leecampo(int32_t offset);              // int32 at a byte offset of the record
int32_t cuadrosdia(uint8_t mes, uint8_t dia);  // frames stored for the day
int32_t horaorto(uint8_t mes, uint8_t dia);    // first daylight hour of the day
int32_t horasluz(uint8_t mes, uint8_t dia);    // daylight length of the day
int32_t cuadrosmes(uint8_t mes);               // frames stored for the month
int32_t diareferencia();                       // reference day, 1-based
const uint8_t* imagenmodelo();                 // model image, bottom row first
// The scene name, up to its NUL or its 256 bytes, into destino (capacidad bytes, NUL-ended).
void copianombreescena(char* destino, int32_t capacidad);

// The three checks of a scene file's head on its first leidos bytes of a file (signature after byte
// 0, size field after byte 7, data type byte after byte 8, stopping at the first failure).
// *guardados: how many bytes a byte-by-byte read has stored when it stops (may be null).
uint8_t compruebacabeza(const uint8_t* bytes, int32_t leidos, int32_t esperado, int32_t tipomaximo,
                        int32_t* guardados);
// Checks that an accepted buffer really holds what its head promises; false: damaged. Refused:
// shorter than the head (484,880 bytes); data type 2 shorter than head + stored hour map; data
// type 1 whose frame index (one uint32 per frame of the month counts) does not fit, or where a
// day with frames finds its index entry or its first frame's offset outside the file.
bool compruebaestructura(const uint8_t* buffer, int32_t largo);
// Checks what compruebaestructura checks on a scene file being loaded from disk: cabeza holds
// its head (OFS_DATOS bytes, or all of a shorter file), the frame index is read through
// leedatos.
bool compruebaescena(const uint8_t* cabeza, int32_t largo);
// Up to cuantos bytes of the loaded scene's file from offset pos into destino; returns how many
// (fewer at the end of the file). Several threads may read at once.
int64_t leedatos(int64_t pos, uint8_t* destino, int64_t cuantos);

// What only the engine's own files share: the steps of loading and selecting that other
// modules reach through the public headers of the engine, and the frame decoder's pieces.
#pragma once
#include "scene/fichero.h"

#include <cstdint>
#include <vector>

// calendario
void cargamaskanual();
// Segment of a day, always below 31: a day before the first counted segment start (a broken
// scene) belongs to segment 0; a short month's count of segments never wraps below 0.
uint8_t tramodedia(uint8_t mes, uint8_t dia);
uint8_t chekmesinhour(uint8_t mes, uint8_t inicio, uint8_t fin, uint32_t maskdias);
void calculamesesvalidos(uint8_t s);

// mapa
static const uint32_t MASCARA_HORAS = 0x00FFFFFFu;  // the 24 hour bits that are counted
int32_t cuentafondo();
uint8_t masktodig(int32_t mask);  // hours set among bits 0 to 23
int32_t maxmin(int32_t a, int32_t b, uint8_t modo);
uint32_t
maskreferencia(uint8_t mes);  // daylight of the reference day: the hours the frames describe
void marcafila(const uint32_t* w, int32_t n, uint32_t* marcas);  // marcas[i] |= w[i]
// Words of the hour map that the vector passes ask the memory for ahead of their reading.
enum : int32_t { ADELANTO = 1024 };

// cuadros
// Decodes the frames of the loaded scene into the reset hour map, light sums and fondo on every
// core, reading the file through leedatos. A day's frames are the hours from its first daylight
// hour taken as 8 bits; hours past 31 have no bit and are not decoded. A frame cut by the end of
// the file adds what it reached and ends its day.
void actualizamapas();

// corridas: what the file reader hands the row decoder
enum : int32_t {
    LUZ_FONDO = 255,                // light value of a background pixel
    HORA_ULTIMA = 31,               // last hour with a bit; bit 31 is the background flag
    CUADROS_DIA = HORA_ULTIMA + 1,  // frames of hours 0 to 31
    CUADROS_PIEZA = CUADROS_DIA,    // frames of the days decoded together
};

// The bytes of one day's frames as far as the decoder has read them: file offsets
// inicio up to fin; final once a read came back short (fin is then the end of the file).
// saltos holds, for the held bytes from saltosdesde up to saltoshasta (indices into bytes), how
// far on from each byte the run 1, 2, 4, 8 and 16 runs after one that starts there starts: the
// run reader takes sixteen runs a step with them.
struct Tramo {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> saltos;
    int64_t inicio;
    int64_t fin;
    int64_t saltosdesde;
    int64_t saltoshasta;
    bool final;
};

// A run as the day decode uses it, in 32 bits: its value (low byte) up to the scan index in the
// upper bits (exclusive; 480,000 fits 24 bits).
typedef uint32_t Tira;
inline Tira tira(int32_t fin, uint8_t valor) { return uint32_t(fin) << 8 | valor; }
inline int32_t fintira(Tira t) { return int32_t(t >> 8); }
inline uint8_t valortira(Tira t) { return uint8_t(t); }

// The frame index: each entry the file offset of a frame's runs, four bytes little-endian.
enum : int32_t { BYTES_ENTRADA = 4 };
inline uint32_t valorentrada(const uint8_t* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
// Entry e of the frame index into *desplazamiento; false when the file does not hold it.
bool leeentrada(int64_t e, uint32_t* desplazamiento);

// The runs of a day's frames, read once: frame k owns tiras[primera[k]] up to primera[k + 1],
// and gives values to its first validos[k] pixels (fewer when the file ends inside it).
struct Dia {
    int32_t cuadros;
    int32_t primera[CUADROS_PIEZA + 1];
    int32_t validos[CUADROS_PIEZA];
    std::vector<Tira> tiras;
    int32_t dias;                      // days together, up to CUADROS_PIEZA frames in all
    int32_t desde[CUADROS_PIEZA + 1];  // day j owns the frames desde[j] up to desde[j + 1]
    uint8_t hora[CUADROS_PIEZA];       // the hour of each day's first frame
};

// The day's frames are hours hora, hora + 1, ...; hours past 31 have no bit to set, so the day
// stops there. A frame cut by the end of the file adds what it reached and ends the day. The
// day joins the others already read; *dia has room for its frames.
void leedia(Tramo* t, Dia* dia, int64_t entrada, int32_t cuadros, uint8_t hora);

// filas: one scan row of every frame of a piece combined into row tables
enum : int32_t {
    ANCHO_FILA = ANCHO_MODELO + 128,  // a row with room for whole vector stores
    FILAS_BORDES = 8,                 // rows whose runs' edges are marked at once
};

// The row tables of one piece. luz fits 16 bits: at most 32 frames of 255. Only the first
// ANCHO_MODELO entries of each row are the row; the vector forms write past them.
struct FilaDia {
    uint8_t valores[CUADROS_PIEZA][ANCHO_FILA];  // each frame's light along the row
    uint32_t sombra[ANCHO_FILA];                 // shade hours of the days so far
    uint32_t sombradia[ANCHO_FILA];              // bit k: frame k of the current day is in shade
    uint16_t luz[ANCHO_FILA];
    uint8_t grupo[ANCHO_FILA];   // shade bits of the current eight frames
    uint8_t vista[ANCHO_FILA];   // some frame has brought light
    uint8_t blanca[ANCHO_FILA];  // the first light was 255
    // Where the runs of the row change, for the combiner by run edges, as sums that the row's
    // running sum undoes: in cambio bit k of the low half for frame k's shade, of the high half
    // for its light; in cambioluz the light in the low 16 bits, bit 32 + k for frame k's 255.
    // Up to FILAS_BORDES consecutive rows, one after the other; all zero between bands.
    uint64_t cambio[FILAS_BORDES * ANCHO_MODELO];
    uint64_t cambioluz[FILAS_BORDES * ANCHO_MODELO];
    uint64_t arrastre[2];         // the running sums of cambio and cambioluz at the last row's end
    bool cambioslimpios = false;  // the change tables have been zeroed once
};

// The shade bits of a group of up to eight frames of one day: bit i of the byte for frame
// primero + i, moved to the hours by desplazamiento (-1: the day starts at hour 0, whose frame
// has no bit).
struct GrupoCuadros {
    int32_t primero;
    int32_t cuantos;
    int32_t desplazamiento;
};
int32_t agrupacuadros(const Dia* dia, GrupoCuadros* grupos);  // the groups of the piece's days
// Scan row r of every frame of the piece into sombra, luz, vista and blanca of f, each frame's
// cursor (its run at the row's start) moved on to the next row.
void combinafila(const Dia* dia, const GrupoCuadros* grupos, int32_t ngrupos, int32_t* cursor,
                 int32_t r, int32_t umbral, FilaDia* f);
// The runs' edges of the filas (up to FILAS_BORDES) scan rows from r on of every frame into f,
// each frame's cursor moved on past them, where the processor has the combiner by run edges and
// every frame gives those rows whole; false otherwise, with nothing done. Then combinabanda
// gives the band's rows in order, row j into sombra, luz, vista and blanca of f.
bool marcabanda(const Dia* dia, int32_t* cursor, int32_t r, int32_t filas, int32_t umbral,
                FilaDia* f);
void combinabanda(const Dia* dia, int32_t j, FilaDia* f);

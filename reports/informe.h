// The report: a semicolon-separated Windows-1252 text with CR LF line ends for a spreadsheet,
// with the statistics of the scene and the area, the marked points and a footer, and the
// flow that asks for its name, writes it, opens it and saves a picture of the screen beside it.
#pragma once
#include <cstdint>

// Creates the file with the header and the statistics blocks of the scene and, with area
// state 3, of the area; then turns every '.' of the file into ','. The calendar arrays hold
// the main calendar first and the area calendar after it. False when the file could not be
// created or written.
bool guardainf1(const char* archivo, const char* nombreescena, const char* fecha,
                const float* estadisticas, const uint8_t* meses, const uint8_t* dias,
                const uint8_t* horas, const uint8_t* validos, uint8_t estadoarea);
// Appends the section of the marked points and turns every '.' of the file into ','.
bool guardainf2(const char* archivo, const float* horasclip, const float* porcclip,
                const uint8_t* meses, const uint8_t* validos, const uint8_t* dias,
                const uint8_t* horas, const int32_t* puntos, const uint8_t* enareaclip,
                uint8_t npuntos);
// Appends the footer with the product's web and mail addresses; it keeps its '.'. Its note
// says that a picture was saved with the report, so it is written only when one is.
bool guardainf3(const char* archivo, bool conimagen = true);

extern const char* const AVISO_ERROR_INFORME;

// The whole report of the current selection, area and marked points into archivo: the date
// text taken now, the header and statistics, the marked points with their figures recomputed,
// the footer, with the note of a picture when conimagen. False when any part could not be
// written.
bool escribeinforme(const char* archivo, bool conimagen);

// The report into the name chosen in namefile: the report, its notice, opening it and the
// companion BMP of the screen.
void guardainformeelegido();

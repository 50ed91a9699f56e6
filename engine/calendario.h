// Calendar selections: months, days and hour window of the main calendar (selection 0) and
// of the area calendar (selection 1), the daylight masks of the scene and the day segments.
#pragma once
#include <cstdint>

extern uint8_t onscrmeses[2][12];   // 1 = month selected, per selection
extern uint8_t onscrdias[2][31];    // 1 = day of the month selected, per selection
extern uint8_t onscrhoras[2][2];    // [s][0] start hour, [s][1] end hour (exclusive)
extern uint8_t horamin[3];          // [0] scene's earliest start, [1 + s] start of selection s
extern uint8_t horamax[3];          // [0] scene's latest end, [1 + s] end of selection s
extern uint8_t horastope[3];        // fixed ends of both hour bars
extern uint8_t tramoshoras;         // hour slots of the hour bars
extern uint8_t hlimite[2][2];       // [s][0] earliest sunrise, [s][1] latest sunset of s
extern uint32_t maskhoras[2];       // hour mask of the window of each selection
extern uint32_t maskonscrdias[2];   // bit d = day d selected
extern uint8_t mesvalido[2][12];    // month selected and meeting the hour window
extern uint32_t maskanual[12][31];  // daylight mask of every day
extern uint8_t tramosdias[12][31];  // first day of each segment of equal daylight
extern uint8_t tramosmeses[12];     // number of segments of each month
extern uint8_t multdiastramo[2][12][31];  // selected days per segment
extern uint8_t ortaso[12][2];             // sunrise and sunset hour of the reference day
extern char textomeses[12][4];            // month labels of the panels
extern int32_t buscacalend;               // 32-bit index of the day frame counts in punt4

extern uint8_t* pscrmes;      // onscrmeses
extern uint8_t* pscrdia;      // onscrdias
extern uint8_t* pscrhora;     // onscrhoras
extern uint32_t* pmaskhoras;  // maskhoras
extern uint8_t* pmesvalido;   // mesvalido
extern uint8_t* portaso;      // ortaso
extern char* ptextmeses;      // textomeses

uint8_t diasdelmes(uint8_t mes);  // 31, 28 or 30: the engine's year has no 29 February
uint32_t actualizamaskhoras(uint8_t inicio, uint8_t fin);
void numdiasportramo(uint8_t dia, uint8_t anade, uint8_t s);
void onscrdiastomask(uint8_t s);
uint8_t checkcalend(uint8_t mes, uint8_t dia, uint8_t valor, uint8_t s);
// Recomputes the bounds and clamps the window of s; the window always keeps start < end.
// The screen's horaslimites (app/calendarioclic.h) adds the redraw of the hour bar.
void acotahoras(uint8_t s);
// Initial selection of a freshly loaded scene: the hour range runs from the earliest first
// daylight hour of a day with frames to the latest first hour + that day's frame count (the
// whole day 0 to 24 when no day has frames); only the reference day enters the segment counts.
void iniciaseleccion();

// What a click on a calendar cell did to its selection.
enum CambioCalendario : uint8_t {
    CAMBIO_HECHO,     // the month or day flipped
    CAMBIO_IGNORADO,  // a month without frames, or the only month selected: nothing at all
    CAMBIO_REHUSADO,  // checkcalend refused the change
    CAMBIO_RETENIDO,  // the reference day or the last selected day stays selected
};
// The rules a click on month m or day d of selection s obeys, with no screen: the guards,
// checkcalend with its side effects, and the day masks and segment counts of a day change. The
// caller then clamps the hours (acotahoras) and redraws what it shows.
CambioCalendario cambiames(uint8_t s, uint8_t m);
CambioCalendario cambiadia(uint8_t s, uint8_t d);
// An hour arrow of selection s: the start (fin false) or end hour one step earlier or later
// (despues) within hlimite[s] while the window stays non-empty; then the hours in use and the
// hour mask follow the range, whether it moved or not. True when it moved.
bool muevehora(uint8_t s, bool fin, bool despues);

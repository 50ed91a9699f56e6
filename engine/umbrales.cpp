// Minimum daily sun and shade hours of the threshold layers, with their switches.
#include "engine/umbrales.h"

uint8_t limhsoldia = 0;         // minimum daily sun hours
uint8_t limhsmbdia = 0;         // minimum daily shade hours
uint8_t chkhsoldia = 0;         // sun-threshold layer on
uint8_t chkhsmbdia = 0;         // shade-threshold layer on
uint32_t colork = 0x00FF00FFu;  // magenta: transparent on the threshold layers

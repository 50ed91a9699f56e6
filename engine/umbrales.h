// Minimum daily sun and shade hours and their switches.
#pragma once
#include <cstdint>

extern uint8_t limhsoldia;  // minimum daily sun hours, 0 = none
extern uint8_t limhsmbdia;  // minimum daily shade hours, 0 = none
extern uint8_t chkhsoldia;  // 1 = sun-threshold layer switched on
extern uint8_t chkhsmbdia;  // 1 = shade-threshold layer switched on
extern uint32_t colork;     // transparent colour of the threshold layers

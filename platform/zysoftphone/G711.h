// G.711 companding of 16-bit linear samples: A-law and mu-law, as the ITU-T recommendation
// defines their segments.
#pragma once
#include <stdint.h>

uint8_t LinearToAlaw(int16_t sample);
int16_t AlawToLinear(uint8_t code);
uint8_t LinearToUlaw(int16_t sample);
int16_t UlawToLinear(uint8_t code);

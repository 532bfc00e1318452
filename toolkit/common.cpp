/*
 * Defines two program-wide variables and returns both to zero on request.
 */
#include "toolkit/common.h"

int16_t ColourMode = 0;
float ErrorFlag = 0;

void ResetCommonState() {
  ColourMode = 0;
  ErrorFlag = 0;
}

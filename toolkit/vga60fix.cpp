// Placeholder until this file is written.
#include "toolkit/vga60fix.h"

void FixPaletteRegisters() {}

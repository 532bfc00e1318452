// VGA60FIX: attribute registers 8-15 back to one-to-one after a switch to
// the 60-row grid.
#pragma once

void FixPaletteRegisters();

// YINPUT: the single-line entry field of the path dialog.
#pragma once

#include <cstdint>
#include <string>

// The typed path in capitals, with "\" appended when not empty; "" when
// Enter was pressed on an empty field.
std::string EditPathField(int16_t column, int16_t row, int16_t maximum);

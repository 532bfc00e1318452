// Placeholder until this file is written.
#include "platform/internal.h"
#include "platform/machine.h"
#include "platform/screen.h"

std::string ReadKey() { return {}; }
float ReadTimer() { return 0; }
float RandomUnit() { return 0; }
void SoftwareInterrupt(int16_t, const RegType&, RegType&) {}
void SoftwareInterrupt(int16_t, const RegTypeX&, RegTypeX&) {}

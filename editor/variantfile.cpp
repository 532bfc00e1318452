// Placeholder until this file is written.
#include "editor/tonnager.h"

VariantRecordFields VariantRecord;
std::string VariantFileName;
std::string VariantFilePath;
const MechType MechTypeTable[15] = {};
void ReadVariantFile() {}
bool WriteVariantFile() { return false; }

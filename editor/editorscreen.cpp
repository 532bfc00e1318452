// Placeholder until this file is written.
#include "editor/tonnager.h"

const AttributeRow AttributeRowTable[6] = {};
void DrawEditorScreen() {}

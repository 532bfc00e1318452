// Placeholder until this file is written.
#include "editor/tonnager.h"

std::string VariantPath = DefaultVariantPath;
float IntervalStart = 0;
void EditorMain() {}
void IntervalElapsed(float, float& elapsed) { elapsed = 0; }
void FileAccessErrorHandler() {}
void ResetEditorState() {}

#include "editor/tonnager.h"

void EditorMain() {}

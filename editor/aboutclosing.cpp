// Placeholder until this file is written.
#include "editor/tonnager.h"

void ShowAboutScreen() {}
void ShowClosingScreen() {}

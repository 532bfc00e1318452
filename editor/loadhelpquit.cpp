// Placeholder until this file is written.
#include "editor/tonnager.h"

void LoadCommand() {}
void HelpCommand() {}
void QuitCommand() {}

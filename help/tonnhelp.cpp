// Placeholder until this file is written.
#include "help/tonnhelp.h"

void ShowHelpHeatSinks() {}
void ShowHelpHeadArmor() {}
void ShowHelpMaxWeight() {}
void ShowHelpSpeed() {}
void ShowHelpJumpCapacity() {}
void ShowHelpKeyboard() {}
void ShowHelpGettingStarted() {}

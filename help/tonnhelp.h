// TONNHELP: the seven help pages.
#pragma once

void ShowHelpHeatSinks();
void ShowHelpHeadArmor();
void ShowHelpMaxWeight();
void ShowHelpSpeed();
void ShowHelpJumpCapacity();
void ShowHelpKeyboard();
void ShowHelpGettingStarted();

// Placeholder until this file is written.
#include "files/yvgrload.h"

std::vector<int16_t> SpriteArray(SpriteArrayLastIndex + 1, 0);
void ResetSpriteArray() { SpriteArray.assign(SpriteArrayLastIndex + 1, 0); }
int16_t LoadImageFile(float, int16_t, const std::string&, std::vector<int16_t>&) { return -1; }
void ReadImageBytes(const std::string&, int32_t, std::vector<int16_t>&) {}
int16_t VerifyImageTransfer(float, int16_t, std::vector<int16_t>&) { return 0; }
void LoadFailureHandler() {}
void DrawFailureHandler() {}

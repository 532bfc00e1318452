#include "files/yvgrload.h"

std::vector<int16_t> SpriteArray(SpriteArrayLastIndex + 1, 0);

void ResetSpriteArray() { SpriteArray.assign(SpriteArrayLastIndex + 1, 0); }

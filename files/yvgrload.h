// YVGRLOAD: memory image files, and the sprite data file loaded at start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Ten block images of 322 words each, elements 0-3220.
extern std::vector<int16_t> SpriteArray;
constexpr int32_t SpriteArrayLastIndex = 3220;
constexpr int16_t SpriteWords = 322;

void ResetSpriteArray();

// 0 loaded and verified; -1 no such file; -2 the header's length is not
// the expected size; -3 failed verification on all ten attempts; -4 the
// load itself failed.
int16_t LoadImageFile(float count, int16_t wordsPerImage, const std::string& fileName,
                      std::vector<int16_t>& array);
void ReadImageBytes(const std::string& fileName, int32_t index, std::vector<int16_t>& array);
// 1 when every image can be drawn, 0 when one cannot.
int16_t VerifyImageTransfer(float count, int16_t wordsPerImage, std::vector<int16_t>& array);

// The two handlers of the image load (ImageErrorTraps).
void LoadFailureHandler();
void DrawFailureHandler();

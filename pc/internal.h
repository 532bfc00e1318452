// Declarations shared by the files of the platform layer only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/screen.h"

namespace pc {

// Screen mode initialisation: pixels to 0, colour registers to the display
// defaults, attribute registers to the standard mapping, 30 rows, cursor 1,1.
void ResetVideoAdapter();

// The services behind SoftwareInterrupt: the mouse driver (33h), the video
// BIOS (10h) and DOS (21h: functions 2Fh, 4Eh and 4Fh).
void MouseDriver(const RegTypeX& in, RegTypeX& out);
void VideoBios(const RegTypeX& in);
void DosInterrupt(const RegTypeX& in, RegTypeX& out);

// A platform operation failed. Calls the armed handler (and returns, so the
// operation can give its neutral result) or, with none armed, ends the
// program with status 3 after a message naming the operation and the file.
void RaiseFailure(const std::string& operation, const std::string& file,
                  const std::string& reason);
// The line such a failure gets on standard error: "tonnager: cannot
// OPERATION FILE: REASON", or without an operation "tonnager: FILE: REASON".
void TellFailure(const std::string& operation, const std::string& file, const std::string& reason);

// LoadMemoryImage notes the array it filled and the file it read; a picture
// of that array that cannot be drawn outside an armed trap is left out with
// a line naming the file, instead of ending the program.
void NotePictureFile(const std::vector<int16_t>& array, const std::string& name);
void ForgetPictureFile();

// Bookkeeping of the input polls: whether this poll found a key or a press.
void NotePoll(bool foundSomething);

}  // namespace pc

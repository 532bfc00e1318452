// The program in the browser: drive C: is what the player picks on the
// page, the current folder holds TONNAGER.GF (and TONNAGER.INI from the
// picked folder), the clock is the host's.
#include <emscripten.h>

#include "editor/tonnager.h"
#include "frontends/web/web.h"
#include "pc/dos.h"
#include "pc/machine.h"

namespace {

// The folders the page's script prepares before the program starts.
constexpr const char* ProgramFolder = "/tonnager";
constexpr const char* DriveCFolder = "/c";

EM_JS(void, TellPageProgramEnded, (int status), { Module.tonnagerPage.programEnded(status); });

}  // namespace

int main() {
  pc::ResetMachine();
  pc::SetCurrentFolder(ProgramFolder);
  pc::MapDrive('C', DriveCFolder);
  pc::machine.clock.realTime = true;
  frontends::web::InstallPollHook();
  frontends::web::InstallFileHooks();
  frontends::web::InstallHostHooks();
  int status = 0;
  try {
    EditorMain();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  pc::SetPollHook(nullptr);
  frontends::web::Present();
  TellPageProgramEnded(status);
  return status;
}

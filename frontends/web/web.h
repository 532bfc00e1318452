// The browser front end, shared by the frontends/web/web_*.cpp files only. The
// page's script (frontends/web/page.js) keeps the canvas, the input queue and the
// folder handles; these files reach it through Module.tonnagerPage and
// Module.tonnagerFiles.
#pragma once

namespace frontends::web {

// Paints what changed on the screen since the last call onto the canvas and
// moves or hides the drawn pointer (web_present.cpp).
void Present();

// The loaded file and its unsaved changes in the page's title
// (web_present.cpp).
void InstallHostHooks();

// Input and pacing at every poll of the keyboard and the mouse
// (web_input.cpp).
void InstallPollHook();

// The picked folder or opened files as drive C:, TONNAGER.INI from the
// picked folder, saves carried on to the files, the variant folder found
// below the picked C: (web_files.cpp).
void InstallFileHooks();

}  // namespace frontends::web

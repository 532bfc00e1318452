/*
 * Runs the editor and turns a thrown ProgramEnd into the exit status.
 */
#include "editor/tonnager.h"
#include "platform/dos.h"

int main() {
  try {
    EditorMain();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}

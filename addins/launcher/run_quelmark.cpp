// The launcher library a drawing host's macro loads: one C export that finds
// or starts the program and hands it the AI drawings the macro left in the
// exchange folder.
#include "addins/find_or_start.h"

extern "C" __attribute__((visibility("default"))) int RunQuelmark(void) {
  return addins::RunMainProgram(1);
}

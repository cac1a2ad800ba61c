// The launcher library a drawing host's macro loads: one C export that finds
// or starts the program and hands it the AI drawings the macro left in the
// exchange folder. It answers 0 once the program took them up, 1 when the
// program holds one behind an open question or dialog (the host is let go
// after a bounded wait; the drawing opens once that is answered), else -1.
#include "addins/find_or_start.h"

extern "C" __attribute__((visibility("default"))) int RunQuelmark(void) {
  return addins::RunMainProgram(1);
}

#include "pathprep/options/machine_directions.h"

namespace {

// Exchanges a and b in v, leaves every other value.
int exchanged(int v, int a, int b) {
  return v == a ? b : v == b ? a : v;
}

}  // namespace

int MapBandDirection(int dir, bool xDir, bool yDir) {
  if (!xDir) dir = exchanged(dir, 2, 3);
  if (yDir) dir = exchanged(dir, 0, 1);
  return dir;
}

int StartCornerFromChoice(int choice, bool xDir, bool yDir) {
  if (choice == 0) return 0;  // the machine origin is where it is
  int corner = choice - 1;
  // A mirrored x axis puts the screen's left side at the drawing's max x.
  if (!xDir && corner < 4) corner = exchanged(exchanged(corner, 0, 2), 1, 3);
  if (yDir) corner = exchanged(exchanged(corner, 0, 1), 2, 3);
  return corner;
}

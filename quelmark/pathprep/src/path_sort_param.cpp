#include "pathprep/options/path_sort_param.h"

std::uint8_t Bjianxi = 0;

double UsableBandHeight(double blockH) {
  // Written so that a value that is not a number fails the test too.
  return blockH >= 0.5 ? blockH : 1.0;
}

int UsableBandDirection(int dir) {
  return dir >= 0 && dir <= 3 ? dir : 3;
}

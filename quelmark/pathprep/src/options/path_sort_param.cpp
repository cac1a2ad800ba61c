#include "pathprep/options/path_sort_param.h"

#include <algorithm>

std::uint8_t Bjianxi = 0;

double UsableBandHeight(double blockH) {
  // Written so that a value that is not a number fails the test too.
  return blockH >= 0.5 ? blockH : 1.0;
}

int UsableBandDirection(int dir) {
  return dir >= 0 && dir <= 3 ? dir : 3;
}

double ClampedBandHeight(double blockH) {
  return std::min(UsableBandHeight(blockH), kMaxBandHeight);
}

void ClampLoadedOptions(PathSortParam& p) {
  p.BlockH = ClampedBandHeight(p.BlockH);
  p.Dir = std::clamp(p.Dir, 0, 3);
  p.iVelType = std::clamp(p.iVelType, 1, 2);
  p.iObjStartPos = std::clamp(p.iObjStartPos, 0, 5);
  p.nBlock = std::clamp(p.nBlock, 0, 2);
}

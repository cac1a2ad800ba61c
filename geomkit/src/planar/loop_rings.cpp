#include "loop_rings.h"

#include <cmath>

namespace gk_planar {

LoopRings::LoopRings(const std::vector<const Gk_Loop*>& loops) {
  for (const Gk_Loop* loop : loops) {
    const int ring = ring_count();
    if (loop != nullptr && loop->head() != nullptr) {
      Gk_Loop_Node* n = loop->head();
      for (long i = 0; i < loop->count(); ++i, n = n->next()) {
        pts_.push_back(n->point());
        ring_.push_back(ring);
        scale_ = std::fmax(scale_, std::fmax(std::fabs(n->point().x()), std::fabs(n->point().y())));
      }
    }
    first_.push_back(size());
  }
  build_chains();
}

void LoopRings::build_chains() {
  auto sign = [](double d) { return d > 0.0 ? 1 : (d < 0.0 ? -1 : 0); };
  for (int r = 0; r < ring_count(); ++r) {
    if (end(r) - begin(r) < 3) continue;
    int sx = 0, sy = 0;
    for (int v = begin(r); v < end(r); ++v) {
      const Gk_Vec d = pts_[next(v)] - pts_[v];
      const int dx = sign(d.x()), dy = sign(d.y());
      const bool fits = v > begin(r) && (dx == 0 || sx == 0 || dx == sx) &&
                        (dy == 0 || sy == 0 || dy == sy);
      if (fits) {
        chains_.back().last = v;
        sx = sx != 0 ? sx : dx;
        sy = sy != 0 ? sy : dy;
      } else {
        chains_.push_back({v, v});
        sx = dx;
        sy = dy;
      }
    }
  }
}

}  // namespace gk_planar

#include "view/simulation/two_head_walker.h"

#include <algorithm>

TwoHeadWalker::TwoHeadWalker(const std::vector<TwoHeadSimRecord>& records) {
  bool first = true;
  for (const TwoHeadSimRecord& r : records) {
    if (r.path.empty()) continue;
    const Gk_Vec back(r.head2_own ? -r.offset : 0.0, 0.0, 0.0);
    const Gk_Vec beside(r.offset, 0.0, 0.0);
    // In the mirror mode head 2 cuts head 1's mirror image about the axis;
    // otherwise it keeps its distance to the right.
    const auto head2_at = [&](const Gk_Pt& p1) {
      if (r.mirrored && r.head2) return Gk_Pt(2.0 * r.mirror_axis - p1.x(), p1.y(), p1.z());
      return p1 + beside;
    };
    if (first) {
      head1_ = r.path.front() + back;
      head2_ = head2_at(head1_);
      first = false;
    }
    // The travel to the entity's first point, both heads green.
    Add(r.path.front() + back, head2_at(r.path.front() + back), false, false);
    for (std::size_t i = 1; i < r.path.size(); ++i)
      Add(r.path[i] + back, head2_at(r.path[i] + back), r.head1, r.head2);
  }
  // The walk starts where the first move begins: a first travel of no
  // length is dropped.
  if (!moves_.empty() && (moves_.front().to1 - moves_.front().from1).len() == 0.0 &&
      (moves_.front().to2 - moves_.front().from2).len() == 0.0)
    moves_.erase(moves_.begin());
}

void TwoHeadWalker::Add(const Gk_Pt& to1, const Gk_Pt& to2, bool burn1, bool burn2) {
  const Gk_Pt from1 = moves_.empty() ? head1_ : moves_.back().to1;
  const Gk_Pt from2 = moves_.empty() ? head2_ : moves_.back().to2;
  moves_.push_back({from1, to1, from2, to2, burn1, burn2});
}

void TwoHeadWalker::Stroke(const Move& m, const Gk_Pt& to1, const Gk_Pt& to2,
                           std::vector<SimulationStroke>& strokes) const {
  if ((to1 - head1_).len() > 0.0) strokes.push_back({head1_, to1, m.burn1, false});
  if ((to2 - head2_).len() > 0.0) strokes.push_back({head2_, to2, m.burn2, m.burn2});
}

void TwoHeadWalker::Tick(double step, std::vector<SimulationStroke>& strokes) {
  double left = std::max(step, 1.0);
  while (left > 0.0 && next_ < moves_.size()) {
    const Move& m = moves_[next_];
    const double length = (m.to1 - m.from1).len();
    const double rest = (1.0 - done_) * length;
    if (rest <= left) {
      // Passed whole; a move head 1 makes standing still (head 2's own
      // shift) costs no step.
      Stroke(m, m.to1, m.to2, strokes);
      head1_ = m.to1;
      head2_ = m.to2;
      left -= rest;
      done_ = 0.0;
      ++next_;
      continue;
    }
    done_ += left / length;
    const Gk_Pt to1 = m.from1 + (m.to1 - m.from1) * done_;
    const Gk_Pt to2 = m.from2 + (m.to2 - m.from2) * done_;
    Stroke(m, to1, to2, strokes);
    head1_ = to1;
    head2_ = to2;
    left = 0.0;
  }
}

// The two pens of a two-head job simulation. Head 1 walks each recorded
// entity (head 2's own entities shifted back by the head offset) and head 2
// runs beside it, the record's offset to the right, or, where a mirror job
// has it cut, as head 1's mirror image about the mirror axis. Between
// entities both heads travel; along an entity each head burns where it
// cuts.
#pragma once

#include <cstddef>
#include <vector>

#include "geomkit/values/vectors.h"
#include "jobstream/context/job_context.h"
#include "view/simulation/simulation_walker.h"

class TwoHeadWalker {
 public:
  explicit TwoHeadWalker(const std::vector<TwoHeadSimRecord>& records);

  bool Done() const { return next_ >= moves_.size(); }
  const Gk_Pt& Head1() const { return head1_; }
  const Gk_Pt& Head2() const { return head2_; }

  // Moves head 1 `step` mm on (at least 1) along its path, head 2 the same
  // share of its own moves, and appends what both drew.
  void Tick(double step, std::vector<SimulationStroke>& strokes);

 private:
  struct Move {
    Gk_Pt from1, to1, from2, to2;
    bool burn1 = false;
    bool burn2 = false;
  };
  void Add(const Gk_Pt& to1, const Gk_Pt& to2, bool burn1, bool burn2);
  void Stroke(const Move& m, const Gk_Pt& to1, const Gk_Pt& to2,
              std::vector<SimulationStroke>& strokes) const;

  std::vector<Move> moves_;
  std::size_t next_ = 0;
  double done_ = 0.0;  // how far into moves_[next_] the heads are, 0..1
  Gk_Pt head1_;
  Gk_Pt head2_;
};

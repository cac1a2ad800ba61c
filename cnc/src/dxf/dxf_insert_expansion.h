#pragma once
// Block references turned into the polylines (and texts) of their blocks,
// each placed where the reference shows it. A point p of a block inserted
// at the top level lands at M(p − base), with M the reference's own
// transform (scale by the factors' sizes, mirror for negative x or y
// factors, turn, move to the insertion point); a reference inside a block
// composes the enclosing placement last, as every CAD program shows it.
//
// What a file could make endless or huge is refused or cut: a reference to
// a block already being expanded on its own path makes nothing (a block
// that contains itself, directly or through others); references nested
// deeper than kDxfMaxInsertDepth, or an expansion that would make more than
// dxf_limits().expanded entities, refuse the whole expansion. A reference with x
// or y factor 0 makes nothing.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geomkit/values/transform.h"

class Dw_Block;
class Dw_Drawable;
class Dw_Insert;

inline constexpr int kDxfMaxInsertDepth = 64;

// The reference's own transform M (its rotation is in degrees); with a grid
// (rows and columns), that of its first cell.
Gk_Tran DxfInsertTransform(Dw_Insert& insert);

class DxfInsertExpansion {
 public:
  DxfInsertExpansion(bool& abort, bool with_texts) : abort_(abort), with_texts_(with_texts) {}

  // Whether expanding these references stays within the ceilings; counts
  // only, makes nothing.
  bool Fits(const std::vector<Dw_Insert*>& references);

  // Appends what `insert` shows, placed by `enclosing` after its own
  // transform: a polyline for every curve and (with texts) every glyph
  // stroke or contour of its texts, and the expansion of every nested
  // reference.
  void Expand(Dw_Insert& insert, const Gk_Tran& enclosing,
              std::vector<std::unique_ptr<Dw_Drawable>>& out);

  // The ceiling of entities was reached while expanding (what was made
  // is then incomplete and must be dropped).
  bool exceeded() const { return exceeded_; }
  // The abort flag stopped the expansion.
  bool aborted() const { return aborted_; }
  // Which ceiling was passed (by Fits or while expanding).
  const std::string& why() const { return why_; }

 private:
  struct Tally {
    std::size_t made = 0;  // entities one reference of the block makes
    int depth = 0;         // deepest chain of references below it
  };
  Tally Count(Dw_Block& block);
  void ExpandAt(Dw_Insert& insert, const Gk_Tran& enclosing, int depth,
                std::vector<std::unique_ptr<Dw_Drawable>>& out);

  bool& abort_;
  bool with_texts_;
  bool exceeded_ = false;
  bool aborted_ = false;
  std::size_t made_ = 0;
  std::string why_;
  std::vector<Dw_Block*> path_;
  std::unordered_map<Dw_Block*, Tally> tallies_;
};

// The band strategies: the layer is swept in rows or columns H high, each
// band cell by cell from the nearer side, always taking the contour nearest
// to the head.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "cadcore/curves/geom.h"
#include "pathorder/contour_facts.h"
#include "pathorder/nest_index.h"
#include "pathorder/order_start.h"
#include "pathorder/pick_list.h"
#include "pathprep/pathorder/contour_nest.h"

namespace {

// A number of cells from a ratio: at least 1, and small enough for an int.
int cell_count(double v) {
  if (!(v >= 1.0)) return 1;
  return v > 1e9 ? 1000000000 : static_cast<int>(v);
}

double nearer_side(double v, double lo, double hi) {
  return std::abs(v - lo) < std::abs(v - hi) ? lo : hi;
}

// Nests of up to this many nodes (the root frame counts as one) keep the
// band height they were given.
constexpr int kUncappedNodes = 6000;

// The base band count of a larger nest: below each node count, its bands;
// beyond the last one, kMostBands.
struct BandStep {
  int nodes_below;
  int bands;
};
constexpr BandStep kBandSteps[] = {{8000, 5}, {15000, 6}, {30000, 7}};
constexpr int kMostBands = 8;

int base_band_count(int node_count) {
  for (BandStep const& s : kBandSteps)
    if (node_count < s.nodes_below) return s.bands;
  return kMostBands;
}

}  // namespace

double CContourNest::CappedBandHeight(int nodeCount, Gk_Rect const& extents, double blockH) {
  if (nodeCount <= kUncappedNodes) return blockH;
  int const n = base_band_count(nodeCount);
  pathorder::Box const e = pathorder::box_of(extents);
  double const w = e.maxx - e.minx;
  double const h = e.maxy - e.miny;
  double const r = w / h;
  double band = 0.0;
  if (r < 0.3)
    band = w / n;
  else if (r < 0.7)
    band = w / (n + 1);
  else if (r < 1.0)
    band = w / (n + 2);
  else if (r < 1.5)
    band = h / (n + 2);
  else if (r < 3.0)
    band = h / (n + 1);
  else
    band = h / n;
  if (!(band >= 1.0)) band = 1.0;
  return band < blockH ? band : blockH;
}

using pathorder::Corners;

// One band ordering. The band test of a contour compares its band reference
// (first point, or with Start the leading side of the contour) with the
// band's far edge k bands deep; the cell test compares its cross reference
// with the edge of column j. The last column and a band deep enough to cover
// every remaining contour take every candidate, so a contour whose reference
// lies outside the extents (a lead reaching out, say) is still cut.
class CContourNest::BandSweep {
 public:
  BandSweep(CContourNest& nest, Gk_Rect const& extents, PathSortParam const& o, int dir, bool parts)
      : nest_(nest),
        o_(o),
        dir_(dir),
        parts_(parts),
        rows_(dir < 2),
        ext_(pathorder::box_of(extents)),
        h_(UsableBandHeight(o.BlockH)),
        facts_(adopt_kept_facts(nest)),
        cut_(static_cast<size_t>(nest.node_count()), 0) {
    double const across = rows_ ? ext_.maxx - ext_.minx : ext_.maxy - ext_.miny;
    double const along = rows_ ? ext_.maxy - ext_.miny : ext_.maxx - ext_.minx;
    cols_ = cell_count(dir_ == 1 ? across * 2 / 3 / h_ + 1 : across / h_ + 1);
    band_cap_ = cell_count(along / h_ + 1);
  }

  void run(Gk_Pt& c) {
    for (;;) {
      take_candidates();
      if (cand_.size() == gone_) return;
      start_band(c);
      bool found = false;
      std::vector<size_t> at;
      for (;;) {
        take_candidates();
        if (cand_.size() == gone_) break;
        std::vector<int> members;
        at.clear();
        // The reached candidates run by column: those of the cell come
        // first, in list order once sorted back; the one after them is in
        // the first column after j_ that holds a candidate of the band (the
        // last column when none does). Those in the cell leave it below,
        // and nothing joins before the column is advanced.
        reach_band();
        size_t end = reached_from_;
        while (end < reached_.size() && places_[reached_[end]].column <= j_) ++end;
        in_cell_.assign(reached_.begin() + static_cast<std::ptrdiff_t>(reached_from_),
                        reached_.begin() + static_cast<std::ptrdiff_t>(end));
        // One column's run is in list order already.
        if (!std::is_sorted(in_cell_.begin(), in_cell_.end())) std::sort(in_cell_.begin(), in_cell_.end());
        reached_from_ = end;
        for (size_t i : in_cell_) {
          at.push_back(i);
          // Only members are cut between the list's updates; this keeps a
          // node cut some other way from being cut twice all the same.
          if (cut_[static_cast<size_t>(cand_[i])] == 0) members.push_back(cand_[i]);
        }
        int const next_column =
            end < reached_.size() ? std::min(cols_ - 1, places_[reached_[end]].column) : cols_ - 1;
        bool const cut = !members.empty();
        if (cut) {
          found = true;
          if (parts_)
            cut_parts(members, c);
          else
            cut_contours(members, c);
        }
        // Every member was cut: it leaves the cells at once and the list
        // when enough have left.
        for (size_t i : at) places_[i].band = kGone;
        gone_ += at.size();
        // A cut can wake a parent into this cell, unless whole parts are
        // cut: then nothing joins, and a second look would find the cell
        // empty.
        if (cut && !parts_) continue;
        if (j_ < cols_ - 1) {
          j_ = next_column;
        } else if (found) {
          break;
        } else {
          k_ = next_band();
        }
      }
      end_band(c);
    }
  }

 private:
  struct Ref {
    double band, cross;
  };

  // What the caller read of the contours as it inserted them, taken over
  // for this ordering alone: the next one reads the contours as they are
  // then.
  static pathorder::ContourFactsCache adopt_kept_facts(CContourNest& nest) {
    pathorder::ContourFactsCache facts;
    if (nest.kept_facts_) facts = std::move(*nest.kept_facts_);
    nest.kept_facts_.reset();
    facts.resize(static_cast<size_t>(nest.node_count()));
    return facts;
  }
  // The first band depth and the first column whose tests take a
  // reference: the tests only widen as k and j grow, so a reference is in
  // cell (k, j) exactly when both are reached. Set per band, as the band's
  // extents and direction of travel are.
  struct Place {
    std::int64_t band;
    int column;
  };
  // The band of a candidate that was cut: no cell reaches it.
  static constexpr std::int64_t kGone = std::numeric_limits<std::int64_t>::max();

  // Calls f with the direction of travel as a constant, 3 standing for
  // every value other than 0, 1 and 2 as the band and column tests do:
  // placing every candidate at every band then tests the direction once
  // per band rather than several times per candidate.
  template <typename F>
  decltype(auto) by_dir(F&& f) const {
    switch (dir_) {
      case 0:
        return f(std::integral_constant<int, 0>{});
      case 1:
        return f(std::integral_constant<int, 1>{});
      case 2:
        return f(std::integral_constant<int, 2>{});
      default:
        return f(std::integral_constant<int, 3>{});
    }
  }

  Place place_of(Ref const& r) const {
    return by_dir([&](auto d) { return place_in<decltype(d)::value>(r); });
  }
  // Every candidate's place, as each band starts.
  void place_all() {
    places_.clear();
    by_dir([&](auto d) {
      for (Ref const& r : refs_) places_.push_back(place_in<decltype(d)::value>(r));
    });
  }
  template <int Dir>
  Place place_in(Ref const& r) const {
    Place p{1, 0};
    // Every reference is in a band k_cover_ deep, and in the last column.
    if (!flat_)
      p.band = first_taking(std::int64_t{1}, k_cover_, band_guess<Dir>(r.band),
                            [&](std::int64_t k) { return in_band<Dir>(r.band, k); });
    p.column = first_taking(0, cols_ - 1, column_guess<Dir>(r.cross),
                            [&](int j) { return in_column<Dir>(r.cross, j); });
    return p;
  }

  // The first of lo..hi whose test takes the reference, the test taking
  // hi and every one after the first. A guess from the edges' arithmetic
  // is checked against the test itself, which alone decides; a wrong guess
  // only costs the search.
  template <typename Int, typename Takes>
  static Int first_taking(Int lo, Int hi, double guess, Takes&& takes) {
    // The guess is tried when its floor is one of lo..hi. std::floor is a
    // library call at the baseline x86-64 target and this runs for every
    // candidate at every band, so the floor is a cast corrected downwards
    // for negatives instead. For lo and hi below 2^53 (bands and columns
    // are far fewer) hi + 1 is exact, so the range test is the floor's: a
    // NaN fails it, an infinity too, and in range the cast cannot overflow.
    if (guess >= static_cast<double>(lo) && guess < static_cast<double>(hi) + 1.0) {
      auto k = static_cast<Int>(guess);
      if (static_cast<double>(k) > guess) --k;
      if (takes(k) && (k == lo || !takes(k - 1))) return k;
    }
    while (lo < hi) {
      Int const mid = lo + (hi - lo) / 2;
      if (takes(mid))
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  }

  // Where the band and column edges of in_band and in_column pass the
  // reference, in steps of the band height.
  template <int Dir>
  double band_guess(double r) const {
    if constexpr (Dir == 0)
      return (u_.maxy - 2 - r) / h_ + 1;
    else if constexpr (Dir == 1)
      return (r - u_.miny - 2) / h_ + 1;
    else if constexpr (Dir == 2)
      return (r - u_.minx - 2) / h_ + 1;
    else
      return (u_.maxx - 2 - r) / h_ + 1;
  }
  template <int Dir>
  double column_guess(double r) const {
    if constexpr (Dir == 0)
      return forward_ ? (r - ext_.minx - 2) / h_ : (ext_.maxx - 2 - r) / h_;
    else if constexpr (Dir == 1)
      return forward_ ? (r - ext_.minx) / (1.5 * h_) : (ext_.maxx - r) / (1.5 * h_);
    else
      return forward_ ? (r - ext_.miny) / h_ : (ext_.maxy - r) / h_;
  }

  // Through the facts, read once per node and sweep.
  Ref ref_of(ContourNode const& n) {
    pathorder::ContourFacts const& f = facts_.of(n.index, *n.contour);
    Gk_Pt const first = f.start();
    Gk_Pt const last = f.end();
    Ref r{rows_ ? first.y() : first.x(), rows_ ? first.x() : first.y()};
    if (!o_.Start) return r;
    if (f.closed) {
      pathorder::Box const b = pathorder::box_of(n.contour->rect());
      r.band = dir_ == 0 ? b.maxy : dir_ == 1 ? b.miny : dir_ == 2 ? b.minx : b.maxx;
    } else if (dir_ == 0) {
      r.band = std::max(first.y(), last.y());
    } else if (dir_ == 1) {
      r.band = std::min(first.y(), last.y());
    } else if (dir_ == 2) {
      r.band = std::min(first.x(), last.x());
    } else {
      r.band = std::max(first.x(), last.x());
    }
    return r;
  }

  template <int Dir>
  bool in_band(double r, std::int64_t k) const {
    if (flat_ || k >= k_cover_) return true;
    double const kh = static_cast<double>(k) * h_;
    if constexpr (Dir == 0)
      return r > u_.maxy - kh - 2;
    else if constexpr (Dir == 1)
      return r < u_.miny + kh + 2;
    else if constexpr (Dir == 2)
      return r < u_.minx + kh + 2;
    else
      return r > u_.maxx - kh - 2;
  }

  template <int Dir>
  bool in_column(double r, int j) const {
    if (j >= cols_ - 1) return true;
    double const step = static_cast<double>(j + 1) * h_;
    if constexpr (Dir == 0)
      return forward_ ? r < ext_.minx + step + 2 : r > ext_.maxx - step - 2;
    else if constexpr (Dir == 1)
      return forward_ ? r < ext_.minx + 1.5 * (j + 1) * h_ : r > ext_.maxx - 1.5 * (j + 1) * h_;
    else
      return forward_ ? r < ext_.miny + step : r > ext_.maxy - step;
  }

  bool in_cell(Ref const& r) const {
    return by_dir([&](auto d) {
      constexpr int dir = decltype(d)::value;
      return in_band<dir>(r.band, k_) && in_column<dir>(r.cross, j_);
    });
  }

  // The candidate list, brought up to date only when a node was visited
  // since. It stays in node order, as the nest's queries give it: visited
  // nodes leave and, with holes first, a node joins once its last child was
  // visited. The paths of nodes not yet cut do not change, so neither do
  // their references.
  void take_candidates() {
    if (taken_once_ && taken_at_ == visits_) return;
    taken_at_ = visits_;
    if (!taken_once_) {
      taken_once_ = true;
      cand_ = parts_           ? nest_.TopLevelNodes()
              : o_.nBlock != 0 ? nest_.ReadyNodes()
                               : nest_.OpenNodes();
      refs_.clear();
      rects_.clear();
      // Sized once: a large layer's lists would otherwise be copied as they
      // grow, each copy a walk over memory no longer in the caches.
      refs_.reserve(cand_.size());
      rects_.reserve(cand_.size());
      for (int i : cand_) {
        ContourNode const& n = *nest_.node(i);
        refs_.push_back(ref_of(n));
        rects_.push_back(facts_.of(i, *n.contour).overall);
      }
      return;
    }
    if (2 * gone_ > cand_.size()) compact();
    join_woken();
  }

  // Drops the candidates cut since, members that left the cells and any
  // other node visited, by the marks the sweep keeps beside the nodes:
  // the nodes, far apart in a large nest, are not read again.
  void compact() {
    size_t kept = 0;
    for (size_t i = 0; i < cand_.size(); ++i) {
      if (places_[i].band == kGone || cut_[static_cast<size_t>(cand_[i])] != 0) continue;
      cand_[kept] = cand_[i];
      refs_[kept] = refs_[i];
      rects_[kept] = rects_[i];
      places_[kept] = places_[i];
      ++kept;
    }
    reached_stale_ = true;
    cand_.resize(kept);
    refs_.resize(kept);
    rects_.resize(kept);
    places_.resize(kept);
    gone_ = 0;
  }

  // Merges the nodes that became ready into the candidates.
  void join_woken() {
    std::sort(woken_.begin(), woken_.end());
    woken_.erase(std::unique(woken_.begin(), woken_.end()), woken_.end());
    std::erase_if(woken_, [this](int i) {
      ContourNode const& n = *nest_.node(i);
      return n.parent == -2 || n.visited || n.taken || !nest_.all_children_visited(n) ||
             std::binary_search(cand_.begin(), cand_.end(), i);
    });
    if (woken_.empty()) return;
    std::vector<int> cand;
    std::vector<Ref> refs;
    std::vector<Corners> rects;
    std::vector<Place> places;
    places.reserve(cand_.size() + woken_.size());
    cand.reserve(cand_.size() + woken_.size());
    refs.reserve(cand_.size() + woken_.size());
    rects.reserve(cand_.size() + woken_.size());
    size_t a = 0;
    size_t b = 0;
    while (a < cand_.size() || b < woken_.size()) {
      if (b == woken_.size() || (a < cand_.size() && cand_[a] < woken_[b])) {
        cand.push_back(cand_[a]);
        refs.push_back(refs_[a]);
        places.push_back(places_[a]);
        rects.push_back(rects_[a++]);
      } else {
        ContourNode const& n = *nest_.node(woken_[b++]);
        cand.push_back(n.index);
        refs.push_back(ref_of(n));
        places.push_back(place_of(refs.back()));
        rects.push_back(facts_.of(n.index, *n.contour).overall);
      }
    }
    cand_ = std::move(cand);
    refs_ = std::move(refs);
    rects_ = std::move(rects);
    places_ = std::move(places);
    reached_stale_ = true;
    woken_.clear();
  }

  // A node was cut: with holes first, the node whose child list holds it
  // may have become ready.
  void visit(ContourNode& n) {
    n.visited = true;
    cut_[static_cast<size_t>(n.index)] = 1;
    ++visits_;
    if (parts_ || o_.nBlock == 0) return;
    int const holder = nest_.index_->holder[static_cast<size_t>(n.index)];
    if (holder >= 0) woken_.push_back(holder);
  }

  void start_band(Gk_Pt const& c) {
    if (gone_ > 0) compact();
    // CandidateExtents over the rectangles kept with the candidates.
    Corners all = rects_.empty() ? Corners{0.0, 0.0, 0.0, 0.0} : rects_.front();
    for (size_t i = 1; i < rects_.size(); ++i) all.union_with(rects_[i]);
    u_ = all.box();
    forward_ = rows_ ? std::abs(c.x() - ext_.minx) < std::abs(c.x() - ext_.maxx)
                     : std::abs(c.y() - ext_.miny) < std::abs(c.y() - ext_.maxy);
    j_ = 0;
    k_ = 1;
    // Beyond k_cover_ bands the band holds all of U. Extents too large to
    // count in bands make a single band.
    double const span = rows_ ? u_.maxy - u_.miny : u_.maxx - u_.minx;
    double const bands = std::ceil(span / h_);
    flat_ = !(bands < 1e12);
    k_cover_ = flat_ ? 1 : static_cast<std::int64_t>(bands) + 2;
    place_all();
    reached_stale_ = true;
  }

  // The candidates whose band is reached, by column and then in list
  // order, taken again when the list or the band depth changed: a cell
  // looks only at its own candidates rather than at every one of the
  // layer. Those before reached_from_ were in cells already and are cut.
  void reach_band() {
    if (!reached_stale_ && reached_k_ == k_) return;
    reached_.clear();
    for (size_t i = 0; i < places_.size(); ++i)
      if (places_[i].band <= k_) reached_.push_back(i);
    sort_by_column();
    reached_from_ = 0;
    reached_k_ = k_;
    reached_stale_ = false;
  }

  // Orders reached_, which is in list order, by column, keeping list order
  // inside a column: by counting when the columns are few beside the
  // candidates, as they are in a large layer, else by comparing.
  void sort_by_column() {
    auto const cols = static_cast<size_t>(cols_);
    if (cols > 2 * reached_.size()) {
      std::sort(reached_.begin(), reached_.end(), [this](size_t l, size_t r) {
        int const cl = places_[l].column;
        int const cr = places_[r].column;
        return cl < cr || (cl == cr && l < r);
      });
      return;
    }
    column_start_.assign(cols + 1, 0);
    for (size_t i : reached_) ++column_start_[static_cast<size_t>(places_[i].column) + 1];
    for (size_t j = 1; j <= cols; ++j) column_start_[j] += column_start_[j - 1];
    by_column_.resize(reached_.size());
    for (size_t i : reached_) by_column_[column_start_[static_cast<size_t>(places_[i].column)]++] = i;
    reached_.swap(by_column_);
  }

  // The first band deeper than k_ that holds a candidate.
  std::int64_t next_band() const {
    std::int64_t best = std::max(k_cover_, k_ + 1);
    for (Place const& p : places_) best = std::min(best, std::max(p.band, k_ + 1));
    return best;
  }

  void cut_contours(std::vector<int>& members, Gk_Pt& c) {
    std::vector<int> picked;
    PickList list(nest_, std::move(members), o_.StDir, o_.Start, &facts_);
    while (!list.empty()) {
      list.pick(c, picked);
      ContourNode& p = *nest_.node(picked.back());
      visit(p);
      // A parent follows its last hole when it lies in this cell too.
      if (o_.nBlock == 0 || p.parent <= 0) continue;
      ContourNode const& parent = *nest_.node(p.parent);
      if (!parent.visited && nest_.all_children_visited(parent) && in_cell(ref_of(parent)) &&
          !list.holds(parent.index))
        list.push_back(parent.index);
    }
    for (int i : picked) nest_.result_.push_back(nest_.node(i)->contour);
  }

  void cut_parts(std::vector<int>& members, Gk_Pt& c) {
    PickList list(nest_, std::move(members), o_.StDir, o_.Start, &facts_);
    std::vector<int> choice;
    std::vector<ContourNode*> part;
    while (!list.empty()) {
      Gk_Pt const saved = c;  // this pick only chooses the part
      list.pick(c, choice);
      c = saved;
      part.clear();
      ContourNode* const chosen = nest_.node(choice.back());
      if (enter_at_first_points_ && chosen->children.empty()) {
        // OrderSubtree of a part of one contour, whose path would stay as
        // it is: the head goes where the facts say, and the contour, far
        // away in a large job, is not read again.
        if (!chosen->visited) {
          pathorder::enter_at_first_point(facts_.of(chosen->index, *chosen->contour), c);
          part.push_back(chosen);
        }
      } else {
        nest_.OrderSubtree(chosen, c, part, o_);
      }
      for (ContourNode* n : part) {
        n->visited = true;
        cut_[static_cast<size_t>(n->index)] = 1;
        nest_.result_.push_back(n->contour);
      }
      ++visits_;
    }
  }

  void end_band(Gk_Pt& c) {
    bands_done_ = std::min(bands_done_ + 1, band_cap_);
    double const done = bands_done_ * h_;
    switch (dir_) {
      case 0:
        c.x() = nearer_side(c.x(), ext_.minx, ext_.maxx);
        c.y() = ext_.maxy - done;
        break;
      case 1:
        if (parts_) {
          c.x() = nearer_side(c.x(), ext_.minx, ext_.maxx);
          c.y() = ext_.miny - done;
        }
        break;
      case 2:
        break;
      default:
        if (!parts_) {
          c.y() = nearer_side(c.y(), ext_.miny, ext_.maxy);
          c.x() = ext_.maxx - done;
        }
        break;
    }
  }

  CContourNest& nest_;
  PathSortParam const o_;
  int const dir_;
  bool const parts_;
  bool const rows_;
  pathorder::Box const ext_;
  double const h_;
  pathorder::ContourFactsCache facts_;  // of the candidates, read as they join
  // Every contour is entered at its path's first point and its path stays
  // as it is: no start, direction or gap to choose.
  bool const enter_at_first_points_ = !o_.Start && !o_.StDir && Bjianxi == 0;
  // Which nodes the sweep visited, as their visited flags say: candidates
  // join unvisited, and only the sweep visits nodes while it runs.
  std::vector<char> cut_;
  int cols_ = 1;
  int band_cap_ = 1;
  int bands_done_ = 0;

  pathorder::Box u_{};  // the remaining candidates, taken once per band
  bool flat_ = false;
  std::int64_t k_cover_ = 1;
  bool forward_ = true;
  int j_ = 0;
  std::int64_t k_ = 1;

  std::vector<int> cand_;
  std::vector<Ref> refs_;
  std::vector<Place> places_;  // of refs_, in the current band
  std::vector<size_t> reached_;  // see reach_band
  size_t reached_from_ = 0;
  std::vector<size_t> in_cell_;  // of the cell looked at, in list order
  std::vector<size_t> column_start_;  // work lists of sort_by_column
  std::vector<size_t> by_column_;
  std::int64_t reached_k_ = 0;
  bool reached_stale_ = true;
  size_t gone_ = 0;            // candidates cut but still in the lists, at band kGone
  // The candidates' overall rectangles, which stay as they are until a
  // candidate is cut; kept beside them, as reading them from the contours
  // at every band is a cache miss each in a large drawing.
  std::vector<Corners> rects_;
  std::vector<int> woken_;  // nodes that may have become ready since the last take
  size_t visits_ = 0;
  size_t taken_at_ = 0;
  bool taken_once_ = false;
};

std::vector<Dw_Geom*>& CContourNest::sweep_bands(Gk_Rect const& extents, PathSortParam options,
                                                 int dir, bool parts) {
  options.BlockH = UsableBandHeight(options.BlockH);
  Gk_Pt c = pathorder::order_start(pathorder::box_of(extents), options, dir, start_point_);
  BandSweep(*this, extents, options, dir, parts).run(c);
  append_leftovers(c, options);
  return result_;
}

std::vector<Dw_Geom*>& CContourNest::OrderBandsTop(Gk_Rect extents, PathSortParam options) {
  return sweep_bands(extents, options, 0, false);
}
std::vector<Dw_Geom*>& CContourNest::OrderBandsBottom(Gk_Rect extents, PathSortParam options) {
  return sweep_bands(extents, options, 1, false);
}
std::vector<Dw_Geom*>& CContourNest::OrderBandsLeft(Gk_Rect extents, PathSortParam options) {
  return sweep_bands(extents, options, 2, false);
}
std::vector<Dw_Geom*>& CContourNest::OrderBandsRight(Gk_Rect extents, PathSortParam options) {
  return sweep_bands(extents, options, 3, false);
}
std::vector<Dw_Geom*>& CContourNest::OrderPartsTop(Gk_Rect extents, PathSortParam options) {
  return sweep_bands(extents, options, 0, true);
}
std::vector<Dw_Geom*>& CContourNest::OrderPartsBottom(Gk_Rect extents, PathSortParam options) {
  return sweep_bands(extents, options, 1, true);
}
std::vector<Dw_Geom*>& CContourNest::OrderPartsLeft(Gk_Rect extents, PathSortParam options) {
  return sweep_bands(extents, options, 2, true);
}
std::vector<Dw_Geom*>& CContourNest::OrderPartsRight(Gk_Rect extents, PathSortParam options) {
  return sweep_bands(extents, options, 3, true);
}

std::vector<Dw_Geom*>& CContourNest::Order(Gk_Rect extents, PathSortParam options) {
  if (options.bModel) return OrderDieCut(extents, options);
  options.Dir = UsableBandDirection(options.Dir);
  options.BlockH = UsableBandHeight(options.BlockH);
  if (options.Block) options.BlockH = CappedBandHeight(node_count(), extents, options.BlockH);
  bool const parts = options.nBlock == 1;
  switch (options.Dir) {
    case 0:
      return parts ? OrderPartsTop(extents, options) : OrderBandsTop(extents, options);
    case 1:
      return parts ? OrderPartsBottom(extents, options) : OrderBandsBottom(extents, options);
    case 2:
      return parts ? OrderPartsLeft(extents, options) : OrderBandsLeft(extents, options);
    default:
      return parts ? OrderPartsRight(extents, options) : OrderBandsRight(extents, options);
  }
}

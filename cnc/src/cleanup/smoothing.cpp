// Smoothing of stitch outlines: lines and polylines are thinned, their runs
// between corners become B-spline curves, and the result takes the place
// and size of its source.
#include <cmath>
#include <vector>
// malloc_trim is the GNU C library's, known once a standard header is in.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "cadcore/curves/geom.h"
#include "cadcore/curves/lines.h"
#include "cleanup/made_entities.h"
#include "cleanup/near_point_index.h"
#include "cleanup/smooth_runs.h"
#include "cnc/cleanup/entity_passes.h"
#include "cnc/cleanup/extents_fit.h"
#include "cnc/module/file_module.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"

namespace cleanup {

namespace {

// Hands the room freed on the heap back to the system. The allocator keeps
// what is freed among live blocks as the process's own memory, and an
// outline larger than such a gap is taken elsewhere: smoothing splines
// whose closing had just freed the curves it joined (6 million points)
// grew the process by an eighth more than its budget had counted at its
// most (458 MB for 406 MB), the joined curves' room held beside the
// outlines made.
// One return before smoothing costs some tens of milliseconds.
void return_freed_room() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

constexpr double kSmallestSmoothed = 0.5;  // width + height below this: not smoothed
constexpr double kDropFactor = 0.3;        // drop distance D = 0.3 x coefficient
constexpr double kSlopeTol = 0.001;
constexpr double kKeptStep = 0.3;  // a vertex this far from the last kept one stays
constexpr double kSharpLow = 30.0;
constexpr double kSharpHigh = 150.0;

// Whether the steps a -> b and b -> c point opposite ways, b a tip.
bool turns_back(double a, double b, double c) {
  return (b > a && c < b) || (b < a && c > b);
}

// The vertices that carry the shape, into `kept`: collinear ones (slopes
// within 0.001, the steps going on the same way), repeated ones, and short
// steps along an axis are dropped. A tip where the steps turn back is no
// collinear vertex however alike their slopes: it stays when it lies as
// far from the last vertex kept as any other that stays, so that a curve
// out to a far point and back keeps its reach. False when the budget does
// not have the room or the work.
bool thinned(const Gk_Pt* p, int n, double a, double size, PointBuffer& kept,
             CleanupBudget& budget) {
  if (!budget.Work(static_cast<std::size_t>(n)) || !kept.reserve(static_cast<std::size_t>(n)))
    return false;
  const double axis_step = a * size / 300.0;
  // 30 < turn < 150: below 150 and not below 30 (made once, not per curve).
  static const TurnBelow below_high(kSharpHigh);
  static const TurnBelow below_low(kSharpLow);
  std::vector<Gk_Pt>& out = kept.items();
  out.push_back(p[0]);
  Gk_Pt last = p[0];
  for (int i = 1; i <= n - 2; ++i) {
    const double dx1 = p[i].x() - last.x();
    const double dx2 = p[i + 1].x() - p[i].x();
    const bool far =
        std::fabs(last.x() - p[i].x()) > kKeptStep || std::fabs(last.y() - p[i].y()) > kKeptStep;
    bool keep = false;
    if (dx1 != 0.0 && dx2 != 0.0) {
      const double s1 = (p[i].y() - last.y()) / dx1;
      const double s2 = (p[i + 1].y() - p[i].y()) / dx2;
      // The turn, the dearest test, is asked only when the steps leave it open.
      if (!(std::fabs(s1 - s2) <= kSlopeTol) || (dx1 > 0.0) != (dx2 > 0.0))
        keep = far || (below_high(last, p[i], p[i + 1]) && !below_low(last, p[i], p[i + 1]));
    } else if (dx1 != 0.0 || dx2 != 0.0) {
      keep =
          std::fabs(last.x() - p[i].x()) > axis_step || std::fabs(last.y() - p[i].y()) > axis_step;
    } else {
      // Up and down along y: only a tip carries the shape.
      keep = far && turns_back(last.y(), p[i].y(), p[i + 1].y());
    }
    if (keep) {
      out.push_back(p[i]);
      last = p[i];
    }
  }
  out.push_back(p[n - 1]);
  return true;
}

// A closed smoothed outline is smoothed once more across its seam: the two
// points after its start and the two before it go through the run
// smoothing, and the result replaces the outline's ends, so that it closes
// without a kink. The outline ends with one or more copies of its first
// point (the run smoothing and the closing each add one); the points
// before the seam are the last two before those copies. The result is made
// in room of its own, as large as it is. False as above.
bool smooth_seam(PointBuffer& outline, double a, CleanupBudget& budget) {
  const std::vector<Gk_Pt>& w = outline.items();
  const std::size_t c = w.size();
  if (c <= 5 || !same_point(w.front(), w.back(), resabs)) return true;
  std::size_t end = c - 1;  // the last point that is not a copy of the first
  while (end > 2 && same_point(w[end], w.front(), resabs)) --end;
  if (end < 4) return true;
  const Points five{w[2], w[1], w[0], w[end], w[end - 1]};
  PointBuffer seam(budget);
  if (!smooth_polyline_runs(five, seam, a, budget)) return false;
  if (seam.size() <= 4) return true;
  PointBuffer joined(budget);
  if (!joined.reserve(end - 2 + seam.size() - 1)) return false;
  std::vector<Gk_Pt>& into = joined.items();
  into.assign(w.begin() + 2, w.begin() + static_cast<long>(end));
  for (std::size_t i = seam.size() - 1; i-- > 0;) into.push_back(seam.items()[i]);
  outline.swap(joined);
  return true;
}

// What smoothing makes of a line or polyline.
enum class Made { kLines, kDropped, kAsRead, kStopped };

// The smoothed replacement of a line or polyline into `made` (null when it
// is dropped or stays as read); kStopped, with nothing made, when the
// budget ran out. Only a speck is dropped: a curve of fewer than two
// points, or one within the drop distance both ways. A curve too small to
// smooth, or one the thinning would leave as two ends within the drop
// distance (a stroke out and back, its tip thinned away), is more than a
// speck and stays as it was read.
Made smoothed(Dw_Drawable* e, double a, double drop, CleanupBudget& budget, Dw_Lines*& made) {
  made = nullptr;
  const Gk_Rect extents = e->rect();
  const double width = std::fabs(extents.width());
  const double height = std::fabs(extents.heigh());
  const Gk_Pt_Set* c = curve_contour(e);
  if (c == nullptr || c->count() < 2 || (width < drop && height < drop)) return Made::kDropped;
  const double size = width + height;
  if (!(size >= kSmallestSmoothed)) return Made::kAsRead;
  PointBuffer kept(budget);
  if (!thinned(c->points(), c->count(), a, size, kept, budget)) return Made::kStopped;
  if (kept.size() == 2) {
    if (near_square(kept.items().back(), kept.items().front(), drop)) return Made::kAsRead;
  } else if (kept.size() > 4) {
    PointBuffer w(budget);
    if (!smooth_polyline_runs(kept.items(), w, a, budget)) return Made::kStopped;
    kept.free();  // before the outline's last copies
    if (!smooth_seam(w, a, budget)) return Made::kStopped;
    fit_to_extents(w.items(), extents, drop);
    made = lines_of(w, e, Slots::kCopy, budget);
    return made != nullptr ? Made::kLines : Made::kStopped;
  }
  made = lines_of(kept, e, Slots::kCopy, budget);
  return made != nullptr ? Made::kLines : Made::kStopped;
}

// A picture or a hatch among the input leaves the whole input alone.
bool leaves_input_alone(const std::vector<Dw_Drawable*>& input) {
  for (std::size_t i = 0; i < input.size(); ++i) {
    prefetch_entities(input, i);
    const Dw_Drawable* e = input[i];
    if (e != nullptr &&
        (e->object_id() == Dw_Object::kImage || e->object_id() == Dw_Object::kHatch))
      return true;
  }
  return false;
}

// What smoothing does to one entity: a line or polyline becomes its
// smoothed replacement (null when dropped), a block group a rebuilt copy of
// itself (handing back the copy alone would leave the block twice in the
// drawing); anything else stays (kStays), and so does a line or polyline
// that stays as read, or whose smoothing the budget does not have
// (kStopped).
enum class Smoothed { kStays, kLine, kBlock, kStopped };
Smoothed smooth_one(Dw_Drawable* e, double coefficient, double drop, CleanupBudget& budget,
                    Dw_Drawable*& made) {
  made = nullptr;
  const Dw_Object::Dw_ID id = e->object_id();
  if (id == Dw_Object::kLine || id == Dw_Object::kLines) {
    Dw_Lines* lines = nullptr;
    const Made what = smoothed(e, coefficient, drop, budget, lines);
    if (what == Made::kStopped) return Smoothed::kStopped;
    if (what == Made::kAsRead) return Smoothed::kStays;
    made = lines;
    return Smoothed::kLine;
  }
  if (id != Dw_Object::kBlockNew) return Smoothed::kStays;
  Dw_Object* copy = nullptr;
  {
    RecordingPause pause;
    e->copy_to(copy);
  }
  auto* block = static_cast<Dw_Drawable*>(copy);
  block->build_draw();
  made = block;
  return Smoothed::kBlock;
}

// What an entity holds, in points, as the budget counts it.
std::size_t points_of(Dw_Drawable* e) {
  const Gk_Pt_Set* c = curve_contour(e);
  return kEntityPoints + (c != nullptr ? static_cast<std::size_t>(c->count()) : 0);
}

// The entities a smoothing replaced, freed a group at a time and their
// points given back then. Freed one by one as each replacement is made,
// every source's object was taken again at once by the next replacement's
// object, and the room of the source's points was left between live
// objects: too small for outlines larger than their sources, it stayed
// unused (20,000 half circles joined two by two left 90 MB so, and
// peaked at 472 MB for 357 MB held). A group freed together merges
// objects and points into stretches the next outlines fit in. A group
// ends at a number of entities larger than the heap keeps aside for reuse
// by size (a few of each), or at a number of points, so that it never
// holds more than a few MB.
class FreedInGroups {
 public:
  explicit FreedInGroups(CleanupBudget& budget) : budget_(budget) { group_.reserve(kEntities); }
  ~FreedInGroups() { free_group(); }
  FreedInGroups(const FreedInGroups&) = delete;
  FreedInGroups& operator=(const FreedInGroups&) = delete;

  void add(Dw_Drawable* e) {
    group_.push_back(e);
    points_ += points_of(e);
    if (group_.size() >= kEntities || points_ >= kPoints) free_group();
  }

 private:
  static constexpr std::size_t kEntities = 128;
  static constexpr std::size_t kPoints = 65'536;

  void free_group() {
    for (Dw_Drawable* e : group_) delete e;
    group_.clear();
    budget_.Give(points_);
    points_ = 0;
  }

  CleanupBudget& budget_;
  std::vector<Dw_Drawable*> group_;
  std::size_t points_ = 0;
};

}  // namespace

}  // namespace cleanup

void cleanup::smooth_contours(CFileModule& module, const std::vector<Dw_Drawable*>& input,
                              double coefficient, PassOutput& result) {
  module.m_dSmoothDrop = kDropFactor * coefficient;
  if (leaves_input_alone(input)) return;
  CleanupBudget unlimited;
  OutputLists out;
  std::vector<Dw_Drawable*> made;
  made.reserve(input.size());
  for (Dw_Drawable* e : input) {
    if (e == nullptr) continue;
    Dw_Drawable* s = nullptr;
    const Smoothed kind = smooth_one(e, coefficient, module.m_dSmoothDrop, unlimited, s);
    if (kind == Smoothed::kStays) continue;
    if (kind == Smoothed::kBlock)
      out.add(s);
    else if (s != nullptr)
      made.push_back(s);
    out.remove(e);
  }
  // make_lines built them already.
  for (Dw_Drawable* s : made) out.add(s);
  out.finish(result.added, result.removed);
}

void cleanup::smooth_contours_in_place(CFileModule& module, std::vector<Dw_Drawable*>& entities,
                                       double coefficient) {
  CleanupBudget unlimited;
  smooth_contours_in_place(module, entities, coefficient, unlimited);
}

void cleanup::smooth_contours_in_place(CFileModule& module, std::vector<Dw_Drawable*>& entities,
                                       double coefficient, CleanupBudget& budget) {
  module.m_dSmoothDrop = kDropFactor * coefficient;
  if (leaves_input_alone(entities)) return;
  // What the passes before freed (the curves closing joined) is not the
  // process's any more when the outlines are made.
  return_freed_room();
  std::vector<Dw_Drawable*> blocks;
  std::vector<Dw_Drawable*> made;
  made.reserve(entities.size());
  std::size_t kept = 0;
  FreedInGroups replaced(budget);
  for (std::size_t i = 0; i < entities.size(); ++i) {
    prefetch_entities(entities, i);
    Dw_Drawable* e = entities[i];
    Dw_Drawable* s = nullptr;
    // Past the budget every entity stays as it is.
    Smoothed kind = Smoothed::kStays;
    if (e != nullptr && !budget.passed())
      kind = smooth_one(e, coefficient, module.m_dSmoothDrop, budget, s);
    if (kind == Smoothed::kStays || kind == Smoothed::kStopped) {
      entities[kept++] = e;
      continue;
    }
    // Its replacement owes it nothing.
    replaced.add(e);
    if (kind == Smoothed::kBlock)
      blocks.push_back(s);
    else if (s != nullptr)
      made.push_back(s);
  }
  entities.resize(kept);
  // In the list-based pass's order: the kept ones, the blocks, the smoothed.
  entities.reserve(kept + blocks.size() + made.size());
  for (auto* list : {&blocks, &made}) {
    for (Dw_Drawable* s : *list) {
      entities.push_back(s);
      s->create_cmd(nullptr);
    }
  }
}

void CFileModule::Smooth(Gk_Void_List& input, Gk_Void_List& added, Gk_Void_List& removed,
                         double coefficient) {
  cleanup::run_on_lists(input, added, removed, [&](const auto& in, cleanup::PassOutput& out) {
    cleanup::smooth_contours(*this, in, coefficient, out);
  });
}

bool CFileModule::LinesSmooth(Gk_Pt_List& in, Gk_Pt_List& out, double coefficient) {
  cleanup::Points from;
  for (Gk_Pt_Node* n = in.head(); n != nullptr; n = n->next()) from.push_back(n->point());
  cleanup::Points to;
  if (Gk_Pt_Node* tail = out.tail()) to.push_back(tail->point());  // "unless equal to the last"
  const std::size_t had = to.size();
  cleanup::smooth_polyline_runs(from, to, coefficient);
  for (std::size_t i = had; i < to.size(); ++i) out.add_tail(to[i]);
  return true;
}

double CFileModule::GetAngle(Gk_Pt a, Gk_Pt b, Gk_Pt c) {
  return cleanup::turn_angle(a, b, c);
}

long CFileModule::SmoothDstData(std::vector<Gk_Pt>& run, Gk_Pt_List& out, double coefficient) {
  cleanup::Points to;
  if (Gk_Pt_Node* tail = out.tail()) to.push_back(tail->point());
  const std::size_t had = to.size();
  cleanup::smooth_run(run, to, coefficient);
  for (std::size_t i = had; i < to.size(); ++i) out.add_tail(to[i]);
  return 1;
}

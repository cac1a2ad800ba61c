#include "cleanup/made_entities.h"

#include <cstdint>

#include "cadcore/curves/lines.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/lists/void_list.h"

namespace cleanup {

namespace {

// The user-data slots a made polyline can take over from its source (array
// group, row and column).
constexpr int kFirstCopiedSlot = 6;
constexpr int kLastCopiedSlot = 8;

}  // namespace

Gk_Pt_Set* curve_contour(Dw_Drawable* e) {
  auto* curve = dynamic_cast<Dw_Geom*>(e);
  return curve != nullptr ? &curve->segment_set() : nullptr;
}

bool finite_points(const Gk_Pt* points, int n) {
  for (int i = 0; i < n; ++i) {
    const double x = points[i].x();
    const double y = points[i].y();
    if (!(x - x == 0.0 && y - y == 0.0)) return false;
  }
  return true;
}

RecordingPause::RecordingPause() : saved_(api_rec_cmd_pause()) {}

RecordingPause::~RecordingPause() {
  api_rec_cmd_continue(saved_);
}

namespace {

// The source's display colour and colour index (and slots) on a made
// polyline, which is then built.
void dress(Dw_Lines* made, Dw_Drawable* source, Slots slots) {
  made->general().color(source->general().color());
  made->SetColor(source->GetColor(), false);
  if (slots == Slots::kCopy) {
    // The made polyline has m_iUserCount slots; user_value answers -1
    // for a slot the source lacks, and so does every slot of the made one
    // until it is written: a source without array slots (every import's)
    // leaves it without a block of its own to fill, free and copy on.
    for (int i = kFirstCopiedSlot; i <= kLastCopiedSlot && i < m_iUserCount; ++i) {
      const std::int32_t value = source->user_value(i);
      if (value != -1 && made->user_data() != nullptr) made->user_data()[i] = value;
    }
  }
  made->build_draw();
}

}  // namespace

Dw_Lines* make_lines(const Gk_Pt* points, int n, Dw_Drawable* source, Slots slots) {
  if (n < 1) return nullptr;
  RecordingPause pause;
  // The points alone: the combined path is made from them when a job asks
  // for it, so that the clean-up's polylines (thousands of points each after
  // smoothing) hold their points once, not twice.
  auto* made = new Dw_Lines();
  made->init_contour(n, points);
  dress(made, source, slots);
  return made;
}

Dw_Lines* make_lines(std::vector<Gk_Pt>&& points, Dw_Drawable* source, Slots slots) {
  if (points.empty()) return nullptr;
  RecordingPause pause;
  auto* made = new Dw_Lines();
  made->init_contour(std::move(points));
  dress(made, source, slots);
  return made;
}

Dw_Lines* lines_of(CountedBuffer<Gk_Pt>& points, Dw_Drawable* source, Slots slots,
                   CleanupBudget& budget) {
  std::vector<Gk_Pt>& items = points.items();
  if (items.empty()) return nullptr;
  const bool handed_over = items.capacity() - items.size() <= items.size() / 64;
  const std::size_t room = kEntityPoints + (handed_over ? 0 : items.size());
  if (!budget.Take(room)) return nullptr;
  if (handed_over) return make_lines(points.release(), source, slots);
  return make_lines(items.data(), static_cast<int>(items.size()), source, slots);
}

OutputLists::~OutputLists() {
  for (Dw_Drawable* e : to_free_) delete e;
}

void OutputLists::take_back(Dw_Drawable* e) {
  for (; indexed_ < added_.size(); ++indexed_)
    if (added_[indexed_] != nullptr) added_at_[added_[indexed_]] = indexed_;
  const auto it = added_at_.find(e);
  if (it == added_at_.end()) return;
  added_[it->second] = nullptr;
  added_at_.erase(it);
}

std::vector<Dw_Drawable*> OutputLists::added_entities() const {
  std::vector<Dw_Drawable*> out;
  out.reserve(added_.size());
  for (Dw_Drawable* e : added_) {
    if (e != nullptr) out.push_back(e);
  }
  return out;
}

std::vector<Dw_Drawable*> list_entities(const Gk_Void_List& list) {
  std::vector<Dw_Drawable*> out;
  out.reserve(static_cast<std::size_t>(list.count()));
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next())
    if (n->entity() != nullptr) out.push_back(static_cast<Dw_Drawable*>(n->entity()));
  return out;
}

void append_to(Gk_Void_List& list, const std::vector<Dw_Drawable*>& entities) {
  for (Dw_Drawable* e : entities) list.add(e);
}

void OutputLists::finish(Gk_Void_List& added, Gk_Void_List& removed) {
  std::vector<Dw_Drawable*> made;
  std::vector<Dw_Drawable*> gone;
  finish(made, gone);
  append_to(added, made);
  append_to(removed, gone);
}

void OutputLists::finish(std::vector<Dw_Drawable*>& added, std::vector<Dw_Drawable*>& removed) {
  added.reserve(added.size() + added_.size());
  for (Dw_Drawable* e : added_) {
    if (e == nullptr) continue;
    added.push_back(e);
    e->create_cmd(nullptr);
  }
  removed.insert(removed.end(), removed_.begin(), removed_.end());
  added_.clear();
  added_at_.clear();
  indexed_ = 0;
  removed_.clear();
}

}  // namespace cleanup

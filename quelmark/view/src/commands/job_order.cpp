// The cutting order every job walks: the path sorter run over the entities
// a job takes, copies of an array grid cut copy by copy in a serpentine and
// layer by layer, the order check before a job or the order pane, and the
// path preview.
#include <algorithm>
#include <cmath>
#include <map>

#include "cadcore/curves/geom.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/base/layer_info.h"
#include "cnc/module/file_module.h"
#include "geomkit/values/axis_flags.h"
#include "motionlink/motion_mgr.h"
#include "pathprep/options/machine_directions.h"
#include "platform/dialogs/message_box.h"
#include "shell/document/document.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

// Index into an entity's user values where RebuildOrder writes that entity's position in the
// cutting order.
constexpr int kOrderSlot = 12;
// Row, column and template slots are read through Slot to tell which array copy or layout cell an
// entity belongs to.
constexpr int kRowSlot = 0;
constexpr int kColumnSlot = 2;
constexpr int kTemplateSlot = 6;
constexpr int kContinuousOrTwoHeadText = 32956;
constexpr int kBeyondTableText = 32852;
// The link's work-path selection that orders nothing.
constexpr int kNoOrderPathSel = 3;

std::int32_t Slot(Dw_Object const* o, int i) {
  return o->user_value(i);
}

bool IsCurve(Dw_Object const* o) {
  return o->object_type() == Dw_Object::kGeometry;
}

// Visits the drawing's objects in list order, passing only drawables; a null drawing visits
// nothing.
template <class F>
void ForEachDrawable(Dw_Drawing* drawing, F&& f) {
  if (drawing == nullptr) return;
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next())
    if (o->is_drawable()) f(static_cast<Dw_Drawable*>(o));
}

// Edges are taken with min and max, so they hold whichever corner lt and rb actually name; Top is
// the larger y, Bottom the smaller.
double Left(Gk_Rect const& r) {
  return std::min(r.lt().x(), r.rb().x());
}
double Right(Gk_Rect const& r) {
  return std::max(r.lt().x(), r.rb().x());
}
double Top(Gk_Rect const& r) {
  return std::max(r.lt().y(), r.rb().y());
}
double Bottom(Gk_Rect const& r) {
  return std::min(r.lt().y(), r.rb().y());
}

}  // namespace

// Without a motion link the selection is 0; the value kNoOrderPathSel makes the order functions
// return success without sorting.
int CQuelmarkView::WorkPathSelection() const {
  return state_.m_pMotion != nullptr ? state_.m_pMotion->m_profile.workSet.workPathSel : 0;
}

// Picks the bitmap or vector layer table by the flag; a negative index or one past the end gives
// null.
const LayerInfo* CQuelmarkView::OrderLayerRecord(int index, bool bitmap) const {
  const std::vector<LayerInfo>& table =
      bitmap ? document_.m_fileModule.m_vBmpLayInfo : document_.m_fileModule.m_vLayInfo;
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return nullptr;
  return &table[static_cast<std::size_t>(index)];
}

// Decides whether a sorted entity enters the ordered list. Non-curves and curves that are not
// Dw_Geom stay, and a geometry with no segments is dropped. A curve at least m_dMinLen wide or
// high stays. A smaller one stays only on a dot layer, or on a cut layer with SmallHole set.
// Example: with m_dMinLen 0.5, a 0.3 by 0.2 curve on a cut layer without SmallHole is dropped.
bool CQuelmarkView::KeepsInOrder(Dw_Drawable* e) const {
  if (!IsCurve(e)) return true;
  auto* g = dynamic_cast<Dw_Geom*>(e);
  if (g == nullptr) return true;
  if (g->segment_set().count() == 0) return false;
  const Gk_Rect& r = g->rect();
  const double min_len = state_.m_dMinLen;
  if (!(std::abs(r.width()) < min_len && std::abs(r.heigh()) < min_len)) return true;
  const LayerInfo* rec = OrderLayerRecord(e->GetColor(), false);
  if (rec == nullptr) return false;
  return rec->mode == kLayerModeDot || (rec->mode == kLayerModeCut && rec->SmallHole != 0);
}

// Sorts the sorter's m_input with p and appends the kept results to m_orderedEntities without
// clearing it, so successive calls build one list. The result is 0 when CollectOutput returned 1
// and 1 otherwise; callers treat 1 as success.
int CQuelmarkView::RebuildOrder(const PathSortParam& p) {
  // Travel preview points from the previous order are dropped because the order is about to
  // change.
  m_travelPoints.kill_all();
  CPathOrder& sorter = state_.m_pathOrder;
  sorter.m_output.emptyYourself();
  sorter.SetParam(p);
  sorter.OrderEntities(&sorter.m_input);
  const int collected = sorter.CollectOutput();
  std::vector<Dw_Drawable*>& ordered = state_.m_orderedEntities;
  for (Gk_Void_Node* n = sorter.m_output.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e == nullptr || !KeepsInOrder(e)) continue;
    // The order index is only written when the entity has user data and the view declares more
    // than kOrderSlot user values.
    if (m_iUserCount > kOrderSlot && e->user_data() != nullptr)
      e->user_data()[kOrderSlot] = static_cast<std::int32_t>(ordered.size());
    ordered.push_back(e);
  }
  return collected == 1 ? 0 : 1;
}

// Puts block groups into the sorter first, leaving out tagged array members when skipArrayMembers
// is set. It then adds, for each output layer in use, the drawables on that layer of the matching
// kind, and sorts them onto the ordered list. Returns 1 when ordering is switched off or the sort
// succeeds, and -1 when the input is empty or the sort fails.
int CQuelmarkView::OrderRemainingEntities(bool skipArrayMembers) {
  CPathOrder& sorter = state_.m_pathOrder;
  sorter.m_input.emptyYourself();
  Dw_Drawing* drawing = m_operation.drawing();
  ForEachDrawable(drawing, [&](Dw_Drawable* e) {
    if (e->object_id() == Dw_Object::kBlockNew && (!skipArrayMembers || e->obj_tag() <= 0))
      sorter.m_input.add(e);
  });
  // With ordering switched off the block groups stay in the input unsorted, and the result still
  // counts as success.
  if (WorkPathSelection() == kNoOrderPathSel) return 1;
  for (const UsedLayer& u : document_.m_fileModule.m_vUsedLay) {
    const bool bitmap = u.mode == kLayerModeBitmap;
    const LayerInfo* rec = OrderLayerRecord(u.layer, bitmap);
    // A used layer without a record, or whose record's output is not 1, contributes nothing.
    if (rec == nullptr || rec->output != 1) continue;
    ForEachDrawable(drawing, [&](Dw_Drawable* e) {
      // Block groups went in above; pictures belong to bitmap entries and
      // everything else to vector entries, so nothing goes in twice.
      if (e->object_id() == Dw_Object::kBlockNew || e->GetColor() != rec->layer) return;
      if ((e->object_id() == Dw_Object::kImage) != bitmap) return;
      // Array members are skipped only on vector layers; a tagged image still goes in on its
      // bitmap layer.
      if (!bitmap && skipArrayMembers && e->obj_tag() > 0) return;
      sorter.m_input.add(e);
    });
  }
  if (sorter.m_input.is_empty()) return -1;
  return RebuildOrder(state_.m_pathSort) == 1 ? 1 : -1;
}

// Orders one array copy: the drawables whose tag is id and whose row and column slots match. With
// layer-by-layer sorting (Lay) only curves of the given layer go in, plus the copy's block groups
// on pass 0. Otherwise any member on an output vector layer goes in. Returns 1 on success or when
// ordering is off, and -1 when nothing goes in or the sort fails.
int CQuelmarkView::OrderArrayCopy(int id, int row, int column, int layer, int pass) {
  PathSortParam p = state_.m_pathSort;
  CPathOrder& sorter = state_.m_pathOrder;
  sorter.m_input.emptyYourself();
  if (WorkPathSelection() == kNoOrderPathSel) return 1;
  auto const is_copy = [&](Dw_Drawable* e) {
    return e->obj_tag() == id && Slot(e, kRowSlot) == row && Slot(e, kColumnSlot) == column;
  };
  ForEachDrawable(m_operation.drawing(), [&](Dw_Drawable* e) {
    if (!is_copy(e)) return;
    if (state_.m_pathSort.Lay) {
      if ((IsCurve(e) && e->GetColor() == layer) ||
          (pass == 0 && e->object_id() == Dw_Object::kBlockNew))
        sorter.m_input.add(e);
      return;
    }
    for (const UsedLayer& u : document_.m_fileModule.m_vUsedLay) {
      if (u.mode == kLayerModeBitmap) continue;
      const LayerInfo* rec = OrderLayerRecord(u.layer, false);
      if (rec != nullptr && rec->output == 1 && rec->layer == e->GetColor()) {
        sorter.m_input.add(e);
        return;
      }
    }
  });
  // Every copy but row 0, column 0 starts from where the previous cut ended (m_jobPosition), at
  // the top corner of its box nearer that point.
  if ((row != 0 || column != 0) && !sorter.m_input.is_empty()) {
    Gk_Rect box;
    Gk_Rect all;
    api_dw_get_entity_list_rect(sorter.m_input, box, all);
    const Gk_Pt& at = m_jobPosition;
    const double to_left = std::hypot(at.x() - Left(box), at.y() - Top(box));
    const double to_right = std::hypot(at.x() - Right(box), at.y() - Top(box));
    // Example: ending at (100, 50) with the box's top edge at y 50 running from x 10 to 60 gives
    // distances 90 and 40, so corner 3.
    p.iStartCorner = to_left < to_right ? 2 : 3;
    p.bUseStartPt = 1;
    p.dStartX = at.x();
    p.dStartY = at.y();
  }
  if (sorter.m_input.is_empty()) return -1;
  if (RebuildOrder(p) != 1) return -1;
  // The cut end of the last entity on the ordered list becomes the start point for the next copy.
  if (!state_.m_orderedEntities.empty()) m_jobPosition = CutEnd(state_.m_orderedEntities.back());
  return 1;
}

// The copies of one grid in cutting order: lines of the grid along the
// travel direction, alternating, the first towards rising x (rows) or
// rising y (columns).
void FillArrayCopyOrder(ArrayCopyRecord& r, int firstRow, int firstColumn, int dir, bool xRises,
                        bool yRises) {
  r.copies.clear();
  // A direction outside 0 to 3 leaves copies empty.
  if (dir < 0 || dir > 3) return;
  const bool rows = dir <= 1;
  const int outer_first = rows ? firstRow : firstColumn;
  const int outer_last = rows ? r.lastRow : r.lastColumn;
  const int inner_first = rows ? firstColumn : firstRow;
  const int inner_last = rows ? r.lastColumn : r.lastRow;
  const bool rises = rows ? yRises : xRises;
  // Example: dir 0, rows 0 to 1, columns 0 to 2, yRises false and xRises true. Here from_last is
  // false and flag is true, giving (0,0),(0,1),(0,2),(1,2),(1,1),(1,0).
  const bool from_last = dir == 0 || dir == 3 ? rises : !rises;
  const bool flag = rows ? xRises : yRises;
  for (int k = 0; k <= outer_last - outer_first; ++k) {
    const int outer = from_last ? outer_last - k : outer_first + k;
    const bool forward = (k % 2 == 0) == flag;
    for (int i = 0; i <= inner_last - inner_first; ++i) {
      const int inner = forward ? inner_first + i : inner_last - i;
      r.copies.emplace_back(rows ? outer : inner, rows ? inner : outer);
    }
  }
}

// Builds the job order from scratch. It clears job records and the ordered list and puts the
// sorter's current point at the chosen corner of the drawing's overall extents. Without arrays, or
// when some object with a tag other than -1 is neither a curve nor a block group, everything is
// ordered by layer. Otherwise each array's copies are ordered pass by pass, then the untagged
// rest.
int CQuelmarkView::OrderJobEntities() {
  state_.ClearJobRecords();
  state_.m_orderedEntities.clear();
  Dw_Drawing* drawing = m_operation.drawing();
  if (drawing != nullptr) {
    Gk_Rect box;
    Gk_Rect all;
    if (api_dw_get_entity_list_rect(drawing->object_list(), box, all)) {
      Gk_Pt start;
      switch (StartCornerFromChoice(state_.m_pathSort.iObjStartPos, g_x_dir, g_y_dir)) {
        case 0:
          start = Gk_Pt(Left(all), Bottom(all), 0.0);
          break;
        case 1:
          start = Gk_Pt(Left(all), Top(all), 0.0);
          break;
        case 2:
          start = Gk_Pt(Right(all), Bottom(all), 0.0);
          break;
        case 3:
          start = Gk_Pt(Right(all), Top(all), 0.0);
          break;
        // Any corner choice outside 0 to 3 starts at the centre of the extents.
        default:
          start = Gk_Pt((Left(all) + Right(all)) / 2, (Top(all) + Bottom(all)) / 2, 0.0);
      }
      state_.m_pathOrder.m_current = start;
    }
  }

  std::vector<ArrayCopyRecord> records;
  bool only_curves_and_blocks = true;
  ForEachDrawable(drawing, [&](Dw_Drawable* e) {
    const bool kind = IsCurve(e) || e->object_id() == Dw_Object::kBlockNew;
    if (e->obj_tag() != -1 && !kind) only_curves_and_blocks = false;
    if (!kind || e->obj_tag() <= 0) return;
    // One record per distinct positive tag among curves and block groups, in order of first
    // appearance, with last row and column starting at 0.
    if (std::none_of(records.begin(), records.end(),
                     [&](const ArrayCopyRecord& r) { return r.id == e->obj_tag(); }))
      records.push_back({e->obj_tag(), 0, 0, {}});
  });
  if (records.empty() || !only_curves_and_blocks)
    return OrderRemainingEntities(false) == 1 ? 1 : -1;

  int first_row = 0;
  int first_column = 0;
  bool first = true;
  // Finds the smallest row and column over all tagged members of every array and each array's
  // largest row and column; every walk starts at that shared first row and column.
  ForEachDrawable(drawing, [&](Dw_Drawable* e) {
    const bool kind = IsCurve(e) || e->object_id() == Dw_Object::kBlockNew;
    if (!kind || e->obj_tag() <= 0) return;
    const int row = Slot(e, kRowSlot);
    const int column = Slot(e, kColumnSlot);
    first_row = first ? row : std::min(first_row, row);
    first_column = first ? column : std::min(first_column, column);
    first = false;
    for (ArrayCopyRecord& r : records) {
      if (r.id != e->obj_tag()) continue;
      r.lastRow = std::max(r.lastRow, row);
      r.lastColumn = std::max(r.lastColumn, column);
    }
  });

  for (ArrayCopyRecord& r : records) {
    auto const copy_box = [&](int row, int column) {
      std::vector<Dw_Drawable*> members;
      ForEachDrawable(drawing, [&](Dw_Drawable* e) {
        if (e->obj_tag() == r.id && Slot(e, kRowSlot) == row && Slot(e, kColumnSlot) == column)
          members.push_back(e);
      });
      Gk_Rect box;
      Gk_Rect all;
      api_dw_get_entity_list_rect(members, box, all);
      return box;
    };
    // The first and last copies' boxes decide which way the grid rises: x rises when the last
    // copy's left edge is further right, y when its top is higher.
    const Gk_Rect a = copy_box(first_row, first_column);
    const Gk_Rect b = copy_box(r.lastRow, r.lastColumn);
    FillArrayCopyOrder(r, first_row, first_column, state_.m_pathSort.Dir, Left(a) < Left(b),
                       Top(a) < Top(b));
  }

  // With Lay there is one pass per output layer in m_vUsedLay order; otherwise a single pass with
  // layer 0, which OrderArrayCopy ignores when Lay is off.
  std::vector<int> pass_layers;
  if (state_.m_pathSort.Lay) {
    for (const UsedLayer& u : document_.m_fileModule.m_vUsedLay) {
      const LayerInfo* rec = OrderLayerRecord(u.layer, u.mode == kLayerModeBitmap);
      if (rec != nullptr && rec->output == 1) pass_layers.push_back(rec->layer);
    }
  } else {
    pass_layers.push_back(0);
  }
  for (std::size_t pass = 0; pass < pass_layers.size(); ++pass) {
    for (const ArrayCopyRecord& r : records) {
      const std::size_t n = r.copies.size();
      for (std::size_t i = 0; i < n; ++i) {
        // Even passes walk each array's copies forward and odd passes walk them backward.
        const auto& [row, column] = r.copies[pass % 2 == 0 ? i : n - 1 - i];
        // The result is not checked, so a copy with nothing to order is passed over.
        OrderArrayCopy(r.id, row, column, pass_layers[pass], static_cast<int>(pass));
      }
    }
  }
  // Untagged entities and images are ordered last; this result is not checked either, so the
  // function returns 1 from here.
  OrderRemainingEntities(true);
  return 1;
}

// Refuses continuous mode (m_iLianXu nonzero) with a message. In two-head mode it lists entities
// directly. Otherwise the drawing must lie on the table, and the order is built only if not
// already valid. Returns whether a valid order exists.
bool CQuelmarkView::EnsureJobOrder() {
  if (state_.m_iLianXu != 0) {
    MessageBox(m_hWnd, GetLangString(kContinuousOrTwoHeadText), "", MB_OK);
    return false;
  }
  Dw_Drawing* drawing = m_operation.drawing();
  if (state_.m_iMulEnable == 1 && state_.m_iWorkStyle == 1) {
    // Two heads on one beam: the layout grid's cell entities, then the free
    // curves, in the order they stand.
    state_.m_orderedEntities.clear();
    // Template curves in template order come first, then curves whose template slot is negative;
    // m_bOrderValid is left as it was.
    for (Dw_Drawable* e : document_.m_fileModule.m_ArrayLayout.vTemplateObj)
      if (e != nullptr && IsCurve(e)) state_.m_orderedEntities.push_back(e);
    ForEachDrawable(drawing, [&](Dw_Drawable* e) {
      if (IsCurve(e) && Slot(e, kTemplateSlot) < 0) state_.m_orderedEntities.push_back(e);
    });
    return true;
  }
  // A continuous cut skips the table check, and so do extents that cannot be computed; with no
  // drawing at all the check fails.
  bool inside = state_.m_workInfo.continuousCut != 0;
  if (!inside && drawing != nullptr) {
    Gk_Rect box;
    Gk_Rect all;
    inside = true;
    if (api_dw_get_entity_list_rect(drawing->object_list(), box, all)) {
      // A nonzero m_iVirual measures against the real table, otherwise the shown one. Example:
      // with width 600, a box from x 10 to 610 is refused.
      const bool real = state_.m_iVirual != 0;
      const double w = real ? state_.m_dWidthReal : state_.m_dWidth;
      const double h = real ? state_.m_dHeightReal : state_.m_dHeight;
      inside = Left(box) >= 0.0 && Top(box) <= h && Right(box) <= w && Bottom(box) >= 0.0;
    }
  }
  if (!inside) {
    MessageBox(m_hWnd, GetLangString(kBeyondTableText), "", MB_OK);
    return false;
  }
  m_travelPoints.kill_all();
  if (!state_.m_bOrderValid && OrderJobEntities() == 1) state_.m_bOrderValid = true;
  return state_.m_bOrderValid;
}

// When the drawing's history state has moved on while the preview shows, the preview is switched
// off and its points dropped, since they were taken from the earlier drawing.
void CQuelmarkView::FollowDrawingHistory() {
  const std::uint64_t now = DrawingHistoryState();
  if (now == seen_history_) return;
  seen_history_ = now;
  if (!m_bShowTravel) return;
  m_bShowTravel = false;
  m_travelPoints.kill_all();
  Invalidate();
}

void CQuelmarkView::OnPathPreview() {
  // If the drawing changed while the preview was showing, this switches it off first, so the
  // toggle below turns it back on with fresh points instead of hiding it.
  FollowDrawingHistory();
  m_bShowTravel = !m_bShowTravel;
  if (m_bShowTravel) {
    m_travelPoints.kill_all();
    // Without a valid order the shared ordered list itself is replaced by the drawables of
    // geometry through group-of-all type, in list order.
    if (!state_.m_bOrderValid) {
      state_.m_orderedEntities.clear();
      ForEachDrawable(m_operation.drawing(), [&](Dw_Drawable* e) {
        const int type = e->object_type();
        if (type >= Dw_Object::kGeometry && type <= Dw_Object::kGroupOfAll)
          state_.m_orderedEntities.push_back(e);
      });
    }
    for (Dw_Drawable* e : state_.m_orderedEntities) {
      // Each listed entity gives one point: a curve its segment set's first entry (none if empty),
      // anything else its box's lower-left corner.
      if (auto* g = IsCurve(e) ? dynamic_cast<Dw_Geom*>(e) : nullptr) {
        if (g->segment_set().count() > 0) m_travelPoints.add_tail(g->segment_set()[0]);
      } else {
        m_travelPoints.add_tail(e->rect().lb());
      }
    }
  }
  Invalidate();
}

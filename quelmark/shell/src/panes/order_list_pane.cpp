// The order pane: the ordered entity vector as rows "  n:ID=k", where k is
// the number the entity had when the list was filled, so moved rows show
// where they came from. Every edit moves the entities and the ids together.
#include <algorithm>
#include <cstdio>

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object_list.h"
#include "cadcore/operation/operation.h"
#include "platform/dialogs/message_box.h"
#include "shell/language/language.h"
#include "shell/panes/panes.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

// The user-data slot in which RebuildListTexts stores each entity's position in the order.
constexpr int kOrderSlot = 12;
constexpr int kReverseOrderText = 32980;
constexpr int kReverseDirectionText = 32981;
constexpr int kHasLeadsText = 33056;

std::string RowText(int row, int id) {
  char text[32];
  // Row 3 with id 7 gives "  3:ID=7".
  std::snprintf(text, sizeof text, "%3d:ID=%d", row, id);
  return text;
}

template <class T>
void MoveEntry(std::vector<T>& v, int from, int to) {
  T moved = v[static_cast<std::size_t>(from)];
  v.erase(v.begin() + from);
  if (to >= static_cast<int>(v.size()))
    v.push_back(moved);
  else
    v.insert(v.begin() + to, moved);
}

}  // namespace

COrderListPane::COrderListPane(CAppState& state) : CDialog(IDD), state_(state) {
  // The language message retranslates the pane.
  MapMessage(WM_USER + 4, [this](WPARAM, LPARAM) -> LRESULT {
    TranslateDialog(m_hWnd, IDD);
    return 0;
  });
  MapCommand(kReverseOrder, [this] { OnReverseOrder(); });
  MapCommand(kReverseDirection, [this] { OnReverseDirection(); });
  MapCommand(kStartPoint, [this] { OnStartPointEdit(); });
  MapCommand(kMoveUp, [this] { OnMoveUp(); });
  MapCommand(kMoveDown, [this] { OnMoveDown(); });
  MapControl(kList, LBN_SELCHANGE, [this] { OnListSelChange(); });
  MapControl(kList, LBN_DBLCLK, [this] { OnListDblClk(); });
}

BOOL COrderListPane::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

BOOL COrderListPane::OnInitDialog() {
  CDialog::OnInitDialog();
  // Subclassing has to come before Refill, which fills the list through m_list.
  m_list.SubclassDlgItem(kList, this);
  SetDlgItemText(kReverseOrder, GetLangString(kReverseOrderText));
  SetDlgItemText(kReverseDirection, GetLangString(kReverseDirectionText));
  Refill();
  return TRUE;
}

bool COrderListPane::ManualOrder() const {
  // Rows are listed only while the view shows the order.
  return state_.m_pView != nullptr && state_.m_pView->ShowsOrder();
}

void COrderListPane::SelectEntity(int row, bool redraw) {
  if (state_.m_pView == nullptr) return;
  Dw_Operation& op = state_.m_pView->Operation();
  // The selection is cleared even when row is out of range, so an invalid row leaves nothing
  // selected.
  op.clear_selectlist(true);
  const std::vector<Dw_Drawable*>& ordered = state_.m_orderedEntities;
  if (row >= 0 && row < static_cast<int>(ordered.size()) &&
      ordered[static_cast<std::size_t>(row)] != nullptr)
    op.add_entity_to_selection(ordered[static_cast<std::size_t>(row)], false);
  if (redraw) op.redraw_all();
  // The selection handles and the position edits show the row's entity.
  state_.m_pView->ShowNewSelection();
}

void COrderListPane::SelectRow(int row) {
  if (m_list.m_hWnd != nullptr) m_list.SetCurSel(row);
}

void COrderListPane::Refill() {
  if (m_hWnd == nullptr) return;
  TranslateDialog(m_hWnd, IDD);
  if (m_list.m_hWnd != nullptr) m_list.ResetContent();
  m_ids.clear();
  if (!state_.m_bOrderValid) {
    state_.m_orderedEntities.clear();
    // The check marks the order valid itself; a refused one stays invalid
    // so that no job takes the empty list for the order.
    if (state_.m_pView != nullptr) state_.m_pView->EnsureJobOrder();
  }
  if (ManualOrder() && m_list.m_hWnd != nullptr) {
    for (std::size_t i = 0; i < state_.m_orderedEntities.size(); ++i) {
      // Ids start equal to the 1-based row, so fresh rows read "  1:ID=1", "  2:ID=2"; after moves
      // each row keeps the id it started with.
      const int id = static_cast<int>(i) + 1;
      m_ids.push_back(id);
      m_list.AddString(RowText(id, id));
    }
    if (!m_ids.empty()) {
      SelectRow(0);
      SelectEntity(0, false);
    }
  }
  UpdateStartPointTool();
}

void COrderListPane::UpdateStartPointTool() {
  const bool manual = ManualOrder();
  // The drawing bar is shown only while the manual order is off.
  if (m_showDrawingBar) m_showDrawingBar(!manual);
  Dw_Drawing* drawing =
      state_.m_pView != nullptr ? state_.m_pView->Operation().drawing() : nullptr;
  if (manual) {
    m_bStartPointMode = true;
    if (state_.m_pView != nullptr) state_.m_pView->SetStartPointTool(true, 1);
    if (drawing != nullptr)
      for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next())
        o->show_key_points(1);
    return;
  }
  if (state_.m_pView != nullptr) state_.m_pView->SetStartPointTool(false, 0);
  if (drawing != nullptr) {
    // drawing is non-null only when m_pView is, so this dereference is covered; outside manual
    // order the key points follow the edit mode.
    const std::uint8_t edit = state_.m_pView->Operation().edit_mode() ? 1 : 0;
    for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next())
      o->show_key_points(edit);
  }
  // With both these state values at 1, leaving manual order drops the stored order and marks it
  // invalid, so the next Refill builds it again.
  if (state_.m_iMulEnable == 1 && state_.m_iWorkStyle == 1) {
    state_.m_orderedEntities.clear();
    state_.m_bOrderValid = false;
  }
}

void COrderListPane::OnStartPointEdit() {
  m_bStartPointMode = !m_bStartPointMode;
  if (state_.m_pView != nullptr) state_.m_pView->SetStartPointTool(true, m_bStartPointMode ? 1 : 0);
}

void COrderListPane::RebuildListTexts() {
  if (m_list.m_hWnd != nullptr) m_list.ResetContent();
  std::vector<Dw_Drawable*>& ordered = state_.m_orderedEntities;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    Dw_Drawable* e = ordered[i];
    // The slot is written only for entities with more than kOrderSlot user slots.
    if (e != nullptr && m_iUserCount > kOrderSlot && e->user_data() != nullptr)
      e->user_data()[kOrderSlot] = static_cast<std::int32_t>(i);
  }
  // The slot numbers are written even when the list has no window.
  if (m_list.m_hWnd == nullptr) return;
  for (std::size_t i = 0; i < m_ids.size(); ++i)
    m_list.AddString(RowText(static_cast<int>(i) + 1, m_ids[i]));
}

void COrderListPane::OnReverseOrder() {
  // The list is cleared before the empty check, so an empty order leaves an empty list.
  if (m_list.m_hWnd != nullptr) m_list.ResetContent();
  std::vector<Dw_Drawable*>& ordered = state_.m_orderedEntities;
  if (ordered.empty()) return;
  std::reverse(ordered.begin(), ordered.end());
  // The ids are reversed with the entities, so each row keeps its starting number.
  std::reverse(m_ids.begin(), m_ids.end());
  RebuildListTexts();
  SelectRow(0);
  SelectEntity(0, true);
}

void COrderListPane::OnReverseDirection() {
  const int row = m_list.m_hWnd != nullptr ? m_list.GetCurSel() : -1;
  const std::vector<Dw_Drawable*>& ordered = state_.m_orderedEntities;
  if (row < 0 || row >= static_cast<int>(ordered.size())) return;
  Dw_Drawable* e = ordered[static_cast<std::size_t>(row)];
  // Only curves have a contour to turn round.
  auto* g = e != nullptr && e->object_type() == Dw_Object::kGeometry ? dynamic_cast<Dw_Geom*>(e)
                                                                      : nullptr;
  if (g == nullptr) return;
  // A positive GetLineInfo answer shows the kHasLeadsText message and leaves the curve unchanged.
  if (g->GetLineInfo() > 0) {
    MessageBox(m_hWnd, GetLangString(kHasLeadsText), "", MB_OK);
    return;
  }
  Gk_Pt_Set& contour = g->segment_set();
  const int n = contour.count();
  Gk_Pt* pts = contour.points();
  // Swaps the ends towards the middle: with 5 points, 0 swaps with 4 and 1 with 3, and the middle
  // point stays.
  for (int i = 0; i < n / 2; ++i) std::swap(pts[i], pts[n - 1 - i]);
  // The curve is rebuilt through UpEdgeNew and build_draw from the reversed points before the view
  // redraws.
  g->UpEdgeNew();
  g->build_draw();
  if (state_.m_pView != nullptr) state_.m_pView->Invalidate();
}

void COrderListPane::OnMoveUp() {
  const int row = m_list.m_hWnd != nullptr ? m_list.GetCurSel() : -1;
  std::vector<Dw_Drawable*>& ordered = state_.m_orderedEntities;
  // Row 0 cannot move up, and the row must be valid in both vectors.
  if (row < 1 || ordered.empty() || row >= static_cast<int>(ordered.size()) ||
      row >= static_cast<int>(m_ids.size()))
    return;
  std::swap(ordered[static_cast<std::size_t>(row)], ordered[static_cast<std::size_t>(row - 1)]);
  std::swap(m_ids[static_cast<std::size_t>(row)], m_ids[static_cast<std::size_t>(row - 1)]);
  RebuildListTexts();
  SelectRow(row - 1);
  SelectEntity(row - 1, true);
}

void COrderListPane::OnMoveDown() {
  const int row = m_list.m_hWnd != nullptr ? m_list.GetCurSel() : -1;
  std::vector<Dw_Drawable*>& ordered = state_.m_orderedEntities;
  // count is the shorter of the two lengths so both vectors can be indexed; the last row cannot
  // move down.
  const int count = static_cast<int>(std::min(ordered.size(), m_ids.size()));
  if (row < 0 || row >= count - 1 || ordered.empty()) return;
  std::swap(ordered[static_cast<std::size_t>(row)], ordered[static_cast<std::size_t>(row + 1)]);
  std::swap(m_ids[static_cast<std::size_t>(row)], m_ids[static_cast<std::size_t>(row + 1)]);
  RebuildListTexts();
  SelectRow(row + 1);
  SelectEntity(row + 1, true);
}

void COrderListPane::OnListDblClk() {
  const int row = m_list.m_hWnd != nullptr ? m_list.GetCurSel() : -1;
  std::vector<Dw_Drawable*>& ordered = state_.m_orderedEntities;
  if (row < 0 || row >= static_cast<int>(ordered.size()) ||
      row >= static_cast<int>(m_ids.size()))
    return;
  // A double click moves the row to the front; no SelectRow follows, so after the rebuild no row
  // is selected.
  MoveEntry(ordered, row, 0);
  MoveEntry(m_ids, row, 0);
  RebuildListTexts();
}

void COrderListPane::OnListSelChange() {
  int drag = -1;
  int drop = -1;
  m_list.GetDragIndices(drag, drop);
  std::vector<Dw_Drawable*>& ordered = state_.m_orderedEntities;
  const int count = static_cast<int>(std::min(ordered.size(), m_ids.size()));
  // When no drop took place this check fails and only the selected row's entity is selected in the
  // drawing.
  if (drag >= 0 && drop >= 0 && drag != drop && drag < count && drop <= count) {
    // The row lands before the one the marker stood over; with the dragged
    // row gone, that one sits a place higher when it came below.
    const int landed = drag < drop ? drop - 1 : drop;
    // Row 1 dropped at 4 lands at 3, the same row the drag list selected after its own move.
    MoveEntry(ordered, drag, landed);
    MoveEntry(m_ids, drag, landed);
    RebuildListTexts();
    SelectRow(landed);
  }
  // The row is read back from the list, which RebuildListTexts cleared and SelectRow set again.
  const int row = m_list.m_hWnd != nullptr ? m_list.GetCurSel() : -1;
  SelectEntity(row, true);
}

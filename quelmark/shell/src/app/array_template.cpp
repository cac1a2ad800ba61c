// The array state of the file module rebuilt from the array marks the
// entities carry (user-data slot 6 the array, 7 the row, 8 the column), as
// the job preparation wants it before every array or two-head job.
#include <algorithm>
#include <climits>

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/operation/operation.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

constexpr int kTemplateArraySlot = 6;
constexpr int kTemplateRowSlot = 7;
constexpr int kTemplateColumnSlot = 8;
// An overflow up to this is taken as fitting (rounding of the sums).
constexpr double kFitTolerance = 1e-9;

void ClearArrayMarks(Dw_Object& o) {
  if (o.user_data() == nullptr) return;
  for (int slot : {kTemplateArraySlot, kTemplateRowSlot, kTemplateColumnSlot})
    if (slot < m_iUserCount) o.user_data()[slot] = -1;
}

}  // namespace

void CQuelmarkDoc::CollectArrayTemplate() {
  CViewInterface* view = state_.m_pView;
  Dw_Drawing* drawing = view != nullptr ? view->Operation().drawing() : nullptr;
  if (drawing == nullptr) return;
  ArrayLayout& layout = m_fileModule.m_ArrayLayout;
  std::vector<int> ids;
  std::vector<Dw_Drawable*> templates;
  int min_rows = INT_MAX, min_cols = INT_MAX, max_cols = 0;
  bool any = false;
  // The vector holds an array's id once per template entity: each array is
  // walked once, or its template would be collected twice.
  std::vector<int> arrays;
  for (int id : layout.vTemplateId)
    if (std::find(arrays.begin(), arrays.end(), id) == arrays.end()) arrays.push_back(id);
  for (int id : arrays) {
    std::vector<Dw_Drawable*> cell;
    int rows = 0, cols = 0;
    for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next()) {
      if (!o->is_drawable() || o->user_value(kTemplateArraySlot) != id) continue;
      const int row = o->user_value(kTemplateRowSlot), col = o->user_value(kTemplateColumnSlot);
      if (row == 0 && col == 0) cell.push_back(static_cast<Dw_Drawable*>(o));
      rows = std::max(rows, row + 1);
      cols = std::max(cols, col + 1);
    }
    if (rows == 0 || cols == 0) continue;
    any = true;
    min_rows = std::min(min_rows, rows);
    min_cols = std::min(min_cols, cols);
    max_cols = std::max(max_cols, cols);
    for (Dw_Drawable* e : cell) {
      ids.push_back(id);
      templates.push_back(e);
    }
  }
  if (!any) min_rows = min_cols = 0;
  Gk_Rect extents, overall;
  double width = 0.0;
  if (api_dw_get_entity_list_rect(templates, extents, overall)) width = extents.width();
  layout.vTemplateId = std::move(ids);
  layout.vTemplateObj = std::move(templates);

  const double overflow =
      (max_cols - 1) * layout.dColGap + width * max_cols - m_tableWidth;
  m_fileModule.m_iArrayRows = min_rows;
  if (overflow <= kFitTolerance) {
    m_fileModule.m_iArrayCols = max_cols;
    return;
  }
  // The columns do not fit: every array keeps only what all of them have.
  m_fileModule.m_iArrayCols = min_cols;
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next())
    if (o->user_value(kTemplateArraySlot) > 0 &&
        (o->user_value(kTemplateRowSlot) > min_rows - 1 ||
         o->user_value(kTemplateColumnSlot) > min_cols - 1))
      ClearArrayMarks(*o);
}

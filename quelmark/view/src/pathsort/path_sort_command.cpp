#include "view/pathsort/path_sort_command.h"

#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object_list.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "shell/language/language.h"
#include "view/pathsort/path_sort_pane.h"
#include "view/view/quelmark_view.h"

namespace {

// Why the order cannot be optimised: pictures, fills or groups.
constexpr int kPictureOrHatchText = 34974;

// The order options work on plain curves only: groups, pictures and hatches
// would be left out of the order the pane is meant to shape.
bool HoldsUnsortable(Dw_Drawing* drawing) {
  if (drawing == nullptr) return false;
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next()) {
    if (o->object_type() == Dw_Object::kContainer || o->object_type() == Dw_Object::kPicture ||
        o->object_id() == Dw_Object::kHatch)
      return true;
  }
  return false;
}

}  // namespace

bool RunPathSortDialog(CQuelmarkView& view) {
  if (HoldsUnsortable(view.m_operation.drawing())) {
    MessageBox(view.GetSafeHwnd(), GetLangString(kPictureOrHatchText), "", MB_OK);
    return false;
  }
  CPathSortPane pane(view.State(), nullptr);
  pane.DoModal();
  return true;
}

void MapPathSortCommand(platform::ActionRegistry& a) {
  a.OnCommand(kPathOptimizeCommand, [] {
    if (g_pActiveView != nullptr) RunPathSortDialog(*g_pActiveView);
  });
  a.OnUpdate(kPathOptimizeCommand,
             [](platform::CommandUi& ui) { ui.Enable(g_pActiveView != nullptr); });
}

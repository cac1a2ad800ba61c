// Commands on the selection as a whole: select all, none, invert, delete,
// the rotate and measure tool commands, the right-button context menu, the
// key filter of numeric edits and the picture insertion of the creation tool.
#include <cstring>
#include <string>

#include "cadcore/api/make_entities.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "geomkit/library/library_utils.h"
#include "platform/dialogs/message_box.h"
#include "platform/menus/menu.h"
#include "platform/window/control_messages.h"
#include "shell/document/document.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/commands/insert_picture.h"
#include "view/tools/measure_tool.h"
#include "view/tools/rotate_tool.h"
#include "view/tools/select_tool.h"
#include "view/view/quelmark_view.h"
#include "widgets/keys/numeric_filter.h"

namespace {

constexpr int kContextMenu = 115;

// Menu 115's items and the language texts that name them.
struct MenuText {
  UINT command;
  int text;
};
// Each listed item's text is replaced by its language string, so the menu shows the current
// language rather than the resource's own text.
constexpr MenuText kContextTexts[] = {
    {32773, 33018}, {32776, 33019}, {32777, 33020}, {32774, 33021}, {32821, 33022},
    {32771, 33023}, {32775, 33024}, {32928, 33036}, {32929, 33037}, {32930, 33038},
    {32931, 33039}, {57635, 33025}, {57634, 33026}, {57637, 33027}, {32925, 33103},
    {32924, 33104}, {32926, 33105},
};
// This item's text switches between two language strings depending on whether
// document_.m_templateGroup is non-zero.
constexpr UINT kTemplateGroup = 32904;

// True as soon as one selected entity is a block group. Two context items are enabled only then.
bool HoldsBlockGroup(Gk_Void_List& selection) {
  for (Gk_Void_Node* n = selection.head(); n != nullptr; n = n->next())
    if (static_cast<Dw_Object*>(n->entity())->object_id() == Dw_Object::kBlockNew) return true;
  return false;
}

void Enable(HMENU menu, UINT command, bool on) {
  EnableMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

void CQuelmarkView::OnSelectAll() {
  Dw_Drawing* d = m_operation.drawing();
  // With no drawing, or an empty one, the selection is left as it was. Otherwise it is rebuilt
  // from every drawable object, and non-drawables are skipped.
  if (d == nullptr || d->object_list().is_empty()) return;
  m_operation.clear_selectlist(false);
  for (Dw_Object* o = d->object_list().get_head(); o != nullptr; o = o->next())
    if (o->is_drawable())
      m_operation.add_entity_to_selection_quickly(static_cast<Dw_Drawable*>(o), false);
  // The drawing is rebuilt once, after all entities have been added.
  d->build_draw();
  ShowNewSelection();
}

// Refreshes everything that depends on the selection after it changes. It stores the count and
// makes this view's operation g_active_operation, which InsertWmfPicture later reads.
void CQuelmarkView::ShowNewSelection() {
  m_nSelectedCount = m_operation.selection().count();
  // The handles' frame and the position edits follow the selection; with
  // nothing selected the edits are greyed and keep what they showed.
  g_active_operation = &m_operation;
  UpdateSelectionFrame();
  if (!m_operation.selection().is_empty()) {
    state_.m_selectionBox = m_operation.select_extents();
    OnSelectionChanged();
  }
  Invalidate();
}

// Switches to the select tool first, then empties the selection and repaints.
void CQuelmarkView::OnSelectNone() {
  StartTool(kSelectToolTag, "select");
  ClearSelection();
}

void CQuelmarkView::ClearSelection() {
  m_operation.clear_selectlist(true);
  Invalidate();
}

void CQuelmarkView::OnInvertSelection() {
  Dw_Drawing* d = m_operation.drawing();
  if (d == nullptr) return;
  Gk_Void_List others;
  // The unselected drawables are gathered before the selection is cleared, while the flags read
  // are still those of the old selection. The result is every drawable that was not selected.
  for (Dw_Object* o = d->object_list().get_head(); o != nullptr; o = o->next())
    if (o->is_drawable() && static_cast<Dw_Drawable*>(o)->flag() != Dw_Drawable::kSelected)
      others.add(o);
  m_operation.clear_selectlist(false);
  for (Gk_Void_Node* n = others.head(); n != nullptr; n = n->next())
    m_operation.add_entity_to_selection_quickly(static_cast<Dw_Drawable*>(n->entity()), false);
  m_operation.redraw_all();
  ShowNewSelection();
}

void CQuelmarkView::OnDeleteSelection() {
  // Deletion goes through the view's own Delete-key handling. Posting the key means it runs after
  // this handler returns.
  PostMessage(m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
}

void CQuelmarkView::OnRotateTool() {
  if (m_operation.selection().is_empty()) return;
  for (Gk_Void_Node* n = m_operation.selection().head(); n != nullptr; n = n->next()) {
    const int id = static_cast<Dw_Object*>(n->entity())->object_id();
    // A single hatch or picture refuses the whole command, and the rotate tool is not started.
    if (id == Dw_Object::kHatch || id == Dw_Object::kImage) {
      MessageBox(m_hWnd, GetLangString(34967), "", MB_OK);
      return;
    }
  }
  StartTool(kRotateToolTag, "旋转");
}

void CQuelmarkView::OnMeasureTool() {
  StartTool(kMeasureToolTag, "测量工具");
}

void CQuelmarkView::OnRButtonUp(POINT client) {
  // The context menu appears only while the select tool is active. A menu that fails to load makes
  // the click do nothing.
  if (m_operation.get_active_tool_id() != kSelectToolTag) return;
  HMENU menu = LoadMenu(nullptr, kContextMenu);
  if (menu == nullptr) return;
  HMENU popup = GetSubMenu(menu, 0);
  for (const MenuText& t : kContextTexts)
    ModifyMenu(popup, t.command, MF_BYCOMMAND | MF_STRING, t.command,
               GetLangString(t.text));
  ModifyMenu(popup, kTemplateGroup, MF_BYCOMMAND | MF_STRING, kTemplateGroup,
             GetLangString(document_.m_templateGroup != 0 ? 33040 : 33041));
  Gk_Void_List& selection = m_operation.selection();
  // Two items need a selection, one needs g_copy_list to be non-empty, one needs at least two
  // selected entities, and two need a block group among the selection.
  Enable(popup, 57635, !selection.is_empty());
  Enable(popup, 57634, !selection.is_empty());
  Enable(popup, 57637, !g_copy_list.is_empty());
  Enable(popup, 32925, selection.count() > 1);
  Enable(popup, 32924, HoldsBlockGroup(selection));
  Enable(popup, 32926, HoldsBlockGroup(selection));
  POINT at = client;
  ClientToScreen(m_hWnd, &at);
  // No command is returned here: the chosen item is sent to the view window. Destroying the loaded
  // menu afterwards also frees its popup.
  TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
  DestroyMenu(menu);
}

// Forwards to the global filter, which decides for each typed character whether the edit accepts
// it.
bool CQuelmarkView::FilterNumericChar(int ch, HWND edit) {
  return ::FilterNumericChar(static_cast<UINT>(ch), edit);
}

// Returns null for a null path, an extension other than wmf or emf, no active operation or no
// drawing. Otherwise it makes the picture at the point and adds it to the active operation's
// drawing.
Dw_Image* InsertWmfPicture(char const* path, Gk_Pt const& point) {
  // Enhanced metafiles come the same way: the kernel reads both kinds.
  if (path == nullptr || !(is_file_ext(path, "wmf") || is_file_ext(path, "emf")) ||
      g_active_operation == nullptr)
    return nullptr;
  Dw_Drawing* d = g_active_operation->drawing();
  if (d == nullptr) return nullptr;
  // Made in no list; a file that does not read leaves it without a picture.
  Dw_Image* picture = nullptr;
  api_dw_make_image(picture, const_cast<char*>(path), point);
  // A file the kernel gives no picture for is deleted here, since the object was never put in a
  // list, and the caller gets null.
  if (picture->ole_picture() == nullptr) {
    delete picture;
    return nullptr;
  }
  picture->build_draw();
  d->add_object(picture);
  return picture;
}

// The picture goes into the drawing of g_active_operation, which ShowNewSelection sets to this
// view's operation.
Dw_Image* CQuelmarkView::InsertWmfPicture(char const* path, Gk_Pt const& point) {
  return ::InsertWmfPicture(path, point);
}

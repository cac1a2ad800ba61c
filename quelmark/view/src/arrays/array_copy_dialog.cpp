/*
 * Copies the selected entities into a rows by columns grid. The grid shows live as preview copies
 * in the drawing and becomes real copies on OK. LoadSettings takes the selection as the template
 * and builds a first preview. After that, each edit, corner radio, flip box or step button leads
 * to Preview, which deletes the last preview copies and makes new ones cell by cell through
 * CopyCell. OK records the copies as one undo step, tagged with the document's array counter.
 * Cancel deletes the preview and moves back a template that auto fill shifted. The showing_ flag
 * keeps the dialog's own writes to its edits from rebuilding.
 */
#include "view/arrays/array_copy_dialog.h"

#include <cmath>
#include <string>

#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/operation/operation.h"
#include "geomkit/values/axis_flags.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"
#include "view/arrays/material_size_dialog.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr int kColumnsEdit = 1140;
constexpr int kRowsEdit = 1142;
constexpr int kSecondColGapEdit = 1148;
constexpr int kSecondRowGapEdit = 1145;
constexpr int kColStaggerEdit = 1149;
constexpr int kRowStaggerEdit = 1146;
constexpr int kMoveStepEdit = 1473;
constexpr int kFirstColGapEdit = 1150;
constexpr int kFirstRowGapEdit = 1147;
constexpr int kPlusButton = 1474;
constexpr int kMinusButton = 196;
constexpr int kAutoFillButton = 3;
constexpr int kRowFlipHCheck = 1597;
constexpr int kRowFlipVCheck = 1098;
constexpr int kColFlipHCheck = 1099;
constexpr int kColFlipVCheck = 1100;
// The string table's 32925 is the group command's name: the message has a
// named text of its own.
constexpr char kNothingToArrayKey[] = "ArrayNothingSelected";
constexpr char kNothingToArrayText[] = "请选择要阵列的数据";
// The radios of the step buttons' value, in the order of selectedField.
constexpr int kFieldRadios[] = {1475, 1476, 1441, 1440, 1478, 1477};
// The edit of each of those values.
constexpr int kFieldEdits[] = {kSecondColGapEdit, kSecondRowGapEdit, kColStaggerEdit,
                               kRowStaggerEdit,   kFirstColGapEdit,  kFirstRowGapEdit};
constexpr int kCornerRadios[] = {1201, 1203, 1206, 1209};
// The edits that must hold a value before anything is built.
constexpr int kNeededEdits[] = {kColumnsEdit,    kRowsEdit,       kSecondColGapEdit,
                                kSecondRowGapEdit, kColStaggerEdit, kRowStaggerEdit};
// Section and key under which startCorner is kept in the config ini. LoadSettings reads it with 3
// as the default and OnOK writes it back, so only an OK keeps a corner choice.
constexpr char kCustomerSection[] = "CUSTOMER";
constexpr char kCornerKey[] = "ZhenLieDir";

// The table's origin corner turned into the corner the grid starts at.
int CornerOfTableOrigin(int pos) {
  // The index is reversed: origin 0 gives corner 3, 1 gives 2, 2 gives 1 and 3 gives 0. Any other
  // value falls back to 3, the same default LoadSettings reads.
  switch (pos) {
    case 0: return 3;
    case 1: return 2;
    case 2: return 1;
    case 3: return 0;
    default: return 3;
  }
}

void MoveRect(Gk_Rect& r, Gk_Tran const& t) {
  r.set_rect(r.lt() * t, r.rb() * t);
}

}  // namespace

// Auto nest and single mirroring start on until an auto fill takes the sheet dialog's choices. The
// count edits and the first gaps preview on every change. The second gaps and staggers go through
// OnGapEdited, which waits while the text still ends in a point or a minus sign. Closing by the
// title bar takes the Cancel path.
CArrayCopyDlg::CArrayCopyDlg(CQuelmarkDoc& document, Dw_Operation& operation)
    : CDialog(IDD, nullptr), document_(document), operation_(operation) {
  compactor.autoNest = 1;
  compactor.singleMirrorAllowed = 1;
  for (int k = 0; k < 4; ++k)
    MapCommand(static_cast<UINT>(kCornerRadios[k]), [this, k] { OnCorner(k); });
  for (int k = 0; k < 6; ++k)
    MapCommand(static_cast<UINT>(kFieldRadios[k]), [this, k] { selectedField = k; });
  for (int edit : {kColumnsEdit, kRowsEdit, kFirstRowGapEdit, kFirstColGapEdit})
    MapControl(static_cast<UINT>(edit), EN_CHANGE, [this] { Preview(); });
  for (int edit : {kSecondColGapEdit, kSecondRowGapEdit, kColStaggerEdit, kRowStaggerEdit})
    MapControl(static_cast<UINT>(edit), EN_CHANGE, [this, edit] { OnGapEdited(edit); });
  for (int box : {kRowFlipHCheck, kRowFlipVCheck, kColFlipHCheck, kColFlipVCheck})
    MapCommand(static_cast<UINT>(box), [this] { Preview(); });
  MapCommand(kPlusButton, [this] { OnStepPlus(); });
  MapCommand(kMinusButton, [this] { OnStepMinus(); });
  MapCommand(kAutoFillButton, [this] { OnAutoFill(); });
  MapMessage(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
    OnCancel();
    return 0;
  });
}

BOOL CArrayCopyDlg::OnInitDialog() {
  // The command loads the template right after the dialog is made.
  minGap = 2.0;
  // The base call runs the data exchange that writes the edits; without the flag their change
  // notifications would reach Preview before any template is loaded.
  showing_ = true;
  BOOL const result = CDialog::OnInitDialog();
  showing_ = false;
  numeric_.Watch(m_hWnd, {1148, 1149, 1145, 1146, 1473, 1147, 1150});
  return result;
}

// A step outside 0.1 to 10000, or a first column gap outside ±10000, makes UpdateData(TRUE) fail,
// and Preview, OnOK and Step then return without change. The other values have no range check.
void CArrayCopyDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kColumnsEdit, columns);
  DDX_Text(dx, kSecondColGapEdit, secondColGap);
  DDX_Text(dx, kRowsEdit, rows);
  DDX_Text(dx, kSecondRowGapEdit, secondRowGap);
  DDX_Text(dx, kColStaggerEdit, colStagger);
  DDX_Text(dx, kRowStaggerEdit, rowStagger);
  DDX_Text(dx, kMoveStepEdit, moveStep);
  DDV_MinMaxDouble(dx, moveStep, 0.1, 10000.0);
  DDX_Text(dx, kFirstColGapEdit, firstColGap);
  DDV_MinMaxDouble(dx, firstColGap, -10000.0, 10000.0);
  DDX_Text(dx, kFirstRowGapEdit, firstRowGap);
}

ArrayGaps CArrayCopyDlg::Gaps() const {
  return {firstRowGap, secondRowGap, firstColGap, secondColGap, rowStagger, colStagger};
}

ArrayFlips CArrayCopyDlg::Flips() const {
  return {IsDlgButtonChecked(kRowFlipHCheck) == BST_CHECKED,
          IsDlgButtonChecked(kRowFlipVCheck) == BST_CHECKED,
          IsDlgButtonChecked(kColFlipHCheck) == BST_CHECKED,
          IsDlgButtonChecked(kColFlipVCheck) == BST_CHECKED};
}

void CArrayCopyDlg::ShowCornerRadios() {
  for (int k = 0; k < 4; ++k)
    CheckDlgButton(kCornerRadios[k], k == startCorner ? BST_CHECKED : BST_UNCHECKED);
}

// Needs the window to exist, since it checks radios and may show a message. With an empty
// selection it shows the message and cancels before any template is taken.
void CArrayCopyDlg::LoadSettings() {
  IniFile ini(ConfigIniPath().c_str());
  startCorner = ini.ReadInt(kCustomerSection, kCornerKey, 3);
  sheetWidth = document_.m_tableWidth;
  sheetHeight = document_.m_tableHeight;
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  ShowCornerRadios();
  Gk_Void_List& selection = operation_.selection();
  if (selection.is_empty()) {
    MessageBox(m_hWnd, ReadLangText(kNothingToArrayKey, kNothingToArrayText), "", MB_OK);
    OnCancel();
    return;
  }
  // The template is taken from the selection's entries. templateAllRect later gives each cell's
  // width and height in CopyCell, and the compactor's outlines are filled from the template for
  // auto fill.
  selection.copy(templateList);
  api_dw_get_entity_list_rect(templateList, templateRect, templateAllRect);
  templateList.copy(compactor.outlines);
  selectedField = 0;
  for (int k = 0; k < 6; ++k) CheckDlgButton(kFieldRadios[k], k == 0 ? BST_CHECKED : BST_UNCHECKED);
  moveStep = 1.0;
  templateMoved = 0;
  ShowMembers();
  Preview();
}

// Checks the six count, gap and stagger edits. An empty one would make the data exchange reject
// the text on every keystroke, so Preview and OnOK return quietly instead.
bool CArrayCopyDlg::AnyCountEditEmpty() const {
  for (int edit : kNeededEdits)
    if (GetDlgItemText(edit).empty()) return true;
  return false;
}

void CArrayCopyDlg::InvalidateView() {
  if (g_pActiveView != nullptr) g_pActiveView->Invalidate();
}

// The preview copies are made the operation's selection and removed through delete_selection.
// Clearing the selection first keeps the template out of the deletion. previewCopies is then
// emptied because its entries are gone, and the template is selected again.
void CArrayCopyDlg::DeletePreview() {
  if (previewCopies.is_empty()) return;
  Gk_Void_List& selection = operation_.selection();
  operation_.clear_selectlist(false);
  previewCopies.copy(selection);
  operation_.delete_selection();
  previewCopies.clear();
  SelectTemplate();
  InvalidateView();
}

void CArrayCopyDlg::SelectTemplate() {
  // Entities go in marked as selected: the select tool tells selected
  // entities by their mark, and a press on an unmarked one adds it a second
  // time, so that a drag would move it twice.
  operation_.clear_selectlist(false);
  for (Gk_Void_Node* n = templateList.head(); n != nullptr; n = n->next())
    operation_.add_entity_to_selection_quickly(static_cast<Dw_Drawable*>(n->entity()), false);
}

// Images copy through copy_to_1 and everything else through copy_to. A copy that is missing, is
// not drawable, or has no drawing to go into is deleted, and nullptr tells the caller to skip the
// cell. Cell (j, i) is placed by ArrayCellTransform from the template's full size, the gaps, the
// flip boxes and the start corner's signs.
Dw_Object* CArrayCopyDlg::CopyCell(Dw_Drawable* source, int j, int i) {
  Dw_Object* copy = nullptr;
  if (source->object_id() == Dw_Object::kImage)
    static_cast<Dw_Image*>(source)->copy_to_1(copy);
  else
    source->copy_to(copy);
  if (copy == nullptr || !copy->is_drawable()) {
    delete copy;
    return nullptr;
  }
  auto* drawable = static_cast<Dw_Drawable*>(copy);
  drawable->general().display_color(document_.m_fileModule.GetColor_Index(drawable->GetColor()));
  ArrayCornerSigns const signs = ArrayCornerSignsOf(startCorner, g_x_dir, g_y_dir);
  Gk_Rect selectionBox, selectionAll;
  // The pivot is the center of the operation's current selection, not of templateRect;
  // DeletePreview leaves the template selected.
  api_dw_get_entity_list_rect(operation_.selection(), selectionBox, selectionAll);
  Gk_Tran const t = ArrayCellTransform(j, i, templateAllRect.width(), templateAllRect.heigh(),
                                       Gaps(), Flips(), signs, selectionBox.center());
  drawable->translate(t, 1);
  drawable->build_draw();
  if (Dw_Drawing* drawing = operation_.drawing()) {
    drawing->add_object(drawable);
  } else {
    delete drawable;
    return nullptr;
  }
  return drawable;
}

void CArrayCopyDlg::ShowMembers() {
  // Writing the edits one by one must not rebuild from half-written ones.
  showing_ = true;
  UpdateData(FALSE);
  showing_ = false;
}

// Cell (0, 0) is left out because the template already stands there. For example, 3 rows by 2
// columns of 2 selected entities make 2 × 5 = 10 copies. The loop runs over a snapshot of the
// selection taken after DeletePreview.
void CArrayCopyDlg::Preview() {
  if (showing_ || AnyCountEditEmpty()) return;
  if (!UpdateData(TRUE)) return;
  DeletePreview();
  Gk_Void_List entities;
  operation_.selection().copy(entities);
  for (Gk_Void_Node* n = entities.head(); n != nullptr; n = n->next()) {
    auto* source = static_cast<Dw_Drawable*>(n->entity());
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < columns; ++i)
        if (j != 0 || i != 0)
          if (Dw_Object* copy = CopyCell(source, j, i)) previewCopies.add(copy);
  }
  InvalidateView();
}

// The document's array counter tags the template and all its copies with one id, and is then
// raised so the next array gets a new one. The copies are made from templateList, not from the
// selection.
void CArrayCopyDlg::OnOK() {
  if (AnyCountEditEmpty()) return;
  if (!UpdateData(TRUE)) return;
  operation_.rec_cmd_begin("array");
  int const id = document_.m_arrayCounter;
  if (!previewCopies.is_empty()) {
    // The preview's removal is no part of the step.
    operation_.rec_cmd_pause();
    DeletePreview();
    operation_.rec_cmd_continue();
  }
  Gk_Void_List entities;
  templateList.copy(entities);
  bool copied = false;
  for (Gk_Void_Node* n = entities.head(); n != nullptr; n = n->next()) {
    auto* source = static_cast<Dw_Drawable*>(n->entity());
    source->obj_tag(id);
    // The template keeps row 0 and column 0 in user slots 0 and 2. Each copy gets its row j and
    // column i there, and slots 6 to 8 are set to -1.
    if (std::int32_t* slots = source->user_data()) slots[0] = slots[2] = 0;
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < columns; ++i) {
        if (j == 0 && i == 0) continue;
        Dw_Object* copy = CopyCell(source, j, i);
        if (copy == nullptr) continue;
        copied = true;
        copy->obj_tag(id);
        if (std::int32_t* slots = copy->user_data()) {
          slots[0] = j;
          slots[2] = i;
          slots[6] = slots[7] = slots[8] = -1;
        }
      }
    }
  }
  ++document_.m_arrayCounter;
  // The copies are cut too: an order made before them would leave them out
  // of the job.
  CMainFrame* frame = document_.State().m_pMainFrame;
  if (copied && frame != nullptr) frame->InvalidateOrder();
  InvalidateView();
  operation_.rec_cmd_end();
  templateList.clear();
  InvalidateView();
  ShowWindow(SW_HIDE);
  IniFile ini(ConfigIniPath().c_str());
  ini.WriteInt(kCustomerSection, kCornerKey, startCorner);
}

// Deletes the preview and, if auto fill shifted the template, moves it back by the stored inverse.
// The template is left selected as it was at load, and the list is emptied.
void CArrayCopyDlg::OnCancel() {
  DeletePreview();
  if (templateMoved != 0) {
    MoveTemplate(templateUndoMove);
    templateMoved = 0;
  }
  SelectTemplate();
  templateList.clear();
  if (g_pActiveView != nullptr) UpdateSelectionFrame();
  InvalidateView();
  ShowWindow(SW_HIDE);
}

void CArrayCopyDlg::MoveTemplate(Gk_Tran const& t) {
  for (Gk_Void_Node* n = templateList.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    e->translate(t, 1);
    e->build_draw();
  }
  MoveRect(templateRect, t);
  MoveRect(templateAllRect, t);
  if (g_pActiveView != nullptr) UpdateSelectionFrame();
}

// Counts of 0 become 1 and the staggers lose their sign before the sheet dialog opens. These
// changes reach the edits even if that dialog is then cancelled.
void CArrayCopyDlg::OnAutoFill() {
  if (templateList.is_empty()) return;
  if (!UpdateData(TRUE)) return;
  if (columns == 0) columns = 1;
  if (rows == 0) rows = 1;
  rowStagger = std::fabs(rowStagger);
  colStagger = std::fabs(colStagger);
  ShowMembers();
  CMaterialSizeDlg sheet(this);
  sheet.sheetWidth = sheetWidth;
  sheet.sheetHeight = sheetHeight;
  if (sheet.DoModal() != IDOK) return;
  sheetWidth = sheet.sheetWidth;
  sheetHeight = sheet.sheetHeight;
  minGap = sheet.minGap;
  compactor.autoNest = sheet.autoNest;
  compactor.singleMirrorAllowed = sheet.singleMirror != 0 ? 1 : 0;
  ArrayFlips const now = Flips();
  int rowFlipH = now.rowFlipH, rowFlipV = now.rowFlipV;
  int colFlipH = now.colFlipH, colFlipV = now.colFlipV;
  // Negative counts clamp to 0 before the unsigned cast, so -1 never wraps to a huge count. r, c
  // and the four flip ints are read back only when the compaction reports success.
  unsigned r = static_cast<unsigned>(std::max(rows, 0));
  unsigned c = static_cast<unsigned>(std::max(columns, 0));
  templateList.copy(compactor.outlines);
  double const wt = templateAllRect.width(), ht = templateAllRect.heigh();
  if (compactor.ComputeArrayPitch(minGap, sheetWidth, sheetHeight, firstRowGap, secondRowGap,
                                  firstColGap, secondColGap, rowStagger, colStagger, rowFlipH,
                                  rowFlipV, colFlipH, colFlipV, r, c)) {
    CheckDlgButton(kRowFlipHCheck, rowFlipH != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kRowFlipVCheck, rowFlipV != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kColFlipHCheck, colFlipH != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kColFlipVCheck, colFlipV != 0 ? BST_CHECKED : BST_UNCHECKED);
    columns = static_cast<int>(c);
    rows = static_cast<int>(r);
  } else {
    // A template of no width or height (or a gap that cancels it) still
    // makes one copy, never a count out of a division by zero.
    double const colPitch = secondColGap + wt;
    double const rowPitch = secondRowGap + ht;
    // Example: a 600 wide sheet, a 95 wide template and a gap of 5 give a pitch of 100 and
    // trunc(605 / 100) = 6 columns, taking 6 × 95 + 5 × 5 = 595. A sheet narrower than one
    // template gives 0.
    columns = colPitch > 0.0 ? static_cast<int>(std::trunc((sheetWidth + secondColGap) / colPitch))
                             : 1;
    rows = rowPitch > 0.0 ? static_cast<int>(std::trunc((sheetHeight + secondRowGap) / rowPitch))
                          : 1;
  }
  // The template's lower left corner goes to the origin; Cancel moves it back.
  Gk_Vec const shift{-templateAllRect.lt().x(), -templateAllRect.rb().y(), 0.0};
  Gk_Tran const move = translate_transf(shift);
  MoveTemplate(move);
  templateMoved = 1;
  templateUndoMove = move.inverse();
  // The start corner now follows the table's origin setting and replaces the radio choice.
  startCorner = CornerOfTableOrigin(document_.State().m_iPos);
  ShowCornerRadios();
  ShowMembers();
  Preview();
}

double* CArrayCopyDlg::SelectedValue() {
  double* values[] = {&secondColGap, &secondRowGap, &colStagger,
                      &rowStagger,   &firstColGap,  &firstRowGap};
  return selectedField >= 0 && selectedField < 6 ? values[selectedField] : nullptr;
}

// Example: a step of 0.5 on a second column gap of 3.0 with plus gives 3.5. ShowMembers suppresses
// the edits' own rebuild, so the preview is started here. The first gaps go straight to Preview;
// the rest go through OnGapEdited, which checks the text just written.
void CArrayCopyDlg::Step(double sign) {
  if (!UpdateData(TRUE)) return;
  double* value = SelectedValue();
  if (value == nullptr) return;
  *value += sign * moveStep;
  ShowMembers();
  int const edit = kFieldEdits[selectedField];
  if (edit == kFirstColGapEdit || edit == kFirstRowGapEdit)
    Preview();
  else
    OnGapEdited(edit);
}

void CArrayCopyDlg::OnStepPlus() {
  Step(1.0);
}

void CArrayCopyDlg::OnStepMinus() {
  Step(-1.0);
}

void CArrayCopyDlg::OnCorner(int corner) {
  startCorner = corner;
  Preview();
}

// A text ending in a point or a minus sign, such as "3." or "-", is still being typed and is not
// previewed. Only the last character is looked at, so "-3" previews.
void CArrayCopyDlg::OnGapEdited(int edit) {
  std::string const text = GetDlgItemText(edit);
  if (text.empty() || text.back() == '.' || text.back() == '-') return;
  Preview();
}

/*
 * Builds a grid layout directly in the drawing. Clones of the selected entities fill rows by
 * columns cells, with separate odd and even spacings, staggers and flips. Each clone is tagged in
 * its user data with its template index, row and column, and the grid's values are written to the
 * file module's ArrayLayout. InitTemplate backs up the drawing and the stored layout and clones
 * the selection as the template. Each change then reaches BuildGrid, which deletes the tagged
 * clones and rebuilds in one recorded step. Apply keeps the grid. Restore and Clear put the backup
 * back in place of every non-image drawable, and Clear also drops the tags and the stored layout.
 */
#include "view/arrays/layout_dialog.h"

#include <charconv>
#include <string>
#include <unordered_set>

#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/operation/operation.h"
#include "geomkit/values/axis_flags.h"
#include "pathprep/arrays/layout_grid.h"
#include "platform/dialogs/message_box.h"
#include "shell/document/document.h"
#include "shell/language/language.h"
#include "view/arrays/material_size_dialog.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr int kLayoutColumnsEdit = 1335;
constexpr int kLayoutRowsEdit = 1336;
constexpr int kLayoutRowSpacingEdit = 1338;
constexpr int kLayoutColSpacingEdit = 1337;
constexpr int kLayoutRowStaggerEdit = 1342;
constexpr int kLayoutColStaggerEdit = 1340;
constexpr int kLayoutMoveStepEdit = 1343;
constexpr int kLayoutEvenColSpacingEdit = 1344;
constexpr int kLayoutEvenRowSpacingEdit = 1345;
constexpr int kLayoutRowFlipHCheck = 1597;
constexpr int kLayoutRowFlipVCheck = 1098;
constexpr int kLayoutColFlipHCheck = 1099;
constexpr int kLayoutColFlipVCheck = 1100;
constexpr int kLayoutLinkRowCheck = 1633;
constexpr int kLayoutLinkColCheck = 1101;
constexpr int kLayoutPlusButton = 1434;
constexpr int kLayoutMinusButton = 1435;
constexpr int kLayoutAutoFillButton = 1421;
constexpr int kLayoutApplyButton = 1341;
constexpr int kLayoutRestoreButton = 1339;
constexpr int kLayoutClearButton = 1574;
constexpr int kLayoutSingleHeightField = 1430;
constexpr int kLayoutSingleWidthField = 1431;
constexpr int kLayoutTotalHeightField = 1432;
constexpr int kLayoutTotalWidthField = 1433;
// String table entry that BuildGrid shows when rows or columns are below 1.
constexpr int kLayoutInputErrorText = 32917;
// In the order of the start corners 0 top right, 1 bottom right, 2 top
// left, 3 bottom left.
constexpr int kLayoutCornerRadios[] = {1418, 1420, 1419, 1422};
// The radios of the step buttons' value, in the order of selectedField.
constexpr int kLayoutFieldRadios[] = {1438, 1442, 1439, 1443, 1440, 1441};
// In selectedField order, which is the same order as Step's value array.
constexpr int kLayoutFieldEdits[] = {kLayoutRowSpacingEdit,     kLayoutEvenRowSpacingEdit, kLayoutColSpacingEdit,
                                     kLayoutEvenColSpacingEdit, kLayoutRowStaggerEdit,     kLayoutColStaggerEdit};
// The edits that must hold a value before the grid is built.
constexpr int kLayoutNeededEdits[] = {kLayoutRowsEdit,           kLayoutColumnsEdit,        kLayoutRowSpacingEdit,
                                      kLayoutColSpacingEdit,     kLayoutEvenRowSpacingEdit, kLayoutEvenColSpacingEdit,
                                      kLayoutRowStaggerEdit,     kLayoutColStaggerEdit};

// Writes the group n, row j and column k into the entity's user slots. For a block it does the
// same for every member and rebuilds each member's display. Example: the second template entity in
// row 2, column 0 gets (2, 2, 0). ReAddBackup passes -1 for all three to clear a tag. An entity
// with no user data stays untagged, though a block's members are still tagged.
void TagLayoutEntity(Dw_Drawable* d, int n, int j, int k) {
  if (std::int32_t* slots = d->user_data()) {
    slots[kUserSlotArrayGroup] = n;
    slots[kUserSlotArrayRow] = j;
    slots[kUserSlotArrayCol] = k;
  }
  if (d->object_id() == Dw_Object::kBlockNew) {
    Gk_Void_List& members = static_cast<Dw_BlockNew*>(d)->object_list();
    for (int i = 0; i < members.count(); ++i) {
      auto* m = static_cast<Dw_Drawable*>(members.get(i));
      if (m == nullptr) continue;
      TagLayoutEntity(m, n, j, k);
      m->build_draw();
    }
  }
}

// An entity with no user data reads as -1, so it never counts as a grid clone in
// DeleteDrawingEntities.
int LayoutSlot(Dw_Object* o, int slot) {
  std::int32_t const* slots = o->user_data();
  return slots != nullptr ? slots[slot] : -1;
}

// Fixed decimals with a point whatever the process locale: the edits are
// read back by the dialog's own number parsing, which knows only the point.
std::string FormatLayoutFixed(double value, int decimals) {
  // Example: 2.5 with 3 decimals gives "2.500"; a failed conversion gives "0".
  char text[400];
  auto const [end, ec] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(text, end) : std::string("0");
}

}  // namespace

// Auto nest and single mirroring start on until an auto fill takes the sheet dialog's choices. The
// spacing handlers read linkRowSpacing and linkColSpacing through a reference at each change, so
// they follow the link boxes. Closing by the title bar restores the drawing, as the Restore button
// does.
CLayoutDlg::CLayoutDlg(CQuelmarkDoc& document, Dw_Operation& operation)
    : CDialog(IDD, nullptr), document_(document), operation_(operation) {
  compactor.autoNest = 1;
  compactor.singleMirrorAllowed = 1;
  for (int k = 0; k < 4; ++k) {
    MapCommand(static_cast<UINT>(kLayoutCornerRadios[k]), [this, k] {
      startCorner = k;
      BuildGrid();
    });
  }
  for (int k = 0; k < 6; ++k)
    MapCommand(static_cast<UINT>(kLayoutFieldRadios[k]), [this, k] { selectedField = k; });
  for (int edit : {kLayoutColumnsEdit, kLayoutRowsEdit})
    MapControl(static_cast<UINT>(edit), EN_CHANGE, [this, edit] { OnCountEdited(edit); });
  MapControl(kLayoutRowSpacingEdit, EN_CHANGE, [this] {
    OnSpacingEdited(kLayoutRowSpacingEdit, kLayoutEvenRowSpacingEdit, linkRowSpacing);
  });
  MapControl(kLayoutColSpacingEdit, EN_CHANGE, [this] {
    OnSpacingEdited(kLayoutColSpacingEdit, kLayoutEvenColSpacingEdit, linkColSpacing);
  });
  for (int edit : {kLayoutEvenRowSpacingEdit, kLayoutEvenColSpacingEdit, kLayoutRowStaggerEdit, kLayoutColStaggerEdit})
    MapControl(static_cast<UINT>(edit), EN_CHANGE, [this, edit] { OnGapEdited(edit); });
  for (int box : {kLayoutRowFlipHCheck, kLayoutRowFlipVCheck, kLayoutColFlipHCheck, kLayoutColFlipVCheck})
    MapCommand(static_cast<UINT>(box), [this] { BuildGrid(); });
  MapCommand(kLayoutLinkRowCheck, [this] {
    OnLink(linkRowSpacing, kLayoutEvenRowSpacingEdit, rowSpacing, evenRowSpacing);
  });
  MapCommand(kLayoutLinkColCheck, [this] {
    OnLink(linkColSpacing, kLayoutEvenColSpacingEdit, colSpacing, evenColSpacing);
  });
  MapCommand(kLayoutPlusButton, [this] { OnStepPlus(); });
  MapCommand(kLayoutMinusButton, [this] { OnStepMinus(); });
  MapCommand(kLayoutAutoFillButton, [this] { OnAutoFill(); });
  MapCommand(kLayoutApplyButton, [this] { OnApply(); });
  MapCommand(kLayoutRestoreButton, [this] { OnRestore(); });
  MapCommand(kLayoutClearButton, [this] { OnClearTemplate(); });
  MapMessage(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
    OnRestore();
    return 0;
  });
}

// Frees whatever the dialog still owns. Apply, Restore and Clear leave both lists empty.
CLayoutDlg::~CLayoutDlg() {
  FreeList(drawingBackup);
  FreeList(templateList);
}

BOOL CLayoutDlg::OnInitDialog() {
  showing_ = true;
  BOOL const result = CDialog::OnInitDialog();
  showing_ = false;
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  selectedField = 0;
  for (int k = 0; k < 6; ++k)
    CheckDlgButton(kLayoutFieldRadios[k], k == 0 ? BST_CHECKED : BST_UNCHECKED);
  linkRowSpacing = linkColSpacing = 0;
  CheckDlgButton(kLayoutLinkRowCheck, BST_UNCHECKED);
  CheckDlgButton(kLayoutLinkColCheck, BST_UNCHECKED);
  minGap = 2.0;
  numeric_.Watch(m_hWnd, {kLayoutRowsEdit, kLayoutColumnsEdit, kLayoutRowSpacingEdit, kLayoutColSpacingEdit,
                          kLayoutEvenRowSpacingEdit, kLayoutEvenColSpacingEdit, kLayoutRowStaggerEdit,
                          kLayoutColStaggerEdit, kLayoutMoveStepEdit});
  return result;
}

void CLayoutDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kLayoutColumnsEdit, columns);
  DDX_Text(dx, kLayoutRowsEdit, rows);
  DDX_Text(dx, kLayoutRowSpacingEdit, rowSpacing);
  DDX_Text(dx, kLayoutColSpacingEdit, colSpacing);
  DDX_Text(dx, kLayoutRowStaggerEdit, rowStagger);
  DDX_Text(dx, kLayoutColStaggerEdit, colStagger);
  DDX_Text(dx, kLayoutMoveStepEdit, moveStep);
  DDX_Text(dx, kLayoutEvenColSpacingEdit, evenColSpacing);
  DDX_Text(dx, kLayoutEvenRowSpacingEdit, evenRowSpacing);
  DDX_Check(dx, kLayoutRowFlipHCheck, rowFlipH);
  DDX_Check(dx, kLayoutRowFlipVCheck, rowFlipV);
  DDX_Check(dx, kLayoutColFlipHCheck, colFlipH);
  DDX_Check(dx, kLayoutColFlipVCheck, colFlipV);
}

ArrayGaps CLayoutDlg::Gaps() const {
  return {rowSpacing, evenRowSpacing, colSpacing, evenColSpacing, rowStagger, colStagger};
}

// The flips are members here, so this holds what the last UpdateData(TRUE) read.
ArrayFlips CLayoutDlg::Flips() const {
  return {rowFlipH != 0, rowFlipV != 0, colFlipH != 0, colFlipV != 0};
}

// Deletes each object and empties the list. It is used only on lists whose objects are not in the
// drawing: the backup and the template clones.
void CLayoutDlg::FreeList(Gk_Void_List& list) {
  for (int i = 0; i < list.count(); ++i) delete static_cast<Dw_Object*>(list.get(i));
  list.clear();
}

void CLayoutDlg::InvalidateView() {
  if (g_pActiveView != nullptr) g_pActiveView->Invalidate();
}

void CLayoutDlg::ShowMembers() {
  // Writing the edits one by one must not rebuild from half-written ones.
  showing_ = true;
  UpdateData(FALSE);
  showing_ = false;
}

void CLayoutDlg::ShowCornerRadios() {
  for (int k = 0; k < 4; ++k)
    CheckDlgButton(kLayoutCornerRadios[k], k == startCorner ? BST_CHECKED : BST_UNCHECKED);
}

bool CLayoutDlg::AnyGridEditEmpty() const {
  for (int edit : kLayoutNeededEdits)
    if (GetDlgItemText(edit).empty()) return true;
  return false;
}

// The backup skips images, just as DeleteDrawingEntities(true) leaves them in place, so a restore
// does not double them. The backup is renewed only when the drawing has objects.
void CLayoutDlg::InitTemplate() {
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  Dw_Drawing* drawing = operation_.drawing();
  if (drawing != nullptr && drawing->object_list().get_head() != nullptr) {
    FreeList(drawingBackup);
    for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next()) {
      if (o->object_id() == Dw_Object::kImage) continue;
      Dw_Object* copy = nullptr;
      o->copy_to(copy);
      if (copy != nullptr) drawingBackup.add(copy);
    }
  }
  FreeList(templateList);
  CFileModule& module = document_.m_fileModule;
  // The stored layout and counts are kept for Restore. The template clones go both into
  // templateList, which owns them, and into the compactor's outlines for auto fill.
  savedGrid = module.m_ArrayLayout;
  savedGridRows = module.m_iArrayRows;
  savedGridColumns = module.m_iArrayCols;
  compactor.outlines.clear();
  Gk_Void_List& selection = operation_.selection();
  for (Gk_Void_Node* n = selection.head(); n != nullptr; n = n->next()) {
    Dw_Object* copy = nullptr;
    static_cast<Dw_Object*>(n->entity())->copy_to(copy);
    if (copy == nullptr) continue;
    templateList.add(copy);
    compactor.outlines.add(copy);
  }
  sheetWidth = document_.m_tableWidth;
  sheetHeight = document_.m_tableHeight;
  ArrayLayout const& g = module.m_ArrayLayout;
  // A stored layout with fewer than one row or column starts from a 1 by 1 grid with zero
  // spacings, staggers and flips. Otherwise its values are loaded, including its sheet size, which
  // replaces the document's table size.
  if (savedGridRows < 1 || savedGridColumns < 1) {
    rows = columns = 1;
    rowSpacing = colSpacing = evenRowSpacing = evenColSpacing = 0.0;
    rowStagger = colStagger = 0.0;
    rowFlipH = rowFlipV = colFlipH = colFlipV = 0;
  } else {
    rows = savedGridRows;
    columns = savedGridColumns;
    rowSpacing = g.dRowGap;
    colSpacing = g.dColGap;
    evenRowSpacing = g.dEvenRowGap;
    evenColSpacing = g.dEvenColGap;
    rowStagger = g.dRowShift;
    colStagger = g.dColShift;
    sheetWidth = g.dTableWidth;
    sheetHeight = g.dTableHeight;
    rowFlipV = g.bMirrorXV ? 1 : 0;
    rowFlipH = g.bMirrorXH ? 1 : 0;
    colFlipV = g.bMirrorYV ? 1 : 0;
    colFlipH = g.bMirrorYH ? 1 : 0;
  }
  // Each load starts from the bottom right corner, whatever was kept.
  startCorner = kStartBottomRight;
  ShowCornerRadios();
  GetDlgItem(kLayoutPlusButton)->EnableWindow(TRUE);
  GetDlgItem(kLayoutMinusButton)->EnableWindow(TRUE);
  ShowMembers();
  // The spacings are rewritten with three decimals under showing_, so their change handlers do not
  // build; BuildGrid then runs once with everything in place.
  showing_ = true;
  SetDlgItemText(kLayoutRowSpacingEdit, FormatLayoutFixed(rowSpacing, 3).c_str());
  SetDlgItemText(kLayoutColSpacingEdit, FormatLayoutFixed(colSpacing, 3).c_str());
  showing_ = false;
  BuildGrid();
}

// With all set, it takes every drawable except images. Otherwise it takes only grid clones, whose
// group slot is above 0, since BuildGrid numbers template entities from 1 and cleared tags hold
// -1. The selection is not cleared first: entities already in it take the plain add, the rest take
// the quick one, and everything selected is then deleted.
void CLayoutDlg::DeleteDrawingEntities(bool all) {
  Dw_Drawing* drawing = operation_.drawing();
  if (drawing == nullptr) return;
  // A grid has tens of thousands of entities and every keystroke rebuilds
  // it: the selection is looked up in a set, not searched for each one.
  std::unordered_set<void const*> selected;
  for (Gk_Void_Node* n = operation_.selection().head(); n != nullptr; n = n->next())
    selected.insert(n->entity());
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable()) continue;
    bool const take = all ? o->object_id() != Dw_Object::kImage
                          : LayoutSlot(o, kUserSlotArrayGroup) > 0;
    if (!take) continue;
    auto* d = static_cast<Dw_Drawable*>(o);
    if (selected.count(d) != 0)
      operation_.add_entity_to_selection(d, false);
    else
      operation_.add_entity_to_selection_quickly(d, false);
  }
  if (!operation_.selection().is_empty()) operation_.delete_selection();
  operation_.clear_selectlist(false);
}

// Returns quietly while the dialog writes its edits, when an edit is empty, when the data exchange
// fails or when the template has no extents; it shows a message when a count is below 1. The build
// runs inside one "Nest" step. The old clones go, each cell gets a clone of every template entity,
// and the whole grid is then shifted to the start corner of the document's table.
void CLayoutDlg::BuildGrid() {
  if (showing_ || AnyGridEditEmpty()) return;
  if (!UpdateData(TRUE)) return;
  Gk_Rect box, all;
  if (!api_dw_get_entity_list_rect(templateList, box, all)) return;
  double const w = all.width();
  double const h = all.heigh();
  if (rows < 1 || columns < 1) {
    MessageBox(m_hWnd, GetLangString(kLayoutInputErrorText), "", MB_OK);
    return;
  }
  Dw_Drawing* drawing = operation_.drawing();
  if (drawing == nullptr) return;
  operation_.rec_cmd_begin("Nest");
  // The selection stays: on the first build after a load it still holds
  // the entities the template was cloned from, which the grid replaces.
  DeleteDrawingEntities(false);
  CFileModule& module = document_.m_fileModule;
  ArrayLayout& grid = module.m_ArrayLayout;
  module.m_iArrayRows = rows;
  module.m_iArrayCols = columns;
  grid.vTemplateId.clear();
  grid.vTemplateObj.clear();
  grid.dCellHeight = grid.dCellWidth = 0.0;
  ArrayGaps const gaps = Gaps();
  ArrayFlips const flips = Flips();
  std::vector<Dw_Drawable*> made;
  // Example: 3 rows by 4 columns of a 2 entity template make 24 clones; the 2 in cell (0, 0)
  // become the layout's template objects, with ids 1 and 2.
  for (int j = 0; j < rows; ++j) {
    for (int k = 0; k < columns; ++k) {
      Gk_Tran const t = LayoutCellTransform(LayoutGridCell(j, k, w, h, gaps, flips), all);
      // n counts every template entry, including ones whose copy is skipped, so the group numbers
      // keep the template's order.
      int n = 0;
      for (Gk_Void_Node* node = templateList.head(); node != nullptr; node = node->next()) {
        ++n;
        Dw_Object* copy = nullptr;
        static_cast<Dw_Object*>(node->entity())->copy_to(copy);
        if (copy == nullptr || !copy->is_drawable()) {
          delete copy;
          continue;
        }
        auto* d = static_cast<Dw_Drawable*>(copy);
        d->translate(t, 1);
        TagLayoutEntity(d, n, j, k);
        d->build_draw();
        drawing->add_object(d);
        made.push_back(d);
        if (j == 0 && k == 0) {
          grid.vTemplateObj.push_back(d);
          grid.vTemplateId.push_back(n);
        }
      }
    }
  }
  grid.dCellHeight = h;
  grid.dCellWidth = w;
  grid.iStartCorner = startCorner;
  grid.dRowGap = rowSpacing;
  grid.dColGap = colSpacing;
  grid.dEvenRowGap = evenRowSpacing;
  grid.dEvenColGap = evenColSpacing;
  grid.dColShift = colStagger;
  grid.dRowShift = rowStagger;
  grid.bMirrorXV = rowFlipV != 0;
  grid.bMirrorXH = rowFlipH != 0;
  grid.bMirrorYV = colFlipV != 0;
  grid.bMirrorYH = colFlipH != 0;
  grid.dTableWidth = sheetWidth;
  grid.dTableHeight = sheetHeight;
  LayoutTotals const totals = LayoutGridTotals(rows, columns, w, h, gaps);
  Gk_Rect gridBox, gridAll;
  // The shift uses the grid's full extents and the document's table size; sheetWidth and
  // sheetHeight are only stored in the layout.
  if (api_dw_get_entity_list_rect(made, gridBox, gridAll)) {
    Gk_Tran const shift = translate_transf(LayoutCornerShift(
        startCorner, g_x_dir, g_y_dir, gridAll, document_.m_tableWidth, document_.m_tableHeight));
    for (Dw_Drawable* d : made) {
      d->translate(shift, 1);
      d->build_draw();
    }
  }
  // The totals come from LayoutGridTotals, not from the shifted extents, and all four sizes are
  // shown with two decimals.
  SetDlgItemText(kLayoutSingleHeightField, FormatLayoutFixed(h, 2).c_str());
  SetDlgItemText(kLayoutSingleWidthField, FormatLayoutFixed(w, 2).c_str());
  SetDlgItemText(kLayoutTotalHeightField, FormatLayoutFixed(totals.height, 2).c_str());
  SetDlgItemText(kLayoutTotalWidthField, FormatLayoutFixed(totals.width, 2).c_str());
  ShowMembers();
  operation_.rec_cmd_end();
  InvalidateView();
}

// Each backup clone goes back into the drawing, which then owns it. A clone that is not drawable,
// or has no drawing to join, is deleted. With clearTags its tags become -1; without it, clones at
// row 0, column 0 are gathered into savedCell. The template clones are freed here too.
void CLayoutDlg::ReAddBackup(bool clearTags) {
  savedCell.clear();
  Dw_Drawing* drawing = operation_.drawing();
  for (int i = 0; i < drawingBackup.count(); ++i) {
    auto* o = static_cast<Dw_Object*>(drawingBackup.get(i));
    if (drawing == nullptr || !o->is_drawable()) {
      delete o;
      continue;
    }
    auto* d = static_cast<Dw_Drawable*>(o);
    if (clearTags) TagLayoutEntity(d, -1, -1, -1);
    d->build_draw();
    // Cloned at load, outside any step: recorded as made now, so undo
    // takes it out again.
    d->create_cmd(nullptr);
    drawing->add_object(d);
    if (!clearTags && LayoutSlot(d, kUserSlotArrayRow) == 0 &&
        LayoutSlot(d, kUserSlotArrayCol) == 0)
      savedCell.push_back(d);
  }
  // The drawing owns them now.
  drawingBackup.clear();
  FreeList(templateList);
}

// The used layers are rebuilt from the re-added entities before the dialog hides.
void CLayoutDlg::FinishRestore() {
  if (g_pActiveView != nullptr) g_pActiveView->RebuildUsedLayers(0);
  InvalidateView();
  ShowWindow(SW_HIDE);
}

void CLayoutDlg::OnRestore() {
  // One recorded step: the removed grid stays in the history and the
  // re-added backup is recorded, so undo and redo never meet a freed entity.
  operation_.rec_cmd_begin("Nest");
  DeleteDrawingEntities(true);
  ReAddBackup(false);
  operation_.rec_cmd_end();
  CFileModule& module = document_.m_fileModule;
  // The saved layout comes back with savedCell as its template objects, which are the re-added
  // clones of cell (0, 0).
  module.m_ArrayLayout = savedGrid;
  module.m_ArrayLayout.vTemplateObj = savedCell;
  module.m_iArrayRows = savedGridRows;
  module.m_iArrayCols = savedGridColumns;
  FinishRestore();
}

// Works like Restore, but the re-added entities lose their tags. The stored layout becomes empty
// with 0 rows and columns, so the next load starts from the 1 by 1 defaults.
void CLayoutDlg::OnClearTemplate() {
  operation_.rec_cmd_begin("Nest");
  DeleteDrawingEntities(true);
  ReAddBackup(true);
  operation_.rec_cmd_end();
  savedCell.clear();
  savedGrid = ArrayLayout{};
  CFileModule& module = document_.m_fileModule;
  ArrayLayout cleared;
  cleared.iStartCorner = 0;
  module.m_ArrayLayout = cleared;
  module.m_iArrayRows = 0;
  module.m_iArrayCols = 0;
  FinishRestore();
}

// The grid stays as built; the backup and template clones are freed because no restore can follow.
void CLayoutDlg::OnApply() {
  FreeList(drawingBackup);
  FreeList(templateList);
  ShowWindow(SW_HIDE);
}

// The sheet dialog runs before the edits are read. Negative counts clamp to 0 before the unsigned
// cast, so -1 never wraps. The counts are read back whatever the compaction returns.
void CLayoutDlg::OnAutoFill() {
  if (templateList.is_empty()) return;
  CMaterialSizeDlg sheet(this);
  sheet.sheetWidth = sheetWidth;
  sheet.sheetHeight = sheetHeight;
  if (sheet.DoModal() != IDOK) return;
  if (!UpdateData(TRUE)) return;
  sheetWidth = sheet.sheetWidth;
  sheetHeight = sheet.sheetHeight;
  minGap = sheet.minGap;
  compactor.autoNest = sheet.autoNest;
  compactor.singleMirrorAllowed = sheet.singleMirror != 0 ? 1 : 0;
  unsigned r = static_cast<unsigned>(rows > 0 ? rows : 0);
  unsigned c = static_cast<unsigned>(columns > 0 ? columns : 0);
  // Without a usable outline the compaction leaves a 1 × 1 grid.
  compactor.ComputeArrayPitch(minGap, sheetWidth, sheetHeight, rowSpacing, evenRowSpacing,
                              colSpacing, evenColSpacing, rowStagger, colStagger, rowFlipH,
                              rowFlipV, colFlipH, colFlipV, r, c);
  rows = static_cast<int>(r);
  columns = static_cast<int>(c);
  ShowMembers();
  BuildGrid();
}

// "0" and a leading minus sign are skipped, so typing a count does not raise BuildGrid's count
// message.
void CLayoutDlg::OnCountEdited(int edit) {
  std::string const text = GetDlgItemText(edit);
  if (text.empty() || text == "0" || text.front() == '-') return;
  BuildGrid();
}

// The showing_ check stops the spacing rewrite in InitTemplate from building. When linked, the
// text is copied to the even edit, whose own change handler builds, so each keystroke builds once.
void CLayoutDlg::OnSpacingEdited(int edit, int linkedEdit, std::uint8_t const& link) {
  if (showing_) return;
  std::string const text = GetDlgItemText(edit);
  if (text.empty() || text.back() == '.' || text.back() == '-') return;
  if (link != 0)
    SetDlgItemText(linkedEdit, text.c_str());  // its own handler rebuilds
  else
    BuildGrid();
}

void CLayoutDlg::OnGapEdited(int edit) {
  std::string const text = GetDlgItemText(edit);
  if (text.empty() || text.back() == '.' || text.back() == '-') return;
  BuildGrid();
}

// Each press toggles the link. Linking copies the odd spacing to the even one, disables the even
// edit, and builds through OnGapEdited, since ShowMembers suppressed the edit's own handler.
// Unlinking only enables the edit again.
void CLayoutDlg::OnLink(std::uint8_t& link, int evenEdit, double const& from, double& to) {
  link = link != 0 ? 0 : 1;
  if (link != 0) {
    if (!UpdateData(TRUE)) return;
    to = from;
    GetDlgItem(evenEdit)->EnableWindow(FALSE);
    ShowMembers();
    OnGapEdited(evenEdit);
  } else {
    GetDlgItem(evenEdit)->EnableWindow(TRUE);
  }
}

void CLayoutDlg::Step(double sign) {
  if (!UpdateData(TRUE)) return;
  int field = selectedField;
  // A linked even spacing follows its odd one: the step moves the odd one.
  if (field == 1 && linkRowSpacing != 0) field = 0;
  if (field == 3 && linkColSpacing != 0) field = 2;
  double* values[] = {&rowSpacing, &evenRowSpacing, &colSpacing,
                      &evenColSpacing, &rowStagger, &colStagger};
  if (field < 0 || field > 5) return;
  *values[field] += sign * moveStep;
  ShowMembers();
  // Example: with row spacings linked at 4 and a step of 1, plus on the even row field raises the
  // row spacing to 5. OnSpacingEdited then copies its text into the even edit, whose handler
  // rebuilds.
  int const edit = kLayoutFieldEdits[field];
  if (edit == kLayoutRowSpacingEdit)
    OnSpacingEdited(edit, kLayoutEvenRowSpacingEdit, linkRowSpacing);
  else if (edit == kLayoutColSpacingEdit)
    OnSpacingEdited(edit, kLayoutEvenColSpacingEdit, linkColSpacing);
  else
    OnGapEdited(edit);
}

void CLayoutDlg::OnStepPlus() {
  Step(1.0);
}

void CLayoutDlg::OnStepMinus() {
  Step(-1.0);
}

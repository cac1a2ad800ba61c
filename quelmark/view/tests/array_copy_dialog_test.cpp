// The array copy dialog through the frame's command 32808: the preview of
// plain copies while it is open, OK making the copies in one undo step with
// the array tags, edits that wait for a digit, auto fill through the
// material size dialog and the template put back by Cancel, and the
// material size dialog's stored options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "platform/frame/actions.h"
#include "platform/window/window_backend.h"
#include "shell/state/program_folder.h"
#include "view/arrays/array_copy_dialog.h"
#include "view/arrays/material_size_dialog.h"
#include "view/tools/select_tool.h"
#include "view_test_support.h"

namespace array_copy_test {

using view_test::ViewTest;

// These are the control ids the tests drive. kColumns, kRows, the gaps and kAutoFill belong to the
// array copy dialog. kSheetWidth through kConfirm belong to the material size dialog, which auto
// fill opens and which the last test opens on its own.
constexpr int kColumns = 1140;
constexpr int kRows = 1142;
constexpr int kSecondColGap = 1148;
constexpr int kFirstColGap = 1150;
constexpr int kFirstRowGap = 1147;
constexpr int kAutoFill = 3;
constexpr int kSheetWidth = 1424;
constexpr int kSheetHeight = 1425;
constexpr int kMinGap = 1297;
constexpr int kSingleMirror = 1107;
constexpr int kAutoNest = 1644;
constexpr int kConfirm = 1288;

// Each test starts from a fresh view made by MakeView(true). The members below hold m_iUserCount
// and the scripted dialog and message box answers for the whole test.
class ArrayCopyTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
  }
  // EXPECT rather than ASSERT, so a failed command still returns whatever dialog pointer the view
  // holds, possibly null.
  CArrayCopyDlg* Open() {
    EXPECT_TRUE(Frame().Actions().Execute(32808));
    return static_cast<CArrayCopyDlg*>(view_->m_pArrayCopyDlg);
  }
  std::unique_ptr<platform::DialogDriver> Drive(CArrayCopyDlg* d) {
    return platform::MakeHeadlessDriver(d->m_hWnd);
  }
  // Counts every object in the drawing, preview copies included, so a count taken while the dialog
  // is open shows the preview.
  int Count() {
    int n = 0;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next()) ++n;
    return n;
  }
  // Returns only the polylines of the drawing, in list order; the rectangles made by AddRect are
  // among them.
  std::vector<Dw_Lines*> Lines() {
    std::vector<Dw_Lines*> out;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
      if (auto* l = dynamic_cast<Dw_Lines*>(o)) out.push_back(l);
    return out;
  }
  // The selection is cleared first so the dialog works on e alone.
  void Select(Dw_Drawable* e) {
    Op().clear_selectlist(false);
    Op().selection().add(e);
  }
  // m_iUserCount is held at 13 while the fixture lives.
  platform::ScopedValue<int> slots_{m_iUserCount, 13};
  // ui_ answers the modal dialogs opened during a test with the callbacks given to ui_.Dialog.
  // boxes_ keeps the texts of the message boxes shown, read back through boxes_.Texts().
  platform::ScriptedUi ui_;
  platform::ScriptedMessageBoxes boxes_;
};

// 3 columns by 2 rows make 6 cells: the template plus 5 copies. Each polyline takes the counter
// read before OK as its tag, with user value 0 as its row j and user value 2 as its column i. With
// parts 10 wide and 20 high and a first column gap of 5, cell (1,2) lies at x = sx*(2*10+5) =
// sx*25 and y = sy*20.
TEST_F(ArrayCopyTest, OkMakesTheTaggedCopiesInOneUndoStep) {
  Dw_Lines* part = AddRect(0, 0, 10, 20, 3);
  Select(part);
  // An order made of the drawing before the copies.
  state_.m_orderedEntities = {part};
  state_.m_bOrderValid = true;
  CArrayCopyDlg* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsWindowVisible());
  auto d = Drive(dialog);
  d->Type(kColumns, "3");
  d->Type(kRows, "2");
  d->Type(kFirstColGap, "5");
  EXPECT_EQ(Count(), 6) << "the preview shows every cell";
  EXPECT_EQ(dialog->previewCopies.count(), 5);
  // This is the counter before OK: OK gives this value to every cell and then adds one.
  const int id = document_->m_arrayCounter;
  // The signs come from the dialog's start corner and the axis directions g_x_dir and g_y_dir.
  // They set which way the copies are laid out.
  const ArrayCornerSigns signs = ArrayCornerSignsOf(dialog->startCorner, g_x_dir, g_y_dir);
  d->Click(IDOK);
  EXPECT_FALSE(dialog->IsWindowVisible());
  ASSERT_EQ(Count(), 6);
  EXPECT_EQ(document_->m_arrayCounter, id + 1);
  int cells = 0;
  for (Dw_Lines* l : Lines()) {
    EXPECT_EQ(l->obj_tag(), id);
    const int j = l->user_value(0), i = l->user_value(2);
    ++cells;
    if (l == part) {
      EXPECT_EQ(j, 0);
      EXPECT_EQ(i, 0);
      continue;
    }
    // Copies carry -1 in slots 6 to 8; the template is not checked for these slots.
    for (int slot : {6, 7, 8}) EXPECT_EQ(l->user_value(slot), -1);
    // The first column gap stands in front of column 1 only.
    l->build_draw();
    const double dx = signs.sx * (i * 10 + (i == 0 ? 0 : 5));
    const double dy = signs.sy * j * 20;
    EXPECT_NEAR(l->rect().lt().x(), dx, 1e-9) << j << "," << i;
    EXPECT_NEAR(l->rect().rb().y(), dy, 1e-9) << j << "," << i;
  }
  EXPECT_EQ(cells, 6);
  EXPECT_FALSE(state_.m_bOrderValid) << "the copies are part of the next order";
  EXPECT_STREQ(Op().undo_redo()->cmd_list().cur()->name(), "array");
  Gk_Void_List changed;
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_EQ(Count(), 1) << "one undo takes every copy away";
  ASSERT_TRUE(Op().redo(changed));
  EXPECT_EQ(Count(), 6);
}

// An 8 by 4 picture with one coloured pixel is copied once in a 2 by 1 array. The copy, last in
// the drawing, must own a picture of its own with the same width and pixel.
TEST_F(ArrayCopyTest, APictureIsCopiedWithItsOwnPixels) {
  auto* image = new Dw_Image();
  auto* picture = new CxImage();
  picture->Create(8, 4, 24);
  picture->SetPixelColor(3, 2, RGB(10, 20, 30));
  image->image(picture);
  image->build_draw();
  Drawing().add_object(image);
  Select(image);
  CArrayCopyDlg* dialog = Open();
  auto d = Drive(dialog);
  d->Type(kColumns, "2");
  d->Type(kRows, "1");
  d->Click(IDOK);
  ASSERT_EQ(Count(), 2);
  auto* copy = dynamic_cast<Dw_Image*>(Drawing().object_list().get_tail());
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->image(), nullptr) << "the picture travels with the copy";
  EXPECT_NE(copy->image(), picture) << "as a picture of its own";
  EXPECT_EQ(copy->image()->GetWidth(), 8u);
  EXPECT_EQ(copy->image()->GetPixelColor(3, 2).rgbRed, 10);
}

// A 1 by 1 array makes no copy. The template still gets a positive tag and cell 0,0, and an
// existing order stays valid.
TEST_F(ArrayCopyTest, OneByOneTagsOnlyTheTemplate) {
  Dw_Lines* part = AddRect(0, 0, 10, 20);
  Select(part);
  state_.m_orderedEntities = {part};
  state_.m_bOrderValid = true;
  CArrayCopyDlg* dialog = Open();
  auto d = Drive(dialog);
  d->Type(kColumns, "1");
  d->Type(kRows, "1");
  d->Click(IDOK);
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(state_.m_bOrderValid) << "no copy: the order stands";
  EXPECT_GT(part->obj_tag(), 0);
  EXPECT_EQ(part->user_value(0), 0);
  EXPECT_EQ(part->user_value(2), 0);
}

// add_entity_to_selection is used instead of Select, so the part is marked selected the way a
// click marks it; two previews and a Cancel must leave it that way.
TEST_F(ArrayCopyTest, ThePartStaysSelectedThroughPreviewsAndCancel) {
  Dw_Lines* part = AddRect(0, 0, 10, 20);
  Op().add_entity_to_selection(part, false);
  CArrayCopyDlg* dialog = Open();
  auto d = Drive(dialog);
  d->Type(kColumns, "3");
  d->Type(kColumns, "2");  // the preview is made again
  EXPECT_TRUE(part->is_selected());
  d->Click(IDCANCEL);
  EXPECT_TRUE(part->is_selected()) << "shown as selected, and known so to the select tool";
  // A click on the part, as before a drag: it must stay in the selection
  // once, or the drag would move it twice.
  new CSelectTool(kSelectToolTag, Dw_String("select"), &Op(), document_.get());
  Paint();
  Click(part->points()[1]);
  EXPECT_EQ(Op().selection().count(), 1);
  EXPECT_EQ(Op().selection().first(), part);
}

// The first item of previewCopies stands for the preview: the same pointer means the preview was
// not made again. "1." and "-" are left waiting, while "-2" rebuilds the preview and is stored as
// the second column gap.
TEST_F(ArrayCopyTest, AGapEndingInAPointOrMinusWaitsForTheDigit) {
  Select(AddRect(0, 0, 10, 20));
  CArrayCopyDlg* dialog = Open();
  auto d = Drive(dialog);
  d->Type(kColumns, "3");
  void* before = dialog->previewCopies.first();
  for (const char* waiting : {"1.", "-"}) {
    d->Type(kSecondColGap, waiting);
    EXPECT_EQ(dialog->previewCopies.first(), before) << waiting;
  }
  d->Type(kSecondColGap, "-2");
  EXPECT_NE(dialog->previewCopies.first(), before);
  EXPECT_DOUBLE_EQ(dialog->secondColGap, -2);
  d->Click(IDCANCEL);
  EXPECT_EQ(Count(), 1) << "Cancel takes the preview away";
}

// Characters are typed one by one into each emptied edit. Letters, a second point and a minus
// after the first character are dropped, so -1a.5.x keeps -1.5 and 2-b keeps 2.
TEST_F(ArrayCopyTest, TheNumberEditsTakeOnlyNumbers) {
  Select(AddRect(0, 0, 10, 20));
  CArrayCopyDlg* dialog = Open();
  struct Case {
    int edit;
    const char* typed;
    const char* kept;
  } const cases[] = {{kSecondColGap, "-1a.5.x", "-1.5"}, {kFirstColGap, "2-b", "2"}};
  for (const Case& c : cases) {
    dialog->SetDlgItemText(c.edit, "");
    platform::user::TypeChars(::GetDlgItem(dialog->m_hWnd, c.edit), c.typed);
    EXPECT_EQ(dialog->GetDlgItemText(c.edit), c.kept) << c.typed;
  }
  dialog->OnCancel();
}

// With nothing selected, opening shows exactly one message box with this text and leaves the
// dialog hidden.
TEST_F(ArrayCopyTest, WithoutASelectionItSaysSoAndHides) {
  CArrayCopyDlg* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"请选择要阵列的数据"});
  EXPECT_FALSE(dialog->IsWindowVisible());
}

// A 10 by 20 part at (40,30) goes on a 12 by 21 sheet. Auto fill gives one row and one column and
// moves the part so its left edge and bottom sit at 0. Cancel then puts it back at 40 and 30
// without leaving any undo step.
TEST_F(ArrayCopyTest, AutoFillMovesTheTemplateAndCancelPutsItBack) {
  Dw_Lines* part = AddRect(40, 30, 50, 50);
  Select(part);
  CArrayCopyDlg* dialog = Open();
  auto d = Drive(dialog);
  // A sheet that holds exactly one part.
  ui_.Dialog([&](platform::DialogDriver& m) {
    m.Type(kSheetWidth, "12");
    m.Type(kSheetHeight, "21");
    m.Click(kConfirm);
  });
  d->Click(kAutoFill);
  EXPECT_EQ(dialog->rows, 1);
  EXPECT_EQ(dialog->columns, 1);
  EXPECT_EQ(Count(), 1) << "no preview copy";
  EXPECT_NEAR(part->rect().lt().x(), 0, 1e-9) << "moved to the origin";
  EXPECT_NEAR(part->rect().rb().y(), 0, 1e-9);
  d->Click(IDCANCEL);
  EXPECT_NEAR(part->rect().lt().x(), 40, 1e-9);
  EXPECT_NEAR(part->rect().rb().y(), 30, 1e-9);
  EXPECT_FALSE(Op().is_can_undo()) << "the move was never in the history";
}

TEST_F(ArrayCopyTest, AZeroPitchCountsOne) {
  // A group of a vertical line: no compaction, a template of no width.
  auto* line = new Dw_Lines(2);
  // The line runs from (5,0) to (5,20), so it is zero wide and 20 high.
  const Gk_Pt pts[] = {{5, 0, 0}, {5, 20, 0}};
  line->init(2, pts);
  line->build_draw();
  auto* group = new Dw_Group(line);
  group->build_draw();
  Drawing().add_object(group);
  Select(group);
  CArrayCopyDlg* dialog = Open();
  auto d = Drive(dialog);
  ui_.Dialog([&](platform::DialogDriver& m) {
    m.Type(kSheetWidth, "100");
    m.Type(kSheetHeight, "100");
    m.Type(kMinGap, "0");
    m.Click(kConfirm);
  });
  d->Click(kAutoFill);
  EXPECT_EQ(dialog->columns, 1);
  EXPECT_EQ(dialog->rows, 5);  // 100 / 20
  d->Click(IDCANCEL);
}

// Each case writes the ini values first, so every case starts from the same stored options. A gap
// of 3.5 is stored as it is and -1 is stored as 0. Unticking auto nest disables the gap and single
// mirror edits and stores BAUTO as 0, while BSMIR stays 1 in every case. The typed width of 500
// reaches sheetWidth, but no WIDTH key is written.
TEST_F(ArrayCopyTest, MaterialSizeStoresItsOptionsButNeverTheSheet) {
  struct Case {
    const char* gap;
    bool clearAutoNest;
    double wantGap;
    int wantAuto;
  } const cases[] = {{"3.5", false, 3.5, 1}, {"-1", false, 0.0, 1}, {"4", true, 4.0, 0}};
  for (const Case& c : cases) {
    IniFile ini(ConfigIniPath().c_str());
    ini.WriteDouble("AUTONEST", "DMINDIS", 2.0);
    ini.WriteInt("AUTONEST", "BAUTO", 1);
    ini.WriteInt("AUTONEST", "BSMIR", 1);
    CMaterialSizeDlg m;
    m.sheetWidth = 300;
    m.sheetHeight = 200;
    ui_.Dialog([&](platform::DialogDriver& dd) {
      // The sheet size set before DoModal shows in the dialog.
      EXPECT_EQ(dd.Text(kSheetWidth), "300");
      dd.Type(kMinGap, c.gap);
      if (c.clearAutoNest) {
        dd.Click(kAutoNest);
        EXPECT_FALSE(IsWindowEnabled(dd.Control(kMinGap))) << "the gap cannot be edited";
        EXPECT_FALSE(IsWindowEnabled(dd.Control(kSingleMirror)));
      }
      dd.Type(kSheetWidth, "500");
      dd.Click(kConfirm);
    });
    ASSERT_EQ(m.DoModal(), IDOK) << c.gap;
    EXPECT_DOUBLE_EQ(m.minGap, c.wantGap) << c.gap;
    EXPECT_EQ(m.autoNest, c.wantAuto) << c.gap;
    EXPECT_DOUBLE_EQ(m.sheetWidth, 500);
    IniFile after(ConfigIniPath().c_str());
    EXPECT_DOUBLE_EQ(after.ReadDouble("AUTONEST", "DMINDIS", -9), c.wantGap) << c.gap;
    EXPECT_EQ(after.ReadInt("AUTONEST", "BAUTO", -9), c.wantAuto) << c.gap;
    EXPECT_EQ(after.ReadInt("AUTONEST", "BSMIR", -9), 1) << c.gap;
    std::string sheet;
    EXPECT_EQ(after.ReadString("AUTONEST", "WIDTH", sheet), 0);
  }
}

}  // namespace array_copy_test

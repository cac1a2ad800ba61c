// The two-head layout dialog through the frame's command 32856: the sizes
// and spacings it writes into its fields read with a point whatever the
// process locale, and the undo history it leaves behind — several
// rebuilds, then Cancel or "清除模版", undone and redone end to end and
// then cut short by a later step — never reaching an entity the history
// has already freed (the sanitizer build watches these).
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cadcore/entities/image.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "platform/window/window_backend.h"
#include "view/arrays/layout_dialog.h"
#include "view_test_support.h"

namespace layout_dialog_test {

using view_test::ViewTest;

constexpr int kColumns = 1335;
constexpr int kRows = 1336;
constexpr int kRowSpacing = 1338;
constexpr int kColSpacing = 1337;
constexpr int kRowStagger = 1342;
constexpr int kSingleHeight = 1430;
constexpr int kSingleWidth = 1431;
constexpr int kTotalHeight = 1432;
constexpr int kTotalWidth = 1433;
constexpr int kApply = 1341;
constexpr int kCancel = 1339;
constexpr int kClearTemplate = 1574;

// Switches LC_NUMERIC for the life of the object.
class NumericLocale {
 public:
  explicit NumericLocale(const char* name) : before_(std::setlocale(LC_NUMERIC, nullptr)) {
    ok_ = std::setlocale(LC_NUMERIC, name) != nullptr;
  }
  ~NumericLocale() { std::setlocale(LC_NUMERIC, before_.c_str()); }
  bool ok() const { return ok_; }

 private:
  std::string before_;
  bool ok_ = false;
};

class LayoutDialogTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
    state_.m_iMulEnable = 1;
    state_.m_iWorkStyle = 1;
    document_->m_tableWidth = 600;
    document_->m_tableHeight = 400;
  }
  CLayoutDlg* Open() {
    EXPECT_TRUE(Frame().Actions().Execute(32856));
    return static_cast<CLayoutDlg*>(view_->m_pLayoutDlg);
  }
  void Select(Dw_Object* e) {
    Op().clear_selectlist(false);
    Op().add_entity_to_selection(static_cast<Dw_Drawable*>(e), false);
  }
  std::vector<Dw_Object*> Entities() {
    std::vector<Dw_Object*> all;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
      all.push_back(o);
    return all;
  }
  int GridCount() {
    int n = 0;
    for (Dw_Object* o : Entities()) n += o->user_value(6) > 0;
    return n;
  }
  // Every entity's kind, extents and tags, sorted: what the drawing looks
  // like, whatever order undo puts the entities back in.
  std::vector<std::string> Picture() {
    std::vector<std::string> boxes;
    for (Dw_Object* o : Entities()) {
      auto* d = static_cast<Dw_Drawable*>(o);
      d->build_draw();
      const Gk_Rect r = d->rect();
      boxes.push_back(std::to_string(o->object_id()) + ":" + std::to_string(r.lt().x()) + "," +
                      std::to_string(r.lt().y()) + "," + std::to_string(r.rb().x()) + "," +
                      std::to_string(r.rb().y()) + " tag " + std::to_string(o->user_value(6)) +
                      "/" + std::to_string(o->user_value(7)) + "/" +
                      std::to_string(o->user_value(8)));
    }
    std::sort(boxes.begin(), boxes.end());
    return boxes;
  }
  bool Holds(Dw_Object* e) {
    const std::vector<Dw_Object*> all = Entities();
    return std::find(all.begin(), all.end(), e) != all.end();
  }
  int UndoAll() {
    Gk_Void_List changed;
    int n = 0;
    while (Op().undo(changed)) ++n;
    return n;
  }
  int RedoAll() {
    Gk_Void_List changed;
    int n = 0;
    while (Op().redo(changed)) ++n;
    return n;
  }
  Dw_Image* AddPicture() {
    auto* image = new Dw_Image();
    auto* picture = new CxImage();
    picture->Create(4, 4, 24);
    image->image(picture);
    image->build_draw();
    Drawing().add_object(image);
    return image;
  }
  platform::ScriptedMessageBoxes boxes_;
};

// A stored grid is taken up at load with its spacings written to three
// decimals and read back from those texts; the sizes are shown to two
// decimals. Neither may follow a decimal comma of the process locale: the
// dialog reads only points and would refuse to build from its own text.
TEST_F(LayoutDialogTest, SpacingsAndSizesAreWrittenWithAPointInEveryLocale) {
  struct Case {
    double stored;
    double loaded;  // what the grid is built with after the three-decimal text
  } const cases[] = {{12.5, 12.5}, {0.12345, 0.123}, {2.0004, 2.0}, {-1.23456, -1.235}, {7, 7}};
  int ran = 0;
  for (const char* name : {"C", "de_DE.UTF-8"}) {
    NumericLocale locale(name);
    if (!locale.ok()) continue;
    ++ran;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(c.stored));
      Op().create_drawing("no name");
      // A 12.347 × 7.456 part: the single sizes are rounded in the fields.
      Dw_Lines* part = AddRect(0, 0, 12.347, 7.456);
      CFileModule& module = document_->m_fileModule;
      module.m_iArrayRows = 2;
      module.m_iArrayCols = 3;
      ArrayLayout& stored = module.m_ArrayLayout;
      stored.dRowGap = stored.dColGap = c.stored;
      stored.dEvenRowGap = stored.dEvenColGap = stored.dRowShift = stored.dColShift = 0;
      stored.dTableWidth = 600;
      stored.dTableHeight = 400;
      Select(part);
      CLayoutDlg* dialog = Open();
      ASSERT_NE(dialog, nullptr);
      EXPECT_TRUE(boxes_.Texts().empty()) << boxes_.Texts().front();
      EXPECT_EQ(GridCount(), 6) << "the grid is built from the loaded texts";
      EXPECT_NEAR(module.m_ArrayLayout.dRowGap, c.loaded, 1e-12);
      EXPECT_NEAR(module.m_ArrayLayout.dColGap, c.loaded, 1e-12);
      EXPECT_EQ(dialog->GetDlgItemText(kSingleWidth), "12.35");
      EXPECT_EQ(dialog->GetDlgItemText(kSingleHeight), "7.46");
      struct Total {
        int field;
        double value;
      } const totals[] = {{kTotalWidth, 3 * 12.347 + c.loaded},   // the even column gap is 0
                          {kTotalHeight, 2 * 7.456 + c.loaded}};  // two rows: one odd gap
      for (const Total& t : totals) {
        const std::string text = dialog->GetDlgItemText(t.field);
        const std::optional<double> shown = platform::ParseDouble(text);
        ASSERT_TRUE(shown.has_value()) << text;
        EXPECT_NEAR(*shown, t.value, 0.005 + 1e-9) << text;
        ASSERT_GE(text.size(), 4u);
        EXPECT_EQ(text[text.size() - 3], '.') << text << ": two decimals";
      }
      dialog->OnApply();
      boxes_.Clear();
    }
  }
  EXPECT_GE(ran, 1);
  if (ran < 2) std::printf("no German locale here: only the C locale was tried\n");
}

// Cancel after several rebuilds gives back the drawing as it was at load
// (the picture never touched), in one recorded step; then the whole history
// is undone and redone, and a later step drops the redo branch, which frees
// what it held. The drawing must match at every stop.
TEST_F(LayoutDialogTest, CancelAfterRebuildsUndoesAndRedoesEndToEnd) {
  Dw_Lines* part = AddRect(10, 10, 50, 40);
  Dw_Lines* other = AddRect(100, 100, 120, 110);
  Dw_Image* picture = AddPicture();
  const std::vector<std::string> atLoad = Picture();
  Select(part);
  CLayoutDlg* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Type(kColumns, "3");
  d->Type(kRows, "2");
  d->Type(kRowSpacing, "4");
  d->Type(kRowStagger, "1.5");
  EXPECT_EQ(GridCount(), 6);
  const std::vector<std::string> lastGrid = Picture();
  d->Click(kCancel);
  EXPECT_FALSE(dialog->IsWindowVisible());
  EXPECT_EQ(Picture(), atLoad);
  EXPECT_TRUE(Holds(picture)) << "the picture is never taken out";
  EXPECT_EQ(document_->m_fileModule.m_iArrayRows, -1);
  EXPECT_TRUE(document_->m_fileModule.m_ArrayLayout.vTemplateObj.empty());
  const std::vector<std::string> restored = Picture();

  Gk_Void_List changed;
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_EQ(Picture(), lastGrid) << "undoing Cancel brings the last grid back";
  const int steps = 1 + UndoAll();
  EXPECT_GE(steps, 6) << "five builds at least and the restore";
  EXPECT_EQ(Entities().size(), 3u);
  EXPECT_TRUE(Holds(part) && Holds(other) && Holds(picture)) << "the very entities of the load";
  EXPECT_EQ(Picture(), atLoad);
  EXPECT_EQ(RedoAll(), steps);
  EXPECT_EQ(Picture(), restored);

  // Half way back, then a new layout: the redo branch goes.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Op().undo(changed));
  Op().clear_selectlist(false);
  for (Dw_Object* o : Entities())
    if (o->user_value(6) > 0) Op().add_entity_to_selection(static_cast<Dw_Drawable*>(o), false);
  dialog = Open();
  ASSERT_TRUE(dialog->IsWindowVisible());
  EXPECT_FALSE(Op().is_can_redo());
  d->Type(kColumns, "2");
  d->Click(kCancel);
  const std::vector<std::string> second = Picture();
  UndoAll();
  EXPECT_EQ(Picture(), atLoad);
  RedoAll();
  EXPECT_EQ(Picture(), second);
}

// A grid kept by apply is what a later Cancel returns to, its entities with
// their tags and the record's cell pointing at the drawing's own cell (0, 0).
// Clearing the template drops every tag and the record in one step that
// undoes and redoes.
TEST_F(LayoutDialogTest, AKeptGridComesBackOnCancelAndClearingItUndoes) {
  Select(AddRect(0, 0, 30, 20));
  CLayoutDlg* dialog = Open();
  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Type(kColumns, "2");
  d->Type(kRows, "2");
  d->Type(kColSpacing, "5");
  d->Click(kApply);
  EXPECT_FALSE(dialog->IsWindowVisible());
  const std::vector<std::string> kept = Picture();
  ASSERT_EQ(GridCount(), 4);
  CFileModule& module = document_->m_fileModule;
  const ArrayLayout before = module.m_ArrayLayout;

  Select(Entities().front());
  dialog = Open();
  EXPECT_EQ(dialog->rows, 2);
  EXPECT_EQ(dialog->columns, 2);
  d->Type(kColumns, "4");
  d->Type(kRowSpacing, "3");
  EXPECT_EQ(GridCount(), 8);
  d->Click(kCancel);
  EXPECT_EQ(Picture(), kept);
  EXPECT_EQ(module.m_iArrayRows, 2);
  EXPECT_EQ(module.m_iArrayCols, 2);
  EXPECT_DOUBLE_EQ(module.m_ArrayLayout.dColGap, before.dColGap);
  ASSERT_EQ(module.m_ArrayLayout.vTemplateObj.size(), 1u);
  Dw_Drawable* cell = module.m_ArrayLayout.vTemplateObj[0];
  EXPECT_TRUE(Holds(cell)) << "the record's cell is drawn";
  EXPECT_EQ(cell->user_value(7), 0);
  EXPECT_EQ(cell->user_value(8), 0);

  Select(cell);
  dialog = Open();
  d->Type(kRows, "3");
  d->Click(kClearTemplate);
  EXPECT_EQ(GridCount(), 0);
  EXPECT_EQ(Entities().size(), 4u) << "the kept grid, as plain entities";
  EXPECT_EQ(module.m_iArrayRows, 0);
  EXPECT_TRUE(module.m_ArrayLayout.vTemplateObj.empty());
  const std::vector<std::string> cleared = Picture();
  Gk_Void_List changed;
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_EQ(GridCount(), 6) << "the three-row grid before the clear";
  UndoAll();
  EXPECT_EQ(Entities().size(), 1u) << "the part drawn at first";
  RedoAll();
  EXPECT_EQ(Picture(), cleared);
}

// The grid record points at the drawing's cell (0, 0). Undo takes that cell
// out, and a later step frees it with the dropped redo branch: the record
// must then hold only entities of the drawing, and the cell a redo brings
// back, or the two-head order reads a freed entity.
TEST_F(LayoutDialogTest, TheRecordedCellFollowsUndoAndRedo) {
  Select(AddRect(0, 0, 30, 20));
  CLayoutDlg* dialog = Open();
  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Type(kColumns, "2");
  d->Click(kApply);
  const ArrayLayout& record = document_->m_fileModule.m_ArrayLayout;
  auto cellIsDrawn = [&] {
    for (Dw_Drawable* e : record.vTemplateObj)
      if (!Holds(e)) return false;
    return record.vTemplateObj.size() == 1u && record.vTemplateId.size() == 1u;
  };
  ASSERT_TRUE(cellIsDrawn());
  Dw_Drawable* builtCell = record.vTemplateObj[0];
  document_->OnEditUndo();
  EXPECT_EQ(GridCount(), 1) << "the one-cell grid of the load";
  EXPECT_TRUE(cellIsDrawn()) << "the record takes that grid's cell";
  document_->OnEditRedo();
  EXPECT_TRUE(cellIsDrawn());
  EXPECT_EQ(record.vTemplateObj[0], builtCell);
  document_->OnEditUndo();
  document_->OnEditUndo();
  EXPECT_EQ(GridCount(), 0);
  EXPECT_TRUE(record.vTemplateObj.empty());
  // A new step drops the redo branch and frees the grids it held.
  Op().rec_cmd_begin("line");
  AddRect(200, 200, 210, 210)->create_cmd(nullptr);
  Op().rec_cmd_end();
  ASSERT_FALSE(Op().is_can_redo());
  EXPECT_TRUE(view_->EnsureJobOrder());
}

}  // namespace layout_dialog_test

// The array machining dialog through the frame's command 32815: refused in
// two-head smart mode and with continuous cut, the drawing moved into the
// chosen table corner with the grid shown by the renderer, fill sheet,
// OK storing the program's machining array, Cancel putting the drawing and
// the stored grid back, an empty drawing that nothing happens to, and the
// job repeating the copies where the view draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

#include "cadcore/display/draw_render.h"
#include "cadcore/operation/operation.h"
#include "jobstream/builder/job_builder.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "platform/window/window_backend.h"
#include "view/arrays/array_work_dialog.h"
#include "view/pathsort/path_sort_pane.h"
#include "view/tools/select_tool.h"
#include "view_test_support.h"

namespace array_work_test {

using view_test::ViewTest;

constexpr int kColumns = 1140;
constexpr int kColSpacing = 1144;
constexpr int kRows = 1142;
constexpr int kRowSpacing = 1147;
constexpr int kRowStagger = 1148;
constexpr int kFillSheet = 205;
constexpr int kSheetWidth = 1424;
constexpr int kSheetHeight = 1425;
constexpr int kSheetConfirm = 1288;

class ArrayWorkTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
    state_.m_iPos = 1;  // no reversed axis
    state_.m_dWidthReal = 600;
    state_.m_dHeightReal = 400;
  }
  CArrayWorkDlg* Open() {
    EXPECT_TRUE(Frame().Actions().Execute(32815));
    return static_cast<CArrayWorkDlg*>(view_->m_pArrayWorkDlg);
  }
  Dw_Draw_Render& Render() { return *Op().cur_draw_render(); }
  platform::ScriptedUi ui_;
  platform::ScriptedMessageBoxes boxes_;
};

TEST_F(ArrayWorkTest, TwoHeadSmartModeAndContinuousCutRefuseIt) {
  struct Case {
    int mul, style, lianxu;
  } const cases[] = {{1, 1, 0}, {0, 0, 1}};
  for (const Case& c : cases) {
    boxes_.Clear();
    state_.m_iMulEnable = c.mul;
    state_.m_iWorkStyle = c.style;
    state_.m_iLianXu = c.lianxu;
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"双头模式和连续切割不能使用当前功能!"});
  }
}

TEST_F(ArrayWorkTest, OkStoresTheGridAndMovesTheDrawingToTheCorner) {
  Dw_Lines* part = AddRect(100, 100, 150, 130);
  CArrayWorkDlg* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Click(1528);  // top left, the table seen as it stands
  EXPECT_NEAR(part->rect().lt().x(), 0, 1e-9);
  EXPECT_NEAR(part->rect().lt().y(), 400, 1e-9);
  EXPECT_EQ(Op().selection().count(), 1) << "the whole drawing is selected";
  d->Type(kColumns, "3");
  d->Type(kRows, "2");
  d->Type(kColSpacing, "5");
  d->Type(kRowSpacing, "4");
  d->Type(kRowStagger, "7");
  EXPECT_EQ(Render().array_cols, 3) << "the grid shows while the dialog is open";
  EXPECT_EQ(Render().array_rows, 2);
  EXPECT_DOUBLE_EQ(dialog->realWidth, 3 * 55 - 5) << "the staggers are left out";
  EXPECT_DOUBLE_EQ(dialog->realHeight, 2 * 34 - 4);
  EXPECT_EQ(state_.m_workArray.cols, 1) << "nothing is stored before OK";
  d->Click(IDOK);
  EXPECT_FALSE(dialog->IsWindowVisible());
  EXPECT_EQ(state_.m_workArray.cols, 3);
  EXPECT_EQ(state_.m_workArray.rows, 2);
  EXPECT_FLOAT_EQ(state_.m_workArray.rowShift, 7);
  EXPECT_EQ(state_.m_workArrayPreview.cols, 1);
  EXPECT_EQ(Render().array_cols, 3);
}

// Every copy of the machining array counts where the job is shown whole:
// the path options' estimate of a 3 x 2 array is six parts', and Zoom to
// Drawing fits the six copies the view draws, not the first alone.
TEST_F(ArrayWorkTest, TheEstimateAndZoomToDrawingCountEveryCopy) {
  AddRect(100, 100, 150, 130, 1);
  document_->m_fileModule.m_vLayInfo[1].WORKSPEED = 5;  // a part of half a minute
  view_->RebuildUsedLayers(0);
  CPathSortPane pane(state_, nullptr);
  ASSERT_TRUE(pane.Create(CPathSortPane::IDD, nullptr));
  const auto optimise = [&] {
    pane.OnOptimize();
    return view_->CurrentPathEstimate().value_or(JobEstimateTotals{-1, -1, -1});
  };
  const JobEstimateTotals one = optimise();
  ASSERT_GT(one.seconds, 20);
  ASSERT_NEAR(one.laser_on, 160, 1e-6);

  CArrayWorkDlg* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Click(1528);  // the part at the table's top left, the copies right and down
  d->Type(kColumns, "3");
  d->Type(kRows, "2");
  d->Type(kColSpacing, "5");
  d->Type(kRowSpacing, "4");
  d->Click(IDOK);
  ASSERT_EQ(state_.m_workArray.cols, 3);
  const JobEstimateTotals six = optimise();
  EXPECT_NEAR(six.laser_on, 6 * 160, 1e-6);
  EXPECT_NEAR(six.seconds, 6 * one.seconds, 6.0) << one.seconds;
  EXPECT_EQ(pane.GetDlgItemText(1462), "960.00");
  // A laser file of it says the whole job's time as well; its record keeps
  // the one pass the controller repeats.
  ASSERT_TRUE(view_->SaveLaserFile(scratch_.path() / "array.CUT"));
  const std::string said = Frame().FindPane(0)->text;
  EXPECT_NE(said.find(CPathSortPane::FormatWorkTime(six.seconds)), std::string::npos) << said;
  EXPECT_DOUBLE_EQ(6.0 * state_.m_workInfo.estimatedSeconds, six.seconds);
  EXPECT_TRUE(boxes_.Texts().empty());

  view_->OnZoomAll();
  // The copies the view draws for this corner run from the part (0..50 x
  // 370..400) towards -x and -y, 55 and 34 apart: the grid spans
  // -110..50 x 336..400.
  RECT client{};
  GetClientRect(Window(), &client);
  const Gk_Pt corners[] = {{-110, 400, 0}, {50, 400, 0}, {-110, 336, 0}, {50, 336, 0}};
  for (const Gk_Pt& c : corners) {
    const POINT p = Pixel(c);
    EXPECT_TRUE(p.x >= client.left && p.x <= client.right && p.y >= client.top &&
                p.y <= client.bottom)
        << c.x() << ", " << c.y() << " at pixel " << p.x << ", " << p.y;
  }
  const double wide = Pixel(corners[1]).x - Pixel(corners[0]).x;
  EXPECT_GT(wide, 0.8 * (client.right - client.left)) << "fitted, not only shrunk";
}

// Where the controller puts copy (row i, column j) of the job the record
// describes, from the drawing: it steps away from the start corner by the
// pitches, the staggers signed as the record holds them.
Gk_Vec RecordCopyShift(const _WORK_INFO_V0& info, int i, int j) {
  const int c = info.startCorner;
  const double sx = c < 2 ? 1.0 : -1.0;
  const double sy = c % 2 == 0 ? 1.0 : -1.0;
  return Gk_Vec(sx * j * info.columnPitchUm * 0.001 + (i % 2 == 1 ? info.rowStaggerUm * 0.001 : 0.0),
                sy * i * info.rowPitchUm * 0.001 + (j % 2 == 1 ? info.colStaggerUm * 0.001 : 0.0),
                0.0);
}

// The job repeats the copies where the view draws them, for every table
// origin corner and every start corner of the dialog, and before the dialog
// was ever opened (an array that came with a job file): the record starts
// from the corner that the origin and the shown corner give, its array
// spans the copies the renderer draws, and the controller's copies are the
// renderer's.
TEST_F(ArrayWorkTest, TheJobRepeatsTheCopiesWhereTheViewDrawsThem) {
  const int want[4][4] = {{3, 1, 2, 0}, {1, 3, 0, 2}, {2, 0, 3, 1}, {0, 2, 1, 3}};
  const int radios[4] = {1528, 1529, 1159, 1160};
  // The table origin turns the machine's axes as the settings do.
  const bool x_dir[4] = {true, false, true, false};
  const bool y_dir[4] = {false, false, true, true};
  state_.m_iVirual = 1;  // the job's table is the dialog's, 600 x 400
  Dw_Lines* part = AddRect(100, 100, 150, 130, 1);
  view_->RebuildUsedLayers(0);
  const auto check_job = [&](int pos, int corner, const char* when) {
    SCOPED_TRACE(testing::Message() << "POS " << pos << ", corner " << corner << " " << when);
    boxes_.Clear();
    view_->StartJob();
    double on = 0.0, travel = 0.0;
    int seconds = 0;
    ASSERT_EQ(BuildAndEstimateJob(view_->m_job, on, travel, seconds), 1);
    EXPECT_TRUE(boxes_.Texts().empty());
    const _WORK_INFO_V0& info = state_.m_workInfo;
    EXPECT_EQ(info.startCorner, want[pos][corner]);
    double cp = 0.0, rp = 0.0;
    ASSERT_TRUE(Render().array_pitches(cp, rp));
    const Gk_Rect& r = part->rect();
    Gk_Pt low = r.lb(), high = r.rt();
    for (int i = 0; i < Render().array_rows; ++i) {
      for (int j = 0; j < Render().array_cols; ++j) {
        const Gk_Vec drawn = Render().array_copy_shift(i, j, cp, rp);
        const Gk_Vec cut = RecordCopyShift(info, i, j);
        EXPECT_NEAR(cut.x(), drawn.x(), 1e-3) << i << ", " << j;
        EXPECT_NEAR(cut.y(), drawn.y(), 1e-3) << i << ", " << j;
        low = Gk_Pt(std::min(low.x(), r.lb().x() + drawn.x()), std::min(low.y(), r.lb().y() + drawn.y()), 0);
        high = Gk_Pt(std::max(high.x(), r.rt().x() + drawn.x()), std::max(high.y(), r.rt().y() + drawn.y()), 0);
      }
    }
    // The record's array is the one the copies fill, and its corner is home.
    EXPECT_NEAR(info.drawingOriginXUm * 0.001, low.x(), 1e-3);
    EXPECT_NEAR(info.drawingOriginYUm * 0.001, low.y(), 1e-3);
    EXPECT_NEAR(info.drawingWidthUm * 0.001, high.x() - low.x(), 1e-3);
    EXPECT_NEAR(info.drawingHeightUm * 0.001, high.y() - low.y(), 1e-3);
    EXPECT_NEAR(info.startXUm * 0.001, low.x(), 1e-3);
    EXPECT_NEAR(info.startYUm * 0.001, low.y(), 1e-3);
  };
  // A job file's array, shown by the renderer at the corner it starts with.
  state_.m_workArray = {2, 2, 4.0f, 5.0f, 7.0f, 3.0f, {}};
  Render().array_rows = Render().array_cols = 2;
  Render().array_row_gap = 4;
  Render().array_col_gap = 5;
  Render().array_row_shift = 7;
  Render().array_col_shift = 3;
  for (int pos = 0; pos < 4; ++pos) {
    state_.m_iPos = pos;
    g_x_dir = x_dir[pos];
    g_y_dir = y_dir[pos];
    check_job(pos, Render().array_mode, "before the dialog");
  }
  for (int pos = 0; pos < 4; ++pos) {
    state_.m_iPos = pos;
    g_x_dir = x_dir[pos];
    g_y_dir = y_dir[pos];
    for (int corner = 0; corner < 4; ++corner) {
      CArrayWorkDlg* dialog = Open();
      ASSERT_NE(dialog, nullptr);
      auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
      d->Click(radios[corner]);
      d->Click(IDOK);
      check_job(pos, corner, "from the dialog");
    }
  }
}

// The path page's estimate is the one of the array it was made for: once
// the dialog stores another array the page shows none until Optimize makes
// the new one, and the array it was made for brings it back.
TEST_F(ArrayWorkTest, TheEstimateGoesWithTheArrayItWasMadeFor) {
  AddRect(100, 100, 150, 130, 1);
  document_->m_fileModule.m_vLayInfo[1].WORKSPEED = 5;
  view_->RebuildUsedLayers(0);
  CPathSortPane pane(state_, nullptr);
  ASSERT_TRUE(pane.Create(CPathSortPane::IDD, nullptr));
  const auto shown = [&] {
    pane.ShowEstimate();  // as the pane does at idle time
    return pane.GetDlgItemText(1462);
  };
  const auto store = [&](const char* columns, const char* rows) {
    CArrayWorkDlg* dialog = Open();
    auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
    d->Click(1528);
    d->Type(kColumns, columns);
    d->Type(kRows, rows);
    d->Click(IDOK);
  };
  store("1", "1");
  pane.OnOptimize();
  EXPECT_EQ(shown(), "160.00");
  store("2", "2");
  EXPECT_FALSE(view_->CurrentPathEstimate().has_value());
  EXPECT_EQ(shown(), "");
  pane.OnOptimize();
  EXPECT_EQ(shown(), "640.00");
  store("3", "2");
  EXPECT_EQ(shown(), "") << "not the four copies' figure";
  store("2", "2");
  EXPECT_EQ(shown(), "640.00");
  // A gap alone changes the array the figure was made for as well.
  CArrayWorkDlg* dialog = Open();
  platform::MakeHeadlessDriver(dialog->m_hWnd)->Type(kColSpacing, "7");
  platform::MakeHeadlessDriver(dialog->m_hWnd)->Click(IDOK);
  EXPECT_EQ(shown(), "");
}

// "New" drops the stored grid as well as the shown one: a job of the new
// drawing is not repeated, and the dialog opens on 1 x 1 again.
TEST_F(ArrayWorkTest, ANewDocumentForgetsTheStoredGrid) {
  AddRect(100, 100, 150, 130);
  CArrayWorkDlg* dialog = Open();
  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Type(kColumns, "3");
  d->Type(kRows, "2");
  d->Type(kColSpacing, "5");
  d->Type(kRowStagger, "7");
  d->Click(IDOK);
  ASSERT_EQ(state_.m_workArray.cols, 3);
  ASSERT_TRUE(document_->OnNewDocument());
  for (const ArrayValues* a : {&state_.m_workArray, &state_.m_workArrayPreview}) {
    EXPECT_EQ(a->rows, 1);
    EXPECT_EQ(a->cols, 1);
    EXPECT_FLOAT_EQ(a->colGap, 0);
    EXPECT_FLOAT_EQ(a->rowShift, 0);
  }
  EXPECT_EQ(Render().array_cols, 1);
  AddRect(0, 0, 10, 10);
  dialog = Open();
  EXPECT_EQ(dialog->GetDlgItemText(kColumns), "1");
  EXPECT_EQ(dialog->GetDlgItemText(kRowStagger), "0");
  dialog->OnCancel();
  EXPECT_EQ(Render().array_cols, 1);
}

TEST_F(ArrayWorkTest, CancelPutsTheDrawingAndTheStoredGridBack) {
  Dw_Lines* part = AddRect(100, 100, 150, 130);
  state_.m_workArray.rows = 2;
  state_.m_workArray.cols = 2;
  CArrayWorkDlg* dialog = Open();
  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Click(1160);
  d->Type(kColumns, "5");
  d->Click(1529);
  d->Type(kRows, "4");
  EXPECT_EQ(Render().array_cols, 5);
  d->Click(IDCANCEL);
  EXPECT_NEAR(part->rect().lt().x(), 100, 1e-9);
  EXPECT_NEAR(part->rect().rb().y(), 100, 1e-9);
  EXPECT_EQ(Render().array_cols, 2) << "the stored grid, not 1 x 1";
  EXPECT_EQ(Render().array_rows, 2);
  EXPECT_EQ(state_.m_workArray.cols, 2);
  // The drawing comes back selected, marked so for the select tool: a click
  // on the part keeps it in the selection once, or a drag would move it
  // twice.
  EXPECT_TRUE(part->is_selected());
  new CSelectTool(kSelectToolTag, Dw_String("select"), &Op(), document_.get());
  Paint();
  Click(part->points()[1]);
  EXPECT_EQ(Op().selection().count(), 1);
}

// The dialog moves the drawing without an undo step and stores the array
// its job file keeps: a saved drawing is changed when it was moved or got
// another array, and left unchanged when the dialog changed neither.
TEST_F(ArrayWorkTest, AMoveOrANewArrayMarksTheDrawingChanged) {
  struct Case {
    const char* what;
    int corner;            // radio clicked, 0 none
    const char* columns;   // typed, null none
    int button;
    bool changed;
  } const cases[] = {
      {"OK moving it to another corner", 1160, nullptr, IDOK, true},
      {"OK with another array, where it stands", 0, "3", IDOK, true},
      {"OK leaving all as it was", 0, nullptr, IDOK, false},
      {"OK on the corner it stands in", 1528, "1", IDOK, false},
      {"Cancel after moving it and back", 1160, nullptr, IDCANCEL, true},
      {"Cancel without a move", 0, "4", IDCANCEL, false},
  };
  Dw_Lines* part = AddRect(100, 100, 150, 130);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Saved in the top left corner, 1 x 1.
    CArrayWorkDlg* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
    d->Click(1528);
    d->Type(kColumns, "1");
    d->Click(IDOK);
    document_->SetModifiedFlag(FALSE);
    const Gk_Rect saved = part->rect();

    Open();
    if (c.corner != 0) d->Click(c.corner);
    if (c.columns != nullptr) d->Type(kColumns, c.columns);
    d->Click(c.button);
    EXPECT_EQ(document_->IsModified() != FALSE, c.changed);
    EXPECT_EQ(part->rect().lt().x() != saved.lt().x(), c.button == IDOK && c.corner == 1160);
  }
}

TEST_F(ArrayWorkTest, FillSheetMakesTheSpacingPositiveAndCountsTheSheet) {
  AddRect(0, 0, 50, 30);
  CArrayWorkDlg* dialog = Open();
  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Type(kColSpacing, "-3");
  d->Type(kRowStagger, "9");
  ui_.Dialog([&](platform::DialogDriver& m) {
    m.Type(kSheetWidth, "300");
    m.Type(kSheetHeight, "100");
    m.Click(kSheetConfirm);
  });
  d->Click(kFillSheet);
  EXPECT_DOUBLE_EQ(dialog->colSpacing, 3);
  EXPECT_EQ(dialog->columns, 5);  // (300 + 3) / 53
  EXPECT_EQ(dialog->rows, 3);     // 100 / 30
  EXPECT_DOUBLE_EQ(dialog->rowStagger, 9);
  EXPECT_DOUBLE_EQ(dialog->realWidth, 5 * 53 - 3);
  EXPECT_EQ(state_.m_workArrayPreview.cols, 5);
  d->Click(IDCANCEL);
}

TEST_F(ArrayWorkTest, AnEmptyDrawingIsLeftAloneAndOkStaysOpen) {
  CArrayWorkDlg* dialog = Open();
  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Type(kColumns, "4");
  EXPECT_EQ(Render().array_cols, 1);
  d->Click(kFillSheet);
  EXPECT_EQ(ui_.Log(), std::vector<std::string>{}) << "no sheet is asked for";
  d->Click(IDOK);
  EXPECT_TRUE(dialog->IsWindowVisible());
  EXPECT_EQ(state_.m_workArray.cols, 1);
  d->Click(IDCANCEL);
}

// A part with leads has extents of many decimals (83.5355336741181 high
// here): the sizes the dialog works out show rounded to a thousandth of a
// millimetre, whole in their narrow edits, while the dialog goes on
// computing with the sizes themselves.
TEST_F(ArrayWorkTest, WorkedOutSizesShowRoundedAndStayExact) {
  const double height = 83.5355336741181;
  AddRect(0, 0, 50.0004, height);
  CArrayWorkDlg* dialog = Open();
  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Type(kRows, "3");
  d->Type(kRowSpacing, "2");
  struct Shown {
    int edit;
    const char* text;
  };
  for (const Shown& s : {Shown{1138, "83.536"}, Shown{1162, "50"}, Shown{1150, "600"},
                         Shown{1152, "400"}, Shown{1154, "50"}, Shown{1156, "254.607"}})
    EXPECT_EQ(dialog->GetDlgItemText(s.edit), s.text) << s.edit;
  EXPECT_DOUBLE_EQ(dialog->templateHeight, height);
  EXPECT_DOUBLE_EQ(dialog->realHeight, 3 * (height + 2) - 2);
  d->Click(IDCANCEL);
}

// The spacings and staggers OK stored show again as they were typed when the
// dialog opens next, although the program keeps them as floats.
TEST_F(ArrayWorkTest, StoredSpacingsShowAgainAsTyped) {
  AddRect(100, 100, 150, 130);
  CArrayWorkDlg* dialog = Open();
  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Type(kColumns, "2");
  d->Type(kRows, "2");
  d->Type(kColSpacing, "0.1");
  d->Type(kRowSpacing, "2.3");
  d->Type(kRowStagger, "-0.7");
  d->Click(IDOK);
  dialog = Open();
  for (const auto& [edit, typed] : {std::pair{kColSpacing, "0.1"}, std::pair{kRowSpacing, "2.3"},
                                    std::pair{kRowStagger, "-0.7"}})
    EXPECT_EQ(dialog->GetDlgItemText(edit), typed) << edit;
  d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Click(IDCANCEL);
}

// The sizes are shown and read with a decimal point under a decimal-comma
// process locale too: the preview follows "2.5" and shows "102.5".
TEST_F(ArrayWorkTest, DecimalsUseAPointUnderADecimalCommaLocale) {
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
    GTEST_SKIP() << "no German locale on this machine";
  AddRect(100, 100, 150, 130.25);
  CArrayWorkDlg* dialog = Open();
  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Type(kColumns, "2");
  d->Type(kColSpacing, "2.5");
  const std::string templateHeight = dialog->GetDlgItemText(1138);
  const std::string realWidth = dialog->GetDlgItemText(1154);
  const double shownWidth = dialog->realWidth;
  d->Click(IDCANCEL);
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_DOUBLE_EQ(shownWidth, 2 * 50 + 2.5);
  EXPECT_EQ(realWidth, "102.5");
  EXPECT_EQ(templateHeight, "30.25");
}

}  // namespace array_work_test

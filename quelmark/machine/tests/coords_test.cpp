// The download dialog's two small dialogs: the coordinate dialog fills its
// edits from a corner of the drawing or the machine's position, and the feed
// settings keep synchronous feed after the work and along Y.
#include <gmock/gmock.h>

#include "machine/coords/coord_dialog.h"
#include "machine/coords/z_axis_dialog.h"
#include "machine_test_support.h"
#include "shell/language/language.h"

namespace {

using ::testing::ElementsAre;

class CoordsTest : public machine_test::MachineTest {};

// The rectangle spans (10, 5) to (50, 25). Sources 1 to 4 pick its four corners, and the edits
// show three decimals.
TEST_F(CoordsTest, CornersOfTheDrawingFillTheEdits) {
  OpenPanel();
  AddRect(10, 5, 50, 25);
  struct Case {
    int source;
    const char* x;
    const char* y;
  };
  const Case cases[] = {{1, "10.000", "5.000"}, {2, "50.000", "5.000"}, {3, "10.000", "25.000"},
                        {4, "50.000", "25.000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    CCoordDlg dialog(state_, &Panel());
    // The script runs while DoModal below has the dialog open, so its checks see the live edits.
    ui_.Dialog([&c](platform::DialogDriver& d) {
      d.Select(CCoordDlg::kSource, c.source);
      d.Click(CCoordDlg::kGet);
      EXPECT_EQ(d.Text(CCoordDlg::kX), c.x);
      EXPECT_EQ(d.Text(CCoordDlg::kY), c.y);
      d.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // After OK, the members hold the values of the edits.
    EXPECT_DOUBLE_EQ(dialog.m_x, std::stod(c.x));
    EXPECT_DOUBLE_EQ(dialog.m_y, std::stod(c.y));
  }
}

// With no source selected, Get reads the axis positions, which are given in micrometres: 12345 and
// -6780 show as 12.345 and -6.780.
TEST_F(CoordsTest, TheMachinePositionIsReadFromTheController) {
  Connect();
  OpenPanel();
  Core().SetAxisPositions({12345, -6780, 0, 0});
  CCoordDlg dialog(state_, &Panel());
  ui_.Dialog([](platform::DialogDriver& d) {
    d.Click(CCoordDlg::kGet);
    EXPECT_EQ(d.Text(CCoordDlg::kX), "12.345");
    EXPECT_EQ(d.Text(CCoordDlg::kY), "-6.780");
    d.Click(CCoordDlg::kCancel);
  });
  EXPECT_NE(dialog.DoModal(), IDOK);
}

// No Connect() here: Get keeps the preset 1.5 and 2.5 and shows exactly one message box.
TEST_F(CoordsTest, WithoutAControllerTheEditsAreKept) {
  OpenPanel();
  CCoordDlg dialog(state_, &Panel());
  dialog.m_x = 1.5;
  dialog.m_y = 2.5;
  ui_.Dialog([](platform::DialogDriver& d) {
    d.Click(CCoordDlg::kGet);
    EXPECT_EQ(std::stod(d.Text(CCoordDlg::kX)), 1.5);
    EXPECT_EQ(std::stod(d.Text(CCoordDlg::kY)), 2.5);
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(32829)));
}

TEST_F(CoordsTest, APositionBeyondTheMicrometreFieldsIsRefused) {
  OpenPanel();
  state_.m_workInfo.startXUm = 1000;
  ui_.Dialog([](platform::DialogDriver& d) {
    // 3000000 mm is 3e9 µm, which is beyond the signed 32-bit field, so the value is refused and
    // startXUm keeps 1000.
    d.Type(CCoordDlg::kX, "3000000");
    d.Click(IDOK);
  });
  Download().OnStartPosition();
  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(32917)));
  EXPECT_EQ(state_.m_workInfo.startXUm, 1000);
  ui_.Dialog([](platform::DialogDriver& d) {
    d.Type(CCoordDlg::kX, "-12.3456");
    d.Type(CCoordDlg::kY, "7");
    d.Click(IDOK);
  });
  Download().OnStartPosition();
  // -12.3456 mm is -12345.6 µm. It is stored as -12345, with the fraction dropped toward zero.
  EXPECT_EQ(state_.m_workInfo.startXUm, -12345);
  EXPECT_EQ(state_.m_workInfo.startYUm, 7000);
}

// Synchronous feed forces order 1 and horizontal 0 when OK is pressed, even though the members
// start at order 0 and horizontal 1. The dialog meanwhile hides the horizontal choice and offers a
// single order.
TEST_F(CoordsTest, SynchronousFeedRunsAfterTheWorkAlongY) {
  OpenPanel();
  CZAxisDlg dialog(&Panel());
  dialog.m_order = 0;
  dialog.m_horizontal = 1;
  dialog.m_synchronous = true;
  ui_.Dialog([](platform::DialogDriver& d) {
    EXPECT_FALSE(d.Visible(CZAxisDlg::kHorizontal));
    EXPECT_TRUE(d.Visible(CZAxisDlg::kPressTime));
    EXPECT_EQ(d.Items(CZAxisDlg::kOrder).size(), 1u);
    d.Select(CZAxisDlg::kKind, 1);
    EXPECT_EQ(d.Text(CZAxisDlg::kLengthLabel), GetLangString(34804)) << "the spacing label at once";
    d.Click(IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_order, 1);
  EXPECT_EQ(dialog.m_horizontal, 0);
  EXPECT_EQ(dialog.m_kind, 1);
}

}  // namespace

// The dialog scenarios on the Qt backend (offscreen), a screenshot of a
// dialog with Chinese captions, and widget geometry against dialog units.
#include <QImage>

#include "dialog_scenarios.h"
#include "platform/files.h"
#include "platform_qt/qt_backend.h"

namespace {

class QtDialogs : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::qt::InstallOffscreen()); }
  void TearDown() override { platform::qt::Uninstall(); }
};

TEST_F(QtDialogs, DataExchangeRoundTrip) {
  dialog_scenarios::DataExchangeRoundTrip();
}

TEST_F(QtDialogs, ValidationKeepsTheDialogOpen) {
  dialog_scenarios::ValidationKeepsTheDialogOpen();
}

TEST_F(QtDialogs, RadioGroupsAndCancel) {
  dialog_scenarios::RadioGroupsAndCancel();
}

TEST_F(QtDialogs, ListViewOwnerDataAndLabelEditing) {
  dialog_scenarios::ListViewOwnerDataAndLabelEditing();
}

TEST_F(QtDialogs, WizardNavigation) {
  dialog_scenarios::WizardNavigation();
}

TEST_F(QtDialogs, FileDialogAcceptVetoedByItsPanel) {
  dialog_scenarios::FileDialogAcceptVetoedByItsPanel(std::filesystem::temp_directory_path() /
                                                     "quelmark_qt_file_dialog");
}

TEST_F(QtDialogs, WidgetsSitAtTheirDialogUnitRectanglesAndShowChineseCaptions) {
  dialog_scenarios::RegisterTemplates();
  const platform::DialogTemplate* t = platform::FindDialogTemplate(3001);
  ASSERT_NE(t, nullptr);
  HWND d = platform::CreateDialogFromTemplate(*t, nullptr, {});
  ASSERT_NE(d, nullptr);
  ShowWindow(d, SW_SHOW);
  SetDlgItemText(d, 1001, "2.5");
  SetDlgItemText(d, 1005, "作业一");
  CheckDlgButton(d, 1006, BST_CHECKED);
  CheckRadioButton(d, 1007, 1009, 1008);
  for (const platform::ControlTemplate& c : t->controls) {
    // Drop-down combos are one line high (12 units); everything else is the template's.
    const bool drops = c.class_name == WC_COMBOBOX;
    RECT want{c.x, c.y, c.x + c.cx, c.y + (drops ? 12 : c.cy)};
    MapDialogRect(d, &want);
    const RECT got = platform::qt::WidgetRect(GetDlgItem(d, c.id));
    EXPECT_EQ(got.left, want.left) << c.id;
    EXPECT_EQ(got.top, want.top) << c.id;
    EXPECT_EQ(got.right - got.left, want.right - want.left) << c.id;
    EXPECT_EQ(got.bottom - got.top, want.bottom - want.top) << c.id;
  }
  const RECT whole = platform::qt::WidgetRect(d);
  EXPECT_EQ(whole.right - whole.left, (t->cx * 7 + 2) / 4);
  const auto shot = platform::ProgramFolder() / "screenshots" / "dialog_3001.png";
  std::filesystem::create_directories(shot.parent_path());
  ASSERT_TRUE(platform::qt::SaveScreenshot(d, shot));
  QImage image(QString::fromStdString(shot.string()));
  EXPECT_EQ(image.width(), whole.right - whole.left);
  // Captions were drawn: the label's area is not one flat colour.
  const RECT label = platform::qt::WidgetRect(GetDlgItem(d, 1000));
  const QRgb first = image.pixel(label.left + 1, label.top + 1);
  bool inked = false;
  for (int y = label.top; y < label.bottom && !inked; ++y)
    for (int x = label.left; x < label.right; ++x) inked = inked || image.pixel(x, y) != first;
  EXPECT_TRUE(inked);
  DestroyWindow(d);
}

}  // namespace

// The program's dialogs stay in front of the window they belong to, on Qt's
// offscreen platform with a program started without a controller: the
// download dialog, which Load leaves open beside the drawing, and every
// other dialog the program leaves open there are dialogs transient for the
// main window, before and after a click in the drawing, and the
// "communication failure" box the download dialog's Download raises comes
// up over it, which leaves it in front once answered. On both backends,
// every box a dialog's button raises for the window behind it belongs to
// that dialog. The download dialog and its box are left as screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "machine/coords/coord_dialog.h"
#include "machine/dotmatrix/dot_matrix_dialog.h"
#include "machine/download/download_dialog.h"
#include "machine/panel/machine_panel.h"
#include "modal_question_checks.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/frame.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/report/controller_result.h"
#include "shell/state/app_state.h"
#include "view/leads/lead_commands.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr int kNotConnectedText = 32979;
constexpr UINT kSelectAllCommand = 32885;
constexpr UINT kArrayCopyCommand = 32808;
constexpr UINT kArrayWorkCommand = 32815;
constexpr UINT kLayoutCommand = 32856;
constexpr UINT kSizeNotchCommand = 32948;

class ProgramWithDialogs : public app_test::ProgramOnQt {
 protected:
  explicit ProgramWithDialogs(bool on_qt) : ProgramOnQt("quelmark_in_front", on_qt) {}
  void TearDown() override {
    platform::SetMessageBoxHandler({});
    ProgramOnQt::TearDown();
  }
  // The program as main() starts it, without a controller, holding a
  // rectangle to download.
  void Start(CQuelmarkApp& app) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(app));
    AddRectangle(10, 10, 60, 40);
    panel_ = dynamic_cast<CMachinePanel*>(&app.MainFrame()->m_machinePanel);
    ASSERT_NE(panel_, nullptr);
  }
  // What a person works with: the widgets on Qt, the model headless.
  std::unique_ptr<platform::DialogDriver> Driver(HWND dialog) const {
    return on_qt_ ? platform::qt::MakeDriver(dialog) : platform::MakeHeadlessDriver(dialog);
  }
  CDownloadDlg& LoadWithTheButton() {
    Driver(panel_->m_hWnd)->Click(CMachinePanel::kLoad);
    Settle();
    return *panel_->DownloadDialog();
  }
  // The shown top-level widget titled `title`.
  static QWidget* ShownWindow(const std::string& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle().toStdString() == title) return w;
    return nullptr;
  }
  // The shown `dialog` is a dialog the window manager keeps over `main`.
  static void ExpectKeptOver(QWidget* dialog, QMainWindow* main) {
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowType(), Qt::Dialog);
    ASSERT_NE(dialog->windowHandle(), nullptr);
    EXPECT_EQ(dialog->windowHandle()->transientParent(), main->windowHandle())
        << "transient for the main window";
  }
  static QPushButton* Button(QWidget* in, const std::string& text) {
    if (in == nullptr) return nullptr;
    for (QPushButton* b : in->findChildren<QPushButton*>())
      if (b->isVisible() && b->text().toStdString() == text) return b;
    return nullptr;
  }

  CMachinePanel* panel_ = nullptr;
};

class DialogsLeftOpen : public ProgramWithDialogs {
 protected:
  DialogsLeftOpen() : ProgramWithDialogs(true) {}
};

class DialogBoxes : public ProgramWithDialogs, public ::testing::WithParamInterface<bool> {
 protected:
  DialogBoxes() : ProgramWithDialogs(GetParam()) {}
};

// One click in the drawing raises the main window under a window manager:
// a dialog that is not transient for it goes behind it and stays hidden.
// The box the failed download raises belongs to the dialog, so that it is
// the dialog that comes back to the front once the box is answered.
TEST_F(DialogsLeftOpen, AClickInTheDrawingLeavesTheDownloadDialogInFrontWithItsFailureBoxOverIt) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(Start(app));
  const ProgramParts parts(app, state);
  QMainWindow* main = MainWindow();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(main->windowHandle(), nullptr);

  QPushButton* load = Button(main, panel_->GetDlgItemText(CMachinePanel::kLoad));
  ASSERT_NE(load, nullptr);
  QTest::mouseClick(load, Qt::LeftButton);
  Settle();
  CDownloadDlg& download = *panel_->DownloadDialog();
  ASSERT_TRUE(download.IsWindowVisible());
  download.SetDlgItemText(CDownloadDlg::kName, "front");
  QWidget* const dialog = ShownWindow(download.GetWindowText());
  ASSERT_NE(dialog, nullptr);
  const auto expect_in_front = [&](const char* when) {
    SCOPED_TRACE(when);
    ExpectKeptOver(dialog, main);
  };
  expect_in_front("shown by Load");

  QTest::mouseClick(widget_, Qt::LeftButton, Qt::NoModifier, widget_->rect().center());
  Settle();
  expect_in_front("after a click in the drawing");

  platform::qt::UseQtMessageBoxes();
  modal_question::SeenBox seen;
  modal_question::AnswerTheBoxAboutToShow(seen, [this](QMessageBox& box) {
    box.grab().save(QString::fromStdString((shots_ / "download_failure_box.png").string()));
  });
  QPushButton* start = Button(dialog, GetLangString(33029));
  ASSERT_NE(start, nullptr);
  QTest::mouseClick(start, Qt::LeftButton);
  Settle();
  EXPECT_EQ(seen.text.toStdString(), GetLangString(kCommunicationFailureText))
      << "the box was answered";
  EXPECT_EQ(seen.over, dialog) << "the box is the dialog's";
  EXPECT_EQ(seen.transient_for, dialog->windowHandle());
  expect_in_front("after the box was answered");
  EXPECT_TRUE(download.GetDlgItem(CDownloadDlg::kDownload)->IsWindowEnabled())
      << "a failed download may be tried again";
  Shot(download.m_hWnd, "download_dialog_after_failure");
  EndProgram(app);
}

// Every dialog the program leaves open beside the drawing is transient for
// the main window, and still is after a click in the drawing.
TEST_F(DialogsLeftOpen, EveryOneStaysInFrontOfTheMainWindow) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(Start(app));
  const ProgramParts parts(app, state);
  QMainWindow* main = MainWindow();
  ASSERT_NE(main, nullptr);
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  const auto command = [&](UINT id) {
    frame.UpdateCommandUi();
    frame.Actions().Execute(id);
    Settle();
  };
  struct Case {
    const char* what;
    std::function<CWnd*()> show;
  };
  const Case cases[] = {
      {"the download dialog",
       [&]() -> CWnd* {
         QPushButton* load = Button(main, panel_->GetDlgItemText(CMachinePanel::kLoad));
         if (load == nullptr) return nullptr;
         QTest::mouseClick(load, Qt::LeftButton);
         Settle();
         return panel_->DownloadDialog();
       }},
      {"the array copy dialog",
       [&] {
         command(kSelectAllCommand);
         command(kArrayCopyCommand);
         return view_->m_pArrayCopyDlg;
       }},
      {"the array machining dialog",
       [&] {
         command(kArrayWorkCommand);
         return view_->m_pArrayWorkDlg;
       }},
      {"the layout dialog",
       [&] {
         // Laid out for two heads only.
         state.m_iMulEnable = 1;
         state.m_iWorkStyle = 1;
         command(kSelectAllCommand);
         command(kLayoutCommand);
         state.m_iMulEnable = 0;
         state.m_iWorkStyle = 0;
         return view_->m_pLayoutDlg;
       }},
      {"the size notch dialog",
       [&] {
         command(kSizeNotchCommand);
         return view_->m_pSizeNotchDlg;
       }},
      {"the lead dialog",
       [&] {
         command(kLeadSettingsCommand);
         return view_->GetDocument()->m_leadDialog;
       }},
  };
  // On the rectangle's lower edge, which keeps it selected.
  const Gk_Pt edge = Gk_Pt(35, 10, 0) * view_->m_operation.drawing_to_screen();
  const QPoint in_drawing(static_cast<int>(std::lround(edge.x())),
                          static_cast<int>(std::lround(edge.y())));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CWnd* shown = c.show();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->IsWindowVisible());
    QWidget* const dialog = ShownWindow(shown->GetWindowText());
    ASSERT_NE(dialog, nullptr);
    for (const char* when : {"shown", "after a click in the drawing"}) {
      SCOPED_TRACE(when);
      ExpectKeptOver(dialog, main);
      QTest::mouseClick(widget_, Qt::LeftButton, Qt::NoModifier, in_drawing);
      Settle();
    }
    shown->ShowWindow(SW_HIDE);
    Settle();
  }
  EndProgram(app);
}

// Every box a dialog's button raises belongs to that dialog, the
// controller's failures reported for the program as a whole among them:
// the download dialog's own refusals, the failure of its download, and the
// failures of the coordinate dialog it opens and of the dot matrix dialog.
TEST_P(DialogBoxes, EveryBoxADialogsButtonRaisesBelongsToThatDialog) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(Start(app));
  const ProgramParts parts(app, state);
  CDownloadDlg& download = LoadWithTheButton();
  ASSERT_TRUE(download.IsWindowVisible());
  download.SetDlgItemText(CDownloadDlg::kName, "front");
  struct Case {
    const char* what;
    int text;
    // Presses the button and answers the dialog whose box is expected.
    std::function<HWND(platform::ScriptedUi&)> press;
  };
  const Case cases[] = {
      {"the download", kCommunicationFailureText,
       [&](platform::ScriptedUi&) {
         Driver(download.m_hWnd)->Click(CDownloadDlg::kDownload);
         return download.m_hWnd;
       }},
      {"a laser file sent", kNotConnectedText,
       [&](platform::ScriptedUi&) {
         Driver(download.m_hWnd)->Click(CDownloadDlg::kSendFile);
         return download.m_hWnd;
       }},
      {"the machine's position asked in the coordinate dialog", kCommunicationFailureText,
       [&](platform::ScriptedUi& ui) {
         HWND coordinates = nullptr;
         ui.Dialog([&](platform::DialogDriver& d) {
           coordinates = d.Dialog();
           d.Select(CCoordDlg::kSource, 0);
           d.Click(CCoordDlg::kGet);
           d.Click(CCoordDlg::kCancel);
         });
         auto d = Driver(download.m_hWnd);
         d->Select(CDownloadDlg::kStartMode, 3);
         d->Click(CDownloadDlg::kStartPosition);
         return coordinates;
       }},
      {"a dot matrix job", kCommunicationFailureText,
       [&](platform::ScriptedUi& ui) {
         HWND dots = nullptr;
         ui.Dialog([&](platform::DialogDriver& d) {
           dots = d.Dialog();
           d.Click(IDOK);
           d.Click(IDCANCEL);
         });
         app.MainFrame()->GetFrame()->Actions().Execute(kCommandDotMatrix);
         return dots;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    const HWND dialog = c.press(ui);
    Settle();
    EXPECT_EQ(ui.Unused(), 0);
    ASSERT_NE(dialog, nullptr);
    const auto requests = boxes.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, GetLangString(c.text));
    EXPECT_EQ(requests[0].owner, dialog);
  }
  EndProgram(app);
}

INSTANTIATE_TEST_SUITE_P(Backends, DialogBoxes, ::testing::Bool(), app_test::BackendName);

}  // namespace

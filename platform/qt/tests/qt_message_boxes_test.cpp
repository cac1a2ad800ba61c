// Message boxes on Qt: every MB_* style gets its buttons, icon and default
// button, and the button a person presses comes back as the suite's ID*.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "platform/system/ui_language.h"
#include "platform/window/window_tree.h"
#include "platform_qt/qt_backend.h"

namespace {

class QtMessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::qt::InstallOffscreen()); }
  void TearDown() override {
    platform::SetMessageBoxHandler({});
    platform::qt::Uninstall();
  }
};

TEST_F(QtMessageBoxes, StylesBecomeButtonsIconsAndDefaults) {
  struct Case {
    UINT type;
    int buttons;
    int icon;
    int default_button;
  };
  const std::vector<Case> cases = {
      {MB_OK, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok},
      {MB_YESNO, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::Yes},
      {MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::Ok | QMessageBox::Cancel,
       QMessageBox::Question, QMessageBox::Cancel},
      {MB_YESNOCANCEL | MB_ICONWARNING, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::Warning, QMessageBox::Yes},
      {MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2, QMessageBox::Yes | QMessageBox::No,
       QMessageBox::Critical, QMessageBox::No},
      {MB_RETRYCANCEL | MB_ICONINFORMATION, QMessageBox::Retry | QMessageBox::Cancel,
       QMessageBox::Information, QMessageBox::Retry},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3,
       QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Warning,
       QMessageBox::Ignore},
  };
  for (const Case& c : cases) {
    const platform::qt::QtMessageBoxStyle style = platform::qt::QtStyleOf(c.type);
    EXPECT_EQ(style.buttons, c.buttons) << c.type;
    EXPECT_EQ(style.icon, c.icon) << c.type;
    EXPECT_EQ(style.default_button, c.default_button) << c.type;
  }
  EXPECT_EQ(platform::qt::AnswerOf(QMessageBox::No), IDNO);
  EXPECT_EQ(platform::qt::AnswerOf(QMessageBox::Ignore), IDIGNORE);
  EXPECT_EQ(platform::qt::AnswerOf(QMessageBox::NoButton), IDCANCEL);
}

TEST_F(QtMessageBoxes, APersonsPressComesBackAsTheSuitesAnswer) {
  platform::qt::UseQtMessageBoxes();
  QString shown;
  QTimer::singleShot(0, [&shown] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box == nullptr || !box->isVisible()) continue;
      shown = box->text();
      box->button(QMessageBox::No)->click();
    }
  });
  EXPECT_EQ(MessageBox(nullptr, "覆盖吗？", "安装向导", MB_YESNO), IDNO);
  EXPECT_EQ(shown, "覆盖吗？");
}

// The buttons speak the program's language, set before or after the backend
// came up, and go back to the toolkit's English.
TEST_F(QtMessageBoxes, StandardButtonsFollowTheProgramsLanguage) {
  platform::qt::UseQtMessageBoxes();
  struct Case {
    unsigned language;
    bool reinstall;  // set while no backend is installed, taken up at install
    QString yes, no;
  };
  const Case cases[] = {{2052, false, "是(&Y)", "否(&N)"},
                        {1033, false, "&Yes", "&No"},
                        {2052, true, "是(&Y)", "否(&N)"},
                        {1033, true, "&Yes", "&No"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.language << (c.reinstall ? " at install" : ""));
    if (c.reinstall) platform::qt::Uninstall();
    platform::SetUiLanguage(c.language);
    if (c.reinstall) {
      ASSERT_TRUE(platform::qt::InstallOffscreen());
    }
    platform::qt::UseQtMessageBoxes();
    QStringList seen;
    QTimer::singleShot(0, [&seen] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box == nullptr || !box->isVisible()) continue;
        seen << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
        box->button(QMessageBox::No)->click();
      }
    });
    EXPECT_EQ(MessageBox(nullptr, "?", "", MB_YESNO), IDNO);
    EXPECT_EQ(seen.join('|').toStdString(), (c.yes + '|' + c.no).toStdString());
  }
}

// What a person sees of a box: its text whole, the icon of its kind beside
// it (the warning sign, or the question mark for a yes/no box, where the
// caller names none) and its buttons with room around
// them, not filling the box from edge to edge. Over a dialog of the
// program's, for the short texts the program shows and a long one.
TEST_F(QtMessageBoxes, ABoxFitsItsTextShowsTheIconOfItsKindAndGivesItsButtonsRoom) {
  platform::qt::UseQtMessageBoxes();
  HWND owner = CreateWindowEx(0, WC_DIALOG, "下传文件", WS_POPUP | WS_CAPTION, 300, 200, 360, 300,
                              nullptr, nullptr, nullptr, nullptr);
  HFONT font = CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
  SendMessage(owner, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ShowWindow(owner, SW_SHOW);
  struct Case {
    UINT type;
    const char* text;
    QMessageBox::Icon icon;
  };
  const Case cases[] = {
      {MB_OK, "超出幅面!", QMessageBox::Warning},
      {MB_YESNOCANCEL, "是否保存？", QMessageBox::Question},
      {MB_OK | MB_ICONWARNING, "overflow the machine range!", QMessageBox::Warning},
      {MB_OKCANCEL | MB_ICONQUESTION, "文件已存在，是否覆盖？", QMessageBox::Question},
      {MB_RETRYCANCEL | MB_ICONINFORMATION, "第一行\n第二行比第一行长一些", QMessageBox::Information},
      {MB_YESNO | MB_ICONERROR,
       "文件下传失败，控制器没有回应。请检查网线和控制器的电源，然后再试一次；"
       "仍然失败时，请重新启动控制器，再从加载开始。",
       QMessageBox::Critical},
  };
  const auto shots = platform::ProgramFolder() / "screenshots";
  std::filesystem::create_directories(shots);
  int shot = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bool seen = false;
    QTimer::singleShot(0, [&] {
      QMessageBox* box = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b != nullptr && b->isVisible()) box = b;
      ASSERT_NE(box, nullptr);
      seen = true;
      box->grab().save(QString::fromStdString(
          (shots / ("message_box_" + std::to_string(++shot) + ".png")).string()));
      const QRect whole = box->rect();
      QLabel* text = nullptr;
      QLabel* icon = nullptr;
      for (QLabel* l : box->findChildren<QLabel*>()) {
        if (l->text() == box->text()) text = l;
        if (l->isVisible() && !l->pixmap().isNull()) icon = l;
      }
      ASSERT_NE(text, nullptr);
      // The text on its lines, within the label and the label within the box.
      const QRect room = text->contentsRect();
      const QRect needs = QFontMetrics(text->font())
                              .boundingRect(room, Qt::TextWordWrap, text->text());
      EXPECT_LE(needs.width(), room.width());
      EXPECT_LE(needs.height(), room.height());
      EXPECT_TRUE(whole.contains(text->geometry())) << "text label outside the box";
      EXPECT_EQ(box->icon(), c.icon);
      if (icon == nullptr) {
        ADD_FAILURE() << "no icon shown";
      } else {
        EXPECT_TRUE(whole.contains(icon->geometry()));
        EXPECT_LE(icon->geometry().right(), text->geometry().left()) << "icon over the text";
      }
      auto* row = box->findChild<QDialogButtonBox*>();
      ASSERT_NE(row, nullptr);
      QRect buttons;
      int widest = 0;
      for (QAbstractButton* b : row->buttons()) {
        buttons |= b->geometry();
        widest = std::max(widest, b->width());
      }
      EXPECT_GE(row->width() - buttons.width(), widest) << "buttons fill the box";
      EXPECT_TRUE(whole.contains(QRect(row->mapTo(box, buttons.topLeft()), buttons.size())));
      row->buttons().front()->click();
    });
    MessageBox(owner, c.text, "", c.type);
    EXPECT_TRUE(seen);
  }
  DestroyWindow(owner);
  DeleteObject(font);
}

// A box comes up over the window a person sees: an owner that is not shown
// (as the file dialog's panel home is) would put it in the screen's corner.
TEST_F(QtMessageBoxes, ABoxOfAHiddenOwnerComesUpOverTheShownWindow) {
  platform::qt::UseQtMessageBoxes();
  HWND main = CreateWindowEx(0, WC_DIALOG, "main", WS_POPUP, 300, 200, 700, 500,
                             nullptr, nullptr, nullptr, nullptr);
  HWND home = CreateWindowEx(0, WC_DIALOG, "home", WS_POPUP, 0, 0, 60, 40, main, nullptr, nullptr,
                             nullptr);
  ASSERT_NE(main, nullptr);
  ASSERT_NE(home, nullptr);
  platform::SetMainWindow(main);
  ShowWindow(main, SW_SHOW);
  struct Case {
    HWND owner;
    const char* over;  // the window the box is centred on
  };
  for (const Case& c : {Case{home, "main"}, Case{nullptr, "main"}, Case{main, "main"}}) {
    QPoint box_middle, window_middle;
    QTimer::singleShot(0, [&, c] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle() == c.over) window_middle = w->geometry().center();
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box == nullptr || !box->isVisible()) continue;
        box_middle = box->geometry().center();
        box->button(QMessageBox::Ok)->click();
      }
    });
    EXPECT_EQ(MessageBox(c.owner, "已存在。替换吗？", "另存为", MB_OK), IDOK);
    EXPECT_NEAR(box_middle.x(), window_middle.x(), 2) << (c.owner == home ? "hidden owner" : "");
    EXPECT_NEAR(box_middle.y(), window_middle.y(), 2) << (c.owner == home ? "hidden owner" : "");
  }
  platform::SetMainWindow(nullptr);
  DestroyWindow(home);
  DestroyWindow(main);
}

}  // namespace

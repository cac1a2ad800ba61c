// The program, put together as main() does, on Qt's offscreen platform: the
// open and the import commands' file dialog. The file list is what a person
// works in: at the dialog's first size it shows about ten rows, and it takes
// what the dialog gains when it grows, while the preview and the import
// options sit beside it with every label's text whole. Screenshots of the
// whole dialog are left for people to look at.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dialogs/file_dialog.h"
#include "platform/frame/actions.h"
#include "platform/frame/frame.h"
#include "platform/window/window_backend.h"
#include "program_on_qt.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"

namespace open_dialog_layout {

namespace fs = std::filesystem;

QFileDialog* ShownFileDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible()) return d;
  return nullptr;
}

// The dialog's file list as shown: its list or its detail view.
QAbstractItemView* ShownFileList(QFileDialog* dialog) {
  for (const char* name : {"listView", "treeView"})
    if (auto* v = dialog->findChild<QAbstractItemView*>(name); v != nullptr && v->isVisible())
      return v;
  return nullptr;
}

// Whole rows the list shows one under the other.
int VisibleRows(QAbstractItemView* list) {
  const int row = list->sizeHintForRow(0);
  return row > 0 ? list->viewport()->height() / row : 0;
}

QRect InDialog(const QWidget* w, const QWidget* dialog) {
  return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size());
}

class OpenDialogLayoutOnQt : public app_test::ProgramOnQt {
 protected:
  OpenDialogLayoutOnQt() : ProgramOnQt("quelmark_open_layout_qt") {}
};

TEST_F(OpenDialogLayoutOnQt, TheFileListHasTheRoomAndThePanelSitsBesideIt) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  // More files than any dialog shows at once, for each command's filter.
  const fs::path folder = dir_ / "drawings";
  fs::create_directories(folder);
  for (int i = 0; i < 40; ++i)
    for (const char* ext : {".plt", ".qmk"})
      std::ofstream(folder / ("plate_" + std::to_string(100 + i) + ext)) << "IN;";

  struct Case {
    int language;
    UINT command;
    const char* shot;
  };
  for (const Case& c : {Case{2052, 32785, "file_dialog_open_zh"},
                        Case{2052, 32786, "file_dialog_import_zh"},
                        Case{1033, 32786, "file_dialog_import_en"}}) {
    SCOPED_TRACE(c.shot);
    SelectLanguage(c.language);
    platform::ScriptedUi ui;
    ui.FileDialog([&](platform::FileDialogDriver& d) {
      d.ChangeFolder(folder);
      Settle();
      QFileDialog* dialog = ShownFileDialog();
      ASSERT_NE(dialog, nullptr);
      QAbstractItemView* list = ShownFileList(dialog);
      ASSERT_NE(list, nullptr);
      // The panel is the widget the units beside the tolerance edits are on.
      QLabel* unit = nullptr;
      for (QLabel* l : dialog->findChildren<QLabel*>())
        if (l->text() == "mm") unit = l;
      ASSERT_NE(unit, nullptr);
      const QWidget* panel = unit->parentWidget();
      EXPECT_TRUE(dialog->grab().save(QString::fromStdString((shots_ / c.shot).string() + ".png")));

      const int first = VisibleRows(list);
      EXPECT_GE(first, 10) << "rows at the first size";
      const QRect at = InDialog(list, dialog), beside = InDialog(panel, dialog);
      EXPECT_GE(beside.left(), at.right()) << "the panel right of the list";
      EXPECT_LT(beside.top(), at.bottom()) << "and level with it";
      // Every text of the panel whole: none elided or wrapped short of its room.
      for (const QLabel* l : panel->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty()) continue;
        EXPECT_LE(l->sizeHint().width(), l->width()) << l->text().toStdString();
        EXPECT_LE(l->sizeHint().height(), l->height()) << l->text().toStdString();
      }

      const int width = list->width();
      dialog->resize(dialog->width() + 100, dialog->height() + 200);
      Settle();
      EXPECT_GE(VisibleRows(list), first + 6) << "rows once the dialog is 200 px taller";
      EXPECT_GE(list->width(), width + 90) << "the list takes the width the dialog gains";
      d.Cancel();
    });
    app.MainFrame()->GetFrame()->Actions().Execute(c.command);
    Settle();
    EXPECT_EQ(ui.Log(), std::vector<std::string>{"file dialog"});
  }
  EndProgram(app);
}

}  // namespace open_dialog_layout

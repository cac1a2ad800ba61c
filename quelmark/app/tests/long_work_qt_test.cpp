// The program on Qt's offscreen platform importing a large drawing: the
// status bar shows the read's progress, a click on the drawing meanwhile
// goes nowhere, and Esc pressed when the bar first shows stops the import
// half-way with the drawing, its selection, its undo history and its
// changed mark as they were. A completed import takes its bar along. The
// bar is left as a screenshot for people to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "program_on_qt.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/work/long_work.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

// `lines` short lines: a million take many of the read's turns.
void WriteLargeDxf(const fs::path& file, int lines) {
  std::ofstream out(file, std::ios::binary);
  out << "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < lines; ++i) {
    const int y = i % 997;
    out << "0\nLINE\n8\n0\n10\n" << 300 + i % 50 << "\n20\n" << y << "\n11\n" << 305 + i % 50
        << "\n21\n" << y << "\n";
  }
  out << "0\nENDSEC\n0\nEOF\n";
}

class LongWorkOnQt : public app_test::ProgramOnQt {
 protected:
  LongWorkOnQt() : ProgramOnQt("quelmark_long_work_qt") {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramOnQt::SetUp());
    fs::create_directories(dir_ / "drawings");
    app_.emplace(state_);
    ASSERT_NO_FATAL_FAILURE(StartProgram(*app_));
  }
  void TearDown() override {
    if (app_.has_value() && app_->MainFrame() != nullptr) EndProgram(*app_);
    app_.reset();
    ProgramOnQt::TearDown();
  }
  platform::Frame& Frame() { return *app_->MainFrame()->GetFrame(); }
  static QProgressBar* Bar() {
    QMainWindow* window = MainWindow();
    return window != nullptr ? window->findChild<QProgressBar*>("statusProgress") : nullptr;
  }
  // Every few milliseconds while the import runs (the work's turns run Qt's
  // timers): `seen` once the bar shows.
  static void WatchBar(QTimer& timer, const std::function<void(QProgressBar&)>& seen) {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&timer, seen] {
      QProgressBar* bar = Bar();
      if (bar == nullptr || !bar->isVisible()) return;
      timer.stop();
      seen(*bar);
    });
    timer.start();
  }
  void Import(platform::Frame& frame, const std::string& name) {
    platform::ScriptedUi ui;
    ChooseFile(ui, dir_ / "drawings", name);
    frame.ChooseMenuCommand(32786);
    EXPECT_EQ(ui.Unused(), 0);
  }
  int Entities() const { return view_->m_operation.drawing()->object_list().count(); }

  CAppState state_;
  std::optional<CQuelmarkApp> app_;
  // Whatever the import would ask is answered (none is expected).
  platform::ScriptedMessageBoxes boxes_;
};

TEST_F(LongWorkOnQt, EscapeWhenTheBarShowsStopsTheImportAndTheDrawingIsAsItWas) {
  WriteLargeDxf(dir_ / "drawings" / "large.dxf", 1'000'000);
  Dw_Lines* kept = AddRectangle(10, 10, 60, 40);
  view_->m_operation.add_entity_to_selection_quickly(kept, false);
  Settle();
  ASSERT_FALSE(app_->Document()->IsModified());
  ASSERT_NE(Bar(), nullptr);
  EXPECT_FALSE(Bar()->isVisible());

  int part_at_escape = -1;
  QString text_at_escape;
  QTimer timer;
  WatchBar(timer, [&](QProgressBar& bar) {
    part_at_escape = bar.value();
    text_at_escape = bar.text();
    EXPECT_TRUE(MainWindow()->grab().save(
        QString::fromStdString((shots_ / "quelmark_long_import_progress.png").string())));
    // A click on the empty drawing would clear the selection if it came
    // through; then Esc.
    const QPointF away(widget_->width() - 5.0, widget_->height() - 5.0);
    QMouseEvent press(QEvent::MouseButtonPress, away, widget_->mapToGlobal(away), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, away, widget_->mapToGlobal(away),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget_, &press);
    QApplication::sendEvent(widget_, &release);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(MainWindow(), &escape);
  });
  {
    // Each of the read's turns comes a turn's period after the one before:
    // the bar shows some turns into the read, not after so much real time.
    platform::SteppedClock clock(GetTickCount());
    clock.MoveOnEachLook(CLongWork::kTurnEveryMs);
    Import(Frame(), "large.dxf");
  }
  Settle();

  ASSERT_GE(part_at_escape, 0) << "the bar never showed";
  EXPECT_LT(part_at_escape, 100);
  EXPECT_TRUE(text_at_escape.startsWith(QString::fromUtf8(GetLangString(work_text::kReading))))
      << text_at_escape.toStdString();
  EXPECT_EQ(Entities(), 1);
  ASSERT_EQ(view_->m_operation.selection().count(), 1);
  EXPECT_EQ(view_->m_operation.selection().first(), kept);
  EXPECT_FALSE(view_->m_operation.is_can_undo());
  EXPECT_FALSE(app_->Document()->IsModified());
  EXPECT_FALSE(Bar()->isVisible());
  const std::string cancelled = GetLangString(work_text::kImportCancelled);
  EXPECT_EQ(Frame().FindPane(0)->text, cancelled);
  bool shown = false;
  for (QLabel* label : MainWindow()->statusBar()->findChildren<QLabel*>())
    shown = shown || label->text().toStdString() == cancelled;
  EXPECT_TRUE(shown) << "the status bar shows the cancelled import";
}

TEST_F(LongWorkOnQt, ACompletedImportLeavesNoBar) {
  state_.m_iClose = 0;
  WriteLargeDxf(dir_ / "drawings" / "medium.dxf", 200'000);
  bool shown = false;
  QTimer timer;
  WatchBar(timer, [&](QProgressBar&) { shown = true; });
  {
    // The clock moves a millisecond each time the work looks at it, once an
    // entity as the import adds them: the bar shows some hundreds in.
    platform::SteppedClock clock(GetTickCount());
    clock.MoveOnEachLook(1);
    Import(Frame(), "medium.dxf");
  }
  Settle();
  EXPECT_EQ(Entities(), 200'000);
  EXPECT_TRUE(app_->Document()->IsModified());
  EXPECT_TRUE(shown) << "a read this long shows its bar";
  EXPECT_FALSE(Bar()->isVisible());
  EXPECT_FALSE(Frame().Progress().visible);
  // What the import added is painted once the work is over, not at the next
  // thing that happens to repaint the view.
  EXPECT_FALSE(GetUpdateRect(view_->GetSafeHwnd(), nullptr, FALSE));
  Shot(app_->MainFrame()->GetSafeHwnd(), "quelmark_long_import_done");
}

}  // namespace

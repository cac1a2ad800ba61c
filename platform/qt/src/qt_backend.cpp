// The Qt backend: widgets for windows, modal loops, file dialogs, folder
// browsers, pop-up menus and the wait cursor.
#include "platform_qt/qt_backend.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/controls/user_input.h"
#include "platform/dialogs/dialog_calls.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/files/font_files.h"
#include "platform/frame/actions.h"
#include "platform/gdi/gdi.h"
#include "platform/loop/message_loop.h"
#include "platform/menus/menu.h"
#include "platform/system/ui_language.h"
#include "qt_driver.h"
#include "qt_internal.h"

namespace platform::qt {
namespace detail {
namespace {

int g_syncing = 0;

// The model counts screen coordinates from its own origin, and a window
// that Qt lays out (a docked pane, the drawing view) is not where the model
// places it: a point goes to the desktop through the owner's widget.
QPoint DesktopPoint(POINT screen, HWND owner) {
  QWidget* widget = WidgetOf(owner);
  if (widget == nullptr) return QPoint(screen.x, screen.y);
  POINT client = screen;
  ScreenToClient(owner, &client);
  return widget->mapToGlobal(QPoint(client.x, client.y));
}

// Turns Enter, Esc and the close button of a dialog into the model's rules.
class DialogKeys final : public QObject {
 public:
  DialogKeys(HWND dialog, QObject* parent) : QObject(parent), dialog_(dialog) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && watched == WidgetOf(dialog_)) {
      event->ignore();  // the model decides whether it closes
      user::Close(dialog_);
      return true;
    }
    // A dialog hears the wheel its controls leave, as a dialog of the model
    // does: its own handler decides (a preview zooms under the cursor).
    if (event->type() == QEvent::Wheel && watched == WidgetOf(dialog_) &&
        ClassName(dialog_) == WC_DIALOG) {
      SendWheelMessage(dialog_, *static_cast<QWheelEvent*>(event));
      return true;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      user::PressEnter(dialog_);
      return true;
    }
    if (key == Qt::Key_Escape) {
      user::PressEscape(dialog_);
      return true;
    }
    return false;
  }

 private:
  HWND dialog_;
};

}  // namespace

bool Syncing() {
  return g_syncing > 0;
}
SyncGuard::SyncGuard() {
  ++g_syncing;
}
SyncGuard::~SyncGuard() {
  --g_syncing;
}

QString Q(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string S(const QString& text) {
  return text.toStdString();
}

void FillQMenu(QMenu& into, HMENU menu, const std::function<void(UINT)>& chosen) {
  for (const MenuItemView& item : MenuItems(menu)) {
    if (item.separator) {
      into.addSeparator();
    } else if (item.popup != nullptr) {
      QMenu* sub = into.addMenu(Q(item.text));
      sub->setEnabled(!item.grayed);
      FillQMenu(*sub, item.popup, chosen);
    } else {
      QAction* action = into.addAction(Q(item.text));
      action->setData(item.command);
      action->setEnabled(!item.grayed);
      action->setCheckable(item.checked);
      action->setChecked(item.checked);
      if (item.bitmap)
        action->setIcon(QIcon(QPixmap::fromImage(ToImage(BitmapImage(item.bitmap)))));
      const UINT command = item.command;
      QObject::connect(action, &QAction::triggered, [chosen, command] { chosen(command); });
    }
  }
}

QFont DefaultWindowFont() {
  QFont q;
  q.setFamilies({"WenQuanYi Zen Hei", "AR PL UMing CN"});
  return q;
}

QFont WindowFont(const std::string& face) {
  QFont q = DefaultWindowFont();
  q.setFamilies(QStringList{Q(face)} + q.families());
  return q;
}

QImage ToImage(const ImagePixels& p) {
  if (p.width <= 0 || p.height <= 0) return {};
  // The words are Qt's ARGB32 pixels already: a row at a time.
  QImage image(p.width, p.height, QImage::Format_ARGB32);
  const std::size_t row_bytes = static_cast<std::size_t>(p.width) * 4;
  for (int y = 0; y < p.height; ++y)
    std::memcpy(image.scanLine(y), p.argb.data() + static_cast<std::size_t>(y) * p.width, row_bytes);
  return image;
}

}  // namespace detail

namespace {
using namespace detail;

// The font a window was given (WM_SETFONT), as Qt's: CJK faces follow the
// named one so Chinese captions always find glyphs.
QFont FontOf(HWND window) {
  HFONT font = reinterpret_cast<HFONT>(SendMessage(window, WM_GETFONT, 0, 0));
  LOGFONT lf{};
  if (font == nullptr || GetObject(font, sizeof(lf), &lf) == 0) return DefaultWindowFont();
  QFont q = WindowFont(lf.lfFaceName);
  if (lf.lfHeight != 0) q.setPixelSize(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
  return q;
}

// Watches a top-level widget for its first paint and queues the call behind
// it: the window's whole first frame is painted and shown before it runs.
class FirstPaintCall final : public QObject {
 public:
  FirstPaintCall(QWidget* top, std::function<void()> call) : QObject(top), call_(std::move(call)) {
    top->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && call_) {
      watched->removeEventFilter(this);
      QMetaObject::invokeMethod(qApp, std::move(call_), Qt::QueuedConnection);
      call_ = nullptr;
      deleteLater();
    }
    return false;
  }

 private:
  std::function<void()> call_;
};

class QtBackend final : public WindowBackend {
 public:
  void Created(HWND window) override {
    HWND parent = GetParent(window);
    const bool child = WindowStyle(window) & WS_CHILD;
    QWidget* parent_widget = child ? WidgetOf(parent) : nullptr;
    if (child && parent_widget == nullptr) return;  // under a window that shows nothing
    QWidget* w = MakeWidget(window, parent_widget);
    if (w == nullptr) return;
    widgets_[window] = w;
    if (!child) {
      w->setWindowFlag(Qt::Window, true);
      w->setFont(FontOf(window));
      w->installEventFilter(new DialogKeys(window, w));
      w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    Sync(window, w, WindowChange::kCreated);
    if (!child && ClassName(window).empty() && (WindowStyle(window) & WS_VISIBLE)) w->show();
  }

  void Destroying(HWND window) override {
    auto it = widgets_.find(window);
    if (it == widgets_.end()) return;
    QPointer<QWidget> w = it->second;
    widgets_.erase(it);
    if (auto loop = loops_.find(window); loop != loops_.end()) loop->second->quit();
    if (w) {
      // Later: the widget may be inside one of its own signals now.
      w->disconnect();
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
  }

  void Changed(HWND window, WindowChange change) override {
    if (change == WindowChange::kCreated) return;  // Created handles it
    QWidget* w = WidgetOf(window);
    if (w == nullptr) return;
    if (change == WindowChange::kStyle && w->isWindow()) w->setFont(FontOf(window));
    if (change == WindowChange::kText && IsDialog(window) && w->isWindow()) {
      w->setWindowTitle(Q(WindowText(window)));
      return;
    }
    // A dialog the model runs modally is made modal before it shows; one
    // left open is kept in front of the window it belongs to.
    if (change == WindowChange::kVisible && w->isWindow() && (WindowStyle(window) & WS_VISIBLE)) {
      if (RunsModally(window)) {
        MakeModalDialog(window, w);
      } else if (IsDialog(window)) {
        KeepOverOwner(window, w);
      }
    }
    Sync(window, w, change);
    if (change == WindowChange::kVisible && IsDialog(window) && DialogEnded(window))
      if (auto loop = loops_.find(window); loop != loops_.end()) loop->second->quit();
  }

  void RunModal(HWND dialog) override {
    QWidget* w = WidgetOf(dialog);
    if (ScriptedUi* ui = ScriptedUi::Current()) {
      std::optional<DialogScript> script = ui->TakeDialog(DialogTemplateId(dialog));
      if (!script) return;
      QCoreApplication::processEvents();
      std::unique_ptr<DialogDriver> driver = MakeDriver(dialog);
      (*script)(*driver);
      return;
    }
    if (w == nullptr) return;
    RunModalLoop(dialog);
  }

  void RunModalLoop(HWND dialog) {
    QWidget* w = WidgetOf(dialog);
    if (w == nullptr) return WindowBackend::RunUntilEnded(dialog);
    if (!w->isVisible() || !w->isModal()) {
      // Not shown yet, or shown before it was run modally: then it is
      // withdrawn once to become modal.
      w->hide();
      MakeModalDialog(dialog, w);
      w->show();
    }
    BringForward(w);
    QEventLoop loop;
    loops_[dialog] = &loop;
    if (!DialogEnded(dialog)) loop.exec();
    loops_.erase(dialog);
  }

  void RunUntilEnded(HWND dialog) override {
    // Ended by a message of its own, which nothing dispatches while the
    // program's quit waits first with no loop of the program's to take it:
    // then the run stops early, as the headless one does.
    self_ending_.insert(dialog);
    RunModalLoop(dialog);
    self_ending_.erase(dialog);
  }

  void RunFileDialog(FileDialogSession& session) override { RunQtFileDialog(session); }

  std::optional<std::string> BrowseForFolder(const FolderRequest& request) override {
    if (ScriptedUi* ui = ScriptedUi::Current()) {
      auto answer = ui->TakeFolder(request);
      return answer ? *answer : std::nullopt;
    }
    KeepQtSettingsInConfigHome();
    const QString folder = QFileDialog::getExistingDirectory(
        WidgetOf(request.owner), Q(request.title), Q(request.initial),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (folder.isEmpty()) return std::nullopt;
    return S(folder);
  }

  UINT TrackPopupMenu(HMENU menu, UINT /*flags*/, POINT screen, HWND owner) override {
    UINT chosen = 0;
    QMenu popup;
    FillQMenu(popup, menu, [&chosen](UINT command) { chosen = command; });
    if (ScriptedUi* ui = ScriptedUi::Current()) {
      std::optional<MenuScript> script = ui->TakeMenu();
      if (!script) return 0;
      std::unique_ptr<MenuDriver> driver = MakeMenuDriver(popup, menu, screen);
      (*script)(*driver);
      return chosen;
    }
    popup.exec(DesktopPoint(screen, owner));
    return chosen;
  }

  POINT CursorPosition() override {
    const QPoint p = QCursor::pos();
    return POINT{p.x(), p.y()};
  }
  void MoveCursor(POINT screen) override { QCursor::setPos(screen.x, screen.y); }

  void FrameCreated(Frame* frame) override { BuildFrame(frame); }

  void DropBarPopup(Frame& frame, UINT bar, UINT id) override {
    if (!detail::DropBarPopup(&frame, bar, id)) WindowBackend::DropBarPopup(frame, bar, id);
  }

  void SaveFrameArrangement(Frame& frame, IniFile& settings, const char* section) override {
    detail::SaveFrameArrangement(&frame, settings, section);
  }

  void LoadFrameArrangement(Frame& frame, IniFile& settings, const char* section) override {
    detail::LoadFrameArrangement(&frame, settings, section);
  }

  void CaptureChanged(HWND window) override { CaptureMouse(window); }

  void BringToFront(HWND window) override {
    QWidget* w = WidgetOf(window);
    if (w == nullptr) return;
    // A window a modal question blocks comes up with the question over it,
    // which keeps the focus, as an owned window stays over its owner.
    QWidget* const modal = ShownModalWindow();
    if (modal != nullptr && modal != w->window()) w->window()->raise();
    BringForward(modal != nullptr ? modal : w);
  }

  void MessagePosted() override {
    // From any thread: the dispatching happens on the UI thread's loop.
    QMetaObject::invokeMethod(
        qApp, [this] { Pump(); }, Qt::QueuedConnection);
  }

  void TimersChanged() override {
    if (timer_ == nullptr) {
      timer_ = new QTimer(qApp);
      timer_->setSingleShot(true);
      QObject::connect(timer_, &QTimer::timeout, [this] { Pump(); });
    }
    Arm();
  }

  int RunMessageLoop(DWORD timeout_ms) override {
    QEventLoop loop;
    int code = -1;
    QEventLoop* outer = std::exchange(run_loop_, &loop);
    int* outer_code = std::exchange(run_code_, &code);
    QTimer limit;
    if (timeout_ms != INFINITE) {
      limit.setSingleShot(true);
      QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
      limit.start(static_cast<int>(std::min<DWORD>(timeout_ms, 0x7FFFFFFF)));
    }
    Pump();
    if (!quit_seen_) loop.exec();
    quit_seen_ = false;
    run_loop_ = outer;
    run_code_ = outer_code;
    return code;
  }

  bool PaintHoldingInput() override {
    const bool escape = ProcessEventsHoldingInput();
    // What was held back is dispatched once the work has ended and the
    // loop runs again.
    if (pump_held_) {
      pump_held_ = false;
      MessagePosted();
    }
    return WindowBackend::PaintHoldingInput() || escape;
  }

  void AfterFirstPaint(HWND window, std::function<void()> call) override {
    QWidget* w = WidgetOf(window);
    if (w == nullptr) return WindowBackend::AfterFirstPaint(window, std::move(call));
    QWidget* top = w->window();
    const QWindow* shown = top->windowHandle();
    if (top->isVisible() && shown != nullptr && shown->isExposed()) {
      QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
      return;
    }
    new FirstPaintCall(top, std::move(call));
  }

  void SetCursorShape(int idc) override {
    const QCursor cursor = CursorOf(idc);
    for (auto& [window, widget] : widgets_)
      if (widget && widget->isWindow()) widget->setCursor(cursor);
  }

  void UiLanguageChanged(unsigned language_id) override { FollowUiLanguage(language_id); }

  void SetWaitCursor(bool on) override {
    if (on) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  }

  QWidget* Widget(HWND window) const {
    auto it = widgets_.find(window);
    return it == widgets_.end() ? nullptr : it->second.data();
  }

 private:
  void Pump() {
    if (Holding()) {
      pump_held_ = true;
      return;
    }
    PumpMessages();
    MSG m{};
    if (run_loop_ != nullptr && PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE) &&
        m.message == WM_QUIT && m.hwnd == nullptr) {
      PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
      *run_code_ = static_cast<int>(m.wParam);
      quit_seen_ = true;
      run_loop_->quit();
    } else if (run_loop_ == nullptr && PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE) &&
               m.message == WM_QUIT && m.hwnd == nullptr) {
      for (HWND dialog : self_ending_)
        if (auto loop = loops_.find(dialog); loop != loops_.end()) loop->second->quit();
    }
    Arm();
  }

  void Arm() {
    if (timer_ == nullptr) return;
    const DWORD next = ClockIsStepped() ? INFINITE : NextTimerDue();
    if (next == INFINITE) {
      timer_->stop();
    } else {
      timer_->start(static_cast<int>(std::min<DWORD>(next, 0x7FFFFFFF)));
    }
  }

  std::unordered_map<HWND, QPointer<QWidget>> widgets_;
  std::unordered_map<HWND, QEventLoop*> loops_;
  std::unordered_set<HWND> self_ending_;
  QTimer* timer_ = nullptr;
  QEventLoop* run_loop_ = nullptr;
  int* run_code_ = nullptr;
  bool quit_seen_ = false;
  bool pump_held_ = false;  // a pump came while long work held the queue
};

QtBackend& Backend() {
  static QtBackend* backend = new QtBackend;  // lives as long as the process
  return *backend;
}

}  // namespace

namespace detail {
QWidget* WidgetOf(HWND window) {
  return window ? Backend().Widget(window) : nullptr;
}
}  // namespace detail

namespace {

QtMessageHandler g_default_messages = nullptr;
const char* g_program = "";

// Qt ends the process with abort() when its platform cannot start: no
// display to connect to, one that refuses the connection, a platform
// plugin that is missing. A program's start then ends with the reason
// said and exit code 1, as a start without any display does, not with a
// signal a person would take for a crash.
void MessageWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (g_default_messages != nullptr) g_default_messages(type, context, text);
  if (type != QtFatalMsg) return;
  const char* display = std::getenv("DISPLAY");
  std::fprintf(stderr, "%s: the window cannot be shown: Qt could not start on this display (DISPLAY=%s)\n",
               g_program, display != nullptr ? display : "");
  std::fflush(stderr);
  std::_Exit(1);
}

// The application object, made once; its platform's fatal failure ends
// the process as above.
void MakeApplication(int& argc, char** argv) {
  g_program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  if (const char* slash = std::strrchr(g_program, '/')) g_program = slash + 1;
  g_default_messages = qInstallMessageHandler(MessageWhileStarting);
  new QApplication(argc, argv);
  qInstallMessageHandler(g_default_messages);
}

bool InstallBackend(int& argc, char** argv) {
  if (QApplication::instance() == nullptr) MakeApplication(argc, argv);
  if (QGuiApplication::instance() == nullptr) return false;
  // Qt takes the user's locale for the C library too; numbers in settings,
  // edits and files are written and read with a decimal point, so the C
  // library's numbers stay in the C locale whatever the desktop's language.
  std::setlocale(LC_NUMERIC, "C");
  // Qt's font database keeps fontconfig's caches until after the
  // platform's own clean-up would release them.
  KeepFontconfigAtExit();
  SetWindowBackend(&Backend());
  FollowUiLanguage(UiLanguage());
  // Idle time: when Qt's loop is about to wait, bars and menus refresh.
  static bool idle_connected = false;
  if (!idle_connected) {
    idle_connected = true;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     [] {
                       if (&CurrentWindowBackend() == &Backend() && !Holding()) RunIdleHooks();
                     });
  }
  return true;
}

}  // namespace

bool Install(int& argc, char** argv, std::vector<std::string> faces,
             const std::vector<std::string>& window_faces) {
  if (!InstallBackend(argc, argv)) return false;
  // A program's start: the font database is filled meanwhile. Tests install
  // through InstallOffscreen instead, since they change the environment
  // between cases, which a worker reading it through fontconfig must not
  // meet.
  QList<QFont> fonts{QApplication::font(), DefaultWindowFont()};
  for (const std::string& face : window_faces) fonts.append(WindowFont(face));
  ReadFontsAhead(fonts, std::move(faces));
  return true;
}

bool InstallOffscreen() {
  static int argc = 1;
  static char name[] = "quelmark";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
  return InstallBackend(argc, argv);
}

void Uninstall() {
  SetWindowBackend(nullptr);
}

bool SaveScreenshot(HWND window, const std::filesystem::path& file) {
  QWidget* w = WidgetOf(window);
  if (w == nullptr) return false;
  return w->grab().save(QString::fromStdString(file.string()), "PNG");
}

RECT WidgetRect(HWND window) {
  QWidget* w = WidgetOf(window);
  if (w == nullptr) return RECT{0, 0, 0, 0};
  const QRect r = w->geometry();
  return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace platform::qt

// The main frame on Qt: a QMainWindow with the frame's menu bar, tool bars,
// status bar and dock widgets, kept in step with the frame model; a person's
// clicks, edits, pop-up menus and rearranging go back through the frame's
// rules. The main window's own arrangement of bars and docks is kept in the
// frame's layout section.
#include <QDockWidget>
#include <QFontMetrics>
#include <QDropEvent>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "frame_arrangement.h"
#include "platform/frame/frame.h"
#include "platform/window/dropped_files.h"
#include "platform/window/window_tree.h"
#include "qt_driver.h"
#include "qt_internal.h"

namespace platform::qt::detail {
namespace {

Qt::ToolBarArea BarArea(DockSide side) {
  switch (side) {
    case DockSide::kBottom:
      return Qt::BottomToolBarArea;
    case DockSide::kLeft:
      return Qt::LeftToolBarArea;
    case DockSide::kRight:
      return Qt::RightToolBarArea;
    default:
      return Qt::TopToolBarArea;
  }
}

constexpr const char* kQtFrameName = "quelmark.frame";

DockSide SideOf(Qt::ToolBarArea area, DockSide otherwise) {
  switch (area) {
    case Qt::TopToolBarArea:
      return DockSide::kTop;
    case Qt::BottomToolBarArea:
      return DockSide::kBottom;
    case Qt::LeftToolBarArea:
      return DockSide::kLeft;
    case Qt::RightToolBarArea:
      return DockSide::kRight;
    default:
      return otherwise;  // floating
  }
}

DockSide SideOf(Qt::DockWidgetArea area, DockSide otherwise) {
  switch (area) {
    case Qt::TopDockWidgetArea:
      return DockSide::kTop;
    case Qt::BottomDockWidgetArea:
      return DockSide::kBottom;
    case Qt::LeftDockWidgetArea:
      return DockSide::kLeft;
    case Qt::RightDockWidgetArea:
      return DockSide::kRight;
    default:
      return otherwise;  // floating
  }
}

Qt::DockWidgetArea DockArea(DockSide side) {
  switch (side) {
    case DockSide::kTop:
      return Qt::TopDockWidgetArea;
    case DockSide::kBottom:
      return Qt::BottomDockWidgetArea;
    case DockSide::kLeft:
      return Qt::LeftDockWidgetArea;
    default:
      return Qt::RightDockWidgetArea;
  }
}

QString ColorName(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c)).name();
}

// The width that shows each of `texts` whole in `w`'s font, with `padding`
// for its frame and margins; never below `least`.
int FitWidth(const QWidget* w, const std::vector<std::string>& texts, int padding, int least) {
  const QFontMetrics metrics(w->font());
  int width = least;
  for (const std::string& text : texts)
    width = std::max(width, metrics.horizontalAdvance(Q(text)) + padding);
  return width;
}

// A status pane's and a bar edit's frame and margins around their text.
constexpr int kPanePadding = 12;
constexpr int kEditPadding = 14;

// A person closing a dock asks the frame, which may refuse.
class DockClose final : public QObject {
 public:
  DockClose(Frame* frame, UINT id, QObject* parent) : QObject(parent), frame_(frame), id_(id) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    event->ignore();
    frame_->UserCloseDock(id_);
    return true;
  }

 private:
  Frame* frame_;
  UINT id_;
};

class QtFrame final : public QObject {
  using Key = std::pair<UINT, std::size_t>;  // bar, control's place in it

 public:
  QtFrame(Frame* frame, QMainWindow* window)
      : QObject(window), frame_(frame), hwnd_(frame->Window()), window_(window) {
    setObjectName(kQtFrameName);
    if (QWidget* client = WidgetOf(frame->Client())) window->setCentralWidget(client);
    BuildMenu(window->menuBar(), frame->Menu());
    for (const ToolBar& bar : frame->Bars()) BuildBar(bar);
    for (const StatusPane& pane : frame->Panes()) BuildPane(pane);
    BuildProgress();
    for (const DockPane& dock : frame->Docks()) BuildDock(dock);
    SyncShortcuts();
    frame->observer = [this](FramePart part, UINT id) { Changed(part, id); };
    window->setAcceptDrops(true);
    window->installEventFilter(this);
  }

  // A person closing the window asks the frame (WM_CLOSE decides); a person
  // minimising or maximising it changes the model's state too. The frame
  // object may already be gone while Qt still delivers the window's last
  // events, so only the window handle is used here.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || !IsWindow(hwnd_)) return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop)
      return FilesDropped(static_cast<QDropEvent*>(event));
    if (event->type() == QEvent::Close) {
      event->ignore();
      PostMessage(hwnd_, WM_CLOSE, 0, 0);
      return true;
    }
    if (event->type() == QEvent::WindowStateChange && !Syncing()) {
      const Qt::WindowStates state = window_->windowState();
      DWORD style = static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE));
      style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
      if (state & Qt::WindowMinimized) style |= WS_MINIMIZE;
      if (state & Qt::WindowMaximized) style |= WS_MAXIMIZE;
      SetWindowLong(hwnd_, GWL_STYLE, static_cast<LONG>(style));
    }
    return false;
  }

  // Local files dragged over the window are taken while the frame accepts
  // files (DragAcceptFiles); dropping them sends it WM_DROPFILES.
  bool FilesDropped(QDropEvent* event) {
    const bool accepts =
        (static_cast<DWORD>(GetWindowLong(hwnd_, GWL_EXSTYLE)) & WS_EX_ACCEPTFILES) != 0;
    std::vector<std::string> paths;
    if (accepts && event->mimeData() != nullptr)
      for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(S(url.toLocalFile()));
    if (paths.empty()) {
      event->ignore();
      return true;
    }
    event->acceptProposedAction();
    if (event->type() == QEvent::Drop) platform::DropFiles(hwnd_, paths);
    return true;
  }

  static QtFrame* Of(Frame* frame) {
    QWidget* window = WidgetOf(frame->Window());
    QObject* found = window != nullptr
                         ? window->findChild<QObject*>(kQtFrameName, Qt::FindDirectChildrenOnly)
                         : nullptr;
    return static_cast<QtFrame*>(found);
  }

  // Drops the pop-up's menu from its tool button (a script works it when
  // one is installed).
  bool Drop(UINT bar, UINT id) {
    const auto key = PopupKey(bar, id);
    if (!key) return false;
    QMenu* menu = popups_of_bars_[*key];
    auto* button =
        qobject_cast<QToolButton*>(bars_[key->first]->widgetForAction(actions_[*key]));
    if (ScriptedUi* ui = ScriptedUi::Current()) {
      HMENU shown = FillPopup(*key, id);
      if (shown == nullptr) return true;
      if (std::optional<MenuScript> script = ui->TakeMenu()) {
        // The menu drops from the button's lower left corner.
        const QPoint at = button != nullptr ? button->mapToGlobal(QPoint(0, button->height()))
                                            : QPoint();
        std::unique_ptr<MenuDriver> driver = MakeMenuDriver(*menu, shown, POINT{at.x(), at.y()});
        (*script)(*driver);
      }
      return true;
    }
    if (button != nullptr) button->showMenu();  // the menu's aboutToShow fills it
    return true;
  }

  // What a person moved or resized goes into the frame's bars and panes.
  void PullArrangement(bool sizes) {
    for (auto& [id, tb] : bars_)
      if (ToolBar* bar = frame_->FindBar(id))
        bar->side = SideOf(window_->toolBarArea(tb), bar->side);
    for (auto& [id, d] : docks_) {
      DockPane* pane = frame_->FindDock(id);
      if (pane == nullptr) continue;
      pane->side = SideOf(window_->dockWidgetArea(d), pane->side);
      if (sizes && d->isVisible() && !d->isFloating()) pane->size = SIZE{d->width(), d->height()};
      applied_[id] = {pane->side, pane->size};
    }
  }

  void SaveArrangement(IniFile& settings, const char* section) {
    PullArrangement(true);
    const std::string value = EncodeArrangement(window_->saveState(kArrangementVersion), Names());
    settings.WriteString(section, kArrangementKey, value.c_str());
  }

  void LoadArrangement(IniFile& settings, const char* section) {
    std::vector<char> buffer(kArrangementMaxText + 2);
    const int length =
        settings.ReadRaw(section, kArrangementKey, buffer.data(), static_cast<int>(buffer.size()));
    if (length <= 0 || length > kArrangementMaxText) return;
    const std::optional<QByteArray> state = DecodeArrangement(
        std::string_view(buffer.data(), static_cast<std::size_t>(length)), Names());
    if (!state) return;
    {
      SyncGuard guard;
      if (!window_->restoreState(*state, kArrangementVersion)) return;
      // Where things are and how big comes from the saved arrangement; what
      // shows stays the frame's.
      for (auto& [id, tb] : bars_)
        if (const ToolBar* bar = frame_->FindBar(id)) tb->setVisible(bar->visible);
      for (auto& [id, d] : docks_)
        if (const DockPane* pane = frame_->FindDock(id)) d->setVisible(!pane->closed);
    }
    PullArrangement(false);
  }

 private:
  using Popup = std::optional<Key>;
  Popup PopupKey(UINT bar, UINT id) const {
    for (const auto& [key, menu] : popups_of_bars_) {
      if (bar != 0 && key.first != bar) continue;
      const ToolBar* b = frame_->FindBar(key.first);
      if (b != nullptr && key.second < b->controls.size() && b->controls[key.second].id == id)
        return key;
    }
    return std::nullopt;
  }

  // The pop-up's menu as the frame has it once the owner has seen
  // WM_INITMENUPOPUP; null when the control gives none.
  HMENU FillPopup(const Key& key, UINT id) {
    QMenu* menu = popups_of_bars_[key];
    HMENU shown = frame_->PopupOpening(id, key.first);
    SyncGuard guard;
    menu->clear();
    if (shown != nullptr)
      FillQMenu(*menu, shown, [this, id, bar = key.first](UINT command) {
        frame_->ChoosePopupItem(id, command, bar);
      });
    return shown;
  }

  // The names that tie a saved arrangement to this frame's bars and docks.
  std::string Names() const {
    std::string names;
    for (const ToolBar& bar : frame_->Bars()) names += "bar" + std::to_string(bar.id) + ";";
    for (const DockPane& dock : frame_->Docks()) names += "pane" + std::to_string(dock.id) + ";";
    return names;
  }

  // The items of a menu tree in order, each a kind and a value: commands
  // by id, separators, pop-ups by handle and where each pop-up ends.
  using MenuShape = std::vector<std::pair<int, std::uintptr_t>>;
  static void ShapeOf(HMENU menu, MenuShape& out) {
    for (const MenuItemView& item : MenuItems(menu)) {
      if (item.popup != nullptr) {
        out.emplace_back(2, reinterpret_cast<std::uintptr_t>(item.popup));
        ShapeOf(item.popup, out);
        out.emplace_back(3, 0);
      } else {
        out.emplace_back(item.separator ? 0 : 1, item.command);
      }
    }
  }
  static MenuShape ShapeOf(HMENU menu) {
    MenuShape out;
    if (menu != nullptr) ShapeOf(menu, out);
    return out;
  }

  void BuildMenu(QMenuBar* bar, HMENU menu) {
    if (menu == nullptr) return;
    menu_shape_ = ShapeOf(menu);
    for (const MenuItemView& item : MenuItems(menu)) {
      if (item.popup == nullptr) continue;
      QMenu* sub = bar->addMenu(Q(item.text));
      popups_[item.popup] = sub;
      FillMenu(sub, item.popup);
    }
    // Once, over the whole tree.
    SyncMenu();
  }
  void FillMenu(QMenu* into, HMENU menu) {
    QObject::connect(into, &QMenu::aboutToShow, this, [this] { frame_->UpdateCommandUi(); });
    for (const MenuItemView& item : MenuItems(menu)) {
      if (item.separator) {
        into->addSeparator();
      } else if (item.popup) {
        QMenu* sub = into->addMenu(Q(item.text));
        popups_[item.popup] = sub;
        FillMenu(sub, item.popup);
      } else {
        QAction* a = into->addAction(Q(item.text));
        const UINT id = item.command;
        menu_actions_[id] = a;
        QObject::connect(a, &QAction::triggered, this, [this, id] {
          if (!Syncing()) frame_->ChooseMenuCommand(id);
        });
      }
    }
  }
  // Items put into the menu or taken out of it after the mirror was built
  // (the recent files) are shown by building the mirror again.
  void RebuildMenu() {
    QMenuBar* bar = window_->menuBar();
    // The menus go once control is back in the event loop: the command that
    // changed the menu may have been chosen from one of them.
    for (QAction* a : bar->actions())
      if (QMenu* menu = a->menu()) menu->deleteLater();
    bar->clear();
    menu_actions_.clear();
    popups_.clear();
    BuildMenu(bar, frame_->Menu());
  }
  void SyncMenu() {
    SyncGuard guard;
    if (ShapeOf(frame_->Menu()) != menu_shape_) return RebuildMenu();
    for (auto& [id, action] : menu_actions_) {
      MenuItemView item;
      if (!FindMenuCommand(frame_->Menu(), id, &item)) continue;
      action->setEnabled(!item.grayed);
      action->setCheckable(item.checked || action->isCheckable());
      action->setChecked(item.checked);
      action->setText(Q(item.text));
    }
    SyncPopupTitles(frame_->Menu());
  }
  void SyncPopupTitles(HMENU menu) {
    if (menu == nullptr) return;
    for (const MenuItemView& item : MenuItems(menu)) {
      if (item.popup == nullptr) continue;
      if (auto it = popups_.find(item.popup); it != popups_.end())
        it->second->setTitle(Q(item.text));
      SyncPopupTitles(item.popup);
    }
  }

  void BuildBar(const ToolBar& bar) {
    auto* tb = new QToolBar(Q(bar.title), window_);
    tb->setObjectName(QString("bar%1").arg(bar.id));
    window_->addToolBar(BarArea(bar.side), tb);
    bars_[bar.id] = tb;
    const UINT bar_id = bar.id;
    // A person showing or hiding the bar from the main window's menu.
    QObject::connect(tb->toggleViewAction(), &QAction::triggered, this,
                     [this, bar_id](bool on) { frame_->SetBarVisible(bar_id, on); });
    for (std::size_t index = 0; index < bar.controls.size(); ++index) {
      const BarControl& c = bar.controls[index];
      const UINT id = c.id;
      const Key key{bar.id, index};
      switch (c.kind) {
        case BarControlKind::kSeparator:
          tb->addSeparator();
          break;
        case BarControlKind::kLabel: {
          auto* label = new QLabel(Q(c.caption), tb);
          if (c.width > 0) label->setFixedWidth(c.width);
          labels_[key] = label;
          tb->addWidget(label);
          break;
        }
        case BarControlKind::kEdit: {
          auto* edit = new QLineEdit(tb);
          if (c.width > 0 || !c.fit_texts.empty())
            edit->setFixedWidth(FitWidth(edit, c.fit_texts, kEditPadding, c.width));
          // Handed over on Return and, like a Windows edit losing the focus,
          // when the focus leaves it after a person typed into it; the
          // program's own text (setText) leaves the edit unmodified.
          auto commit = [this, id, edit](bool only_typed) {
            if (Syncing() || (only_typed && !edit->isModified())) return;
            edit->setModified(false);
            frame_->CommitEdit(id, S(edit->text()));
          };
          QObject::connect(edit, &QLineEdit::returnPressed, this, [commit] { commit(false); });
          QObject::connect(edit, &QLineEdit::editingFinished, this, [commit] { commit(true); });
          edits_[key] = edit;
          tb->addWidget(edit);
          break;
        }
        case BarControlKind::kButton: {
          QAction* a = tb->addAction(Q(c.caption));
          QObject::connect(a, &QAction::triggered, this, [this, id] {
            if (!Syncing()) frame_->PressButton(id);
          });
          actions_[key] = a;
          break;
        }
        case BarControlKind::kPopup: {
          // The tool button drops its menu itself; the menu is filled from
          // the frame's each time it shows.
          QAction* a = tb->addAction(Q(c.caption));
          auto* menu = new QMenu(tb);
          QObject::connect(menu, &QMenu::aboutToShow, this, [this, key, id] {
            if (!Syncing()) FillPopup(key, id);
          });
          if (auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(a))) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::InstantPopup);
          }
          actions_[key] = a;
          popups_of_bars_[key] = menu;
          break;
        }
      }
      SyncControl(id);
    }
  }
  // Every control with that id, in every bar.
  void SyncControl(UINT id) {
    SyncGuard guard;
    for (const ToolBar& bar : frame_->Bars())
      for (std::size_t index = 0; index < bar.controls.size(); ++index) {
        const BarControl& c = bar.controls[index];
        if (c.id == id && c.kind != BarControlKind::kSeparator) SyncOne(Key{bar.id, index}, c);
      }
  }
  void SyncOne(const Key& key, const BarControl& c) {
    if (auto it = actions_.find(key); it != actions_.end()) {
      QAction* a = it->second;
      a->setEnabled(c.enabled);
      a->setCheckable(c.checked || a->isCheckable());
      a->setChecked(c.checked);
      if (a->text() != Q(c.caption)) {
        a->setText(Q(c.caption));
        // The button takes the width of its new text.
        if (auto* bar = qobject_cast<QToolBar*>(a->parent())) {
          if (QWidget* button = bar->widgetForAction(a)) button->updateGeometry();
          if (bar->layout() != nullptr) bar->layout()->invalidate();
        }
      }
      a->setToolTip(Q(c.tooltip.empty() ? c.caption : c.tooltip));
      a->setStatusTip(Q(c.tooltip));
      if (c.icon_handle) a->setIcon(QIcon(QPixmap::fromImage(ToImage(IconImage(c.icon_handle)))));
    }
    if (auto it = edits_.find(key); it != edits_.end()) {
      it->second->setEnabled(c.enabled);
      it->second->setToolTip(Q(c.tooltip));
      if (it->second->text() != Q(c.text)) it->second->setText(Q(c.text));
    }
    if (auto it = labels_.find(key); it != labels_.end()) {
      it->second->setToolTip(Q(c.tooltip));
      if (c.icon_handle) {
        it->second->setPixmap(QPixmap::fromImage(ToImage(IconImage(c.icon_handle))));
      } else {
        it->second->setText(Q(c.caption));
      }
    }
  }

  void BuildPane(const StatusPane& pane) {
    QWidget* w = nullptr;
    const UINT id = pane.id;
    if (pane.button) {
      auto* b = new QPushButton(window_->statusBar());
      b->setFlat(true);
      QObject::connect(b, &QPushButton::clicked, this, [this, id] { frame_->ClickPane(id); });
      w = b;
    } else {
      w = new QLabel(window_->statusBar());
    }
    if (pane.width > 0) {
      w->setFixedWidth(FitWidth(w, pane.fit_texts, kPanePadding, pane.width));
      window_->statusBar()->addPermanentWidget(w);
    } else {
      window_->statusBar()->addWidget(w, 1);
    }
    panes_[id] = w;
    SyncPane(id);
  }
  // The progress of long work sits after the first pane (the message pane),
  // before the fixed ones that a narrow window cuts off at its right end,
  // with its text in the bar itself; hidden until work shows it.
  void BuildProgress() {
    progress_ = new QProgressBar(window_->statusBar());
    progress_->setObjectName("statusProgress");
    progress_->setRange(0, 100);
    progress_->setTextVisible(true);
    progress_->setMinimumWidth(QFontMetrics(progress_->font()).averageCharWidth() * 36);
    window_->statusBar()->insertWidget(frame_->Panes().empty() ? 0 : 1, progress_);
    SyncProgress();
  }
  void SyncProgress() {
    const StatusProgress& p = frame_->Progress();
    progress_->setValue(p.percent);
    progress_->setFormat(Q(p.text) + QStringLiteral("  %p%"));
    progress_->setVisible(p.visible);
  }
  void SyncPane(UINT id) {
    StatusPane* p = frame_->FindPane(id);
    auto it = panes_.find(id);
    if (p == nullptr || it == panes_.end()) return;
    QWidget* w = it->second;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (p->icon) {
        l->setPixmap(QPixmap::fromImage(ToImage(IconImage(p->icon))));
      } else {
        l->setText(Q(p->text));
      }
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
      b->setText(Q(p->text));
    }
    // A fixed pane grows for a text longer than any it was made for (a
    // controller's name), so that no text is cut.
    if (p->width > 0 && !p->icon) {
      const int wanted = FitWidth(w, {p->text}, kPanePadding, 0);
      if (wanted > w->minimumWidth()) w->setFixedWidth(wanted);
    }
    w->setEnabled(p->enabled);
    w->setToolTip(Q(p->tooltip));
    QString style;
    if (p->background != CLR_DEFAULT) style += "background:" + ColorName(p->background) + ";";
    if (p->text_color != CLR_DEFAULT) style += "color:" + ColorName(p->text_color) + ";";
    w->setStyleSheet(style);
    w->setAutoFillBackground(p->background != CLR_DEFAULT);
  }

  void BuildDock(const DockPane& dock) {
    auto* d = new QDockWidget(Q(dock.title), window_);
    d->setObjectName(QString("pane%1").arg(dock.id));
    QDockWidget::DockWidgetFeatures features = QDockWidget::DockWidgetClosable |
                                               QDockWidget::DockWidgetMovable |
                                               QDockWidget::DockWidgetFloatable;
    if (dock.options & (kPaneNoClose | kPaneNoHide)) features &= ~QDockWidget::DockWidgetClosable;
    if (dock.options & kPaneNoFloat) features &= ~QDockWidget::DockWidgetFloatable;
    if (dock.options & kPaneNoMove) features &= ~QDockWidget::DockWidgetMovable;
    d->setFeatures(features);
    d->installEventFilter(new DockClose(frame_, dock.id, d));
    window_->addDockWidget(DockArea(dock.side), d);
    docks_[dock.id] = d;
    const UINT id = dock.id;
    // A person docking the pane elsewhere, or showing or hiding it from the
    // main window's menu, which the frame may refuse.
    QObject::connect(d, &QDockWidget::dockLocationChanged, this, [this, id](Qt::DockWidgetArea a) {
      DockPane* pane = frame_->FindDock(id);
      if (Syncing() || pane == nullptr) return;
      pane->side = SideOf(a, pane->side);
      applied_[id] = {pane->side, pane->size};
    });
    QObject::connect(d->toggleViewAction(), &QAction::triggered, this, [this, id](bool on) {
      if (on) {
        frame_->ShowDock(id);
      } else {
        frame_->UserCloseDock(id);
      }
      SyncDock(id);
    });
    SyncDock(dock.id);
  }
  void SyncDock(UINT id) {
    DockPane* p = frame_->FindDock(id);
    auto it = docks_.find(id);
    if (p == nullptr || it == docks_.end()) return;
    QDockWidget* d = it->second;
    d->setWindowTitle(Q(p->title));
    if (p->child != nullptr && d->widget() != WidgetOf(p->child)) {
      if (QWidget* child = WidgetOf(p->child)) d->setWidget(child);
    }
    SyncGuard guard;
    d->setVisible(!p->closed);
    // Side and size only when the frame changed them: a person's arrangement
    // stays otherwise.
    const auto applied = applied_.find(id);
    if (applied != applied_.end() && applied->second.first == p->side &&
        applied->second.second.cx == p->size.cx && applied->second.second.cy == p->size.cy)
      return;
    applied_[id] = {p->side, p->size};
    if (window_->dockWidgetArea(d) != DockArea(p->side))
      window_->addDockWidget(DockArea(p->side), d);
    const bool across = p->side == DockSide::kLeft || p->side == DockSide::kRight;
    window_->resizeDocks({d}, {static_cast<int>(across ? p->size.cx : p->size.cy)},
                         across ? Qt::Horizontal : Qt::Vertical);
  }

  // The frame's accelerators as shortcuts of the main window: they work
  // wherever the focus is inside it (a docked pane's check box, a list, a
  // floating pane too), before the focused widget gets the key, but a key the
  // focused widget asks for itself (an edit's typing, undo or copy) stays
  // its own.
  void SyncShortcuts() {
    for (QShortcut* old : shortcuts_) {
      old->setEnabled(false);
      old->deleteLater();
    }
    shortcuts_.clear();
    std::vector<QKeySequence> made;
    for (const Accelerator& a : frame_->Actions().Accelerators()) {
      const int key = QtKey(a.key);
      if (key == 0) continue;
      Qt::KeyboardModifiers modifiers;
      if (a.flags & FSHIFT) modifiers |= Qt::ShiftModifier;
      if (a.flags & FCONTROL) modifiers |= Qt::ControlModifier;
      if (a.flags & FALT) modifiers |= Qt::AltModifier;
      const QKeySequence sequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
      // The first accelerator of a key takes it, as the model's table does.
      if (std::find(made.begin(), made.end(), sequence) != made.end()) continue;
      made.push_back(sequence);
      auto* shortcut = new QShortcut(sequence, window_);
      shortcut->setContext(Qt::WindowShortcut);
      const UINT command = a.command;
      // Through the window handle: the frame may be gone while Qt still
      // delivers the window's last keys.
      QObject::connect(shortcut, &QShortcut::activated, this, [this, command] {
        Frame* frame = IsWindow(hwnd_) ? Frame::FromWindow(hwnd_) : nullptr;
        if (frame != nullptr && !Syncing()) frame->Actions().Execute(command);
      });
      shortcuts_.push_back(shortcut);
    }
  }

  void Changed(FramePart part, UINT id) {
    switch (part) {
      case FramePart::kMenu:
        SyncMenu();
        break;
      case FramePart::kBar:
        if (auto it = bars_.find(id); it != bars_.end()) {
          const ToolBar* bar = frame_->FindBar(id);
          // Moved only when the frame put it on another side: its place in
          // the line stays otherwise.
          if (window_->toolBarArea(it->second) != BarArea(bar->side))
            window_->addToolBar(BarArea(bar->side), it->second);
          it->second->setWindowTitle(Q(bar->title));
          it->second->setVisible(bar->visible);
        }
        break;
      case FramePart::kBarControl:
        SyncControl(id);
        break;
      case FramePart::kStatusPane:
        SyncPane(id);
        break;
      case FramePart::kDockPane:
        SyncDock(id);
        break;
      case FramePart::kTitle:
        window_->setWindowTitle(Q(WindowText(frame_->Window())));
        break;
      case FramePart::kProgress:
        SyncProgress();
        break;
      case FramePart::kAccelerators:
        SyncShortcuts();
        break;
    }
  }

  Frame* frame_;
  HWND hwnd_;
  QMainWindow* window_;
  std::map<UINT, QAction*> menu_actions_;
  std::map<HMENU, QMenu*> popups_;
  MenuShape menu_shape_;  // what the menu mirror was built from
  std::map<UINT, QToolBar*> bars_;
  std::map<Key, QAction*> actions_;
  std::map<Key, QLineEdit*> edits_;
  std::map<Key, QLabel*> labels_;
  std::map<UINT, QWidget*> panes_;
  QProgressBar* progress_ = nullptr;
  std::map<UINT, QDockWidget*> docks_;
  std::map<Key, QMenu*> popups_of_bars_;
  std::vector<QShortcut*> shortcuts_;
  // The side and size each dock was last given or found at.
  std::map<UINT, std::pair<DockSide, SIZE>> applied_;
};

}  // namespace

void BuildFrame(Frame* frame) {
  auto* window = qobject_cast<QMainWindow*>(WidgetOf(frame->Window()));
  if (window != nullptr) new QtFrame(frame, window);
}

bool DropBarPopup(Frame* frame, UINT bar, UINT id) {
  QtFrame* shown = QtFrame::Of(frame);
  return shown != nullptr && shown->Drop(bar, id);
}

void SaveFrameArrangement(Frame* frame, IniFile& settings, const char* section) {
  if (QtFrame* shown = QtFrame::Of(frame)) shown->SaveArrangement(settings, section);
}

void LoadFrameArrangement(Frame* frame, IniFile& settings, const char* section) {
  if (QtFrame* shown = QtFrame::Of(frame)) shown->LoadArrangement(settings, section);
}

}  // namespace platform::qt::detail

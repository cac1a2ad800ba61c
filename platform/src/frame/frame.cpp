// The main frame model: bars, status panes, docking panes, layout.
#include "platform/frame/frame.h"

#include <algorithm>
#include <charconv>

#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"

namespace platform {
namespace {

constexpr int kBarHeight = 28;
constexpr int kStatusHeight = 22;
// Window property key under which Create stores the Frame pointer, read back by FromWindow and
// TranslateFrameAccelerator.
constexpr const char* kFrameProp = "platform.frame";

int SideCode(DockSide s) {
  return static_cast<int>(s);
}

DockSide SideFrom(int code) {
  // Codes outside 0..3, e.g. a corrupted settings value 7, fall back to the top side.
  return code >= 0 && code <= 3 ? static_cast<DockSide>(code) : DockSide::kTop;
}

// "a,b,c,d" into up to four ints.
std::vector<int> Numbers(const std::string& text) {
  std::vector<int> out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    int v = 0;
    auto [next, ec] = std::from_chars(p, end, v);
    // Parsing stops at the first non-number, so "1,x,3" yields just {1}, while a trailing comma is
    // skipped and simply ends the loop.
    if (ec != std::errc()) break;
    out.push_back(v);
    p = next;
    if (p < end && *p == ',') ++p;
  }
  return out;
}

// The first pop-up of a registered menu template, taken out of the menu
// that held it.
HMENU LoadPopup(int menu_id) {
  HMENU holder = LoadMenu(nullptr, menu_id);
  if (holder == nullptr) return nullptr;
  HMENU popup = GetSubMenu(holder, 0);
  // Removing the pop-up from its holder keeps DestroyMenu(holder) from destroying it as well, so
  // the caller owns the returned menu.
  if (popup != nullptr) RemoveMenu(holder, 0, MF_BYPOSITION);
  DestroyMenu(holder);
  return popup;
}

}  // namespace

std::unique_ptr<Frame> Frame::Create(const FrameDescription& description, WindowHandler handler) {
  std::unique_ptr<Frame> frame(new Frame);
  Frame* self = frame.get();
  self->bars_ = description.bars;
  // Pop-up controls given only a menu id get their menu loaded here, and the destructor destroys
  // every control's popup.
  for (ToolBar& bar : self->bars_)
    for (BarControl& c : bar.controls)
      if (c.kind == BarControlKind::kPopup && c.popup == nullptr && c.menu_id != 0)
        c.popup = LoadPopup(c.menu_id);
  self->panes_ = description.panes;
  self->docks_ = description.docks;
  self->window_ =
      CreateWindowEx(0, "QuelmarkFrame", description.title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0,
                     description.width, description.height, nullptr, nullptr, nullptr, nullptr);
  // Returning null lets the unique_ptr destroy the half-built frame.
  if (self->window_ == nullptr) return nullptr;
  // The property must be in place before anything calls FromWindow on this window.
  SetProp(self->window_, kFrameProp, self);
  // The first frame created becomes the main window.
  if (MainWindow() == nullptr) SetMainWindow(self->window_);
  if (description.menu_id != 0) self->menu_ = LoadMenu(nullptr, description.menu_id);
  self->client_ = CreateWindowEx(0, "", "", WS_CHILD | WS_VISIBLE, 0, 0, description.width,
                                 description.height, self->window_, nullptr, nullptr, nullptr);
  // WM_COMMAND goes to the action registry first, and only unhandled commands and all other
  // messages reach the caller's handler or DefWindowProc. WM_INITMENUPOPUP refreshes command state
  // before the handler sees it.
  SubclassWindow(self->window_, [self, handler](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_COMMAND && self->actions_.Execute(LOWORD(w), HIWORD(w))) return 0;
    if (m == WM_INITMENUPOPUP) self->UpdateCommandUi();
    if (handler) return handler(h, m, w, l);
    return DefWindowProc(h, m, w, l);
  });
  // Command state is also refreshed whenever the idle hook fires.
  self->idle_hook_ = AddIdleHook([self] { self->UpdateCommandUi(); });
  self->actions_.accelerators_changed = [self] { self->Changed(FramePart::kAccelerators, 0); };
  CurrentWindowBackend().FrameCreated(self);
  return frame;
}

Frame::~Frame() {
  RemoveIdleHook(idle_hook_);
  observer = nullptr;
  for (ToolBar& bar : bars_)
    for (BarControl& c : bar.controls)
      if (c.popup) DestroyMenu(c.popup);
  // IsWindow guards against a window that was already destroyed.
  if (IsWindow(window_)) {
    RemoveProp(window_, kFrameProp);
    DestroyWindow(window_);
  }
  if (menu_) DestroyMenu(menu_);
}

Frame* Frame::FromWindow(HWND frame) {
  return static_cast<Frame*>(GetProp(frame, kFrameProp));
}

void Frame::Changed(FramePart part, UINT id) {
  // Every setter below notifies the observer through here, and most do so only when a value
  // actually changed.
  if (observer) observer(part, id);
}

ToolBar* Frame::FindBar(UINT id) {
  for (ToolBar& b : bars_)
    if (b.id == id) return &b;
  return nullptr;
}

BarControl* Frame::FindControl(UINT id, UINT bar) {
  for (ToolBar& b : bars_) {
    // Bar 0 searches every bar; separators never match, so an id shared with a separator still
    // finds the real control.
    if (bar != 0 && b.id != bar) continue;
    for (BarControl& c : b.controls)
      if (c.id == id && c.kind != BarControlKind::kSeparator) return &c;
  }
  return nullptr;
}

void Frame::SetBarVisible(UINT bar, bool visible) {
  if (ToolBar* b = FindBar(bar); b && b->visible != visible) {
    b->visible = visible;
    Changed(FramePart::kBar, bar);
  }
}

void Frame::SetBarTitle(UINT bar, const std::string& title) {
  if (ToolBar* b = FindBar(bar); b && b->title != title) {
    b->title = title;
    Changed(FramePart::kBar, bar);
  }
}

void Frame::SetControlChecked(UINT id, bool checked) {
  // Unlike FindControl this updates every control with the id across all bars, notifying once per
  // copy that changed.
  for (ToolBar& b : bars_)
    for (BarControl& c : b.controls)
      if (c.id == id && c.checked != checked) {
        c.checked = checked;
        Changed(FramePart::kBarControl, id);
      }
}

void Frame::SetControlEnabled(UINT id, bool enabled) {
  for (ToolBar& b : bars_)
    for (BarControl& c : b.controls)
      if (c.id == id && c.enabled != enabled) {
        c.enabled = enabled;
        Changed(FramePart::kBarControl, id);
      }
}

void Frame::SetControlCaption(UINT id, const std::string& caption, UINT bar) {
  for (ToolBar& b : bars_) {
    if (bar != 0 && b.id != bar) continue;
    for (BarControl& c : b.controls)
      if (c.id == id && c.kind != BarControlKind::kSeparator && c.caption != caption) {
        c.caption = caption;
        Changed(FramePart::kBarControl, id);
      }
  }
}

void Frame::SetControlIcon(UINT id, HICON icon) {
  // Only the first non-separator control with the id gets the icon, and the observer is notified
  // even when the icon is unchanged.
  if (BarControl* c = FindControl(id)) {
    c->icon_handle = icon;
    Changed(FramePart::kBarControl, id);
  }
}

void Frame::SetControlTooltip(UINT id, const std::string& tooltip, UINT bar) {
  for (ToolBar& b : bars_) {
    if (bar != 0 && b.id != bar) continue;
    for (BarControl& c : b.controls)
      if (c.id == id && c.kind != BarControlKind::kSeparator && c.tooltip != tooltip) {
        c.tooltip = tooltip;
        Changed(FramePart::kBarControl, id);
      }
  }
}

void Frame::SetEditText(UINT id, const std::string& text) {
  if (BarControl* c = FindControl(id); c && c->text != text) {
    c->text = text;
    Changed(FramePart::kBarControl, id);
  }
}

std::string Frame::EditText(UINT id) {
  BarControl* c = FindControl(id);
  return c ? c->text : std::string();
}

StatusPane* Frame::FindPane(UINT id) {
  for (StatusPane& p : panes_)
    if (p.id == id) return &p;
  return nullptr;
}

void Frame::SetPaneText(UINT id, const std::string& text) {
  if (StatusPane* p = FindPane(id); p && p->text != text) {
    p->text = text;
    Changed(FramePart::kStatusPane, id);
  }
}

void Frame::ShowProgress(const std::string& text, int percent) {
  // Percent is clamped, e.g. 150 shows as 100 and -5 as 0, and an identical request fires no
  // notification.
  const StatusProgress now{true, std::clamp(percent, 0, 100), text};
  if (now == progress_) return;
  progress_ = now;
  Changed(FramePart::kProgress, 0);
}

void Frame::HideProgress() {
  // Hiding an already hidden bar does nothing.
  if (!progress_.visible) return;
  progress_ = StatusProgress{};
  Changed(FramePart::kProgress, 0);
}

void Frame::SetPaneColors(UINT id, COLORREF background, COLORREF text) {
  if (StatusPane* p = FindPane(id)) {
    p->background = background;
    p->text_color = text;
    Changed(FramePart::kStatusPane, id);
  }
}

void Frame::EnablePane(UINT id, bool enabled) {
  if (StatusPane* p = FindPane(id); p && p->enabled != enabled) {
    p->enabled = enabled;
    Changed(FramePart::kStatusPane, id);
  }
}

void Frame::SetPaneIcon(UINT id, HICON icon) {
  if (StatusPane* p = FindPane(id)) {
    p->icon = icon;
    Changed(FramePart::kStatusPane, id);
  }
}

void Frame::SetPaneTooltip(UINT id, const std::string& tooltip) {
  if (StatusPane* p = FindPane(id); p && p->tooltip != tooltip) {
    p->tooltip = tooltip;
    Changed(FramePart::kStatusPane, id);
  }
}

DockPane* Frame::FindDock(UINT id) {
  for (DockPane& d : docks_)
    if (d.id == id) return &d;
  return nullptr;
}

void Frame::ShowDock(UINT id) {
  DockPane* d = FindDock(id);
  if (d == nullptr) return;
  // about_to_show may create and attach the child and may edit docks_, so the pane is looked up
  // again before it is used.
  if (d->child == nullptr && about_to_show) about_to_show(*d);
  d = FindDock(id);
  // A pane that is already open stays as it is and sends no change.
  if (d == nullptr || !d->closed) return;
  d->closed = false;
  if (d->child) ShowWindow(d->child, SW_SHOW);
  Changed(FramePart::kDockPane, id);
}

void Frame::CloseDock(UINT id) {
  DockPane* d = FindDock(id);
  if (d == nullptr || d->closed) return;
  d->closed = true;
  if (d->child) ShowWindow(d->child, SW_HIDE);
  Changed(FramePart::kDockPane, id);
}

bool Frame::IsDockClosed(UINT id) {
  DockPane* d = FindDock(id);
  // Unknown ids count as closed.
  return d == nullptr || d->closed;
}

void Frame::AttachToDock(UINT id, HWND child) {
  DockPane* d = FindDock(id);
  if (d == nullptr) return;
  d->child = child;
  if (child) {
    // The child is reparented to the frame window, and its visibility follows the pane's closed
    // flag.
    SetParent(child, window_);
    ShowWindow(child, d->closed ? SW_HIDE : SW_SHOW);
  }
  Changed(FramePart::kDockPane, id);
}

void Frame::SetDockTitle(UINT id, const std::string& title) {
  if (DockPane* d = FindDock(id); d && d->title != title) {
    d->title = title;
    Changed(FramePart::kDockPane, id);
  }
}

void Frame::UpdateCommandUi() {
  for (ToolBar& b : bars_)
    for (BarControl& c : b.controls) {
      // Separators and labels carry no command and are skipped.
      if (c.kind == BarControlKind::kSeparator || c.kind == BarControlKind::kLabel) continue;
      CommandUi ui = actions_.Update(c.id);
      // A pop-up needs no command of its own: only its update handler greys it.
      if (c.kind == BarControlKind::kPopup && !actions_.HasUpdateHandler(c.id)) ui.enabled = true;
      // Comparing before overwriting means only controls whose state really changed are reported,
      // and a change inside the control's pop-up menu also counts.
      bool changed = c.enabled != ui.enabled || c.checked != (ui.checked != 0);
      c.enabled = ui.enabled;
      c.checked = ui.checked != 0;
      if (c.popup != nullptr && UpdateMenu(c.popup)) changed = true;
      if (changed) Changed(FramePart::kBarControl, c.id);
    }
  if (menu_ != nullptr && UpdateMenu(menu_)) Changed(FramePart::kMenu, 0);
  // Status panes with an update handler take its text and enable state.
  for (StatusPane& p : panes_) {
    // Panes without an update handler keep their own text and enable state.
    if (!actions_.HasUpdateHandler(p.id)) continue;
    const CommandUi ui = actions_.Update(p.id);
    bool changed = p.enabled != ui.enabled;
    p.enabled = ui.enabled;
    // Text is replaced only when the handler set it, so a handler that only toggles enable leaves
    // the text alone.
    if (ui.text_set && ui.text != p.text) {
      p.text = ui.text;
      changed = true;
    }
    if (changed) Changed(FramePart::kStatusPane, p.id);
  }
}

// The items of `menu` and its sub-menus as their update handlers say; true
// when something changed.
bool Frame::UpdateMenu(HMENU menu) {
  bool changed = false;
  for (const MenuItemView& item : MenuItems(menu)) {
    if (item.popup) {
      // The recursive call comes first in the expression, so every sub-menu is still updated after
      // a change has been found.
      changed = UpdateMenu(item.popup) || changed;
      continue;
    }
    if (item.separator || item.command == 0) continue;
    const CommandUi ui = actions_.Update(item.command);
    // A grayed item whose command is now enabled, or an enabled one now disabled, is out of date,
    // which is exactly when grayed equals enabled.
    if (item.grayed == ui.enabled || item.checked != (ui.checked != 0)) {
      EnableMenuItem(menu, item.command, ui.enabled ? MF_ENABLED : MF_GRAYED);
      CheckMenuItem(menu, item.command, ui.checked ? MF_CHECKED : MF_UNCHECKED);
      changed = true;
    }
    if (ui.text_set && ui.text != item.text) {
      // ModifyMenu rewrites the item's state flags too, so the current enable and check state are
      // passed again.
      ModifyMenu(menu, item.command,
                 MF_STRING | (ui.enabled ? 0 : MF_GRAYED) | (ui.checked ? MF_CHECKED : 0),
                 item.command, ui.text.c_str());
      changed = true;
    }
  }
  return changed;
}

void Frame::SetTitle(const std::string& title) {
  SetWindowText(window_, title.c_str());
  Changed(FramePart::kTitle, 0);
}

void Frame::PressButton(UINT id) {
  BarControl* c = FindControl(id);
  // Disabled or hidden controls ignore presses.
  if (c == nullptr || !c->enabled || !c->visible) return;
  if (c->kind == BarControlKind::kPopup) {
    CurrentWindowBackend().DropBarPopup(*this, 0, id);
    return;
  }
  // The bar's own notification first, then the plain command.
  if (!actions_.Execute(id, kBarButtonNotify)) SendMessage(window_, WM_COMMAND, id, 0);
}

BarControl* Frame::FindPopup(UINT id, UINT bar) {
  BarControl* c = FindControl(id, bar);
  return c != nullptr && c->kind == BarControlKind::kPopup ? c : nullptr;
}

HMENU Frame::PopupOpening(UINT id, UINT bar) {
  BarControl* c = FindPopup(id, bar);
  if (c == nullptr || !c->enabled || !c->visible || c->popup == nullptr) return nullptr;
  // WM_INITMENUPOPUP runs the subclass, which calls UpdateCommandUi so the pop-up's items are
  // current before it is shown.
  SendMessage(window_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(c->popup), 0);
  c = FindPopup(id, bar);  // the handlers may have changed the bars
  // IsMenu rejects a popup handle that a handler destroyed.
  return c != nullptr && IsMenu(c->popup) ? c->popup : nullptr;
}

void Frame::ChoosePopupItem(UINT id, UINT command, UINT bar) {
  BarControl* c = FindPopup(id, bar);
  MenuItemView item;
  // The command must be an ungrayed item of this pop-up, and chosen ids not found in it are
  // dropped.
  if (c == nullptr || !c->enabled || c->popup == nullptr ||
      !FindMenuCommand(c->popup, command, &item) || item.grayed)
    return;
  SendMessage(window_, WM_COMMAND, command, 0);
}

void Frame::CommitEdit(UINT id, const std::string& text) {
  BarControl* c = FindControl(id);
  if (c == nullptr || c->kind != BarControlKind::kEdit || !c->enabled) return;
  // The new text is stored and reported before the handler runs, so the handler can read it with
  // EditText.
  c->text = text;
  Changed(FramePart::kBarControl, id);
  actions_.Execute(id, kBarEditCommit);
}

void Frame::ChooseMenuCommand(UINT id) {
  // Refreshing first makes the grayed check below reflect the current update handlers.
  UpdateCommandUi();
  MenuItemView item;
  if (menu_ == nullptr || !FindMenuCommand(menu_, id, &item) || item.grayed) return;
  SendMessage(window_, WM_COMMAND, id, 0);
}

void Frame::ClickPane(UINT id) {
  StatusPane* p = FindPane(id);
  if (p == nullptr || !p->button || !p->enabled) return;
  SendMessage(window_, WM_COMMAND, id, 0);
}

void Frame::UserCloseDock(UINT id) {
  DockPane* d = FindDock(id);
  // Panes flagged no-close or no-hide ignore the user's close, though a direct CloseDock still
  // closes them.
  if (d == nullptr || (d->options & (kPaneNoClose | kPaneNoHide))) return;
  CloseDock(id);
}

void Frame::SaveLayout(IniFile& settings, const char* section) {
  CurrentWindowBackend().SaveFrameArrangement(*this, settings, section);
  for (const ToolBar& b : bars_) {
    const std::string key = "Bar" + std::to_string(b.id);
    // Bars are saved as "visible,side", e.g. a visible bar on side code 2 is saved as Bar100=1,2.
    const std::string value =
        std::to_string(b.visible ? 1 : 0) + "," + std::to_string(SideCode(b.side));
    settings.WriteString(section, key.c_str(), value.c_str());
  }
  for (const DockPane& d : docks_) {
    const std::string key = "Pane" + std::to_string(d.id);
    // Docks are saved as "closed,side,width,height", e.g. Pane200=0,1,250,400.
    const std::string value = std::to_string(d.closed ? 1 : 0) + "," +
                              std::to_string(SideCode(d.side)) + "," + std::to_string(d.size.cx) +
                              "," + std::to_string(d.size.cy);
    settings.WriteString(section, key.c_str(), value.c_str());
  }
}

bool Frame::LoadLayout(IniFile& settings, const char* section) {
  bool found = false;
  char buffer[64];
  for (ToolBar& b : bars_) {
    const std::string key = "Bar" + std::to_string(b.id);
    // Missing keys or too few numbers leave that bar unchanged and do not count as found.
    if (settings.ReadRaw(section, key.c_str(), buffer, sizeof(buffer)) <= 0) continue;
    const std::vector<int> v = Numbers(buffer);
    if (v.size() < 2) continue;
    found = true;
    b.visible = v[0] != 0;
    b.side = SideFrom(v[1]);
    Changed(FramePart::kBar, b.id);
  }
  for (DockPane& d : docks_) {
    const std::string key = "Pane" + std::to_string(d.id);
    if (settings.ReadRaw(section, key.c_str(), buffer, sizeof(buffer)) <= 0) continue;
    const std::vector<int> v = Numbers(buffer);
    if (v.size() < 4) continue;
    found = true;
    const bool closed = v[0] != 0;
    d.side = SideFrom(v[1]);
    // Sizes below 20 are raised to 20, e.g. a saved 5,300 becomes 20,300.
    d.size = SIZE{std::max(20, v[2]), std::max(20, v[3])};
    if (closed) {
      // Going through CloseDock and ShowDock hides or shows the child, and ShowDock can create it
      // via about_to_show.
      CloseDock(d.id);
    } else {
      ShowDock(d.id);
    }
    // The dock is notified even when its open state did not change, since its side and size may
    // have.
    Changed(FramePart::kDockPane, d.id);
  }
  // The backend reads its own arrangement after the model has been restored.
  CurrentWindowBackend().LoadFrameArrangement(*this, settings, section);
  // True when at least one bar or dock entry was usable.
  return found;
}

void WindowBackend::DropBarPopup(Frame& frame, UINT bar, UINT id) {
  HMENU menu = frame.PopupOpening(id, bar);
  if (menu == nullptr) return;
  // The model does not place the bars: the menu opens at the frame's corner.
  RECT r{};
  GetWindowRect(frame.Window(), &r);
  const UINT chosen = TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD,
                                     POINT{r.left, r.top}, frame.Window());
  // TPM_RETURNCMD returns the choice as a value instead of posting WM_COMMAND, so it passes
  // through ChoosePopupItem's checks; 0 means the menu was dismissed.
  if (chosen != 0) frame.ChoosePopupItem(id, chosen, bar);
}

bool TranslateFrameAccelerator(HWND window, const MSG& msg) {
  // Walks from the window up through its parents to the nearest frame, and only that frame's
  // accelerators are tried.
  for (HWND w = window; w != nullptr; w = GetParent(w))
    if (Frame* frame = Frame::FromWindow(w)) return frame->Actions().TranslateAccelerator(msg);
  return false;
}

}  // namespace platform

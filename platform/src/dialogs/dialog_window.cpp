// Dialog windows made from templates; modal runs through the window backend.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>

#include "dialog_state.h"
#include "platform/gdi/gdi.h"
#include "platform/loop/message_loop.h"

namespace platform::detail {
namespace {

std::vector<HWND>& ModalStack() {
  // The innermost modal dialog is last. The vector is created on first use.
  static std::vector<HWND> stack;
  return stack;
}

void SetDefaultButton(HWND dialog, int id) {
  for (HWND child : ChildWindows(dialog)) {
    if (ClassName(child) != WC_BUTTON) continue;
    const DWORD kind = WindowStyle(child) & BS_TYPEMASK;
    if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON) continue;
    const DWORD want = GetDlgCtrlID(child) == id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // Only push buttons whose kind differs are restyled, so the one with `id` becomes the default
    // look and every other push button becomes plain. The TRUE asks for a redraw.
    if (kind != want) SendMessage(child, BM_SETSTYLE, want, TRUE);
  }
}

HWND FirstTabStop(HWND dialog) {
  // The first enabled, visible tab stop is found in child order.
  for (HWND child : ChildWindows(dialog))
    if ((WindowStyle(child) & WS_TABSTOP) && IsWindowEnabled(child) && IsWindowVisible(child))
      return child;
  return nullptr;
}

LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  DialogState* s = FindDialogState(dialog);
  if (s != nullptr && s->proc) {
    // A copy of the procedure is called because the procedure may end or destroy the dialog, and
    // its state with it.
    DLGPROC proc = s->proc;  // may end or destroy the dialog
    // A nonzero reply means handled and is returned as it is. Zero falls through to DefDlgProc.
    if (const INT_PTR handled = proc(dialog, message, wparam, lparam)) return handled;
  }
  return DefDlgProc(dialog, message, wparam, lparam);
}

}  // namespace

DialogState::~DialogState() {
  if (font != nullptr) DeleteObject(font);
}

DialogState* FindDialogState(HWND dialog) {
  return ControlState<DialogState>(dialog);
}

}  // namespace platform::detail

using namespace platform::detail;

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  DialogState* s = FindDialogState(dialog);
  switch (message) {
    case WM_CLOSE:
      // Closing is the same as clicking Cancel, and the Cancel button's handle goes along with it,
      // or null when there is none.
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case DM_GETDEFID:
      // The high word marks that a default ID is present. A window with no dialog state answers 0.
      return s ? MAKELPARAM(s->def_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (s == nullptr) return FALSE;
      s->def_id = static_cast<int>(wparam);
      SetDefaultButton(dialog, s->def_id);
      return TRUE;
    case WM_NEXTDLGCTL: {
      // A nonzero lParam means wParam is the target window. Otherwise a nonzero wParam means the
      // previous tab stop.
      HWND target = lparam ? reinterpret_cast<HWND>(wparam)
                           : GetNextDlgTabItem(dialog, GetFocus(), wparam != 0);
      if (target) SetFocus(target);
      return 0;
    }
    case WM_INITDIALOG:
      return TRUE;
    default:
      return DefaultWindowProc(dialog, message, wparam, lparam);
  }
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogState* s = FindDialogState(dialog);
  if (s == nullptr) return FALSE;
  // The dialog is only marked and hidden. Whoever runs it destroys it after the run returns.
  s->ended = true;
  s->result = result;
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  DialogState* s = FindDialogState(dialog);
  if (s == nullptr || rect == nullptr) return FALSE;
  *rect =
      s->units.ToPixels(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  return TRUE;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) {
    // For a missing control, the buffer is emptied when it has room.
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowText(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
  const std::string text =
      is_signed ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemText(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
  std::string text = platform::WindowText(GetDlgItem(dialog, id));
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (is_signed && i < text.size() && (text[i] == '-' || text[i] == '+'))
    negative = text[i++] == '-';
  long long v = 0;
  std::size_t digits = 0;
  // Accumulation stops once the value passes 0xFFFFFFFF, so it cannot overflow. Any remaining
  // digits then leave `i` short of the end and the result fails.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && v <= 0xFFFFFFFFLL) {
    v = v * 10 + (text[i++] - '0');
    ++digits;
  }
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const long long lo = is_signed ? -2147483648LL : 0, hi = is_signed ? 2147483647LL : 0xFFFFFFFFLL;
  if (negative) v = -v;
  // Blanks may surround the number, and a sign counts only when signed. Signed "-5" gives
  // 0xFFFFFFFB, while unsigned "-5" and empty text fail with 0. Unsigned "4294967296" reads all
  // its digits but is above the maximum, so it fails.
  const bool ok = digits > 0 && i == text.size() && v >= lo && v <= hi;
  if (translated) *translated = ok ? TRUE : FALSE;
  return ok ? static_cast<UINT>(static_cast<long long>(v)) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND b = GetDlgItem(dialog, id);
  if (b == nullptr) return FALSE;
  SendMessage(b, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (dialog == nullptr) return FALSE;
  for (HWND child : platform::ChildWindows(dialog)) {
    const int id = GetDlgCtrlID(child);
    // Every child with an ID in the range is set, whatever its class.
    if (id >= first && id <= last)
      SendMessage(child, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> stops;
  for (HWND child : platform::ChildWindows(dialog))
    if ((platform::WindowStyle(child) & WS_TABSTOP) && IsWindowEnabled(child) &&
        IsWindowVisible(child))
      stops.push_back(child);
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), control);
  // A control that is not a tab stop leads to the first stop, or the last when going back.
  if (it == stops.end()) return previous ? stops.back() : stops.front();
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(stops.size());
  // Moving wraps around. With 3 stops, next from index 2 gives (2 + 1) % 3 = 0, and previous from
  // index 0 gives (0 + 2) % 3 = 2.
  const std::ptrdiff_t at = ((it - stops.begin()) + (previous ? n - 1 : 1)) % n;
  return stops[static_cast<std::size_t>(at)];
}

namespace platform {

const ControlTemplate* DialogTemplate::Control(int id) const {
  for (const ControlTemplate& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

DialogUnits DialogUnitsFor(int font_points) {
  // Points become pixels at 96 per inch. At 9 points, em is 12, so the bases are round(6.75) = 7
  // across and round(14.64) = 15 down.
  const double em = font_points * 96.0 / 72.0;
  return DialogUnits{static_cast<int>(std::lround(em * 0.5625)),
                     static_cast<int>(std::lround(em * 1.22))};
}

RECT DialogUnits::ToPixels(int x, int y, int cx, int cy) const {
  auto mul = [](int v, int num, int den) {
    // Rounded like MulDiv.
    const long long p = static_cast<long long>(v) * num;
    // Halves round away from zero. With base_x 7, x = 10 gives p = 70, and (70 + 2) / 4 = 18.
    return static_cast<int>((p >= 0 ? p + den / 2 : p - den / 2) / den);
  };
  // A horizontal dialog unit is a quarter of base_x and a vertical one an eighth of base_y.
  const int left = mul(x, base_x, 4), top = mul(y, base_y, 8);
  return RECT{left, top, left + mul(cx, base_x, 4), top + mul(cy, base_y, 8)};
}

HWND CreateDialogFromTemplate(const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param) {
  return CreateDialogWindow(
      t, parent, [&](HWND dialog) { FindDialogState(dialog)->proc = std::move(proc); }, param);
}

namespace {

// Where a pop-up of `size` (its left and top at 0) goes to sit in the middle
// of the top-level window that owns `owner`, never above or left of it.
POINT CentredOn(HWND owner, const RECT& size) {
  HWND top = owner;
  while ((WindowStyle(top) & WS_CHILD) != 0 && GetParent(top) != nullptr) top = GetParent(top);
  RECT frame{};
  GetWindowRect(top, &frame);
  const LONG x = frame.left + ((frame.right - frame.left) - (size.right - size.left)) / 2;
  const LONG y = frame.top + ((frame.bottom - frame.top) - (size.bottom - size.top)) / 2;
  // The result is clamped to the frame's top-left. A 600-wide dialog on a frame from 100 to 500
  // gives 100 + (400 - 600) / 2 = 0, which is raised to 100. The rectangle's own offset is then
  // subtracted, so the point can be added to it.
  return POINT{std::max(x, frame.left) - size.left, std::max(y, frame.top) - size.top};
}

}  // namespace

HWND CreateDialogWindow(const DialogTemplate& t, HWND parent,
                        const std::function<void(HWND)>& attach, LPARAM param) {
  const bool child = (t.style & WS_CHILD) != 0;
  // A child dialog needs a live parent, and any parent that is given must be live.
  if ((child && !IsWindow(parent)) || (parent != nullptr && !IsWindow(parent))) return nullptr;
  const DialogUnits units = DialogUnitsFor(t.font_points);
  RECT r = units.ToPixels(t.x, t.y, t.cx, t.cy);
  // A pop-up comes up in the middle of its owner's window, or of the main
  // window when it has no owner, as the program's dialogs always have (one
  // that places itself while it initialises moves from there).
  if (HWND over = parent != nullptr ? parent : MainWindow(); !child && over != nullptr) {
    const POINT origin = CentredOn(over, r);
    r.left += origin.x, r.right += origin.x, r.top += origin.y, r.bottom += origin.y;
  }
  // The window is created hidden and shown at the end only if the template asks for it.
  HWND dialog =
      CreateWindowEx(t.ex_style, WC_DIALOG, t.title.c_str(), t.style & ~WS_VISIBLE, r.left, r.top,
                     r.right - r.left, r.bottom - r.top, parent, nullptr, nullptr, nullptr);
  if (dialog == nullptr) return nullptr;
  HWND__* w = detail::FindWindow(dialog);
  auto state = std::make_unique<DialogState>();
  state->template_id = t.id;
  state->units = units;
  // The height is negative, meaning the character height in pixels, and adding 36 before dividing
  // by 72 rounds to the nearest pixel. At 9 points this gives -(864 + 36) / 72 = -12.
  state->font = CreateFont(-(t.font_points * 96 + 36) / 72, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0,
                           t.font_face.c_str());
  w->font = state->font;
  NotifyChanged(dialog, WindowChange::kStyle);  // the backend takes up the font
  w->control = std::move(state);
  w->handler = DialogWindowProc;
  for (const ControlTemplate& c : t.controls) {
    // A drop-down combo's template height includes its list; the control
    // itself is one line high, as on Windows.
    const bool drops = (c.class_name == WC_COMBOBOX || c.class_name == WC_COMBOBOXEX) &&
                       (c.style & 3) != CBS_SIMPLE;
    // A dropping combo is limited to 12 dialog units high.
    const RECT cr = units.ToPixels(c.x, c.y, c.cx, drops ? std::min(c.cy, 12) : c.cy);
    HWND control =
        CreateWindowEx(c.ex_style, c.class_name.c_str(), c.text.c_str(), c.style | WS_CHILD,
                       cr.left, cr.top, cr.right - cr.left, cr.bottom - cr.top, dialog,
                       reinterpret_cast<HMENU>(static_cast<std::intptr_t>(c.id)), nullptr, nullptr);
    // Each control gets the dialog's font without a redraw.
    if (control) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(w->font), FALSE);
  }
  for (HWND child_window : ChildWindows(dialog))
    if ((WindowStyle(child_window) & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
        ClassName(child_window) == WC_BUTTON)
      FindDialogState(dialog)->def_id = GetDlgCtrlID(child_window);
  // Binding happens before WM_INITDIALOG, so the procedure or object sees the initialisation.
  if (attach) attach(dialog);
  HWND first = FirstTabStop(dialog);
  // WM_INITDIALOG gets the first tab stop in wParam. A nonzero reply gives that stop the focus,
  // unless initialisation already set one or destroyed the dialog.
  if (SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) &&
      IsWindow(dialog) && GetFocus() == nullptr && first != nullptr)
    SetFocus(first);
  if (IsWindow(dialog) && (t.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOW);
  // A dialog destroyed during initialisation yields null.
  return IsWindow(dialog) ? dialog : nullptr;
}

HWND CreateDialogFromResource(int template_id, HWND parent, DLGPROC proc, LPARAM param) {
  const DialogTemplate* t = FindDialogTemplate(template_id);
  return t ? CreateDialogFromTemplate(*t, parent, std::move(proc), param) : nullptr;
}

namespace {

// The modal run of `dialog` on `run`: its owner disabled meanwhile, and the
// dialog on the modal stack. False when it is no dialog.
bool RunAsModal(HWND dialog, const std::function<void()>& run) {
  DialogState* s = FindDialogState(dialog);
  if (s == nullptr) return false;
  s->modal = true;
  HWND owner = GetParent(dialog);
  // Only an owner that was enabled is disabled, and only that one is enabled again afterwards.
  const bool owner_was_enabled = owner != nullptr && IsWindowEnabled(owner);
  if (owner_was_enabled) EnableWindow(owner, FALSE);
  ModalStack().push_back(dialog);
  // A dialog that ended during initialisation is never shown or run, though it still passes
  // through the stack.
  if (!s->ended) {
    ShowWindow(dialog, SW_SHOW);
    run();
  }
  std::erase(ModalStack(), dialog);
  // The owner is re-enabled only if it still exists.
  if (owner_was_enabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  return true;
}

}  // namespace

INT_PTR RunModalDialog(HWND dialog) {
  const bool ran = RunAsModal(dialog, [dialog] {
    CurrentWindowBackend().RunModal(dialog);
    // A run that ended without a choice (no script, window closed) cancels.
    if (IsWindow(dialog) && !DialogEnded(dialog))
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    if (IsWindow(dialog) && !DialogEnded(dialog)) EndDialog(dialog, IDCANCEL);
  });
  if (!ran) return -1;
  const DialogState* s = FindDialogState(dialog);
  // A window that is not a dialog gives -1. Otherwise the stored result is returned.
  return s ? s->result : IDCANCEL;
}

INT_PTR RunSelfEndingDialog(HWND dialog) {
  if (!RunAsModal(dialog, [dialog] { CurrentWindowBackend().RunUntilEnded(dialog); })) return -1;
  const DialogState* s = FindDialogState(dialog);
  // A run that stopped without the dialog ending, such as on WM_QUIT, gives -1.
  return s == nullptr ? IDCANCEL : (s->ended ? s->result : -1);
}

void WindowBackend::RunUntilEnded(HWND dialog) {
  const auto open = [dialog] { return IsWindow(dialog) && !DialogEnded(dialog); };
  while (open()) {
    PumpMessages();
    if (!open()) return;
    MSG next{};
    // The quit message is only peeked at, not removed, and only a thread-wide one with no window
    // stops the wait.
    if (PeekMessage(&next, nullptr, 0, 0, PM_NOREMOVE) && next.message == WM_QUIT &&
        next.hwnd == nullptr)
      return;  // left for the loop that owns it: nothing behind it is dispatched
    WaitForMessage(INFINITE);
  }
}

INT_PTR DialogBoxFromTemplate(const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param) {
  DialogTemplate modal = t;
  modal.style &= ~(WS_CHILD | WS_VISIBLE);
  modal.style |= WS_POPUP;
  HWND dialog = CreateDialogFromTemplate(modal, owner, std::move(proc), param);
  if (dialog == nullptr) return -1;
  const INT_PTR result = RunModalDialog(dialog);
  // The window is destroyed after the run because EndDialog only hides it.
  DestroyWindow(dialog);
  return result;
}

INT_PTR DialogBoxFromResource(int template_id, HWND owner, DLGPROC proc, LPARAM param) {
  const DialogTemplate* t = FindDialogTemplate(template_id);
  return t ? DialogBoxFromTemplate(*t, owner, std::move(proc), param) : -1;
}

bool IsDialog(HWND window) {
  return FindDialogState(window) != nullptr;
}

bool DialogEnded(HWND dialog) {
  DialogState* s = FindDialogState(dialog);
  // A window with no dialog state counts as ended, so run loops stop once it is gone.
  return s == nullptr || s->ended;
}

INT_PTR DialogResult(HWND dialog) {
  DialogState* s = FindDialogState(dialog);
  return s ? s->result : 0;
}

int DialogTemplateId(HWND dialog) {
  DialogState* s = FindDialogState(dialog);
  return s ? s->template_id : 0;
}

DialogUnits DialogUnitsOf(HWND dialog) {
  DialogState* s = FindDialogState(dialog);
  return s ? s->units : DialogUnits{};
}

std::vector<HWND> ModalDialogs() {
  // The caller gets a copy, so later pushes and pops do not change it.
  return ModalStack();
}

namespace {
// File dialogs, folder browsers and message boxes running now.
std::atomic<int>& OtherModalRuns() {
  // The counter is created on first use.
  static std::atomic<int> runs{0};
  return runs;
}
}  // namespace

bool ModalRunning() {
  return !ModalStack().empty() || OtherModalRuns().load() > 0;
}

ModalRun::ModalRun() {
  // Each live ModalRun counts as one running modal run. Its destructor takes the count back down.
  ++OtherModalRuns();
}

ModalRun::~ModalRun() {
  --OtherModalRuns();
}

bool DialogDriver::IsOpen() const {
  return IsWindow(Dialog()) && !DialogEnded(Dialog());
}

static HWND FindDescendant(HWND parent, int id) {
  for (HWND child : ChildWindows(parent))
    if (GetDlgCtrlID(child) == id && IsWindowVisible(child)) return child;
  for (HWND child : ChildWindows(parent))
    if (HWND found = FindDescendant(child, id)) return found;
  return nullptr;
}

HWND DialogDriver::Control(int id) const {
  // Controls of the dialog first, then those of its child dialogs (pages, panels).
  if (HWND direct = GetDlgItem(Dialog(), id)) return direct;
  return FindDescendant(Dialog(), id);
}

}  // namespace platform

// Sliders, progress bars and IP-address fields.
#include <algorithm>

#include "control_state.h"

namespace platform::detail {

std::unique_ptr<ControlData> MakeSlider() {
  return std::make_unique<SliderState>();
}

// Looks up the slider's state block, and falls back to the default procedure when the window has
// none. Every message below reads or writes only that block.
LRESULT SliderProc(HWND slider, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = ControlState<SliderState>(slider);
  if (s == nullptr) return DefaultWindowProc(slider, message, wparam, lparam);
  // Runs after each position or range change. It first pulls pos back inside the range, then
  // reports the change. If min exceeds max, the upper bound becomes min, so pos is pinned there.
  // For example, min 10 and max 5 force pos to 10.
  auto changed = [&](WindowChange c) {
    s->pos = std::clamp(s->pos, s->min, std::max(s->min, s->max));
    NotifyChanged(slider, c);
  };
  switch (message) {
    case TBM_GETPOS:
      return s->pos;
    case TBM_SETPOS:
      s->pos = static_cast<int>(lparam);
      changed(WindowChange::kValue);
      return 0;
    case TBM_GETRANGEMIN:
      return s->min;
    case TBM_GETRANGEMAX:
      return s->max;
    case TBM_SETRANGE:
      // The low word is min and the high word is max, each read as a signed 16-bit value. For
      // example, 0x0064000A gives min 10 and max 100, and a word of 0xFFFF gives -1.
      s->min = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lparam)));
      s->max = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lparam)));
      changed(WindowChange::kValue);
      return 0;
    case TBM_SETRANGEMIN:
      s->min = static_cast<int>(lparam);
      changed(WindowChange::kValue);
      return 0;
    case TBM_SETRANGEMAX:
      s->max = static_cast<int>(lparam);
      changed(WindowChange::kValue);
      return 0;
    case TBM_SETTICFREQ:
      // A frequency of zero or below is stored as 1.
      s->tic_freq = std::max(1, static_cast<int>(wparam));
      NotifyChanged(slider, WindowChange::kStyle);
      return 0;
    case TBM_SETTIC:
      s->tics.push_back(static_cast<int>(lparam));
      return TRUE;
    case TBM_CLEARTICS:
      s->tics.clear();
      return 0;
    case TBM_SETPAGESIZE:
      // Returns the previous page size, as the line-size setter does.
      return std::exchange(s->page, static_cast<int>(lparam));
    case TBM_GETPAGESIZE:
      return s->page;
    case TBM_SETLINESIZE:
      return std::exchange(s->line, static_cast<int>(lparam));
    case TBM_GETLINESIZE:
      return s->line;
    default:
      return DefaultWindowProc(slider, message, wparam, lparam);
  }
}

std::unique_ptr<ControlData> MakeProgress() {
  return std::make_unique<ProgressState>();
}

LRESULT ProgressProc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = ControlState<ProgressState>(bar);
  if (s == nullptr) return DefaultWindowProc(bar, message, wparam, lparam);
  // Clamps the requested position into [low, max(low, high)], stores it, notifies, and returns the
  // position held before the call. The setter messages return that value.
  auto set = [&](int pos) {
    const int old = s->pos;
    s->pos = std::clamp(pos, s->low, std::max(s->low, s->high));
    NotifyChanged(bar, WindowChange::kValue);
    return old;
  };
  switch (message) {
    case PBM_SETRANGE: {
      // The old range is packed with low in the low word and high in the high word.
      const LRESULT old = MAKELPARAM(s->low, s->high);
      s->low = LOWORD(static_cast<std::uintptr_t>(lparam));
      s->high = HIWORD(static_cast<std::uintptr_t>(lparam));
      set(s->pos);
      return old;
    }
    case PBM_SETRANGE32: {
      const LRESULT old = MAKELPARAM(s->low, s->high);
      s->low = static_cast<int>(static_cast<INT_PTR>(wparam));
      s->high = static_cast<int>(lparam);
      set(s->pos);
      return old;
    }
    case PBM_GETRANGE:
      if (lparam) *reinterpret_cast<PBRANGE*>(lparam) = PBRANGE{s->low, s->high};
      // A nonzero wparam asks for the low limit, and zero asks for the high limit. A non-null
      // lparam also receives both limits.
      return wparam ? s->low : s->high;
    case PBM_SETPOS:
      return set(static_cast<int>(static_cast<INT_PTR>(wparam)));
    case PBM_DELTAPOS:
      return set(s->pos + static_cast<int>(static_cast<INT_PTR>(wparam)));
    case PBM_SETSTEP:
      return std::exchange(s->step, static_cast<int>(static_cast<INT_PTR>(wparam)));
    case PBM_STEPIT: {
      // Stepping past the end wraps to the start, as the common control does.
      int next = s->pos + s->step;
      // For example, with low 0, high 100, pos 95 and step 10, next is 105 and becomes 0 + 5 = 5.
      if (next > s->high) next = s->low + (next - s->high);
      return set(next);
    }
    case PBM_GETPOS:
      return s->pos;
    case PBM_SETBARCOLOR:
      s->bar = static_cast<COLORREF>(lparam);
      NotifyChanged(bar, WindowChange::kStyle);
      return 0;
    default:
      return DefaultWindowProc(bar, message, wparam, lparam);
  }
}

std::unique_ptr<ControlData> MakeIpAddress() {
  return std::make_unique<IpState>();
}

LRESULT IpAddressProc(HWND ip, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = ControlState<IpState>(ip);
  if (s == nullptr) return DefaultWindowProc(ip, message, wparam, lparam);
  switch (message) {
    case IPM_CLEARADDRESS:
      // A field value of -1 marks that field as blank.
      std::fill(std::begin(s->fields), std::end(s->fields), -1);
      NotifyChanged(ip, WindowChange::kValue);
      return 0;
    case IPM_SETADDRESS: {
      const DWORD a = static_cast<DWORD>(lparam);
      const int v[4] = {FIRST_IPADDRESS(a), SECOND_IPADDRESS(a), THIRD_IPADDRESS(a),
                        FOURTH_IPADDRESS(a)};
      // Each octet is clamped to its own field's range set by IPM_SETRANGE.
      for (int i = 0; i < 4; ++i) s->fields[i] = std::clamp(v[i], s->low[i], s->high[i]);
      NotifyChanged(ip, WindowChange::kValue);
      return TRUE;
    }
    case IPM_GETADDRESS: {
      DWORD a = 0;
      int filled = 0;
      for (int i = 0; i < 4; ++i) {
        // Packs the fields first-to-fourth from the high byte down, and a blank field contributes
        // 0. For example, fields {10, 0, -1, 5} give 0x0A000005, and the call returns 3.
        a = (a << 8) | static_cast<DWORD>(std::max(0, s->fields[i]));
        filled += s->fields[i] >= 0 ? 1 : 0;
      }
      if (lparam) *reinterpret_cast<DWORD*>(lparam) = a;
      return filled;
    }
    case IPM_SETRANGE:
      if (wparam > 3) return FALSE;
      // The low byte of lparam is the field's minimum and the next byte is its maximum. For
      // example, 0x6432 sets the range 50 to 100 for field wparam.
      s->low[wparam] = static_cast<int>(lparam & 0xFF);
      s->high[wparam] = static_cast<int>((lparam >> 8) & 0xFF);
      return TRUE;
    case IPM_ISBLANK:
      return std::all_of(std::begin(s->fields), std::end(s->fields), [](int f) { return f < 0; });
    case IPM_SETFOCUS:
      SetFocus(ip);
      return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      std::string dotted;
      bool blank = true;
      for (int i = 0; i < 4; ++i) {
        if (i) dotted += '.';
        // Blank fields leave an empty slot between dots, so {1, -1, 3, -1} reads "1..3.". If every
        // field is blank, the text is the empty string.
        if (s->fields[i] >= 0) {
          dotted += std::to_string(s->fields[i]);
          blank = false;
        }
      }
      if (blank) dotted.clear();
      if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(dotted.size());
      if (message == WM_GETTEXT)
        return CopyText(dotted, reinterpret_cast<char*>(lparam), static_cast<int>(wparam));
      return FALSE;
    }
    default:
      return DefaultWindowProc(ip, message, wparam, lparam);
  }
}

}  // namespace platform::detail

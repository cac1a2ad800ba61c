// Data exchange between dialog controls and values, with validation.
#include <charconv>
#include <cmath>
#include <limits>

#include "controls/control_state.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/ui_texts.h"

namespace platform {

// The value is rounded to `significant` digits in general form, parsed back, and printed in fixed
// form, so no exponent appears. For 1234567.0 with 6 digits, "1.23457e+06" becomes 1234570 and
// then "1234570". A value of 1e-7 prints as "0.0000001".
std::string FormatDouble(double value, int significant) {
  char buffer[400];  // the longest fixed form of a double, a denormal's, fits
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general,
                                 significant);
  // If formatting fails, the result is "0" rather than an empty string.
  if (ec != std::errc()) return "0";
  double rounded = 0.0;
  std::from_chars(buffer, end, rounded);
  const auto fixed = std::to_chars(buffer, buffer + sizeof(buffer), rounded, std::chars_format::fixed);
  return fixed.ec == std::errc() ? std::string(buffer, fixed.ptr) : std::string("0");
}

// The float goes through its shortest decimal text, so 0.1f widens to 0.1 instead of
// 0.100000001490116. If formatting fails, plain widening is kept.
double WidenAsTyped(float value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
  double widened = value;
  if (ec == std::errc()) std::from_chars(buffer, end, widened);
  return widened;
}

// Only spaces and tabs are trimmed.
static std::string_view Trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

std::optional<double> ParseDouble(std::string_view text) {
  text = Trim(text);
  // std::from_chars refuses a leading '+', so one is removed here. A second '+', as in "++1", is
  // then refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole trimmed text must parse, so "2.5x" and "0x1" fail. Out-of-range text such as "1e400"
  // fails, and so do "inf" and "nan", which parse but are not finite.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

std::optional<long long> ParseInteger(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Text beyond the range of long long fails, as does any trailing text. "-0" gives 0.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace platform

namespace {

// The refusal in the language in use, under the program's title as every
// other box.
void Complain(CDataExchange* dx, const std::string& text) {
  // The box is owned by the dialog when there is one. The failure is recorded only after the user
  // closes the box.
  MessageBox(dx->m_pDlgWnd ? dx->m_pDlgWnd->m_hWnd : nullptr, text.c_str(), "",
             MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

bool Active(CDataExchange* dx) {
  // After the first failure every exchange step does nothing, so only the first bad field is
  // reported and focused.
  return dx != nullptr && !dx->Failed();
}

template <class T>
void IntegerText(CDataExchange* dx, int id, T& value, int complaint) {
  if (!Active(dx)) return;
  HWND edit = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    SetWindowText(edit, std::to_string(value).c_str());
    return;
  }
  // The text is parsed as long long and then checked against T's range. For UINT, "-1" is below 0
  // and draws the complaint. For int, "3000000000" is above the maximum. On failure, `value` keeps
  // its old contents.
  std::optional<long long> v = platform::ParseInteger(platform::WindowText(edit));
  if (!v || *v < static_cast<long long>(std::numeric_limits<T>::min()) ||
      *v > static_cast<long long>(std::numeric_limits<T>::max()))
    return Complain(dx, platform::UiText(complaint));
  value = static_cast<T>(*v);
}

template <class T>
void RangeCheck(CDataExchange* dx, T value, T min, T max, const std::string& text) {
  // Checks run only when saving, and both bounds are inclusive.
  if (!Active(dx) || !dx->m_bSaveAndValidate) return;
  if (value < min || value > max) Complain(dx, text);
}

}  // namespace

CDataExchange::CDataExchange(CWnd* dialog, BOOL save_and_validate)
    : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}

HWND CDataExchange::PrepareCtrl(int id) {
  // The control is remembered as the last one, so Fail and DDV_MaxChars act on the control of the
  // preceding exchange.
  m_hWndLastControl = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
  m_bEditLastControl = false;
  return m_hWndLastControl;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  PrepareCtrl(id);
  // The edit flag makes Fail select the whole text of the bad field.
  m_bEditLastControl = true;
  return m_hWndLastControl;
}

void CDataExchange::Fail() {
  // The failure is recorded even while loading. Focus moves only when saving, and only to a
  // control that was found.
  failed_ = true;
  if (!m_bSaveAndValidate || m_hWndLastControl == nullptr) return;
  SetFocus(m_hWndLastControl);
  // EM_SETSEL from 0 to -1 selects all of the text, so typing replaces the bad value.
  if (m_bEditLastControl) SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  IntegerText(dx, id, value, platform::kUiEnterInteger);
}

void DDX_Text(CDataExchange* dx, int id, long& value) {
  IntegerText(dx, id, value, platform::kUiEnterInteger);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  IntegerText(dx, id, value, platform::kUiEnterPositiveInteger);
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
  if (!Active(dx)) return;
  HWND edit = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    // A double loads with FormatDouble's default digit count. A float uses 6 digits, so 0.1f shows
    // as "0.1".
    SetWindowText(edit, platform::FormatDouble(value).c_str());
    return;
  }
  std::optional<double> v = platform::ParseDouble(platform::WindowText(edit));
  if (!v) return Complain(dx, platform::UiText(platform::kUiEnterNumber));
  value = *v;
}

void DDX_Text(CDataExchange* dx, int id, float& value) {
  if (!Active(dx)) return;
  HWND edit = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    SetWindowText(edit, platform::FormatDouble(value, 6).c_str());
    return;
  }
  std::optional<double> v = platform::ParseDouble(platform::WindowText(edit));
  // A finite double beyond float's range, such as 1e39, is refused rather than becoming infinity.
  if (!v || std::fabs(*v) > std::numeric_limits<float>::max())
    return Complain(dx, platform::UiText(platform::kUiEnterNumber));
  value = static_cast<float>(*v);
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  if (!Active(dx)) return;
  HWND edit = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = platform::WindowText(edit);
  } else {
    SetWindowText(edit, value.c_str());
  }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  if (!Active(dx)) return;
  HWND button = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    // The raw check state is stored, so an indeterminate box gives BST_INDETERMINATE.
    value = static_cast<int>(SendMessage(button, BM_GETCHECK, 0, 0));
  } else {
    SendMessage(button, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  if (!Active(dx)) return;
  HWND first = dx->PrepareCtrl(id);
  if (first == nullptr) return;
  // The group: from `first` up to the next control that starts a group.
  std::vector<HWND> group;
  bool started = false;
  for (HWND c : platform::ChildWindows(GetParent(first))) {
    if (c == first) started = true;
    if (!started) continue;
    // The next control with WS_GROUP ends the group. Controls inside it that are not radio buttons
    // are skipped and do not end it.
    if (c != first && (platform::WindowStyle(c) & WS_GROUP)) break;
    const DWORD kind = platform::WindowStyle(c) & BS_TYPEMASK;
    if (platform::ClassName(c) == WC_BUTTON &&
        (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON))
      group.push_back(c);
  }
  if (dx->m_bSaveAndValidate) {
    // With no button checked the value is -1. With several checked, the last one in the group
    // wins.
    value = -1;
    for (std::size_t i = 0; i < group.size(); ++i)
      if (SendMessage(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED) value = static_cast<int>(i);
  } else {
    for (std::size_t i = 0; i < group.size(); ++i)
      SendMessage(group[i], BM_SETCHECK, static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED,
                  0);
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  if (!Active(dx)) return;
  HWND combo = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    // With nothing selected, CB_GETCURSEL gives CB_ERR, which is -1.
    index = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
  } else {
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

static void ComboString(CDataExchange* dx, int id, std::string& value, UINT find) {
  if (!Active(dx)) return;
  HWND combo = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = platform::WindowText(combo);
    return;
  }
  const LRESULT at =
      SendMessage(combo, find, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str()));
  if (at >= 0) {
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  } else if ((platform::WindowStyle(combo) & 3) != CBS_DROPDOWNLIST) {
    SetWindowText(combo, value.c_str());
  }
}

void DDX_CBString(CDataExchange* dx, int id, std::string& value) {
  ComboString(dx, id, value, CB_FINDSTRING);
}

void DDX_CBStringExact(CDataExchange* dx, int id, std::string& value) {
  ComboString(dx, id, value, CB_FINDSTRINGEXACT);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  if (!Active(dx)) return;
  HWND list = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    index = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
  } else {
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void DDX_LBString(CDataExchange* dx, int id, std::string& value) {
  if (!Active(dx)) return;
  HWND list = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
    value.clear();
    if (at >= 0) {
      value.resize(static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, at, 0)));
      // The buffer has one extra byte for the terminator. Copying through c_str() drops that byte
      // and anything after it.
      std::string buffer(value.size() + 1, '\0');
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at),
                  reinterpret_cast<LPARAM>(buffer.data()));
      value = buffer.c_str();
    }
  } else {
    // Loading selects the first item whose text begins with the value, searching from the top.
    SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                reinterpret_cast<LPARAM>(value.c_str()));
  }
}

void DDX_Slider(CDataExchange* dx, int id, int& pos) {
  if (!Active(dx)) return;
  HWND slider = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    pos = static_cast<int>(SendMessage(slider, TBM_GETPOS, 0, 0));
  } else {
    SendMessage(slider, TBM_SETPOS, TRUE, pos);
  }
}

void DDX_IPAddress(CDataExchange* dx, int id, DWORD& address) {
  if (!Active(dx)) return;
  HWND ip = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    // The control writes the address straight into `address`.
    SendMessage(ip, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
  } else {
    SendMessage(ip, IPM_SETADDRESS, 0, static_cast<LPARAM>(address));
  }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // There is no failure check here, so controls are still attached after a failed step. An object
  // already bound to a window is left alone.
  if (dx == nullptr || control.m_hWnd != nullptr) return;
  HWND window = dx->PrepareCtrl(id);
  if (window != nullptr) control.SubclassWindow(window);
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max) {
  RangeCheck(dx, value, min, max,
             platform::UiText(platform::kUiEnterIntegerBetween, {std::to_string(min), std::to_string(max)}));
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max) {
  RangeCheck(dx, value, min, max,
             platform::UiText(platform::kUiEnterIntegerBetween, {std::to_string(min), std::to_string(max)}));
}

void DDV_MinMaxLong(CDataExchange* dx, long value, long min, long max) {
  RangeCheck(dx, value, min, max,
             platform::UiText(platform::kUiEnterIntegerBetween, {std::to_string(min), std::to_string(max)}));
}

void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double min, double max) {
  RangeCheck(dx, value, min, max,
             platform::UiText(platform::kUiEnterNumberBetween,
                              {platform::FormatDouble(min), platform::FormatDouble(max)}));
}

void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float min, float max) {
  RangeCheck(dx, value, min, max,
             platform::UiText(platform::kUiEnterNumberBetween,
                              {platform::FormatDouble(min, 6), platform::FormatDouble(max, 6)}));
}

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int count) {
  if (!Active(dx)) return;
  if (!dx->m_bSaveAndValidate) {
    // This relies on a DDX call for the same edit just before it. Loading only sets the edit's
    // limit, and saving checks the text.
    if (dx->m_hWndLastControl) SendMessage(dx->m_hWndLastControl, EM_LIMITTEXT, count, 0);
    return;
  }
  // The limit counts characters, not bytes.
  if (platform::detail::CharacterCount(value) > count)
    Complain(dx, platform::UiText(platform::kUiEnterAtMostCharacters, {std::to_string(count)}));
}

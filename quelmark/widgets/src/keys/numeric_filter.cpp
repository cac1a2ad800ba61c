/*
 * Limits what can be typed into edits that hold one number. Watch puts a handler in front of an
 * edit's own handler and drops every WM_CHAR that FilterNumericChar rejects. It also registers the
 * same test through platform::SetCharFilter. Each entry keeps the earlier handler, which the new
 * one looks up on each message and which Clear or the destructor puts back. An edit's entry goes
 * away by itself when the edit is destroyed.
 */
#include "widgets/keys/numeric_filter.h"

#include "platform/window/control_messages.h"

bool FilterNumericChar(UINT character, HWND edit) {
  const std::string text = platform::WindowText(edit);
  DWORD start = 0, end = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Digits and backspace (8) always pass. A '.' is refused when the selection ends at 0, and a '-'
  // needs the selection to start at 0. A sign already in the text refuses another even when it is
  // selected.
  if ((character >= '0' && character <= '9') || character == 8) return false;
  if (character == '.') return text.find('.') != std::string::npos || end == 0;
  if (character == '-') return text.find('-') != std::string::npos || start != 0;
  return true;
}

NumericKeyFilter::~NumericKeyFilter() {
  Clear();
}

void NumericKeyFilter::Watch(HWND edit, bool no_minus) {
  if (!IsWindow(edit)) return;
  Entry entry{edit, {}};
  entry.previous = platform::SubclassWindow(
      edit, [this, edit, no_minus](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        platform::WindowHandler next;
        for (const Entry& e : entries_)
          if (e.edit == edit) next = e.previous;
        if (m == WM_CHAR && ((no_minus && w == '-') || FilterNumericChar(static_cast<UINT>(w), h)))
          return 0;
        if (m == WM_NCDESTROY) {
          std::erase_if(entries_, [edit](const Entry& e) { return e.edit == edit; });
          platform::SetCharFilter(edit, {});
        }
        return next ? next(h, m, w, l) : DefWindowProc(h, m, w, l);
      });
  entries_.push_back(std::move(entry));
  // Backends whose edits take typing themselves ask the filter directly.
  platform::SetCharFilter(edit, [no_minus](HWND h, UINT character) {
    return (no_minus && character == '-') || FilterNumericChar(character, h);
  });
}

void NumericKeyFilter::Watch(HWND dialog, const std::vector<int>& ids, bool no_minus) {
  for (int id : ids) Watch(GetDlgItem(dialog, id), no_minus);
}

void NumericKeyFilter::Clear() {
  for (Entry& e : entries_) {
    platform::SetCharFilter(e.edit, {});
    if (IsWindow(e.edit)) platform::SubclassWindow(e.edit, e.previous);
  }
  entries_.clear();
}

// Edit controls: single and multi-line, password, read-only, numeric.
#include <algorithm>

#include "control_state.h"
#include "platform/controls/clipboard.h"

namespace platform::detail {
namespace {

// Looks up the window record behind the handle; EditProc returns early when it is null, so the
// helpers below are only reached with a record.
HWND__* W(HWND edit) {
  return FindWindow(edit);
}

// Keeps both ends of the selection within 0..byte length, so the substr calls below never start
// past the end; sel_start may still exceed sel_end, which callers order with min and max.
void Clamp(EditState& s, const std::string& text) {
  const int n = static_cast<int>(text.size());
  s.sel_start = std::clamp(s.sel_start, 0, n);
  s.sel_end = std::clamp(s.sel_end, 0, n);
}

// Lines of a multi-line edit, split at "\r\n" (a lone '\n' also ends a line).
std::vector<std::pair<int, int>> Lines(const std::string& text) {
  // A length excludes the line break: "ab\r\ncd" gives (0,2) and (4,2). The last entry is always
  // added, so empty text yields one line (0,0) and a trailing break yields an empty last line.
  std::vector<std::pair<int, int>> lines;  // start, length
  int start = 0;
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    if (text[i] != '\n') continue;
    const int end = (i > start && text[i - 1] == '\r') ? i - 1 : i;
    lines.emplace_back(start, end - start);
    start = i + 1;
  }
  lines.emplace_back(start, static_cast<int>(text.size()) - start);
  return lines;
}

// Saves the replaced text as the undo text, so two undos in a row swap back and forth. A user
// change puts the caret at the end and marks the control modified; a program change (WM_SETTEXT)
// puts it at 0 and clears the flag.
void SetText(HWND edit, EditState& s, std::string text, bool by_user) {
  HWND__* w = W(edit);
  s.undo_text = w->text;
  s.can_undo = true;
  w->text = std::move(text);
  s.sel_start = s.sel_end = by_user ? static_cast<int>(w->text.size()) : 0;
  s.modified = by_user;
  NotifyChanged(edit, WindowChange::kText);
  NotifyParentCommand(edit, EN_UPDATE);
  NotifyParentCommand(edit, EN_CHANGE);
}

// Splices `with` over the ordered selection in bytes. When a positive limit would be exceeded in
// characters, the text stays and only EN_MAXTEXT goes out. Otherwise the parent's EN_CHANGE still
// sees the caret at the end; only afterwards is it placed after the insert: "abc" with selection
// 1..2 and "XY" gives "aXYc", caret 3.
void ReplaceSelection(HWND edit, EditState& s, const std::string& with) {
  HWND__* w = W(edit);
  Clamp(s, w->text);
  const int a = std::min(s.sel_start, s.sel_end), b = std::max(s.sel_start, s.sel_end);
  std::string text = w->text.substr(0, a) + with + w->text.substr(b);
  if (s.limit > 0 && CharacterCount(text) > s.limit) {
    NotifyParentCommand(edit, EN_MAXTEXT);
    return;
  }
  SetText(edit, s, std::move(text), true);
  s.sel_start = s.sel_end = a + static_cast<int>(with.size());
}

}  // namespace

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é" stored as C3 A9
// counts as 1.
int CharacterCount(const std::string& text) {
  int n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// Returns the byte offset where the character with zero-based index `count` starts, or the text
// size when there are fewer. For bytes 61 C3 A9 20, count 2 skips the continuation A9 and stops at
// 3.
std::size_t BytesOfCharacters(const std::string& text, int count) {
  std::size_t i = 0;
  for (int seen = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count) break;
  }
  return i;
}

std::unique_ptr<ControlData> MakeEdit() {
  return std::make_unique<EditState>();
}

LRESULT EditProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = ControlState<EditState>(edit);
  HWND__* w = W(edit);
  if (s == nullptr || w == nullptr) return DefaultWindowProc(edit, message, wparam, lparam);
  switch (message) {
    case WM_CREATE:
      if (w->style & ES_PASSWORD) s->password_char = '*';
      return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lparam);
      SetText(edit, *s, text ? text : "", false);
      return TRUE;
    }
    case EM_GETSEL: {
      Clamp(*s, w->text);
      // Clamped first so stale positions are never reported; full values go through the optional
      // pointers, while the return packs start and end into the low and high words.
      if (wparam) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(s->sel_start);
      if (lparam) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(s->sel_end);
      return MAKELPARAM(s->sel_start, s->sel_end);
    }
    case EM_SETSEL: {
      const int n = static_cast<int>(w->text.size());
      const int a = static_cast<int>(static_cast<INT_PTR>(wparam));
      const int b = static_cast<int>(lparam);
      // A start of -1 collapses the selection onto its current end; otherwise a negative end
      // selects through the end, so (0, -1) selects everything.
      if (a == -1) {
        s->sel_start = s->sel_end = std::clamp(s->sel_end, 0, n);
      } else {
        s->sel_start = std::clamp(a, 0, n);
        s->sel_end = b < 0 ? n : std::clamp(b, 0, n);
      }
      NotifyChanged(edit, WindowChange::kValue);
      return 0;
    }
    case EM_REPLACESEL:
      ReplaceSelection(edit, *s, lparam ? reinterpret_cast<const char*>(lparam) : "");
      return 0;
    case EM_LIMITTEXT:
      // The limit counts characters and only ReplaceSelection checks it; 0 means none.
      s->limit = static_cast<int>(wparam);
      return 0;
    case EM_GETLIMITTEXT:
      return s->limit > 0 ? s->limit : 0x7FFFFFFE;
    case EM_SETREADONLY:
      SetWindowLongPtr(
          edit, GWL_STYLE,
          static_cast<LONG_PTR>(wparam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY)));
      return TRUE;
    case EM_SETPASSWORDCHAR:
      // A zero character also drops the password style, which lets copy and cut work again.
      s->password_char = static_cast<char>(wparam);
      SetWindowLongPtr(
          edit, GWL_STYLE,
          static_cast<LONG_PTR>(wparam ? (w->style | ES_PASSWORD) : (w->style & ~ES_PASSWORD)));
      return 0;
    case EM_GETPASSWORDCHAR:
      return static_cast<unsigned char>(s->password_char);
    case EM_GETMODIFY:
      return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      s->modified = wparam != 0;
      return 0;
    case EM_CANUNDO:
      return s->can_undo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
      if (!s->can_undo) return FALSE;
      // The saved text comes back as a user change, and SetText saves the text it replaces, so a
      // second undo redoes.
      SetText(edit, *s, s->undo_text, true);
      return TRUE;
    case EM_EMPTYUNDOBUFFER:
      s->can_undo = false;
      return 0;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(Lines(w->text).size());
    case EM_LINEINDEX: {
      const auto lines = Lines(w->text);
      const int line = static_cast<int>(static_cast<INT_PTR>(wparam));
      // A negative line reports offset 0 and a line past the end reports -1.
      if (line < 0) return 0;
      return line < static_cast<int>(lines.size()) ? lines[line].first : -1;
    }
    case EM_LINELENGTH: {
      // wparam is a byte offset; the first line whose span covers it, end included, gives its
      // length: in "ab\r\ncd" offset 2 gives 2.
      const int at = static_cast<int>(static_cast<INT_PTR>(wparam));
      for (const auto& [start, length] : Lines(w->text))
        if (at >= start && at <= start + length) return length;
      return 0;
    }
    case EM_GETLINE: {
      const auto lines = Lines(w->text);
      if (wparam >= lines.size() || lparam == 0) return 0;
      // The first WORD of the buffer holds its size, as on Windows.
      char* buffer = reinterpret_cast<char*>(lparam);
      // The size is read little-endian before the copy overwrites those bytes; at most that many
      // bytes are copied, no terminator is added, and the byte count is returned.
      const WORD size = static_cast<WORD>(static_cast<unsigned char>(buffer[0]) |
                                          (static_cast<unsigned char>(buffer[1]) << 8));
      const auto [start, length] = lines[wparam];
      const int n = std::min<int>(length, size);
      std::copy_n(w->text.data() + start, n, buffer);
      return n;
    }
    case WM_COPY:
    case WM_CUT: {
      Clamp(*s, w->text);
      const int a = std::min(s->sel_start, s->sel_end), b = std::max(s->sel_start, s->sel_end);
      // Nothing is copied from an empty selection or a password edit; a cut on a read-only edit
      // copies but keeps the text.
      if (a == b || (w->style & ES_PASSWORD)) return 0;
      platform::SetClipboardText(w->text.substr(a, b - a));
      if (message == WM_CUT && !(w->style & ES_READONLY)) ReplaceSelection(edit, *s, "");
      return 0;
    }
    case WM_PASTE:
      if (!(w->style & ES_READONLY)) ReplaceSelection(edit, *s, platform::ClipboardText());
      return 0;
    case WM_CLEAR:
      if (!(w->style & ES_READONLY)) ReplaceSelection(edit, *s, "");
      return 0;
    case WM_CHAR: {
      // A typed character replaces the selection; backspace deletes it, or
      // the character before the caret.
      if (w->style & ES_READONLY) return 0;
      const unsigned code = static_cast<unsigned>(wparam);
      // Backspace with no selection widens it back over one whole UTF-8 character, stepping over
      // continuation bytes, then deletes; with a selection only the selection goes.
      if (code == 8) {
        Clamp(*s, w->text);
        if (s->sel_start == s->sel_end && s->sel_start > 0) {
          int a = s->sel_start - 1;
          while (a > 0 && (static_cast<unsigned char>(w->text[a]) & 0xC0) == 0x80) --a;
          s->sel_start = a;
        }
        ReplaceSelection(edit, *s, "");
        return 0;
      }
      // Other control codes and DEL are ignored, and ES_NUMBER admits only ASCII digits.
      if (code < 0x20 || code == 0x7F) return 0;
      if ((w->style & ES_NUMBER) && (code < '0' || code > '9')) return 0;
      std::string utf8;
      // Encodes as UTF-8 in one, two or three bytes: 0xE9 becomes C3 A9.
      if (code < 0x80) {
        utf8 += static_cast<char>(code);
      } else if (code < 0x800) {
        utf8 += static_cast<char>(0xC0 | (code >> 6));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        utf8 += static_cast<char>(0xE0 | ((code >> 12) & 0x0F));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
      }
      ReplaceSelection(edit, *s, utf8);
      return 0;
    }
    case WM_SETFOCUS:
      NotifyParentCommand(edit, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyParentCommand(edit, EN_KILLFOCUS);
      return 0;
    default:
      return DefaultWindowProc(edit, message, wparam, lparam);
  }
}

}  // namespace platform::detail

// Parser of the resource description files (dialogs, menus, string tables).
#include <array>
#include <charconv>
#include <utility>

#include "platform/resources/dialog_template.h"
#include "platform/text/text_codec.h"
#include "platform/window/window_tree.h"

namespace platform {
namespace {

// Pairs a style macro's spelled name with its value for the table below.
struct Named {
  std::string_view name;
  DWORD value;
};

// #n makes each entry's name the macro's own spelling, so the words in a resource file are exactly
// the macro names.
#define Q_STYLE(n) \
  Named {          \
#n, n          \
  }
// StyleValue searches this table linearly by exact, case-sensitive name and returns the first
// match; combined values such as WS_OVERLAPPEDWINDOW are listed as names of their own.
constexpr std::array kStyles{Q_STYLE(WS_OVERLAPPED),
                             Q_STYLE(WS_POPUP),
                             Q_STYLE(WS_CHILD),
                             Q_STYLE(WS_MINIMIZE),
                             Q_STYLE(WS_VISIBLE),
                             Q_STYLE(WS_DISABLED),
                             Q_STYLE(WS_CLIPSIBLINGS),
                             Q_STYLE(WS_CLIPCHILDREN),
                             Q_STYLE(WS_MAXIMIZE),
                             Q_STYLE(WS_CAPTION),
                             Q_STYLE(WS_BORDER),
                             Q_STYLE(WS_DLGFRAME),
                             Q_STYLE(WS_VSCROLL),
                             Q_STYLE(WS_HSCROLL),
                             Q_STYLE(WS_SYSMENU),
                             Q_STYLE(WS_THICKFRAME),
                             Q_STYLE(WS_GROUP),
                             Q_STYLE(WS_TABSTOP),
                             Q_STYLE(WS_MINIMIZEBOX),
                             Q_STYLE(WS_MAXIMIZEBOX),
                             Q_STYLE(WS_OVERLAPPEDWINDOW),
                             Q_STYLE(WS_EX_TOPMOST),
                             Q_STYLE(WS_EX_TOOLWINDOW),
                             Q_STYLE(WS_EX_CLIENTEDGE),
                             Q_STYLE(WS_EX_CONTROLPARENT),
                             Q_STYLE(WS_EX_STATICEDGE),
                             Q_STYLE(DS_3DLOOK),
                             Q_STYLE(DS_FIXEDSYS),
                             Q_STYLE(DS_SETFONT),
                             Q_STYLE(DS_MODALFRAME),
                             Q_STYLE(DS_CONTROL),
                             Q_STYLE(DS_CENTER),
                             Q_STYLE(DS_SHELLFONT),
                             Q_STYLE(BS_PUSHBUTTON),
                             Q_STYLE(BS_DEFPUSHBUTTON),
                             Q_STYLE(BS_CHECKBOX),
                             Q_STYLE(BS_AUTOCHECKBOX),
                             Q_STYLE(BS_RADIOBUTTON),
                             Q_STYLE(BS_3STATE),
                             Q_STYLE(BS_AUTO3STATE),
                             Q_STYLE(BS_GROUPBOX),
                             Q_STYLE(BS_AUTORADIOBUTTON),
                             Q_STYLE(BS_OWNERDRAW),
                             Q_STYLE(BS_LEFTTEXT),
                             Q_STYLE(BS_RIGHTBUTTON),
                             Q_STYLE(BS_ICON),
                             Q_STYLE(BS_BITMAP),
                             Q_STYLE(BS_LEFT),
                             Q_STYLE(BS_RIGHT),
                             Q_STYLE(BS_CENTER),
                             Q_STYLE(BS_PUSHLIKE),
                             Q_STYLE(BS_MULTILINE),
                             Q_STYLE(BS_NOTIFY),
                             Q_STYLE(BS_FLAT),
                             Q_STYLE(SS_LEFT),
                             Q_STYLE(SS_CENTER),
                             Q_STYLE(SS_RIGHT),
                             Q_STYLE(SS_ICON),
                             Q_STYLE(SS_BLACKRECT),
                             Q_STYLE(SS_GRAYRECT),
                             Q_STYLE(SS_WHITERECT),
                             Q_STYLE(SS_BLACKFRAME),
                             Q_STYLE(SS_GRAYFRAME),
                             Q_STYLE(SS_WHITEFRAME),
                             Q_STYLE(SS_SIMPLE),
                             Q_STYLE(SS_LEFTNOWORDWRAP),
                             Q_STYLE(SS_OWNERDRAW),
                             Q_STYLE(SS_BITMAP),
                             Q_STYLE(SS_ETCHEDHORZ),
                             Q_STYLE(SS_ETCHEDVERT),
                             Q_STYLE(SS_ETCHEDFRAME),
                             Q_STYLE(SS_NOPREFIX),
                             Q_STYLE(SS_NOTIFY),
                             Q_STYLE(SS_CENTERIMAGE),
                             Q_STYLE(SS_SUNKEN),
                             Q_STYLE(ES_LEFT),
                             Q_STYLE(ES_CENTER),
                             Q_STYLE(ES_RIGHT),
                             Q_STYLE(ES_MULTILINE),
                             Q_STYLE(ES_UPPERCASE),
                             Q_STYLE(ES_LOWERCASE),
                             Q_STYLE(ES_PASSWORD),
                             Q_STYLE(ES_AUTOVSCROLL),
                             Q_STYLE(ES_AUTOHSCROLL),
                             Q_STYLE(ES_NOHIDESEL),
                             Q_STYLE(ES_READONLY),
                             Q_STYLE(ES_WANTRETURN),
                             Q_STYLE(ES_NUMBER),
                             Q_STYLE(CBS_SIMPLE),
                             Q_STYLE(CBS_DROPDOWN),
                             Q_STYLE(CBS_DROPDOWNLIST),
                             Q_STYLE(CBS_OWNERDRAWFIXED),
                             Q_STYLE(CBS_AUTOHSCROLL),
                             Q_STYLE(CBS_SORT),
                             Q_STYLE(CBS_HASSTRINGS),
                             Q_STYLE(CBS_NOINTEGRALHEIGHT),
                             Q_STYLE(LBS_NOTIFY),
                             Q_STYLE(LBS_SORT),
                             Q_STYLE(LBS_MULTIPLESEL),
                             Q_STYLE(LBS_OWNERDRAWFIXED),
                             Q_STYLE(LBS_HASSTRINGS),
                             Q_STYLE(LBS_USETABSTOPS),
                             Q_STYLE(LBS_NOINTEGRALHEIGHT),
                             Q_STYLE(LBS_EXTENDEDSEL),
                             Q_STYLE(LBS_NOSEL),
                             Q_STYLE(TBS_AUTOTICKS),
                             Q_STYLE(TBS_VERT),
                             Q_STYLE(TBS_HORZ),
                             Q_STYLE(TBS_BOTH),
                             Q_STYLE(TBS_NOTICKS),
                             Q_STYLE(PBS_SMOOTH),
                             Q_STYLE(PBS_VERTICAL),
                             Q_STYLE(TCS_BUTTONS),
                             Q_STYLE(TCS_MULTILINE),
                             Q_STYLE(TCS_FIXEDWIDTH),
                             Q_STYLE(TVS_HASBUTTONS),
                             Q_STYLE(TVS_HASLINES),
                             Q_STYLE(TVS_LINESATROOT),
                             Q_STYLE(TVS_EDITLABELS),
                             Q_STYLE(TVS_DISABLEDRAGDROP),
                             Q_STYLE(TVS_SHOWSELALWAYS),
                             Q_STYLE(TVS_CHECKBOXES),
                             Q_STYLE(TVS_FULLROWSELECT),
                             Q_STYLE(LVS_ICON),
                             Q_STYLE(LVS_REPORT),
                             Q_STYLE(LVS_SMALLICON),
                             Q_STYLE(LVS_LIST),
                             Q_STYLE(LVS_SINGLESEL),
                             Q_STYLE(LVS_SHOWSELALWAYS),
                             Q_STYLE(LVS_SORTASCENDING),
                             Q_STYLE(LVS_SORTDESCENDING),
                             Q_STYLE(LVS_SHAREIMAGELISTS),
                             Q_STYLE(LVS_NOLABELWRAP),
                             Q_STYLE(LVS_AUTOARRANGE),
                             Q_STYLE(LVS_EDITLABELS),
                             Q_STYLE(LVS_OWNERDRAWFIXED),
                             Q_STYLE(LVS_ALIGNLEFT),
                             Q_STYLE(LVS_OWNERDATA),
                             Q_STYLE(LVS_NOSCROLL),
                             Q_STYLE(LVS_NOCOLUMNHEADER),
                             Q_STYLE(LVS_NOSORTHEADER)};
#undef Q_STYLE

// A control keyword of the resource language, with its window class and the default style bits
// that are ORed onto WS_CHILD | WS_VISIBLE.
struct Kind {
  std::string_view word;
  const char* class_name;
  DWORD style;
};
constexpr std::array kKinds{
    Kind{"label", WC_STATIC, SS_LEFT},
    Kind{"picture", WC_STATIC, SS_BITMAP},
    Kind{"frame", WC_STATIC, SS_ETCHEDFRAME},
    Kind{"edit", WC_EDIT, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    Kind{"push", WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP},
    Kind{"defpush", WC_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP},
    Kind{"check", WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP},
    Kind{"radio", WC_BUTTON, BS_AUTORADIOBUTTON},
    Kind{"group", WC_BUTTON, BS_GROUPBOX},
    Kind{"combo", WC_COMBOBOX, CBS_DROPDOWN | WS_TABSTOP},
    Kind{"droplist", WC_COMBOBOX, CBS_DROPDOWNLIST | WS_TABSTOP},
    Kind{"comboex", WC_COMBOBOXEX, CBS_DROPDOWNLIST | WS_TABSTOP},
    Kind{"listbox", WC_LISTBOX, LBS_NOTIFY | WS_BORDER | WS_TABSTOP},
    Kind{"listview", WC_LISTVIEW, LVS_REPORT | WS_BORDER | WS_TABSTOP},
    Kind{"tree", WC_TREEVIEW, TVS_HASBUTTONS | TVS_HASLINES | WS_BORDER | WS_TABSTOP},
    Kind{"tab", WC_TABCONTROL, WS_TABSTOP},
    Kind{"slider", TRACKBAR_CLASS, WS_TABSTOP},
    Kind{"progress", PROGRESS_CLASS, 0},
    Kind{"ipaddress", WC_IPADDRESS, WS_TABSTOP},
};

// One line split into words; quoted words keep their spaces.
std::optional<std::vector<std::string>> Words(std::string_view line) {
  // Spaces, tabs and carriage returns separate words. Inside quotes, a backslash takes the next
  // character literally and "" gives one quote: "say ""hi""" yields say "hi", stored as "say "hi"
  // with the leading quote as a marker. A line whose quote never closes yields nullopt.
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          word += line[i + 1];
          i += 2;
        } else if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
          word += '"';
          i += 2;
        } else if (line[i] == '"') {
          ++i;
          closed = true;
          break;
        } else {
          word += line[i++];
        }
      }
      if (!closed) return std::nullopt;
      words.push_back("\"" + word);  // marked as quoted
      continue;
    }
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
      word += line[i++];
    words.push_back(std::move(word));
  }
  return words;
}

// Tests the marker that Words puts on quoted words; a quoted empty text is still the one-character
// marker, so it counts as quoted.
bool Quoted(const std::string& w) {
  return !w.empty() && w[0] == '"';
}

// The whole word must parse, in decimal or with a 0x prefix in hexadecimal; "0x" alone fails as
// decimal. Hex values above the int range fail here, which StyleValue handles on its own.
std::optional<int> Number(const std::string& w) {
  int v = 0;
  const char* b = w.data();
  const char* e = w.data() + w.size();
  const bool hex = w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X');
  auto [p, ec] = std::from_chars(hex ? b + 2 : b, e, v, hex ? 16 : 10);
  if (ec != std::errc() || p != e) return std::nullopt;
  return v;
}

// Style words from `first` on, joined by '|' or spaces; "~NAME" removes bits.
bool Styles(const std::vector<std::string>& words, std::size_t first, DWORD& style) {
  // Parts are applied left to right, so order matters: "WS_BORDER ~WS_BORDER" clears the bit.
  // Empty parts from "A||B" or a trailing bar are skipped. On an unknown name, false is returned
  // with `style` already partly changed.
  for (std::size_t i = first; i < words.size(); ++i) {
    std::string_view rest = words[i];
    while (!rest.empty()) {
      const std::size_t bar = rest.find('|');
      std::string_view part = rest.substr(0, bar);
      rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
      if (part.empty()) continue;
      const bool remove = part[0] == '~';
      if (remove) part.remove_prefix(1);
      std::optional<DWORD> v = StyleValue(part);
      if (!v) return false;
      style = remove ? (style & ~*v) : (style | *v);
    }
  }
  return true;
}

// Reads the file line by line with at most one open block (dialog, menu tree or string table) at a
// time, collecting the finished blocks into out_.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // The `at <= size` bound reads a last line that has no newline, and an empty text as one empty
  // line. Each line is converted with the code page in force at that point, so an encoding line
  // affects only the lines after it. Lines whose first word starts with '#' are skipped. The first
  // failure stops the loop, and a block still open at end of file is an error.
  std::optional<ResourceFile> Run(std::string* error) {
    std::size_t at = 0;
    while (at <= text_.size() && ok_) {
      const std::size_t nl = text_.find('\n', at);
      std::string_view raw = text_.substr(at, nl == std::string_view::npos ? nl : nl - at);
      at = nl == std::string_view::npos ? text_.size() + 1 : nl + 1;
      ++line_;
      std::string converted = Utf8FromCodePage(raw, code_page_);
      auto words = Words(converted);
      if (!words) {
        Fail("unclosed quote");
        break;
      }
      if (words->empty() || (*words)[0][0] == '#') continue;
      Line(*words);
    }
    if (ok_ && (dialog_ || !menus_.empty() || strings_)) Fail("missing end at end of file");
    if (!ok_) {
      if (error) *error = "line " + std::to_string(line_) + ": " + what_;
      return std::nullopt;
    }
    return std::move(out_);
  }

 private:
  // Only the first message is kept, so later failures on the same line cannot hide the cause.
  void Fail(std::string what) {
    if (ok_) what_ = std::move(what);
    ok_ = false;
  }

  // On an unquoted word this records the failure but still returns the word; Run stops once the
  // current line has been handled.
  std::string Text(const std::string& w) {
    if (!Quoted(w)) Fail("text must be quoted");
    return w.empty() ? w : w.substr(1);
  }

  // Block keywords and "end" are checked before block content, so these words can never start a
  // string, control or menu line. "encoding" is accepted anywhere and selects code page 936 or
  // 65001.
  void Line(const std::vector<std::string>& w) {
    const std::string& key = w[0];
    if (key == "encoding") {
      if (w.size() != 2) return Fail("encoding needs one name");
      if (w[1] == "gbk" || w[1] == "GBK" || w[1] == "cp936") {
        code_page_ = 936;
      } else if (w[1] == "utf-8" || w[1] == "UTF-8") {
        code_page_ = 65001;
      } else {
        Fail("unknown encoding " + w[1]);
      }
    } else if (key == "dialog") {
      Dialog(w);
    } else if (key == "stringtable") {
      if (dialog_ || !menus_.empty() || strings_) return Fail("stringtable inside a block");
      if (w.size() != 1) return Fail("stringtable takes nothing");
      strings_ = true;
    } else if (key == "menu") {
      if (dialog_ || !menus_.empty() || strings_) return Fail("menu inside a block");
      auto id = w.size() == 2 ? Number(w[1]) : std::nullopt;
      if (!id) return Fail("menu needs an id");
      menu_id_ = *id;
      menus_.push_back({});
    } else if (key == "end") {
      End();
    } else if (strings_) {
      StringLine(w);
    } else if (dialog_) {
      DialogLine(w);
    } else if (!menus_.empty()) {
      MenuLine(w);
    } else {
      Fail("unexpected " + key);
    }
  }

  // Ids must lie in 0..65535; a repeated id replaces the earlier text.
  void StringLine(const std::vector<std::string>& w) {
    auto id = w.size() == 2 ? Number(w[0]) : std::nullopt;
    if (!id || *id < 0 || *id > 65535) return Fail("a string needs an id 0..65535 and a text");
    out_.strings[*id] = Text(w[1]);
  }

  // Needs exactly seven words; the default style is a modal pop-up with caption and system menu
  // until a style line replaces it.
  void Dialog(const std::vector<std::string>& w) {
    if (dialog_ || !menus_.empty() || strings_) return Fail("dialog inside a block");
    if (w.size() != 7) return Fail("dialog needs id, title, x, y, cx, cy");
    DialogTemplate d;
    auto id = Number(w[1]);
    d.title = Text(w[2]);
    auto x = Number(w[3]), y = Number(w[4]), cx = Number(w[5]), cy = Number(w[6]);
    if (!id || !x || !y || !cx || !cy) return Fail("bad dialog numbers");
    d.id = *id, d.x = *x, d.y = *y, d.cx = *cx, d.cy = *cy;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dialog_ = std::move(d);
  }

  // "style" and "exstyle" start from 0, so they replace the defaults rather than add to them. For
  // a control, style words from the eighth word on are applied over WS_CHILD | WS_VISIBLE plus the
  // kind's defaults, so "edit ... ~WS_BORDER" removes a default bit. A keyword outside kKinds is
  // kept as the class name if that class has a registered handler.
  void DialogLine(const std::vector<std::string>& w) {
    const std::string& key = w[0];
    if (key == "style" || key == "exstyle") {
      DWORD v = 0;
      if (!Styles(w, 1, v)) return Fail("unknown style in " + key);
      (key == "style" ? dialog_->style : dialog_->ex_style) = v;
      return;
    }
    if (key == "font") {
      auto pt = w.size() == 3 ? Number(w[1]) : std::nullopt;
      if (!pt || *pt <= 0 || *pt > 72) return Fail("font needs points and a face");
      dialog_->font_points = *pt;
      dialog_->font_face = Text(w[2]);
      return;
    }
    if (w.size() < 7) return Fail("control needs kind, id, text, x, y, cx, cy");
    ControlTemplate c;
    DWORD style = WS_CHILD | WS_VISIBLE;
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
      if (k.word == key) kind = &k;
    if (kind) {
      c.class_name = kind->class_name;
      style |= kind->style;
    } else if (FindControlClassName(key)) {
      c.class_name = key;
    } else {
      return Fail("unknown control kind " + key);
    }
    auto id = Number(w[1]);
    c.text = Text(w[2]);
    auto x = Number(w[3]), y = Number(w[4]), cx = Number(w[5]), cy = Number(w[6]);
    if (!id || !x || !y || !cx || !cy) return Fail("bad control numbers");
    if (!Styles(w, 7, style)) return Fail("unknown style");
    c.id = *id, c.x = *x, c.y = *y, c.cx = *cx, c.cy = *cy, c.style = style;
    dialog_->controls.push_back(std::move(c));
  }

  static bool FindControlClassName(const std::string& name) {
    return static_cast<bool>(ClassHandler(name));
  }

  // "popup" adds its item to the current level and opens a new level for its children; the
  // matching "end" moves them into that item. Item commands must be above 0, and only "grayed" and
  // "checked" may follow the text.
  void MenuLine(const std::vector<std::string>& w) {
    const std::string& key = w[0];
    MenuItemTemplate item;
    if (key == "separator") {
      item.separator = true;
    } else if (key == "popup") {
      if (w.size() != 2) return Fail("popup needs a text");
      item.text = Text(w[1]);
      menus_.back().push_back(std::move(item));
      menus_.push_back({});
      return;
    } else if (key == "item") {
      auto id = w.size() >= 3 ? Number(w[1]) : std::nullopt;
      if (!id || *id <= 0) return Fail("item needs a command and a text");
      item.command = static_cast<UINT>(*id);
      item.text = Text(w[2]);
      for (std::size_t i = 3; i < w.size(); ++i) {
        if (w[i] == "grayed") {
          item.grayed = true;
        } else if (w[i] == "checked") {
          item.checked = true;
        } else {
          return Fail("unknown item option " + w[i]);
        }
      }
    } else {
      return Fail("unexpected " + key + " in a menu");
    }
    menus_.back().push_back(std::move(item));
  }

  // Closes the innermost block. Example: menu 100 / popup "File" / item 1 "Open" / end / end
  // leaves levels [File],[Open]; the first end moves [Open] into File's items, and the second
  // emits MenuTemplate{100, [File]}.
  void End() {
    if (strings_) {
      strings_ = false;
    } else if (dialog_) {
      out_.dialogs.push_back(std::move(*dialog_));
      dialog_.reset();
    } else if (menus_.size() > 1) {
      std::vector<MenuItemTemplate> items = std::move(menus_.back());
      menus_.pop_back();
      menus_.back().back().items = std::move(items);
    } else if (menus_.size() == 1) {
      out_.menus.push_back(MenuTemplate{menu_id_, std::move(menus_.back())});
      menus_.clear();
    } else {
      Fail("end without a block");
    }
  }

  // A view only: the caller's text must outlive the parser, which ParseResources keeps by running
  // it at once.
  std::string_view text_;
  // Counts from 1 once the first line is read, and names the failing line in the error.
  int line_ = 0;
  // Starts as 65001 (UTF-8) until an "encoding" line changes it.
  int code_page_ = 65001;
  bool ok_ = true;
  std::string what_;
  ResourceFile out_;
  std::optional<DialogTemplate> dialog_;
  int menu_id_ = 0;
  std::vector<std::vector<MenuItemTemplate>> menus_;  // open pop-ups, outermost first
  bool strings_ = false;
};

}  // namespace

// The names are checked first, then a signed number ("-1" becomes 0xFFFFFFFF through the cast),
// then unsigned hex for patterns such as 0x80000000 that overflow int in Number.
std::optional<DWORD> StyleValue(std::string_view word) {
  for (const Named& n : kStyles)
    if (n.name == word) return n.value;
  std::string w(word);
  if (auto v = Number(w)) return static_cast<DWORD>(*v);
  // Hexadecimal patterns above 0x7FFFFFFF.
  if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(w.data() + 2, w.data() + w.size(), v, 16);
    if (ec == std::errc() && p == w.data() + w.size()) return v;
  }
  return std::nullopt;
}

// `error` may be null; it is written only when parsing fails, and then the result is nullopt.
std::optional<ResourceFile> ParseResources(std::string_view text, std::string* error) {
  return Parser(text).Run(error);
}

}  // namespace platform

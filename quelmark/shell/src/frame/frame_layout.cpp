// What the main frame is made of: the five tool bars with their controls,
// the status panes and the two docking panes.
#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <optional>

#include "platform/files/ini_file.h"
#include "platform/resources/dialog_template.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/program_folder.h"

namespace {

using platform::BarControl;
using platform::BarControlKind;
using platform::DockSide;

constexpr UINT kSeparator = 0;

// Buttons by command, each showing the icon of its command's number;
// kSeparator between groups. The caption is the program's own text until the
// language file gives the prompt, which the tool tip and status bar show.
std::vector<BarControl> Buttons(std::initializer_list<UINT> ids) {
  std::vector<BarControl> out;
  for (UINT id : ids) {
    BarControl c;
    if (id == kSeparator) {
      c.kind = BarControlKind::kSeparator;
    } else {
      c.id = id;
      c.caption = platform::FindResourceString(static_cast<int>(id)).value_or("");
      c.icon = static_cast<int>(id);
    }
    out.push_back(std::move(c));
  }
  return out;
}

BarControl Control(BarControlKind kind, UINT id, const char* caption, int width, int icon = 0,
                   std::vector<std::string> fits = {}) {
  BarControl c;
  c.kind = kind;
  c.id = id;
  c.caption = caption;
  c.width = width;
  c.icon = icon;
  c.fit_texts = std::move(fits);
  return c;
}

platform::ToolBar Bar(UINT id, UINT title, DockSide side, std::vector<BarControl> controls) {
  platform::ToolBar bar;
  bar.id = id;
  bar.title = GetLangString(static_cast<int>(title));
  bar.side = side;
  bar.controls = std::move(controls);
  return bar;
}

std::vector<BarControl> ModifyControls(int select_pos) {
  using K = BarControlKind;
  std::vector<BarControl> c;
  c.push_back(Control(K::kButton, 32797, "", 0, ReferencePointIcon(select_pos)));
  // The edits show positions and sizes to the micrometre; the angle in
  // degrees with a fraction.
  const std::vector<std::string> length{"-00000.000"};
  c.push_back(Control(K::kLabel, 32798, "X:", 0));
  c.push_back(Control(K::kEdit, 32799, "", 48, 0, length));
  c.push_back(Control(K::kLabel, 32798, "Y:", 0));
  c.push_back(Control(K::kEdit, 32801, "", 48, 0, length));
  c.push_back(Control(K::kLabel, 32802, "W:", 0, 32802));
  c.push_back(Control(K::kEdit, 32803, "", 48, 0, length));
  c.push_back(Control(K::kButton, 32806, "", 24, 32806));
  c.push_back(Control(K::kLabel, 32804, "H:", 0, 32804));
  c.push_back(Control(K::kEdit, 32805, "", 48, 0, length));
  c.push_back(Control(K::kButton, 32807, "", 0, 32807));
  BarControl angle = Control(K::kEdit, 32812, "", 26, 0, {"-000.00"});
  angle.text = "0";
  c.push_back(angle);
  for (BarControl& b :
       Buttons({32810, 32811, 32853, 32900, 32852, 32814, 32808, 32856, 32925, 32924}))
    c.push_back(std::move(b));
  for (BarControl& b : c)
    if (b.kind == K::kButton && b.caption.empty())
      b.caption = platform::FindResourceString(static_cast<int>(b.id)).value_or("");
  return c;
}

// Pixels for a text: wide characters take two cells.
int TextWidth(const std::string& text) {
  int cells = 2;
  for (unsigned char ch : text)
    if (ch < 0x80) {
      cells += 1;
    } else if (ch >= 0xC0) {
      cells += 2;
    }
  return cells * 7;
}

// A pane showing `text` now, as wide as the widest of `fits` (what it shows
// in any language).
platform::StatusPane Pane(UINT id, std::string text, std::vector<std::string> fits = {},
                          bool stretch = false) {
  platform::StatusPane p;
  p.id = id;
  int width = TextWidth(text);
  for (const std::string& fit : fits) width = std::max(width, TextWidth(fit));
  p.width = stretch ? 0 : width;
  p.text = std::move(text);
  p.fit_texts = std::move(fits);
  return p;
}

// [String] `id` of every language file and the program's own, each between
// `before` and `after`.
std::vector<std::string> EveryLanguage(int id, const std::string& before = {},
                                       const std::string& after = {}) {
  std::vector<std::string> out;
  const std::string key = std::to_string(id);
  for (const language::LanguageFile* f : language::EveryLanguageFile())
    if (const std::string* text = f->Value("String", key); text != nullptr && !text->empty())
      out.push_back(before + *text + after);
  if (std::optional<std::string> own = platform::FindResourceString(id))
    out.push_back(before + *own + after);
  return out;
}

// What a company pane shows in each language: the line of the company file
// that the language names ([String] 32968, section 32969, key `key_text`).
std::vector<std::string> CompanyTexts(int key_text) {
  std::vector<std::string> out;
  for (const language::LanguageFile* f : language::EveryLanguageFile()) {
    const std::string* name = f->Value("String", "32968");
    const std::string* section = f->Value("String", "32969");
    const std::string* key = f->Value("String", std::to_string(key_text));
    if (name == nullptr || section == nullptr || key == nullptr) continue;
    const std::filesystem::path file = CompanyFilePath(*name);
    if (file.empty()) continue;
    std::string text;
    IniFile(file.c_str()).ReadString(section->c_str(), key->c_str(), text);
    if (!text.empty()) out.push_back(std::move(text));
  }
  return out;
}

}  // namespace

int ReferencePointIcon(int select_pos) {
  switch (select_pos) {
    case 2:
    case 3:
    case 5:
    case 6:
    case 8:
    case 9:
    case 11:
    case 12:
      return 400 + select_pos;
    default:
      return 400;
  }
}

platform::FrameDescription MainFrameDescription(int select_pos) {
  platform::FrameDescription description;
  description.title = ProgramTitle();
  description.menu_id = kMenuId;
  description.width = 1280;
  description.height = 800;
  description.bars.push_back(
      Bar(kBarMain, 32853, DockSide::kTop,
          Buttons({57600, 57601, 57603, kSeparator, 57643, 57644, kSeparator, 32776, 32774, 32778,
                   32779, kSeparator, 32816, 32815, 32906, 32903, 32818})));
  // The layer buttons in layer order 0..15; the first is the program's icon.
  description.bars.push_back(Bar(kBarColor, 32854, DockSide::kBottom,
                                 Buttons({149, 150, 151, 152, 153, 154, 155, 156, 157, 32909, 32910,
                                          32911, 32912, 32916, 32913, 32915})));
  description.bars.back().controls.front().icon = 129;
  description.bars.push_back(Bar(kBarMove, 32855, DockSide::kBottom,
                                 Buttons({32775, 32928, 32929, 32930, 32931, kSeparator, 32827,
                                          32830, 32832, 32833, 32835, 32837, 32839})));
  description.bars.push_back(Bar(kBarModify, 32856, DockSide::kTop, ModifyControls(select_pos)));
  description.bars.push_back(
      Bar(kBarCreate, 32857, DockSide::kLeft,
          Buttons({32773, 32771, 32777, kSeparator, 32782, 32795, 32789, 32791, 32792, 32794, 32793,
                   32796, 32784, 32873, kSeparator, 32860, 32865, 32908, 32902, 32937, 32897})));
  // The layer button shows the current drawing layer's colour (layer 0 first).
  for (BarControl& c : description.bars.back().controls)
    if (c.id == 32873) c.icon = 239;

  description.panes.push_back(Pane(0, GetLangString(57345), {}, true));
  platform::StatusPane logo = Pane(217, "");
  logo.width = 20;
  description.panes.push_back(logo);
  // Not connected, the controller's firmware too old, or the link's own text.
  std::vector<std::string> connection_texts = EveryLanguage(32979, " ", " ");
  for (std::string& text : EveryLanguage(33153, " ", " ")) connection_texts.push_back(text);
  platform::StatusPane connection =
      Pane(kStatusConnection, NotConnectedText(), std::move(connection_texts));
  connection.tooltip = "Application Logo";
  connection.background = RGB(255, 255, 0);
  connection.text_color = RGB(255, 0, 0);
  connection.button = true;
  description.panes.push_back(connection);
  description.panes.push_back(Pane(59142u, GetLangString(59142), CompanyTexts(32970)));
  description.panes.push_back(Pane(59143u, GetLangString(59143), CompanyTexts(32972)));
  // The piece count's and the selected count's captions with a count.
  description.panes.push_back(
      Pane(61205u, GetLangString(61205), EveryLanguage(33052, {}, "0000")));
  description.panes.push_back(Pane(32834u, std::string(GetLangString(32936)) + "0000",
                                   EveryLanguage(32936, {}, "0000")));
  // The cursor read-outs: a caption and a position.
  description.panes.push_back(Pane(32829u, platform::FindResourceString(32829).value_or(""),
                                   EveryLanguage(32937, {}, "-00000.000")));
  description.panes.push_back(Pane(32831u, platform::FindResourceString(32831).value_or(""),
                                   EveryLanguage(32938, {}, "-00000.000")));

  const DWORD fixed = platform::kPaneNoClose | platform::kPaneNoHide | platform::kPaneNoFloat |
                      platform::kPaneNoMove;
  int panel_width = 300;
  if (const platform::DialogTemplate* t = platform::FindDialogTemplate(CMachinePanelBase::IDD)) {
    const RECT r = platform::DialogUnitsFor(t->font_points).ToPixels(0, 0, t->cx, t->cy);
    panel_width = r.right - r.left;
  }
  platform::DockPane machine;
  machine.id = kPaneMachine;
  machine.title = "工作";
  machine.side = DockSide::kRight;
  machine.size = SIZE{panel_width, 300};
  machine.options = fixed;
  description.docks.push_back(machine);
  platform::DockPane order;
  order.id = kPaneOrder;
  order.title = "手动排序";
  order.side = DockSide::kLeft;
  order.size = SIZE{180, 200};
  order.options = fixed;
  order.closed = true;
  description.docks.push_back(order);
  return description;
}

std::vector<int> MainFrameIcons() {
  std::vector<int> icons;
  for (int pos : {0, 2, 3, 5, 6, 8, 9, 11, 12}) icons.push_back(ReferencePointIcon(pos));
  for (const platform::ToolBar& bar : MainFrameDescription(0).bars)
    for (const platform::BarControl& c : bar.controls)
      if (c.icon != 0 && c.icon != ReferencePointIcon(0)) icons.push_back(c.icon);
  return icons;
}

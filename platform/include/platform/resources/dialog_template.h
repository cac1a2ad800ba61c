#pragma once
// Dialog and menu templates: what a dialog resource holds (id, title, style,
// font, controls with id, class, text, style and rectangle in dialog units),
// the dialog-unit conversion, and the resource description files in
// resources/ that hold them.
//
// Description files are lines of words (quoted texts may hold spaces; "" and
// \" and \\ inside quotes; '#' starts a comment line):
//   encoding gbk                      texts below are GBK (default utf-8)
//   dialog <id> "<title>" <x> <y> <cx> <cy>
//     style <STYLE|STYLE|0x..>        window and dialog styles
//     exstyle <...>
//     font <points> "<face>"
//     <kind> <id> "<text>" <x> <y> <cx> <cy> [styles]   one control
//   end
//   menu <id>
//     popup "<text>" ... end           sub-menus nest
//     item <command> "<text>" [grayed] [checked]
//     separator
//   end
//   stringtable
//     <id> "<text>"                   resource strings by id (0..65535)
//   end
// A control kind is a class name (Button, Edit, SysListView32, ...) or one of
// the short kinds: label, picture, frame, edit, push, defpush, check, radio,
// group, combo, droplist, listbox, listview, tree, tab, slider, progress,
// ipaddress, comboex. WS_CHILD | WS_VISIBLE is added to every control;
// ~STYLE removes a style bit.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/window_styles.h"

namespace platform {

struct ControlTemplate {
  int id = 0;
  std::string class_name;
  std::string text;
  DWORD style = 0;
  DWORD ex_style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
  int id = 0;
  std::string title;
  DWORD style = 0;
  DWORD ex_style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::string font_face = "MS Shell Dlg";
  int font_points = 8;
  std::vector<ControlTemplate> controls;
  const ControlTemplate* Control(int id) const;
};

struct MenuItemTemplate {
  std::string text;
  UINT command = 0;  // 0 for pop-ups and separators
  bool separator = false;
  bool grayed = false;
  bool checked = false;
  std::vector<MenuItemTemplate> items;  // a pop-up's entries
};

struct MenuTemplate {
  int id = 0;
  std::vector<MenuItemTemplate> items;
};

// Dialog base units of a template's font: horizontal (pixels per 4 units) and
// vertical (pixels per 8 units). They are fixed metrics of the point size,
// not measured from a font file, so every backend lays a dialog out alike:
// em = points * 96 / 72; x = round(em * 0.5625); y = round(em * 1.22).
struct DialogUnits {
  int base_x = 6;
  int base_y = 13;
  RECT ToPixels(int x, int y, int cx, int cy) const;
};
DialogUnits DialogUnitsFor(int font_points);

struct ResourceFile {
  std::vector<DialogTemplate> dialogs;
  std::vector<MenuTemplate> menus;
  std::map<int, std::string> strings;
};

// Parses a description; on a fault answers nullopt with "line N: what" in `error`.
std::optional<ResourceFile> ParseResources(std::string_view text, std::string* error);
// The style bits of one style word ("WS_CHILD", "0x40"), nullopt when unknown.
std::optional<DWORD> StyleValue(std::string_view word);

// A resource file read and parsed; nothing, with the reason, for a file that
// cannot be opened or parsed.
std::optional<ResourceFile> ReadResourceFile(const std::filesystem::path& file,
                                             std::string* error);
// The program's templates. Loading a file adds (or replaces) its templates.
bool LoadResourceFile(const std::filesystem::path& file, std::string* error);
void RegisterDialogTemplate(DialogTemplate dialog);
void RegisterMenuTemplate(MenuTemplate menu);
void RegisterResourceString(int id, std::string text);
const DialogTemplate* FindDialogTemplate(int id);
const MenuTemplate* FindMenuTemplate(int id);
// The registered string, nullopt when there is none.
std::optional<std::string> FindResourceString(int id);

}  // namespace platform

// Copies the registered string `id` into `buffer` (at most size - 1 bytes,
// cut before a UTF-8 sequence it would split, always terminated) and answers
// the bytes copied; 0 when there is no such string.
int LoadString(void* instance, UINT id, char* buffer, int size);

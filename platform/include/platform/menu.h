#pragma once
// Menus: made by calls or loaded from a menu template, with sub-menus, item
// texts, enable and check state, item bitmaps, and pop-up tracking through the
// window backend (scripted in tests).
#include <string>

#include "platform/resources/dialog_template.h"
#include "platform/window/window_backend.h"

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_DEFAULT = 0x1000;

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);  // with its sub-menus
BOOL IsMenu(HMENU menu);
// `item` is a command id, or an HMENU for MF_POPUP (the menu takes it over).
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, const char* text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, const char* text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, const char* text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a sub-menu
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // keeps it
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // -1 for pop-ups, 0 for separators
HMENU GetSubMenu(HMENU menu, int position);
// Previous state (MF_CHECKED / MF_GRAYED), -1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);
BOOL SetMenuItemBitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked);
// Shows `menu` at a screen point; with TPM_RETURNCMD answers the command
// chosen (0: none), else posts nothing and sends WM_COMMAND to `owner` and
// answers TRUE when an item was chosen. WM_INITMENUPOPUP goes to the owner
// first, so it can update the items.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);
HMENU LoadMenuFromTemplate(const platform::MenuTemplate& menu);
HMENU LoadMenu(void* instance, int template_id);  // from the registered templates

namespace platform {
// One item of a menu, by position, as the backends show it.
struct MenuItemView {
  std::string text;
  UINT command = 0;
  bool separator = false;
  bool grayed = false;
  bool checked = false;
  HMENU popup = nullptr;
  HBITMAP bitmap = nullptr;
};
std::vector<MenuItemView> MenuItems(HMENU menu);
// Where an item is found by command in a menu tree, for drivers.
bool FindMenuCommand(HMENU menu, UINT command, MenuItemView* out);
// The menu driver over the model, used by the headless backend.
std::unique_ptr<MenuDriver> MakeHeadlessMenuDriver(HMENU menu, UINT* chosen);
}  // namespace platform

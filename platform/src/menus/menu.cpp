// Menus as a model: items with text, command, state and sub-menus.
#include "platform/menus/menu.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "controls/control_procs.h"
#include "dialogs/dialog_state.h"

// The object an HMENU points at: the handle is this object's address, and MenuTable owns it until
// DestroyMenu.
struct HMENU__ {
  std::vector<platform::MenuItemView> items;
  // Set for menus made by CreatePopupMenu, and also for any menu that MakeItem attaches as a
  // sub-menu.
  bool popup = false;
};

namespace platform::detail {
namespace {

// Owns every live menu, keyed by its handle. The mutex covers lookups and insertions or removals
// in the map; item vectors are edited after Find has returned, outside the lock.
struct MenuTable {
  std::mutex mutex;
  std::unordered_map<HMENU, std::unique_ptr<HMENU__>> live;
};

// A function-local static, so the table exists before the first menu is made, whatever the order
// of static initialisation.
MenuTable& Menus() {
  static MenuTable table;
  return table;
}

// Nullptr for any handle that Make did not return or that DestroyMenu has already removed;
// otherwise the pointer stays valid until that menu is destroyed.
HMENU__* Find(HMENU menu) {
  std::lock_guard lock(Menus().mutex);
  auto it = Menus().live.find(menu);
  return it == Menus().live.end() ? nullptr : it->second.get();
}

// The unique_ptr is moved into the map, but the handle is taken first and stays valid because
// moving does not move the pointed-to object.
HMENU Make(bool popup) {
  auto m = std::make_unique<HMENU__>();
  m->popup = popup;
  HMENU h = m.get();
  std::lock_guard lock(Menus().mutex);
  Menus().live.emplace(h, std::move(m));
  return h;
}

// The menu and index of an item by position, or by command anywhere below.
bool Locate(HMENU menu, UINT item, UINT flags, HMENU__** owner, std::size_t* index) {
  HMENU__* m = Find(menu);
  if (m == nullptr) return false;
  // By position only this menu's own items count; there is no descent into sub-menus.
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return false;
    *owner = m, *index = item;
    return true;
  }
  // By command the search is depth-first in item order: item i is checked, then item i's sub-menu,
  // before item i+1. The first match wins, so a duplicate command deeper in an earlier sub-menu
  // hides a later top-level one.
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const MenuItemView& v = m->items[i];
    if (!v.separator && v.popup == nullptr && v.command == item) {
      *owner = m, *index = i;
      return true;
    }
    // The flags are passed down unchanged, so the sub-menu is searched by command as well.
    if (v.popup && Locate(v.popup, item, flags, owner, index)) return true;
  }
  return false;
}

// MF_GRAYED and MF_DISABLED both become the single grayed flag. Separators keep command 0 and no
// text.
MenuItemView MakeItem(UINT flags, UINT_PTR item, const char* text) {
  MenuItemView v;
  v.separator = (flags & MF_SEPARATOR) != 0;
  v.grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
  v.checked = (flags & MF_CHECKED) != 0;
  if (flags & MF_POPUP) {
    v.popup = reinterpret_cast<HMENU>(item);
    // Attaching a menu created by CreateMenu as a sub-menu turns it into a popup; an unknown
    // handle is stored anyway.
    if (HMENU__* sub = Find(v.popup)) sub->popup = true;
  } else if (!v.separator) {
    v.command = static_cast<UINT>(item);
  }
  if (flags & MF_BITMAP) {
    // With MF_BITMAP the text argument carries a bitmap handle, and the item's text stays empty.
    v.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
  } else if (text && !v.separator) {
    v.text = text;
  }
  return v;
}

// A template item with children, or with command 0, becomes a popup even when it has no children,
// so a command-0 leaf gives an empty sub-menu. Sub-menus are filled before they are appended.
void Fill(HMENU menu, const std::vector<MenuItemTemplate>& items) {
  for (const MenuItemTemplate& t : items) {
    if (t.separator) {
      AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    } else if (!t.items.empty() || t.command == 0) {
      HMENU sub = CreatePopupMenu();
      Fill(sub, t.items);
      AppendMenu(menu, MF_POPUP | (t.grayed ? MF_GRAYED : 0), reinterpret_cast<UINT_PTR>(sub),
                 t.text.c_str());
    } else {
      AppendMenu(menu, (t.grayed ? MF_GRAYED : 0) | (t.checked ? MF_CHECKED : 0), t.command,
                 t.text.c_str());
    }
  }
}

// Drives a menu for a script with no window: every query looks its command up across the whole
// tree through FindMenuCommand, and the chosen command is written through `chosen_`, which the
// caller owns and must keep alive while the driver is used.
class HeadlessMenuDriver final : public MenuDriver {
 public:
  HeadlessMenuDriver(HMENU menu, POINT where, UINT* chosen)
      : menu_(menu), where_(where), chosen_(chosen) {}
  HMENU Menu() const override { return menu_; }
  POINT Where() const override { return where_; }
  // An unknown command gives a default-constructed view, so the answer is that view's defaults.
  std::string ItemText(UINT command) override { return Item(command).text; }
  bool ItemEnabled(UINT command) override { return !Item(command).grayed; }
  bool ItemChecked(UINT command) override { return Item(command).checked; }
  void Choose(UINT command) override {
    MenuItemView v;
    // Grayed items and unknown commands cannot be chosen.
    if (FindMenuCommand(menu_, command, &v) && !v.grayed) *chosen_ = command;
  }
  // Resets the result to 0 (nothing chosen), even after an earlier Choose.
  void Dismiss() override { *chosen_ = 0; }

 private:
  MenuItemView Item(UINT command) {
    MenuItemView v;
    FindMenuCommand(menu_, command, &v);
    return v;
  }
  HMENU menu_;
  POINT where_;
  UINT* chosen_;
};

}  // namespace

// Returns 0 when no scripted UI is current or it has no menu script queued. Each call consumes one
// script, so every tracked menu needs its own script.
UINT RunScriptedMenu(HMENU menu, POINT screen, HWND /*owner*/) {
  ScriptedUi* ui = ScriptedUi::Current();
  if (ui == nullptr) return 0;
  std::optional<MenuScript> script = ui->TakeMenu();
  if (!script) return 0;
  UINT chosen = 0;
  HeadlessMenuDriver driver(menu, screen, &chosen);
  (*script)(driver);
  return chosen;
}

}  // namespace platform::detail

using namespace platform::detail;
using platform::MenuItemView;

HMENU CreateMenu() {
  return Make(false);
}

HMENU CreatePopupMenu() {
  return Make(true);
}

// The menu is taken out of the table under the lock and its sub-menus are destroyed afterwards.
// The recursion locks the same non-recursive std::mutex again, so doing it inside the locked block
// would deadlock. A sub-menu already destroyed just makes the inner call return FALSE.
BOOL DestroyMenu(HMENU menu) {
  std::unique_ptr<HMENU__> doomed;
  {
    std::lock_guard lock(Menus().mutex);
    auto it = Menus().live.find(menu);
    if (it == Menus().live.end()) return FALSE;
    doomed = std::move(it->second);
    Menus().live.erase(it);
  }
  for (const MenuItemView& v : doomed->items)
    if (v.popup) DestroyMenu(v.popup);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  return Find(menu) ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, const char* text) {
  HMENU__* m = Find(menu);
  if (m == nullptr) return FALSE;
  m->items.push_back(MakeItem(flags, item, text));
  return TRUE;
}

// The new item goes before the located one, in the menu that owns it, which may be a sub-menu when
// searching by command.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, const char* text) {
  HMENU__* owner = nullptr;
  std::size_t index = 0;
  if (!Locate(menu, position, flags, &owner, &index)) {
    // Past the end (or no such command): append, as Windows does.
    return AppendMenu(menu, flags & ~MF_BYPOSITION, item, text);
  }
  owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index),
                      MakeItem(flags, item, text));
  return TRUE;
}

// The replaced item's sub-menu is destroyed unless the new item reuses the same handle.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, const char* text) {
  HMENU__* owner = nullptr;
  std::size_t index = 0;
  if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
  MenuItemView old = owner->items[index];
  MenuItemView now = MakeItem(flags, item, text);
  if (old.popup && old.popup != now.popup) DestroyMenu(old.popup);
  owner->items[index] = std::move(now);
  return TRUE;
}

// `destroy` is the only difference between DeleteMenu and RemoveMenu: RemoveMenu leaves a detached
// sub-menu alive for the caller to reuse or destroy.
static BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroy) {
  HMENU__* owner = nullptr;
  std::size_t index = 0;
  if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
  HMENU sub = owner->items[index].popup;
  owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
  if (destroy && sub) DestroyMenu(sub);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  return Remove(menu, position, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  return Remove(menu, position, flags, false);
}

// -1 for an unknown handle, 0 for an empty menu.
int GetMenuItemCount(HMENU menu) {
  HMENU__* m = Find(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

// Returns (UINT)-1 both for a position out of range and for an item that opens a sub-menu.
UINT GetMenuItemID(HMENU menu, int position) {
  HMENU__* m = Find(menu);
  if (m == nullptr || position < 0 || position >= static_cast<int>(m->items.size()))
    return static_cast<UINT>(-1);
  const MenuItemView& v = m->items[position];
  return v.popup ? static_cast<UINT>(-1) : v.command;
}

HMENU GetSubMenu(HMENU menu, int position) {
  HMENU__* m = Find(menu);
  if (m == nullptr || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  return m->items[position].popup;
}

// Returns the previous state (MF_CHECKED or MF_UNCHECKED), or (DWORD)-1 when the item is not
// found.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  HMENU__* owner = nullptr;
  std::size_t index = 0;
  if (!Locate(menu, item, flags, &owner, &index)) return static_cast<DWORD>(-1);
  const DWORD old = owner->items[index].checked ? MF_CHECKED : MF_UNCHECKED;
  owner->items[index].checked = (flags & MF_CHECKED) != 0;
  return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  HMENU__* owner = nullptr;
  std::size_t index = 0;
  // -1 as a BOOL marks an item that is not found; otherwise the previous state is returned.
  if (!Locate(menu, item, flags, &owner, &index)) return -1;
  const BOOL old = owner->items[index].grayed ? MF_GRAYED : MF_ENABLED;
  owner->items[index].grayed = (flags & (MF_GRAYED | MF_DISABLED)) != 0;
  return old;
}

// Only this menu's direct items are considered, even by command, and separators and sub-menus are
// skipped. Every item whose key lies in [first, last] is unchecked except `check`: with first 10,
// last 12 and check 11, items 10 and 12 lose their mark. The result is FALSE when `check` matched
// no item in range.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  HMENU__* m = Find(menu);
  if (m == nullptr) return FALSE;
  bool found = false;
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    MenuItemView& v = m->items[i];
    const UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : v.command;
    if (v.separator || v.popup || key < first || key > last) continue;
    v.checked = key == check;
    found = found || v.checked;
  }
  return found ? TRUE : FALSE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  HMENU__* owner = nullptr;
  std::size_t index = 0;
  if (!Locate(menu, item, flags, &owner, &index)) return static_cast<UINT>(-1);
  const MenuItemView& v = owner->items[index];
  UINT state =
      (v.checked ? MF_CHECKED : 0) | (v.grayed ? MF_GRAYED : 0) | (v.separator ? MF_SEPARATOR : 0);
  // A sub-menu's item count goes in bits 8 and up: three items give MF_POPUP | 0x300.
  if (v.popup) state |= MF_POPUP | (static_cast<UINT>(GetMenuItemCount(v.popup)) << 8);
  return state;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
  HMENU__* owner = nullptr;
  std::size_t index = 0;
  if (!Locate(menu, item, flags, &owner, &index)) return 0;
  const std::string& text = owner->items[index].text;
  // A null buffer or a non-positive size asks only for the text length; nothing is copied.
  if (buffer == nullptr || size <= 0) return static_cast<int>(text.size());
  return CopyText(text, buffer, size);
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked) {
  HMENU__* owner = nullptr;
  std::size_t index = 0;
  if (!Locate(menu, item, flags, &owner, &index)) return FALSE;
  // Only one bitmap is stored: the unchecked one, or the checked one when the unchecked one is
  // null.
  owner->items[index].bitmap = unchecked ? unchecked : checked;
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int /*reserved*/, HWND owner,
                    const RECT* /*rect*/) {
  if (Find(menu) == nullptr) return FALSE;
  // WM_INITMENUPOPUP reaches the owner before the backend shows the menu, so the owner can gray or
  // check items first.
  if (owner != nullptr) SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  const UINT chosen =
      platform::CurrentWindowBackend().TrackPopupMenu(menu, flags, POINT{x, y}, owner);
  // With TPM_RETURNCMD the command (0 for none) is the result and no WM_COMMAND is sent.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen != 0 && owner != nullptr && !(flags & TPM_NONOTIFY))
    SendMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen != 0 ? TRUE : FALSE;
}

// The root is a menu-bar menu (not popup); its children are made by Fill as popups.
HMENU LoadMenuFromTemplate(const platform::MenuTemplate& menu) {
  HMENU h = CreateMenu();
  Fill(h, menu.items);
  return h;
}

// Nullptr when no template has that id.
HMENU LoadMenu(void* /*instance*/, int template_id) {
  const platform::MenuTemplate* t = platform::FindMenuTemplate(template_id);
  return t ? LoadMenuFromTemplate(*t) : nullptr;
}

namespace platform {

// Returns a copy, so later edits to the menu do not show in it; empty for an unknown handle.
std::vector<MenuItemView> MenuItems(HMENU menu) {
  HMENU__* m = Find(menu);
  return m ? m->items : std::vector<MenuItemView>{};
}

bool FindMenuCommand(HMENU menu, UINT command, MenuItemView* out) {
  HMENU__* owner = nullptr;
  std::size_t index = 0;
  if (!Locate(menu, command, MF_BYCOMMAND, &owner, &index)) return false;
  // `out` may be null to ask only whether the command exists.
  if (out) *out = owner->items[index];
  return true;
}

std::unique_ptr<MenuDriver> MakeHeadlessMenuDriver(HMENU menu, UINT* chosen) {
  return std::make_unique<HeadlessMenuDriver>(menu, POINT{0, 0}, chosen);  // opened nowhere
}

}  // namespace platform

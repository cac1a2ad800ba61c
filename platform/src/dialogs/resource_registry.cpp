/*
 * Keeps one process-wide table of dialog templates and one of menu templates, both keyed by id,
 * filled from resource files or by direct registration and read through lookups. LoadResourceFile
 * reads a whole file, hands the bytes to ParseResources, and registers each template it returns. A
 * later template with the same id replaces the earlier one. One mutex guards both maps, and
 * lookups return pointers into them.
 */
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/dialog_template.h"

namespace platform {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<int, DialogTemplate> dialogs;
  std::map<int, MenuTemplate> menus;
};

// Built on first call, so any code that registers or looks up templates finds it ready, whatever
// the order of static initialization.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

bool LoadResourceFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + file.string();
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string why;
  std::optional<ResourceFile> parsed = ParseResources(bytes.str(), &why);
  // On a parse failure nothing is registered, and `error` gets the file name followed by the
  // parser's reason.
  if (!parsed) {
    if (error) *error = file.string() + ": " + why;
    return false;
  }
  for (DialogTemplate& d : parsed->dialogs) RegisterDialogTemplate(std::move(d));
  for (MenuTemplate& m : parsed->menus) RegisterMenuTemplate(std::move(m));
  return true;
}

void RegisterDialogTemplate(DialogTemplate dialog) {
  std::lock_guard lock(TheRegistry().mutex);
  const int id = dialog.id;
  TheRegistry().dialogs[id] = std::move(dialog);
}

void RegisterMenuTemplate(MenuTemplate menu) {
  std::lock_guard lock(TheRegistry().mutex);
  const int id = menu.id;
  TheRegistry().menus[id] = std::move(menu);
}

// Entries are never removed, so the pointers stay valid.
const DialogTemplate* FindDialogTemplate(int id) {
  std::lock_guard lock(TheRegistry().mutex);
  auto it = TheRegistry().dialogs.find(id);
  return it == TheRegistry().dialogs.end() ? nullptr : &it->second;
}

const MenuTemplate* FindMenuTemplate(int id) {
  std::lock_guard lock(TheRegistry().mutex);
  auto it = TheRegistry().menus.find(id);
  return it == TheRegistry().menus.end() ? nullptr : &it->second;
}

}  // namespace platform

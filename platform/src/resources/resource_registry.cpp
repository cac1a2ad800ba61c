/*
 * Keeps dialog templates, menu templates and strings by id in one process-wide registry guarded by
 * a mutex. A resource file is read whole and parsed, and only then are its entries registered.
 * Registering an id that is already present replaces the earlier entry. String lookups return
 * copies, template lookups return pointers into the maps, and LoadString copies a string into a
 * caller's buffer.
 */
#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/resources/dialog_template.h"

namespace platform {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<int, DialogTemplate> dialogs;
  std::map<int, MenuTemplate> menus;
  std::map<int, std::string> strings;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

std::optional<ResourceFile> ReadResourceFile(const std::filesystem::path& file,
                                             std::string* error) {
  // Binary mode hands the bytes to the parser without newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + file.string();
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string why;
  // The parser's reason is kept apart so the reported error can be prefixed with the file name;
  // `error` may be null.
  std::optional<ResourceFile> parsed = ParseResources(bytes.str(), &why);
  if (!parsed && error) *error = file.string() + ": " + why;
  return parsed;
}

bool LoadResourceFile(const std::filesystem::path& file, std::string* error) {
  std::optional<ResourceFile> parsed = ReadResourceFile(file, error);
  if (!parsed) return false;
  // Nothing is registered from a file that fails to parse, because registration starts only after
  // the whole file has parsed.
  for (DialogTemplate& d : parsed->dialogs) RegisterDialogTemplate(std::move(d));
  for (MenuTemplate& m : parsed->menus) RegisterMenuTemplate(std::move(m));
  for (auto& [id, text] : parsed->strings) RegisterResourceString(id, std::move(text));
  return true;
}

void RegisterDialogTemplate(DialogTemplate dialog) {
  std::lock_guard lock(TheRegistry().mutex);
  // The id is copied first because the right-hand std::move is sequenced before the map lookup, so
  // dialog.id would otherwise be read from a moved-from object.
  const int id = dialog.id;
  TheRegistry().dialogs[id] = std::move(dialog);
}

void RegisterMenuTemplate(MenuTemplate menu) {
  std::lock_guard lock(TheRegistry().mutex);
  const int id = menu.id;
  TheRegistry().menus[id] = std::move(menu);
}

void RegisterResourceString(int id, std::string text) {
  std::lock_guard lock(TheRegistry().mutex);
  TheRegistry().strings[id] = std::move(text);
}

std::optional<std::string> FindResourceString(int id) {
  std::lock_guard lock(TheRegistry().mutex);
  auto it = TheRegistry().strings.find(id);
  if (it == TheRegistry().strings.end()) return std::nullopt;
  // A copy is returned, so the text stays valid after the lock is released.
  return it->second;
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

int LoadString(void* /*instance*/, UINT id, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  const std::optional<std::string> text = platform::FindResourceString(static_cast<int>(id));
  if (!text) return 0;
  // At most size - 1 bytes are copied, which leaves room for the terminator. With "abcé" (é is two
  // bytes) and size 5, n starts at 4, which points at é's continuation byte, so it backs off to 3
  // and "abc" is returned.
  std::size_t n = std::min(text->size(), static_cast<std::size_t>(size - 1));
  // Never end inside a multi-byte character.
  while (n > 0 && n < text->size() && (static_cast<unsigned char>((*text)[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text->data(), n);
  buffer[n] = '\0';
  // The result counts bytes copied, not characters.
  return static_cast<int>(n);
}

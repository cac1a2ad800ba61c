// The program's own cursors, loaded by name from the resource folder and
// kept for the life of the process (a handful of small pictures).
#include <charconv>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/resources/resources.h"

namespace platform {
namespace {

// Ids of named cursors start above every system cursor id.
constexpr int kFirstNamedCursor = 0x10000;

struct CursorTable {
  std::mutex mutex;
  std::deque<NamedCursor> cursors;  // index + kFirstNamedCursor is the id
};

CursorTable& Table() {
  static CursorTable table;
  return table;
}

// A plain name only: the picture must come from the cursor folder.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'))
      return false;
  return true;
}

POINT HotSpot(const std::string& name, const ImagePixels& pixels) {
  POINT hot{pixels.width / 2, pixels.height / 2};
  std::ifstream in(ResourceFolder() / "cursors" / "hotspots.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key, x, y;
    if (!(words >> key >> x >> y) || key != name) continue;
    int hx = 0, hy = 0;
    if (std::from_chars(x.data(), x.data() + x.size(), hx).ec != std::errc() ||
        std::from_chars(y.data(), y.data() + y.size(), hy).ec != std::errc())
      break;
    if (hx >= 0 && hy >= 0 && hx < pixels.width && hy < pixels.height) hot = POINT{hx, hy};
    break;
  }
  return hot;
}

}  // namespace

const NamedCursor* FindNamedCursor(int cursor_id) {
  CursorTable& t = Table();
  std::lock_guard lock(t.mutex);
  const int index = cursor_id - kFirstNamedCursor;
  if (index < 0 || index >= static_cast<int>(t.cursors.size())) return nullptr;
  return &t.cursors[static_cast<std::size_t>(index)];
}

}  // namespace platform

HCURSOR LoadCursor(void* instance, const char* name) {
  using namespace platform;
  if (instance != nullptr || name == nullptr || !IsPlainName(name)) return nullptr;
  CursorTable& t = Table();
  {
    std::lock_guard lock(t.mutex);
    for (std::size_t i = 0; i < t.cursors.size(); ++i)
      if (t.cursors[i].name == name)
        return reinterpret_cast<HCURSOR>(static_cast<std::intptr_t>(kFirstNamedCursor + i));
  }
  std::optional<ImagePixels> pixels =
      LoadPicturePixels(ResourceFolder() / "cursors" / (std::string(name) + ".png"));
  if (!pixels) return nullptr;
  NamedCursor cursor{name, std::move(*pixels), {}};
  cursor.hotspot = HotSpot(cursor.name, cursor.pixels);
  std::lock_guard lock(t.mutex);
  t.cursors.push_back(std::move(cursor));
  return reinterpret_cast<HCURSOR>(
      static_cast<std::intptr_t>(kFirstNamedCursor + t.cursors.size() - 1));
}

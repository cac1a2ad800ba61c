/*
 * Cuts single pictures out of a folder's atlas. The first request for a folder reads atlas.png and
 * atlas.txt into a table of places keyed by id, and the result stays cached for the process under
 * one mutex. Each request then copies the placed rectangle out row by row. A folder whose picture
 * fails to load is cached too, with no pixels, so it is not read again.
 */
#include "picture_atlas.h"

#include <charconv>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "platform/resources/resources.h"

namespace platform {
namespace {

struct Place {
  int x = 0, y = 0, width = 0, height = 0;
};

struct Atlas {
  std::optional<ImagePixels> pixels;
  std::map<int, Place> places;
};

struct Atlases {
  std::mutex mutex;
  std::map<std::filesystem::path, Atlas> by_folder;
};

Atlases& TheAtlases() {
  static Atlases atlases;
  return atlases;
}

// "id x y width height"; false for anything else.
bool ParsePlace(const std::string& line, int* id, Place* place) {
  // The five fields are read in this order and parsing stops at the first that is not an integer,
  // so "7 0 16 16" (no height) is refused.
  int* fields[] = {id, &place->x, &place->y, &place->width, &place->height};
  const char* p = line.data();
  const char* const end = line.data() + line.size();
  for (int* field : fields) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    const auto [next, ec] = std::from_chars(p, end, *field);
    if (ec != std::errc() || next == p) return false;
    p = next;
  }
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
  // Trailing blanks and the '\r' of a CRLF line are allowed; any other text after the height
  // refuses the line.
  return p == end;
}

Atlas Read(const std::filesystem::path& folder) {
  Atlas atlas;
  atlas.pixels = LoadPicturePixels(folder / "atlas.png");
  if (!atlas.pixels) return atlas;
  std::ifstream index(folder / "atlas.txt");
  std::string line;
  while (std::getline(index, line)) {
    if (line.empty() || line[0] == '#') continue;
    int id = 0;
    Place place;
    // A place outside the picture is no picture at all.
    if (!ParsePlace(line, &id, &place) || place.x < 0 || place.y < 0 || place.width <= 0 ||
        place.height <= 0 || place.width > atlas.pixels->width - place.x ||
        place.height > atlas.pixels->height - place.y)
      continue;
    // emplace keeps an existing entry, so when an id appears twice the first valid line wins.
    atlas.places.emplace(id, place);
  }
  return atlas;
}

}  // namespace

std::optional<ImagePixels> AtlasPicture(const std::filesystem::path& folder, int id) {
  Atlases& atlases = TheAtlases();
  std::lock_guard lock(atlases.mutex);
  auto it = atlases.by_folder.find(folder);
  // The atlas is cached even when it failed to load.
  if (it == atlases.by_folder.end()) it = atlases.by_folder.emplace(folder, Read(folder)).first;
  const Atlas& atlas = it->second;
  const auto place = atlas.places.find(id);
  if (!atlas.pixels || place == atlas.places.end()) return std::nullopt;
  const Place& p = place->second;
  ImagePixels out;
  out.width = p.width;
  out.height = p.height;
  out.argb.reserve(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
  for (int y = p.y; y < p.y + p.height; ++y) {
    // argb is indexed y * width + x, so for a place at (16, 8) in a 64-wide atlas its first row
    // starts at index 8 * 64 + 16 = 528.
    const auto row = atlas.pixels->argb.begin() +
                     static_cast<std::ptrdiff_t>(y) * atlas.pixels->width + p.x;
    out.argb.insert(out.argb.end(), row, row + p.width);
  }
  return out;
}

}  // namespace platform

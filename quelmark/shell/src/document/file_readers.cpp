/*
 * Maps a file name's extension to the reader road that takes it, for opening or for importing, and
 * runs the drawing readers for the roads that have one. The table is searched without regard to
 * case, by the text after the last dot, and the first matching row decides. A row can accept a
 * type for import while refusing it for open. IsDrawingReader names exactly the roads
 * RunDrawingReader dispatches.
 */
#include "shell/document/file_readers.h"

#include <array>
#include <string>

#include "cnc/module/file_module.h"

namespace {

struct ReaderRow {
  std::string_view extension;
  FileRoad road;
  bool open;    // taken by the open road
  bool import;  // taken by the import road
};

// For example "scan.TIF" gives kNone when opened but kPicture when imported.
constexpr std::array<ReaderRow, 15> kReaderRows{{
    {"plt", FileRoad::kPlt, true, true},
    {"ai", FileRoad::kAi, true, true},
    {"dxf", FileRoad::kDxf, true, true},
    {"dst", FileRoad::kDst, true, true},
    {"cut", FileRoad::kCut, true, true},
    {"qmk", FileRoad::kJobFile, true, true},
    {"bmp", FileRoad::kPicture, true, true},
    {"jpg", FileRoad::kPicture, true, true},
    {"jpeg", FileRoad::kPicture, true, true},
    {"jng", FileRoad::kPicture, false, true},
    {"jif", FileRoad::kPicture, false, true},
    {"tif", FileRoad::kPicture, false, true},
    {"tiff", FileRoad::kPicture, false, true},
    {"wmf", FileRoad::kMetafile, false, true},
    {"emf", FileRoad::kMetafile, false, true},
}};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The text after the last "." of the file-name part; empty without one.
std::string ExtensionOf(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  // "a.tar.dxf" gives "dxf"; a name with no dot gives empty text, which matches no row.
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

bool HasExtension(const std::filesystem::path& path, std::string_view extension) {
  return SameIgnoringCase(ExtensionOf(path), extension);
}

FileRoad FileRoadFor(const std::filesystem::path& path, FileEntry entry) {
  const std::string extension = ExtensionOf(path);
  for (const ReaderRow& row : kReaderRows) {
    if (!SameIgnoringCase(extension, row.extension)) continue;
    const bool taken = entry == FileEntry::kOpen ? row.open : row.import;
    // A listed extension that the entry does not take ends the search with kNone instead of
    // looking further.
    return taken ? row.road : FileRoad::kNone;
  }
  return FileRoad::kNone;
}

bool IsDrawingReader(FileRoad road) {
  switch (road) {
    case FileRoad::kPlt:
    case FileRoad::kAi:
    case FileRoad::kDxf:
    case FileRoad::kDst:
    case FileRoad::kCut:
      return true;
    default:
      return false;
  }
}

long RunDrawingReader(CFileModule& module, FileRoad road, const std::filesystem::path& path,
                      bool& abort, bool dxf_texts) {
  // Every run is a full read, never a preview. `abort` goes by reference to each reader, and only
  // the DXF reader takes dxf_texts.
  constexpr bool kPreview = false;
  switch (road) {
    case FileRoad::kPlt:
      return module.ReadPlt(path, abort, kPreview);
    case FileRoad::kAi:
      return module.ReadAI(path, abort, kPreview);
    case FileRoad::kDxf:
      return module.ReadDxf(path, abort, kPreview, dxf_texts);
    case FileRoad::kDst:
      return module.ReadDST(path, abort, kPreview);
    case FileRoad::kCut:
      return module.ReadCUT(path, abort, kPreview);
    default:
      // Roads without a drawing reader read nothing and give 0.
      return 0;
  }
}

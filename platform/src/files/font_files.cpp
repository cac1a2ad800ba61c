#include "platform/files/font_files.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <system_error>
#include <tuple>

#include "fontconfig_session.h"

namespace platform {
namespace {

constexpr std::string_view kDefaultFamily = "Liberation Sans";
constexpr std::string_view kSong = "AR PL UMing CN";
constexpr std::string_view kHei = "WenQuanYi Zen Hei";

// The Windows faces the suite names, as their registry values read ("a & b"
// for the faces of a collection), their font file and the installed family
// that stands in for them.
struct WindowsFace {
  std::string_view faces;
  std::string_view file;
  std::string_view family;
};

constexpr WindowsFace kWindowsFaces[] = {
    {"Arial", "ARIAL.TTF", "Liberation Sans"},
    {"Times New Roman", "TIMES.TTF", "Liberation Serif"},
    {"Courier New", "COUR.TTF", "Liberation Mono"},
    // Before SimSun: a face only begun by a looked-up name is answered by the
    // last value that begins with it.
    {"Simsun (Founder Extended)", "SURSONG.TTF", kSong},
    {"宋体 & 新宋体", "SIMSUN.TTC", kSong},
    {"SimSun & NSimSun", "SIMSUN.TTC", kSong},
    {"黑体", "SIMHEI.TTF", kHei},
    {"SimHei", "SIMHEI.TTF", kHei},
    {"楷体", "SIMKAI.TTF", kSong},
    {"KaiTi & KaiTi_GB2312", "SIMKAI.TTF", kSong},
    {"仿宋体", "SIMFANG.TTF", kSong},
    {"FangSong & FangSong_GB2312", "SIMFANG.TTF", kSong},
    {"YouYuan", "SIMYOU.TTF", kHei},
    {"LiSu", "SIMLI.TTF", kSong},
    {"STXihei", "STXIHEI.TTF", kHei},
    {"STSong", "STSONG.TTF", kSong},
    {"STKaiti", "STKAITI.TTF", kSong},
    {"STFangsong", "STFANGSO.TTF", kSong},
    {"STZhongsong", "STZHONGS.TTF", kSong},
    {"STHupo", "STHUPO.TTF", kHei},
    {"STCaiyun", "STCAIYUN.TTF", kHei},
    {"STXingkai", "STXINGKA.TTF", kSong},
    {"STXinwei", "STXINWEI.TTF", kSong},
    {"STLiti", "STLITI.TTF", kSong},
    {"FZYaoTi", "FZYTK.TTF", kHei},
    {"FZShuTi", "FZSTK.TTF", kSong},
};

// Face names and file names compare folding ASCII letters only: the bytes of
// other characters are never touched.
char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::mutex& FontconfigMutex() {
  static std::mutex mutex;
  return mutex;
}

std::atomic<bool>& KeepAtExit() {
  static std::atomic<bool> keep{false};
  return keep;
}

// Releases fontconfig's configuration at exit so leak checkers stay quiet,
// unless another user of fontconfig in the process may still hold caches.
struct FontconfigSession {
  FontconfigSession() { FcInit(); }
  ~FontconfigSession() {
    if (!KeepAtExit()) FcFini();
  }
};

void StartFontconfig() {
  static FontconfigSession session;
}

std::string PatternString(FcPattern* p, const char* object, int n = 0) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(p, object, n, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

// Every installed scalable face: file, index, full name and format.
struct InstalledFace {
  std::filesystem::path path;
  int index = 0;
  std::string full_name;
  std::string format;
};

// The installed faces, listed once (the mutex is held).
const std::vector<InstalledFace>& InstalledFaces() {
  static const std::vector<InstalledFace> faces = [] {
    std::vector<InstalledFace> out;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FULLNAME, FC_FAMILY, FC_FONTFORMAT, nullptr);
    FcFontSet* set = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
      FcPattern* p = set->fonts[i];
      InstalledFace face;
      face.path = PatternString(p, FC_FILE);
      FcPatternGetInteger(p, FC_INDEX, 0, &face.index);
      face.full_name = PatternString(p, FC_FULLNAME);
      if (face.full_name.empty()) face.full_name = PatternString(p, FC_FAMILY);
      face.format = PatternString(p, FC_FONTFORMAT);
      if (!face.path.empty()) out.push_back(std::move(face));
    }
    // One order whatever order fontconfig lists them in.
    std::sort(out.begin(), out.end(), [](const InstalledFace& a, const InstalledFace& b) {
      return std::tie(a.path, a.index) < std::tie(b.path, b.index);
    });
    if (set != nullptr) FcFontSetDestroy(set);
    if (objects != nullptr) FcObjectSetDestroy(objects);
    if (pattern != nullptr) FcPatternDestroy(pattern);
    return out;
  }();
  return faces;
}

// Each family, weight and slant is matched once (the mutex is held): a match
// weighs every installed face, and the installed faces do not change while
// the program runs. Faces named differently often stand for one family.
FontFile MatchFamily(std::string_view family, bool bold, bool italic) {
  static std::map<std::tuple<std::string, bool, bool>, FontFile> matched;
  const auto key = std::make_tuple(std::string(family), bold, italic);
  if (auto it = matched.find(key); it != matched.end()) return it->second;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return {};
  FontFile& result = matched[key];
  const std::string& name = std::get<0>(key);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult status = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &status);
  if (match != nullptr) {
    result.path = PatternString(match, FC_FILE);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) result.index = index;
    result.family = PatternString(match, FC_FAMILY);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return result;
}

// The file of that name in the folder, ignoring ASCII case.
std::filesystem::path FileInFolder(const std::filesystem::path& folder, std::string_view name) {
  if (folder.empty()) return {};
  std::error_code ec;
  const std::filesystem::path exact = folder / std::string(name);
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (SameText(it->path().filename().string(), name) && it->is_regular_file(ec))
      return it->path();
  }
  return {};
}

std::filesystem::path& PrivateFolder() {
  static std::filesystem::path folder;
  return folder;
}

std::vector<FontRegistryValue> WindowsNtRows() {
  std::vector<FontRegistryValue> rows;
  for (const WindowsFace& f : kWindowsFaces)
    rows.push_back({std::string(f.faces) + " (TrueType)", std::string(f.file)});
  return rows;
}

// One row per installed TrueType or CFF font file: the full names of its
// faces joined with " & ", its file name as data; sorted by name.
std::vector<FontRegistryValue> InstalledRows() {
  std::map<std::filesystem::path, std::vector<std::string>> names;
  for (const InstalledFace& f : InstalledFaces()) {
    if (f.format != "TrueType" && f.format != "CFF") continue;
    std::vector<std::string>& list = names[f.path];
    if (!f.full_name.empty() && std::find(list.begin(), list.end(), f.full_name) == list.end())
      list.push_back(f.full_name);
  }
  std::vector<FontRegistryValue> rows;
  for (const auto& [path, list] : names) {
    if (list.empty()) continue;
    std::string name;
    for (const std::string& n : list) name += (name.empty() ? "" : " & ") + n;
    rows.push_back({name + " (TrueType)", path.filename().string()});
  }
  std::sort(rows.begin(), rows.end(),
            [](const FontRegistryValue& a, const FontRegistryValue& b) { return a.name < b.name; });
  return rows;
}

// The installed file a name stands for, by its own name or as a Windows
// file's stand-in; looked up once per name (the mutex is held).
FontFile InstalledFileByName(std::string_view file_name) {
  static std::map<std::string, FontFile> found;
  std::string key(file_name);
  for (char& c : key) c = FoldAscii(c);
  if (auto it = found.find(key); it != found.end()) return it->second;
  FontFile result;
  for (const InstalledFace& f : InstalledFaces()) {
    if (SameText(f.path.filename().string(), file_name)) {
      result.path = f.path;
      result.family = f.full_name;
      break;
    }
  }
  for (const WindowsFace& f : kWindowsFaces)
    if (result.path.empty() && SameText(f.file, file_name)) result = MatchFamily(f.family, false, false);
  return found[key] = result;
}

}  // namespace

FontFile FindFontFileByName(std::string_view file_name) {
  FontFile result;
  if (!IsPlainName(file_name)) return result;
  std::lock_guard lock(FontconfigMutex());
  StartFontconfig();
  // The private folder is read each time: a user may put a font there.
  result.path = FileInFolder(PrivateFolder(), file_name);
  if (!result.path.empty()) return result;
  return InstalledFileByName(file_name);
}

std::string SubstituteFace(std::string_view face) {
  if (face.empty()) return std::string(kDefaultFamily);
  for (const WindowsFace& f : kWindowsFaces) {
    std::string_view rest = f.faces;
    for (;;) {
      const std::size_t amp = rest.find(" & ");
      if (SameText(rest.substr(0, amp), face)) return std::string(f.family);
      if (amp == std::string_view::npos) break;
      rest.remove_prefix(amp + 3);
    }
  }
  return std::string(face);
}

bool IsFontFileName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = name.substr(dot);
  return SameText(ext, ".ttf") || SameText(ext, ".ttc") || SameText(ext, ".otf");
}

void SetPrivateFontFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(FontconfigMutex());
  PrivateFolder() = folder;
}

std::filesystem::path PrivateFontFolder() {
  std::lock_guard lock(FontconfigMutex());
  return PrivateFolder();
}


FontFile FindFontFile(std::string_view face, bool bold, bool italic) {
  if (IsFontFileName(face)) {
    FontFile file = FindFontFileByName(face);
    if (!file.path.empty()) return file;
    face = kDefaultFamily;
  }
  std::lock_guard lock(FontconfigMutex());
  StartFontconfig();
  return MatchFamily(SubstituteFace(face), bold, italic);
}

const std::vector<FontRegistryValue>& FontRegistryValues(FontRegistryKey key) {
  std::lock_guard lock(FontconfigMutex());
  StartFontconfig();
  static const std::vector<FontRegistryValue> nt = WindowsNtRows();
  static const std::vector<FontRegistryValue> installed = InstalledRows();
  return key == FontRegistryKey::kWindowsNt ? nt : installed;
}

namespace detail {

std::mutex& FontconfigLock() {
  return FontconfigMutex();
}

void StartFontconfigSession() {
  StartFontconfig();
}

}  // namespace detail
}  // namespace platform

void platform::KeepFontconfigAtExit() {
  KeepAtExit() = true;
}

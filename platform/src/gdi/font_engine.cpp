#include "font_engine.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

#include "gdi_objects.h"
#include "platform/gdi/open_font_faces.h"

namespace platform::detail {
namespace {

constexpr int kDefaultCellHeight = 16;
// Larger fonts draw at this size (pixels per em): a glyph's bitmap then stays
// within tens of megabytes and every metric well within int.
constexpr double kMaxPixelsPerEm = 16384;

}  // namespace

FontEngine& FontEngine::Get() {
  static FontEngine engine;
  return engine;
}

FontEngine::FontEngine() {
  if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

FontEngine::~FontEngine() {
  for (auto& [key, face] : faces_)
    if (face != nullptr) FT_Done_Face(face);
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

FT_Face FontEngine::Open(const FontFile& file) {
  if (library_ == nullptr || file.path.empty()) return nullptr;
  const auto key = std::make_pair(file.path.string(), file.index);
  if (auto it = faces_.find(key); it != faces_.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(library_, key.first.c_str(), file.index, &face) != 0) face = nullptr;
  faces_[key] = face;
  return face;
}

FT_Face FontEngine::Resolve(const std::string& name, bool bold, bool italic) {
  const auto key = std::make_tuple(name, bold, italic);
  if (auto it = resolved_.find(key); it != resolved_.end()) return it->second;
  return resolved_[key] = Open(FindFontFile(name, bold, italic));
}

bool SetFaceSize(FT_Face face, FT_F26Dot6 x, FT_F26Dot6 y) {
  return FT_Set_Char_Size(face, x, y, 72, 72) == 0;  // 72 dpi: points are pixels
}

bool MeasureFont(FT_Face face, const LOGFONT& log, FontSize* size) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const double upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  const double asc = (os2 && os2->usWinAscent) ? os2->usWinAscent : face->ascender;
  const double desc = (os2 && os2->usWinDescent) ? os2->usWinDescent : -face->descender;
  if (asc + desc <= 0) return false;
  const int height = log.lfHeight == 0 ? kDefaultCellHeight : log.lfHeight;
  double ppem_y = height > 0 ? height * upem / (asc + desc) : -static_cast<double>(height);
  const bool clamped = ppem_y > kMaxPixelsPerEm;
  ppem_y = std::min(ppem_y, kMaxPixelsPerEm);
  double ppem_x = ppem_y;
  if (log.lfWidth > 0) {
    const double average = (os2 && os2->xAvgCharWidth > 0) ? os2->xAvgCharWidth : upem / 2;
    ppem_x = std::min(log.lfWidth * upem / average, kMaxPixelsPerEm);
  }
  size->size_x = std::max<FT_F26Dot6>(1, std::lround(ppem_x * 64));
  size->size_y = std::max<FT_F26Dot6>(1, std::lround(ppem_y * 64));
  size->ascent = static_cast<int>(std::lround(asc * ppem_y / upem));
  size->descent = height > 0 && !clamped ? height - size->ascent
                                         : static_cast<int>(std::lround(desc * ppem_y / upem));
  return true;
}

}  // namespace platform::detail

namespace platform {

std::function<void()> FontFacesOpener(std::vector<std::string> faces) {
  detail::FontEngine& engine = detail::FontEngine::Get();
  faces.insert(faces.begin(), detail::StockFont()->face);
  for (const char* link : detail::kLinkedFaces) faces.emplace_back(link);
  return [&engine, faces = std::move(faces)] {
    for (const std::string& face : faces) {
      // One face at a time: text out on another thread waits for one face at most.
      std::lock_guard lock(engine.mutex());
      (void)engine.Resolve(face, false, false);
    }
    // The first glyph hinted at a size runs the face's size program (or the
    // auto-hinter's analysis of the face): lists and captions draw in the
    // stock font, Chinese in the face that stands in for it.
    if (HDC dc = ::CreateCompatibleDC(nullptr)) {
      static constexpr char kSample[] = "0123456789 ABCabc 中文";
      SIZE size{};
      (void)::GetTextExtentPoint32(dc, kSample, static_cast<int>(sizeof kSample - 1), &size);
      ::DeleteDC(dc);
    }
  };
}

}  // namespace platform

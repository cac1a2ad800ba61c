// Header variables, layers, text styles and block boundaries.
#include <climits>
#include <string>

#include "cadcore/entities/block.h"
#include "cadcore/text/text_style.h"
#include "dxf/dxf_limits.h"
#include "dxf/dxf_reader.h"

namespace {

// Style font names reach the kernel cut to this many bytes.
constexpr std::size_t kFontNameBytes = 259;

// A font file named with its folders (as written on the drawing's own
// machine) is looked for by its base name in the program's font folders.
std::string_view BaseName(std::string_view file) {
  const std::size_t slash = file.find_last_of("/\\");
  return slash == std::string_view::npos ? file : file.substr(slash + 1);
}

}  // namespace

void DxfReader::EndHeaderVariable() {
  if (header_variable_ == "$ACADVER") {
    strings_.SetVersion(groups_.Get(1));
  } else if (header_variable_ == "$DWGCODEPAGE") {
    strings_.SetCodePage(groups_.Get(3));
  }
}

void DxfReader::EndLayer(const Attributes& a) {
  const std::string_view name = groups_.Str(2, "");
  if (name.empty() || !Hold()) return;
  int c = a.colour;
  if (c < 0) c = c == INT_MIN ? 7 : -c;  // a switched-off layer keeps its colour
  if (c < 1 || c > 255) c = 7;           // 0 and 256 included
  layers_[std::string(name)] = c;        // the later entry of a name wins
}

void DxfReader::EndStyle() {
  const std::string_view name = groups_.Str(2, "");
  if (name.empty() || !Hold()) return;
  std::string_view font = BaseName(groups_.Str(3, ""));
  if (font == "txt") font = "txt.shx";
  const std::string_view big_font = BaseName(groups_.Str(4, ""));
  auto cut = [this](std::string_view s) {
    std::string k = strings_.ToKernel(s);
    if (k.size() > kFontNameBytes) k.resize(kFontNameBytes);
    return k;
  };
  styles_.push_back(std::make_unique<Dw_Text_Style>(
      cut(name).c_str(), cut(font).c_str(), cut(big_font).c_str(), groups_.Real(40, 0.0),
      groups_.Real(41, 1.0), groups_.Real(50, 0.0), 0.0, 0, 0, 1.0, 1.0));
}

void DxfReader::EndBlock() {
  const std::string_view name = groups_.Str(2, "");
  if (name.empty() || !Hold()) return;
  const Gk_Pt base(groups_.Real(10, 0.0), groups_.Real(20, 0.0), groups_.Real(30, 0.0));
  const std::string kernel_name = strings_.ToKernel(name);
  blocks_.push_back(std::make_unique<Dw_Block>(base, kernel_name.c_str(), kernel_name.c_str()));
  block_by_name_.emplace(std::string(name), blocks_.back().get());  // the first of a name
  block_stack_.push_back(2);
}

void DxfReader::EndEndBlock() {
  if (!block_stack_.empty()) block_stack_.pop_back();
}

bool DxfReader::Hold() {
  const std::size_t ceiling = dxf_limits().objects;
  if (++held_ <= ceiling) return true;
  if (!damaged_) {
    damaged_ = true;
    limit_ = true;
    damage_.log = "more than " + std::to_string(ceiling) + " records";
  }
  return false;
}

void DxfReader::CountBuilt(std::size_t runs, std::size_t points) {
  if (built_.Take(runs, points) || damaged_) return;
  damaged_ = true;
  limit_ = true;
  built_passed_ = true;
}

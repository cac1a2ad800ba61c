// Reading an SHP source: the information lines, the sub-shape pass and the
// records, each record's code lines joined into one text. Lines and texts
// may be of any length.
#include "cadcore/text/shp_library.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cadcore/text/font_char.h"
#include "cadcore/text/system_resource.h"
#include "font_files.h"
#include "geomkit/library/library_utils.h"
#include "shp_tokens.h"

namespace {

// One line without its line break; false at the end of the file.
bool read_line(std::FILE* f, std::string& line) {
  line.clear();
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

// Calls record(header, text) for every record of the rest of the file, in
// order: its header line ("*number,...", empty for the text before the first
// header) and its code lines joined.
template <class Record>
void for_each_record(std::FILE* f, Record record) {
  std::string line, header, text;
  while (read_line(f, line)) {
    if (!line.empty() && line[0] == '*') {
      record(header, text);
      header = line;
      text.clear();
    } else {
      text += line;
    }
  }
  record(header, text);
}

// The shape number of a record header; -1 for none.
long header_number(std::string const& header) {
  if (header.empty()) return -1;
  return std::strtol(header.c_str() + 1, nullptr, 10);
}

}  // namespace

Dw_Shp_Library::Dw_Shp_Library(char const* file_name) {
  this->file_name(file_name);
  create_font_name();
  load_data();
}

Dw_Shp_Library::~Dw_Shp_Library() {
  for (Gk_Void_Node* n = sub_shp_list_.head(); n != nullptr; n = n->next())
    delete static_cast<Dw_Sub_Shp*>(n->entity());
  sub_shp_list_.clear();
  char_list_.kill_all();
}

void Dw_Shp_Library::create_font_name() {
  name() = file_name();
}

Dw_Font_Char* Dw_Shp_Library::font_char_set(unsigned short code) {
  auto const it = first_of_code_.find(code);
  return it != first_of_code_.end() ? it->second : nullptr;
}

bool Dw_Shp_Library::load_data() {
  std::filesystem::path path = find_font_file(file_name());
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (f != nullptr) {
    bool const read = load_data(f);
    std::fclose(f);
    if (read) return true;
  } else {
    path = std::filesystem::path(g_system_resource.fonts_dir()) / file_name();
  }
  message_out("Error open the shp file:", " ", path.c_str(), true);
  return false;
}

bool Dw_Shp_Library::load_data(std::FILE* source) {
  if (source == nullptr || !deal_with_head(source)) return false;
  for_each_record(source, [this](std::string const& header, std::string const& text) {
    long const number = header_number(header);
    if (number >= 0) new_font_char(static_cast<unsigned short>(number));
    deal_with_str(text.c_str());
  });
  for (Dw_Object* o = char_list_.get_head(); o != nullptr; o = o->next())
    static_cast<Dw_Font_Char*>(o)->conver_list_to_set();
  return true;
}

bool Dw_Shp_Library::deal_with_head(std::FILE* source) {
  long const start = std::ftell(source);
  std::string first, header, values;
  if (!read_line(source, first)) return false;
  bigfont_ = first.compare(0, 8, "*BIGFONT") == 0;
  if (bigfont_) {
    if (!read_line(source, header)) return false;
  } else {
    header = first;
  }
  if (!read_line(source, values)) return false;
  deal_with_head(header.c_str(), values.c_str());
  deal_with_sub_shp(source);
  std::fseek(source, start, SEEK_SET);
  std::string skipped;
  for (int i = bigfont_ ? 3 : 2; i > 0; --i) read_line(source, skipped);
  return true;
}

bool Dw_Shp_Library::deal_with_head(char const* header, char const* values) {
  std::vector<std::string> const head = split_shp_fields(header != nullptr ? header : "");
  if (head.size() > 2) desc() = head[2].c_str();
  std::vector<std::string> const v = split_shp_fields(values != nullptr ? values : "");
  if (v.size() > 0) above_ = static_cast<std::uint16_t>(std::atoi(v[0].c_str()));
  if (v.size() > 1) below_ = static_cast<std::uint16_t>(std::atoi(v[1].c_str()));
  if (v.size() > 2) modes_ = std::atoi(v[2].c_str());
  return true;
}

Dw_Sub_Shp* Dw_Shp_Library::find_sub_shp(long number) const {
  for (Gk_Void_Node* n = sub_shp_list_.head(); n != nullptr; n = n->next()) {
    auto* sub = static_cast<Dw_Sub_Shp*>(n->entity());
    if (static_cast<unsigned short>(sub->number()) == static_cast<unsigned short>(number))
      return sub;
  }
  return nullptr;
}

bool Dw_Shp_Library::deal_with_sub_shp(std::FILE* source) {
  for_each_record(source, [this](std::string const& header, std::string const& text) {
    long const number = header_number(header);
    if (Dw_Sub_Shp* defined = number >= 0 ? find_sub_shp(number) : nullptr) {
      defined->definition(text);
    } else {
      std::vector<std::string> const tokens = split_shp_fields(text);
      for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "3" || tokens[i] == "4") {
          ++i;
        } else if (tokens[i] == "7" && i + 1 < tokens.size()) {
          std::string const number = shp_number_text(tokens[++i]);
          if (find_sub_shp(std::atol(number.c_str())) == nullptr)
            sub_shp_list_.add(new Dw_Sub_Shp(number.c_str()));
        }
      }
    }
  });
  return true;
}

void Dw_Shp_Library::new_font_char(unsigned short code) {
  auto* glyph = new Dw_Font_Char(code);
  char_list_.add_tail(glyph);
  first_of_code_.try_emplace(code, glyph);
  status_.font_char(glyph);
}

void Dw_Shp_Library::deal_with_str(char const* codes) {
  if (codes != nullptr) compile(codes, false);
}

void Dw_Shp_Library::deal_with_sub_str(char const* codes) {
  if (codes != nullptr) compile(codes, true);
}

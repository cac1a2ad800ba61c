/*
 * Builds a line type from two text lines: a header of name and description, and a definition of
 * comma-separated fields that becomes a ring of element nodes. Numeric fields become dash, gap or
 * dot elements, and their absolute lengths add up to the pattern length. A bracketed field becomes
 * one zero-length shape element that carries scale, rotation and offsets. Assignment clones each
 * node instead of reading the stored definition text again. All text fields are cut to fixed
 * buffers and always terminated.
 */
#include "cadcore/text/line_type.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/active_context.h"
#include "kernel/c_numbers.h"

namespace {

// Copies at most size-1 bytes and writes the terminator itself, because strncpy leaves the buffer
// unterminated when the text fills it. Null becomes empty text. size must be at least 1.
void copy_text(char* out, int size, char const* text) {
  if (text == nullptr) text = "";
  std::strncpy(out, text, static_cast<size_t>(size) - 1);
  out[size - 1] = 0;
}

// Splits at every comma and trims nothing, so "a,,b" gives three fields with an empty middle one.
// An empty text gives one empty field, so the result is never empty and fields[0] is always there.
std::vector<std::string> split_fields(char const* text) {
  std::vector<std::string> fields;
  std::string_view rest(text);
  for (;;) {
    size_t comma = rest.find(',');
    fields.emplace_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return fields;
}

}  // namespace

Dw_Linetype_Node::Dw_Linetype_Node(double length, double scale, double rotang, double xoffset,
                                   double yoffset, short shape_flag, short complexshapecode)
    : val_(length),
      complexshapecode_(complexshapecode),
      scale_(scale),
      rotang_(rotang),
      xoffset_(xoffset),
      yoffset_(yoffset),
      shape_flag_(shape_flag) {}

void Dw_Linetype_Node::string(char const* text) {
  copy_text(string_, kStringSize, text);
}

// The new node has the same length, shape values, text, text style and shape character; the caller
// owns it.
Dw_Linetype_Node* Dw_Linetype_Node::clone() const {
  auto* copy = new Dw_Linetype_Node(val_, scale_, rotang_, xoffset_, yoffset_, shape_flag_,
                                    complexshapecode_);
  copy->stroffset_ = stroffset_;
  copy->text_style_ = text_style_;
  std::memcpy(copy->string_, string_, sizeof string_);
  copy->shape_char_ = shape_char_;
  return copy;
}

// A null node is ignored.
void Dw_Linetype_Loop::add(Dw_Linetype_Node* node) {
  if (node != nullptr) ring().push_back(node);
}

int Dw_Linetype_Loop::count() const {
  return static_cast<int>(ring().walk_count());
}

// Always reports success.
bool Dw_Linetype_Loop::remove_all() {
  ring().delete_all();
  return true;
}

// Takes the repeat limit from the active settings. Without an active context, or when the setting
// is below 1, the limit is 100.
Dw_Line_Type::Dw_Line_Type() {
  double m =
      static_cast<double>(active_settings().get_long_val(Dw_System_Setting::kLineTypeMaxRepeats));
  max_persize_ = (dw_active_context() == nullptr || m < 1.0) ? 100.0 : m;
}

// Returning early on self-assignment matters: clearing the ring first would destroy the nodes that
// are about to be copied.
Dw_Line_Type& Dw_Line_Type::operator=(Dw_Line_Type const& other) {
  if (this == &other) return *this;
  std::memcpy(name_, other.name_, sizeof name_);
  std::memcpy(desc_, other.desc_, sizeof desc_);
  std::memcpy(definition_, other.definition_, sizeof definition_);
  // The elements themselves, not a new reading of the definition text: that
  // text is kept to 255 bytes, so a longer definition would copy short.
  linetype_loop_.remove_all();
  Dw_Linetype_Node* e = other.linetype_loop_.head();
  // Walks exactly count() nodes from the head, so the copy does not depend on how the last node
  // links.
  for (int i = other.linetype_loop_.count(); i > 0; --i, e = e->next())
    linetype_loop_.add(e->clone());
  pattern_length_ = other.pattern_length_;
  index_ = other.index_;
  scale_ = other.scale_;
  max_persize_ = other.max_persize_;
  return *this;
}

void Dw_Line_Type::name(char const* text) {
  copy_text(name_, kTextSize, text);
}
void Dw_Line_Type::desc(char const* text) {
  copy_text(desc_, kTextSize, text);
}

// Null text changes nothing. The first field is the name and the second, if any, is the
// description. Text after a further comma is dropped, so "DASHED,Dashed, long" gets the
// description "Dashed".
bool Dw_Line_Type::init_dec(char const* text) {
  if (text == nullptr) return true;
  std::vector<std::string> fields = split_fields(text);
  name(fields[0].c_str());
  desc(fields.size() > 1 ? fields[1].c_str() : "");
  return true;
}

// Null changes nothing. Elements are added after any already in the ring, while pattern_length_ is
// replaced by this definition's total.
bool Dw_Line_Type::init_data(char const* definition) {
  if (definition == nullptr) return true;
  // Only the stored copy is cut to the buffer size; parsing uses the whole text.
  copy_text(definition_, kTextSize, definition);
  std::vector<std::string> fields = split_fields(definition);
  double length = 0.0;
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string const& field = fields[i];
    if (!field.empty() && field[0] == 'A') continue;
    // A shape field runs from '[' to the first field ending in ']'. If the opening field or the
    // next one closes it, no keys are read and the defaults hold (scale 1, rotation 0, x and y 1).
    // Otherwise the fields from i+2 up to the closing one are read as S=, R=, X= and Y= values.
    // The field at i+1 is never read as a key.
    if (!field.empty() && field[0] == '[') {
      double s = 1.0, r = 0.0, x = 1.0, y = 1.0;
      auto closes = [&](size_t k) {
        return k < fields.size() && !fields[k].empty() && fields[k].back() == ']';
      };
      size_t j = closes(i) ? i : closes(i + 1) ? i + 1 : fields.size();
      for (size_t k = i + 2; j == fields.size() && k < fields.size(); ++k) {
        std::string const& key = fields[k];
        if (key.size() >= 2 && key[1] == '=') {
          double v = c_number(std::string_view(key).substr(2));
          switch (key[0]) {
            case 'S':
            case 's':
              s = v;
              break;
            case 'R':
            case 'r':
              r = v;
              break;
            case 'X':
            case 'x':
              x = v;
              break;
            case 'Y':
            case 'y':
              y = v;
              break;
            default:
              break;
          }
        }
        if (closes(k)) j = k;
      }
      // Shape elements have zero length and add nothing to the pattern length.
      linetype_loop_.add(new Dw_Linetype_Node(0.0, s, r, x, y, 1, 2));
      // Parsing resumes after the closing field. With no closing field, j is the field count and
      // parsing ends.
      i = j;
      continue;
    }
    // Positive lengths are drawn, negative ones are gaps, and zero is a single point. For example,
    // "0.5,-0.25,0,-0.25" gives a pattern length of 1.0.
    double v = c_number(field);
    linetype_loop_.add(new Dw_Linetype_Node(v, 1.0, 0.0, 0.0, 0.0, 0, 0));
    length += std::fabs(v);
  }
  pattern_length_ = length;
  return true;
}

// The formatted string of a multi-line text read into runs.
#include <cstring>
#include <string>
#include <string_view>

#include "cadcore/annotation/mtext.h"
#include "cadcore/annotation/text.h"
#include "cadcore/text/font_file_lookup.h"
#include "cadcore/text/font_library.h"
#include "cadcore/text/text_style.h"
#include "cadcore/undo/undo_redo.h"
#include "kernel/c_numbers.h"

namespace {

// Sentinel font name meaning "use the entity's own style"; create_text compares against it.
constexpr char const* kOwnStyle = "default_text_style";

// Where a format code's value ends: after the first byte of `ends` from
// `from` on; npos when the string ends first (a code cut off ends the parse).
std::size_t value_end(std::string const& s, std::size_t from, char const* ends) {
  return s.find_first_of(ends, from);
}

// A font name "FZ...-..." of a drawing names the file of the part before the
// first "-".
void font_file_of_founder_name(std::string& font) {
  // For example "FZSTK--GBK1-0" becomes "FZSTK.TTF". Names without a dash are unchanged.
  if (font.compare(0, 2, "FZ") != 0) return;
  std::size_t const dash = font.find('-');
  if (dash != std::string::npos) font = font.substr(0, dash) + ".TTF";
}

bool is_code_letter(char c) {
  // strchr also finds the terminating zero, so a zero byte is excluded explicitly.
  return std::strchr("fFCLAH", c) != nullptr && c != 0;
}

}  // namespace

// The format in force while the string is read. A group close resets it, and it carries over from
// one segment to the next.
struct Dw_Mtext::Format {
  long colour = 0;
  std::string font = kOwnStyle;
  bool truetype = false;
  double height = 0.0;
  double width = 1.0;
};

void Dw_Mtext::create_text(std::string const& text, Format const& state) {
  // Once the watch has refused a run, no further runs are made; the refused run itself stays in
  // runs_.
  if (stopped_) return;
  Dw_Record_Pause paused;
  auto run = std::make_unique<Dw_Text>(Gk_Pt(), text.c_str());
  // Break runs take the entity's style only and skip colour and size.
  if (text[0] == '\n') {
    run->init_text_style(style_.get());
    runs_.push_back(std::move(run));
    stopped_ = watch_ != nullptr && !(*watch_)(*runs_.back());
    return;
  }
  run->general().display_color(state.colour);
  bool const own = state.font == kOwnStyle;
  if (own) {
    run->init_text_style(style_.get());
  } else {
    std::string file = state.font;
    // A TrueType face name is resolved to a file first by the font lookup and then by the face
    // table; otherwise the name is used as the file.
    if (state.truetype) {
      char found[260] = {};
      if (api_dw_get_font_filename(state.font.c_str(), found))
        file = found;
      else if (char const* listed = dw_mtext_face_file(state.font.c_str()))
        file = listed;
    }
    Dw_Text_Style temporary("xxx", file.c_str(), nullptr, 8.0, 1.0, 0.0, 0.0, 0, 0, 1.0, 1.0);
    run->init_text_style(&temporary);
  }
  Dw_Text_Style& s = *run->text_style();
  s.height(state.height);
  if (!own) s.width_scale(state.width);
  // For example, width 1 and height 3 give a column distance of 1. The own style keeps its width
  // scale.
  s.column_dist(state.width * state.height / 3);
  run->build_draw0();
  runs_.push_back(std::move(run));
  stopped_ = watch_ != nullptr && !(*watch_)(*runs_.back());
}

void Dw_Mtext::end_segment(std::string& segment, Format& state) {
  // The rename is applied to state.font and stays in force for later segments.
  font_file_of_founder_name(state.font);
  // An empty segment makes no run and adds nothing to plain_.
  if (!segment.empty()) {
    create_text(segment, state);
    plain_ += segment;
  }
  segment.clear();
}

void Dw_Mtext::deal_string() {
  if (!string_) return;
  std::string const& s = *string_;
  std::size_t const n = s.size();
  long const entity_colour = general().display_color();
  Format state;
  state.colour = entity_colour;
  state.height = base_height_;
  auto reset = [&] {
    state.font = kOwnStyle;
    state.width = 1.0;
    state.height = base_height_;
    state.colour = entity_colour;
  };
  std::string segment;
  std::size_t i = 0;
  while (i < n && !stopped_) {
    // The start of a segment: a group opening, then format codes.
    if (s[i] == '{') ++i;
    // "\L" is stepped over and ends the code list.
    while (i + 1 < n && s[i] == '\\') {
      char const code = s[i + 1];
      if (code == 'L') {
        i += 2;
        break;
      }
      // Any other letter means the codes are over and the text begins.
      if (code == 0 || std::strchr("fFAHWwTtC", code) == nullptr) break;  // text starts here
      std::size_t const from = i + 2;
      // A colour ends at ";" or at the next backslash, and a font name ends at "|" or ";".
      std::size_t end = value_end(s, from,
                                  code == 'C'                    ? ";\\"
                                  : (code == 'f' || code == 'F') ? "|;"
                                                                 : ";");
      if (end == std::string::npos) return;  // cut off by the end
      std::string_view const value(s.data() + from, end - from);
      switch (code) {
        case 'f':
        case 'F':
          state.truetype = code == 'f';
          state.font = std::string(value);
          // "\Farial;" becomes "arial.shx"; "\Ftxt.shx;" keeps its name because the fourth
          // character from the end is a dot.
          if (code == 'F' && !(state.font.size() >= 4 && state.font[state.font.size() - 4] == '.'))
            state.font += ".shx";
          // Font options after "|", up to ";", are skipped.
          if (s[end] == '|') {
            end = s.find(';', end);
            if (end == std::string::npos) return;
          }
          break;
        case 'H':
          // "\H2x;" multiplies the current height, so 2.5 becomes 5, while "\H3;" sets the height
          // to 3.
          if (!value.empty() && (value.back() == 'x' || value.back() == 'X'))
            state.height *= c_number(value.substr(0, value.size() - 1));
          else
            state.height = c_number(value);
          break;
        case 'W':
        case 'w':
          state.width = c_number(value);
          break;
        case 'C': {
          long const colour = dw_mtext_index_colour(c_integer(value));
          // An index outside 0 to 255 comes back as -1, which falls back to the entity's colour.
          state.colour = colour >= 0 ? colour : entity_colour;
          break;
        }
        default:  // "\A", "\T": skipped
          break;
      }
      // ";" is consumed; a backslash after a colour starts the next code.
      i = s[end] == '\\' ? end : end + 1;
    }
    // The segment's text.
    bool next_segment = false;
    while (i < n && !next_segment && !stopped_) {
      unsigned char const c = static_cast<unsigned char>(s[i]);
      if (c == '}') {
        // Closing a group restores the entity's defaults; opening one keeps the current format.
        end_segment(segment, state);
        reset();
        ++i;
        next_segment = true;
      } else if (c == '{') {
        end_segment(segment, state);
        ++i;
        next_segment = true;
      } else if (c == ' ') {
        // A run of blanks becomes a run of its own: "a  b" gives "a", "  " and "b", which the
        // layout recognises by its first blank.
        end_segment(segment, state);
        std::size_t end = i;
        while (end < n && s[end] == ' ') ++end;
        std::string blanks(end - i, ' ');
        end_segment(blanks, state);
        i = end;
        next_segment = true;
      } else if (c >= 0x80) {
        // A byte of 0x80 or above is taken with the next byte as a two-byte character, and each
        // such character is its own run.
        end_segment(segment, state);
        if (i + 1 >= n) return;  // a lead byte cut off by the end
        std::string pair = s.substr(i, 2);
        end_segment(pair, state);
        i += 2;
        next_segment = true;
      } else if (c == '\\') {
        // A lone backslash at the end flushes the segment and stops.
        if (i + 1 >= n) {
          end_segment(segment, state);
          return;
        }
        char const next = s[i + 1];
        if (next == 'P') {
          end_segment(segment, state);
          // A "\P" becomes a run holding "\n", which the layout treats as a line break.
          create_text("\n", state);
          plain_ += '\n';
          i += 2;
          next_segment = true;
        } else if (is_code_letter(next)) {
          end_segment(segment, state);
          next_segment = true;  // the code is read at the segment's start
        } else if ((next == 'U' || next == 'u') && i + 2 < n && s[i + 2] == '+') {
          segment += '\\';  // the converter decodes the escape
          // Only the backslash is consumed here; the U and the rest are copied as plain text by
          // the next passes.
          ++i;
        } else {
          // Any other escaped character is taken literally: "\{" gives "{".
          segment += next;
          i += 2;
        }
      } else {
        segment += static_cast<char>(c);
        ++i;
      }
    }
  }
  // Flushes the text that remains when the string ends.
  end_segment(segment, state);
}

#pragma once
// Font library read from a compiled SHX shape file (shapes, big-font and
// unifont layouts): the file reading, the shapes, and the strokes of one
// character decoded by the geometry library's shape interpreter.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "cadcore/text/font_library.h"

class Dw_Shx_Library : public Dw_Font_Library {
 public:
  // One shape: its number (the character code) and its definition bytes.
  // Entries of a big font that name the same definition share one copy.
  struct Shape {
    std::uint32_t number = 0;
    std::shared_ptr<std::vector<std::uint8_t> const> definition;
    std::vector<std::uint8_t> const& bytes() const;
  };

  // What a font file may make the reader keep: shape bytes beyond this many
  // times the file's length refuse the file (only overlapping big-font
  // definitions can claim more than the file holds).
  static constexpr std::size_t kMaxBytesPerFileByte = 4;

  Dw_Shx_Library() = default;
  // Name and file name become `name`; then the file is loaded.
  explicit Dw_Shx_Library(char const* name);

  FONT_TYPE font_type() const override { return FONT_SHX; }
  double height() const override;
  // Decodes the first shape numbered `code` (subshapes from this font),
  // scales it by height / height() (× 11.3 more for the font named
  // "GBCBIG.SHX" in any case) and width, places it at the pen and advances
  // the pen: to the shape's advance, or by height × width for a blank;
  // vertical text moves down 1.2 × height (a blank: height). False, nothing
  // added, for a code the font lacks. A font height of 0 counts as 1.
  bool char_2_ptlist(unsigned long code, Gk_Void_List& strokes, Gk_Pt& pen, double height,
                     double width, bool vertical) override;
  // The same, from shapes decoded once per code and kept.
  bool char_2_runs(unsigned long code, Dw_Glyph_Runs& out, Gk_Pt& pen, double height, double width,
                   bool vertical) override;

  // Reads the SHX file of that name from the fonts (or support) folder and
  // appends its shapes. False for a refused name, a missing file, an
  // unrecognised signature, a malformed big-font header or a file that claims
  // too many shape bytes; the shapes are then as they were.
  bool load_shx_file(char const* name);
  // The same for the whole content of an SHX file.
  bool load_shx_data(std::span<std::uint8_t const> file);

  std::vector<Shape> const& shapes() const { return shapes_; }
  // The first shape of that number (subshape look-ups come here too, so a
  // big font does not search all its shapes per look-up).
  Shape const* find_shape(std::uint32_t number) const;
  unsigned short above() const { return above_; }
  unsigned short below() const { return below_; }
  unsigned short modes() const { return modes_; }

 private:
  class Reader;
  bool read_shapes_layout(Reader& in);
  bool read_bigfont_layout(Reader& in);
  bool read_unifont_layout(Reader& in);

  // Indexes the shapes from `from` on by number, the first of a number kept.
  void index_shapes(std::size_t from);

  // A shape decoded at the font's own size, its pen's end in `advance`.
  struct Decoded {
    Dw_Glyph_Runs runs;
    Gk_Pt advance;
  };
  // The decoded shape of a code the font has; null otherwise.
  Decoded const* decoded(std::uint32_t code);
  // The scale of a text height over the font's own size.
  double scale_of(double height);

  std::vector<Shape> shapes_;
  std::unordered_map<std::uint32_t, Decoded> decoded_;
  std::mutex decoded_mutex_;
  std::unordered_map<std::uint32_t, std::size_t> first_of_number_;
  std::uint16_t above_ = 1;
  std::uint16_t below_ = 1;
  std::uint16_t modes_ = 0;
};

// Kind of an SHX file by its signature: 0 shapes, 1 big font, 2 a kind that
// holds nothing readable, 3 unifont; -1 unrecognised.
int read_shx_signature(std::FILE* f);
// The same for the head of a file held in memory.
int read_shx_signature(std::span<std::uint8_t const> head);
// Kind of the SHX file of that name in the fonts folder; 0 also for a refused
// name, a missing file or an unrecognised signature.
int get_shx_font_type(char const* name);

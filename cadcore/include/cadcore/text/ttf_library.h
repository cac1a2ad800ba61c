#pragma once
// TrueType font library: the outline of each character comes from the system
// once (GetGlyphOutline), becomes strokes and stays in the library's cache.
#include <cstdint>
#include <unordered_map>

#include "cadcore/text/font_library.h"
#include "geomkit/lists/intrusive_list.h"
#include "geomkit/lists/void_list.h"

// One cached glyph: its strokes (owned Gk_Pt_List*) in glyph units, y up,
// and its end position (x: the outline's largest x).
class Dw_TTF_Char {
 public:
  Dw_TTF_Char() = default;
  explicit Dw_TTF_Char(unsigned long code) : code_(code) {}
  Dw_TTF_Char(Dw_TTF_Char const&) = delete;
  Dw_TTF_Char& operator=(Dw_TTF_Char const&) = delete;
  ~Dw_TTF_Char();

  unsigned long code() const { return code_; }
  Dw_TTF_Char* prev() const { return prev_; }
  Dw_TTF_Char* next() const { return next_; }
  void prev(Dw_TTF_Char* c) { prev_ = c; }
  void next(Dw_TTF_Char* c) { next_ = c; }
  Gk_Void_List& pts_list() { return strokes_; }
  Gk_Pt const& end_pos() const { return end_pos_; }
  void set_end_pos(double x, double y, double z) { end_pos_ = Gk_Pt(x, y, z); }

 private:
  std::uint32_t code_ = 0;
  Gk_Void_List strokes_;
  Dw_TTF_Char* prev_ = nullptr;
  Dw_TTF_Char* next_ = nullptr;
  Gk_Pt end_pos_;
};

// The cache: glyphs in the order they were made (owned), found by code
// through an index.
class Dw_TTF_Char_List {
 public:
  Dw_TTF_Char_List() = default;
  Dw_TTF_Char_List(Dw_TTF_Char_List const&) = delete;
  Dw_TTF_Char_List& operator=(Dw_TTF_Char_List const&) = delete;
  ~Dw_TTF_Char_List() { kill_all(); }

  Dw_TTF_Char* head() const { return head_; }
  Dw_TTF_Char* tail() const { return tail_; }
  void add_ttf_char(Dw_TTF_Char* c);
  // The first glyph of that code; null when none.
  Dw_TTF_Char* find(unsigned long code) const;
  void kill_all();

 private:
  using Chain = Gk_Intrusive_List<Dw_TTF_Char>;

  Dw_TTF_Char* head_ = nullptr;
  Dw_TTF_Char* tail_ = nullptr;
  std::unordered_map<unsigned long, Dw_TTF_Char*> index_;
};

class Dw_TTF_Library : public Dw_Font_Library {
 public:
  Dw_TTF_Library() = default;
  // The face or font file name goes into the file name.
  explicit Dw_TTF_Library(char const* name);
  ~Dw_TTF_Library() override = default;

  FONT_TYPE font_type() const override { return FONT_TTF; }
  // The glyph from the cache, made on first use; its strokes scaled by
  // height / 57 and placed at the pen, which moves on by 1.1 × the glyph's
  // end x so scaled. A glyph without strokes (a space, a character the face
  // lacks) adds nothing and leaves the pen. Width and vertical are not used.
  bool char_2_ptlist(unsigned long code, Gk_Void_List& strokes, Gk_Pt& pen, double height,
                     double width, bool vertical) override;

  // A new glyph from the system's outline at a cell height of 80 in the face
  // the library names (its name, else its file name: a face name, or a font
  // file found by name); a space, or a character without an outline, has no
  // strokes. The caller links it into the cache.
  Dw_TTF_Char* create_ttf_char(unsigned short code);
  // The face handed to the system.
  char const* face_name();
  Dw_TTF_Char_List& GetCharList() { return cache_; }

 private:
  Dw_TTF_Char_List cache_;
};

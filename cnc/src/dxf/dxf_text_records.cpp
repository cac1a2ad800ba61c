// TEXT and MTEXT (read only with the texts flag). Both are built as they are
// read, so that what a block reference or the import does with them later
// moves their glyphs as drawn.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "cadcore/annotation/mtext.h"
#include "cadcore/annotation/text.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/text/text_style.h"
#include "dxf/dxf_pairs.h"
#include "dxf/dxf_reader.h"
#include "dxf/dxf_values.h"

namespace {

// TEXT group 71: mirrored in x (backwards), mirrored in y (upside down);
// and the style flags that draw them.
constexpr int kBackwards = 2;
constexpr int kUpsideDown = 4;
constexpr long kStyleBackwards = 0x80;
constexpr long kStyleUpsideDown = 0x40;

static_assert(sizeof(Gk_Pt) == 24, "memory is counted in points of 24 bytes");

// What a built text holds beside its glyphs: the text, its style and its
// glyph node, and what the heap adds to each of their blocks and to the
// node's two arrays. A multi-line text holds one for every piece of it, and
// every Chinese character is a piece of its own: a file of them held some
// 35 bytes for each glyph point where the allowance reckons 24.
constexpr std::size_t kHeapBlockBytes = 16;
constexpr std::size_t kTextObjectPoints =
    PointsOfBytes(sizeof(Dw_Text) + sizeof(Dw_Text_Style) + sizeof(Dw_Draw_Lines_Sets) +
                  5 * kHeapBlockBytes);

// A text in the program code page of at most kDxfMaxTextBytes, never cut
// inside a double-byte character.
std::string Capped(std::string text) {
  if (text.size() <= kDxfMaxTextBytes) return text;
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + (static_cast<unsigned char>(text[end]) >= 0x80 ? 2 : 1);
    if (next > kDxfMaxTextBytes) break;
    end = next;
  }
  text.resize(end);
  return text;
}

}  // namespace

Dw_Text_Style* DxfReader::StyleNamed(std::string_view name) const {
  const std::string kernel_name = strings_.ToKernel(name);
  for (const auto& s : styles_) {
    if (s->name() == kernel_name.c_str()) return s.get();
  }
  return nullptr;
}

bool DxfReader::CountGlyphs(const Dw_Text& text) {
  std::size_t runs = 0;
  std::size_t points = 0;
  if (const auto* node = dynamic_cast<const Gk_Pt_Sets*>(text.draw_node())) {
    runs = node->ptset_count();
    points = node->pts_count();
  }
  // Counted at what the text holds, in points' worth of bytes: the
  // allowance is reckoned at a point each.
  CountBuilt(runs, points + kTextObjectPoints + PointsOfBytes(runs * sizeof(unsigned long)));
  return !built_.exceeded();
}

void DxfReader::MtextGroup(const DxfPair& pair) {
  if (pair.code != 3) return;
  const std::size_t room = kDxfMaxTextBytes > mtext_.size() ? kDxfMaxTextBytes - mtext_.size() : 0;
  mtext_.append(pair.value.substr(0, room));
}

void DxfReader::EndText(const Attributes& a) {
  if (!Hold()) return;
  const std::string text =
      Capped(strings_.ToKernel(groups_.Str(1, "").substr(0, kDxfMaxTextBytes)));
  auto* t = new Dw_Text(Point(10), text.c_str());
  if (Dw_Text_Style* style = StyleNamed(groups_.Str(7, "Standard"))) t->init_text_style(style);
  Dw_Text_Style& s = *t->text_style();
  const double height = groups_.Real(40, 2.5);
  const double width = groups_.Real(41, 1.0);
  s.height(height);
  s.width_scale(width);
  s.angle(groups_.Real(50, 0.0) * kDegree);
  s.oblique_angle(groups_.Real(51, 0.0) * kDegree);
  s.column_dist(width * height / 3);
  const int generation = groups_.Int(71, 0);
  long flags = s.font_style() & ~(kStyleBackwards | kStyleUpsideDown);
  if ((generation & kBackwards) != 0) flags |= kStyleBackwards;
  if ((generation & kUpsideDown) != 0) flags |= kStyleUpsideDown;
  s.font_style(flags);
  t->general().color(ResolveColour(a));  // the glyphs take it as they are made
  t->build_draw();
  CountGlyphs(*t);
  if (a.mirrored) t->translate(reflect_transf(Gk_Vec(1.0, 0.0, 0.0)), 1);
  Add(t, a, Record::kText);
}

void DxfReader::EndMtext(const Attributes& a) {
  if (Hold()) {
    Gk_Vec direction(1.0, 0.0, 0.0);
    if (groups_.Has(11) && groups_.Has(21)) {
      direction = Gk_Vec(groups_.Real(11, 0.0), groups_.Real(21, 0.0), 0.0);
    } else if (groups_.Has(50)) {
      const double turn = groups_.Real(50, 0.0) * 2.0 * std::numbers::pi / 360.0;
      direction = Gk_Vec(std::cos(turn), std::sin(turn), 0.0);
    }
    std::string text = mtext_;
    text += groups_.Str(1, "").substr(0, kDxfMaxTextBytes - std::min(kDxfMaxTextBytes, mtext_.size()));
    text = Capped(strings_.ToKernel(text));
    auto* m = new Dw_Mtext(Point(10), text.c_str());
    if (Dw_Text_Style* style = StyleNamed(groups_.Str(7, "Standard"))) m->init_text_style(style);
    const double height = groups_.Real(40, 2.5);
    m->set_base_ht(height);
    m->set_boxht(height);
    m->direction(direction);
    m->set_width(groups_.Real(41, 0.0));
    m->set_linespacing_style(groups_.Int(73, 1));
    m->set_linespacing_factor(groups_.Real(44, 1.0));
    m->set_attachpt(static_cast<unsigned char>(groups_.Int(71, 1)));
    m->set_drawdir(static_cast<unsigned char>(groups_.Int(72, 1)));
    m->set_boxwid(groups_.Real(42, 0.0));
    m->general().color(ResolveColour(a));  // the runs take it as they are made
    // Counted run by run as they are made: a record of thousands of
    // Chinese characters stops where it passes what the file may make.
    m->build_draw([this](const Dw_Text& run) { return CountGlyphs(run); });
    Add(m, a, Record::kMtext);
  }
  mtext_.clear();
}

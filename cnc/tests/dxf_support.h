#pragma once
// Shared helpers of the DXF suites: DXF text from a short notation, imports
// into the module suite's drawing, and the polylines an import made.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/kernel/drawing.h"
#include "module_support.h"

// Pairs written "code value|code value|..." (a value may hold blanks and
// is empty after "code |"); each becomes a code line and a value line.
inline std::string DxfPairs(std::string_view notation) {
  std::string out;
  std::size_t start = 0;
  while (start <= notation.size()) {
    std::size_t bar = notation.find('|', start);
    if (bar == std::string_view::npos) bar = notation.size();
    const std::string_view pair = notation.substr(start, bar - start);
    if (!pair.empty()) {
      const std::size_t space = pair.find(' ');
      out.append(pair.substr(0, space)).append("\n");
      out.append(space == std::string_view::npos ? std::string_view() : pair.substr(space + 1));
      out.append("\n");
    }
    start = bar + 1;
  }
  return out;
}

// A whole file: optional tables and blocks sections, then the entities.
inline std::string DxfFile(std::string_view entities, std::string_view tables = {},
                           std::string_view blocks = {}) {
  std::string out;
  if (!tables.empty()) out += DxfPairs("0 SECTION|2 TABLES|") + DxfPairs(tables) + DxfPairs("0 ENDSEC");
  if (!blocks.empty()) out += DxfPairs("0 SECTION|2 BLOCKS|") + DxfPairs(blocks) + DxfPairs("0 ENDSEC");
  out += DxfPairs("0 SECTION|2 ENTITIES|") + DxfPairs(entities) + DxfPairs("0 ENDSEC|0 EOF");
  return out;
}

// The module suite's fixture with imports: what an import added, in order.
class DxfTest : public ModuleTest {
 protected:
  std::vector<Dw_Drawable*> Import(const std::string& dxf, bool keep_axes = true,
                                   bool with_texts = false) {
    const std::size_t before = static_cast<std::size_t>(op->drawing()->object_list().count());
    bool abort = false;
    result = module.ReadDxfBytes(dxf, abort, keep_axes, with_texts);
    std::vector<Dw_Drawable*> added;
    std::size_t i = 0;
    for (Dw_Object* o = op->drawing()->object_list().get_head(); o != nullptr; o = o->next(), ++i)
      if (i >= before) added.push_back(static_cast<Dw_Drawable*>(o));
    return added;
  }
  // The polyline points of an added entity (x, y).
  static std::vector<Gk_Pt> Points(Dw_Drawable* e) {
    std::vector<Gk_Pt> out;
    auto* lines = dynamic_cast<Dw_Lines*>(e);
    if (lines == nullptr) return out;
    for (int i = 0; i < lines->count(); ++i) out.push_back(lines->points()[i]);
    return out;
  }
  // Empties the drawing for the next case of a table.
  void ClearDrawing() {
    op->clear_selectlist(false);
    op->drawing()->object_list().kill_all();
  }
  static double Distance(const Gk_Pt& a, const Gk_Pt& b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
  }
  long result = -99;
};

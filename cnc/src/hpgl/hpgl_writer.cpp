// The HPGL writer: every curve and point of the drawing as pen moves at 40
// units per mm, one pen selection per entity by its layer.
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "base/report_texts.h"
#include "cadcore/curves/geom.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/kernel/drawing.h"
#include "cnc/module/file_module.h"
#include "cnc/module/reader_scope.h"
#include "geomkit/values/transform.h"
#include "platform/files/file_replacement.h"
#include "platform/files/whole_file.h"

namespace {

// Written files are at 40 units per mm whatever the read unit is.
constexpr double kWrittenUnitsPerMm = 40.0;
constexpr const char* kEnd = ";\r\n";  // every command on a line of its own, CR LF

// v mm as plotter units, halves rounded away from zero, limited to what a
// plotter coordinate can hold.
long long PlotterUnits(double v) {
  const double scaled = v * kWrittenUnitsPerMm;
  if (std::isnan(scaled)) return 0;
  const double rounded = scaled > 0.0 ? std::floor(scaled + 0.5) : std::trunc(scaled - 0.5);
  if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<long long>(rounded);
}

void AppendNumber(std::string& text, long long v) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, v);
  text.append(digits, result.ptr);
}

void AppendMove(std::string& text, const char* pen, const Gk_Pt& p, const Gk_Tran& t) {
  const Gk_Pt q = p * t;
  text += pen;
  AppendNumber(text, PlotterUnits(q.x()));
  text += ',';
  AppendNumber(text, PlotterUnits(q.y()));
  text += kEnd;
}

}  // namespace

long CFileModule::SaveAsPlt(const std::filesystem::path& path) {
  ReaderScope scope(*this, ReaderScope::kDrawing);
  if (!scope.ok()) return 0;
  Dw_Object_List& entities = scope.drawing()->object_list();
  for (Dw_Object* o = entities.get_head(); o != nullptr; o = o->next()) {
    if (o->object_id() == Dw_Object::kImage || o->object_id() == Dw_Object::kHatch) {
      m_report = ReadReport::Refused("有位图或者填充数据!");
      m_report.Tell(0, report_text::kBitmapOrFill);
      return 0;
    }
  }
  if (entities.get_head() == nullptr) return 1;  // nothing to write, no file

  const Gk_Tran w = ReaderAxisTransform(false);
  std::string text = "IN";
  text += kEnd;
  for (Dw_Object* o = entities.get_head(); o != nullptr; o = o->next()) {
    if (o->object_type() != Dw_Object::kGeometry) {
      ++m_report.skipped;  // texts, groups and references are not written
      continue;
    }
    text += "LT";
    text += kEnd;
    text += "SP";
    AppendNumber(text, static_cast<long long>(o->GetColor()) + 1);
    text += kEnd;
    if (o->object_id() == Dw_Object::kPoint) {
      AppendMove(text, "PU", static_cast<Dw_Point*>(o)->point(), w);
      continue;
    }
    const Gk_Pt_Set& contour = static_cast<Dw_Geom*>(o)->segment_set();
    for (int i = 0; i < contour.count(); ++i)
      AppendMove(text, i == 0 ? "PU" : "PD", contour.points()[i], w);
  }
  text += "SP0";
  text += kEnd;
  if (!platform::ReplaceFileWith(path.string(), text)) {
    m_report = ReadReport::CannotOpen("the plotter file cannot be written");
    m_report.Tell(0, report_text::kCannotWrite, {path.filename().string()});
    return 0;
  }
  return 1;
}

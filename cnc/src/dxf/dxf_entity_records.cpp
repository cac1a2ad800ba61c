// Points, lines, circles, arcs, ellipses and block references.
#include <cmath>
#include <numbers>

#include "cadcore/curves/circle.h"
#include "cadcore/curves/ellipse.h"
#include "cadcore/curves/line.h"
#include "cadcore/curves/point_entity.h"
#include "dxf/dxf_insert_ref.h"
#include "dxf/dxf_reader.h"
#include "dxf/dxf_values.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The polar angle (from the major axis) of the point an ellipse's curve
// parameter t gives, for axis ratio r.
double PolarAngle(double t, double ratio) {
  return std::atan2(ratio * std::sin(t), std::cos(t));
}

// A mirror of the plane's x axis (a plane seen from below).
Gk_Tran MirrorX() {
  return reflect_transf(Gk_Vec(1.0, 0.0, 0.0));
}

}  // namespace

Gk_Pt DxfReader::Point(int x_code) const {
  return Gk_Pt(groups_.Real(x_code, 0.0), groups_.Real(x_code + 10, 0.0),
               groups_.Real(x_code + 20, 0.0));
}

void DxfReader::EndPoint(const Attributes& a) {
  if (!Hold()) return;
  Add(new Dw_Point(Point(10)), a, Record::kPoint);
}

void DxfReader::EndLine(const Attributes& a) {
  if (!Hold()) return;
  Add(new Dw_Line(Point(10), Point(11)), a, Record::kLine);
}

void DxfReader::EndCircle(const Attributes& a) {
  if (!Hold()) return;
  auto* circle = new Dw_Circle(Point(10), groups_.Real(40, 0.0));
  if (a.mirrored) circle->translate(MirrorX(), 1);
  Add(circle, a, Record::kCircle);
}

void DxfReader::EndArc(const Attributes& a) {
  if (!Hold()) return;
  auto* arc = new Dw_Arc(Point(10), groups_.Real(40, 0.0), groups_.Real(50, 0.0) * kDegree,
                         groups_.Real(51, 0.0) * kDegree);
  if (a.mirrored) arc->translate(MirrorX(), 1);
  Add(arc, a, Record::kArc);
}

void DxfReader::EndEllipse(const Attributes& a) {
  if (!Hold()) return;
  const double ratio = groups_.Real(40, 1.0);
  double t0 = groups_.Real(41, 0.0);
  double t1 = groups_.Real(42, kTwoPi);
  // Seen from below the minor axis points the other way: the same points
  // come from the negated parameters in the usual sense.
  if (a.mirrored) {
    const double s = t0;
    t0 = -t1;
    t1 = -s;
  }
  // The file gives curve parameters, the kernel's arc polar angles from the
  // major axis; they differ wherever the ratio is not 1. Parameters that
  // differ by whole turns make the whole ellipse.
  double span = std::fmod(t1 - t0, kTwoPi);
  if (span < 0.0) span += kTwoPi;
  const bool whole = t1 != t0 && (span < 1e-9 || span > kTwoPi - 1e-9);
  double start = 0.0;
  double end = kTwoPi;
  if (!whole) {
    start = PolarAngle(t0, ratio);
    end = PolarAngle(t0 + span, ratio);
  }
  Add(new Dw_Ellipse_Arc(Point(10), Point(11), ratio, start, end), a, Record::kEllipse);
}

void DxfReader::EndInsert(const Attributes& a) {
  const std::string_view name = groups_.Str(2, "");
  if (name.empty() || !Hold()) return;
  auto* insert = new DxfInsertRef(Point(10), groups_.Real(50, 0.0), groups_.Real(41, 1.0),
                                  groups_.Real(42, 1.0), groups_.Real(43, 1.0));
  insert->block_name = std::string(name);
  insert->mirrored = a.mirrored;
  insert->grid.columns = groups_.Int(70, 1);
  insert->grid.rows = groups_.Int(71, 1);
  insert->grid.column_spacing = groups_.Real(44, 0.0);
  insert->grid.row_spacing = groups_.Real(45, 0.0);
  if (std::int32_t* slots = insert->user_data(); slots != nullptr && m_iUserCount > 1)
    slots[1] = static_cast<std::int32_t>(inserts_.size());
  inserts_.push_back(insert);
  if (!InBlock()) top_level_inserts_.push_back(insert);
  Add(insert, a, Record::kInsert);
}

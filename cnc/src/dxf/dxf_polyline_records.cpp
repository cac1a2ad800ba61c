// POLYLINE with its VERTEX records, and LWPOLYLINE.
#include <algorithm>
#include <memory>

#include "cadcore/curves/polyline.h"
#include "dxf/dxf_pairs.h"
#include "dxf/dxf_reader.h"
#include "dxf/dxf_values.h"

namespace {

// POLYLINE flags of kinds whose vertices are in world coordinates: a 3-D
// polyline, a polygon mesh and a polyface mesh.
constexpr int kWorldPolyline = 8 | 16 | 64;
// A VERTEX of a polyface mesh that only names the corners of a face.
constexpr int kFaceRecord = 0x80;
constexpr int kMeshVertex = 0x40;
// The band width every vertex gets.
constexpr double kVertexWidth = 5.0;

}  // namespace

void DxfReader::EndPolyline(const Attributes& a) {
  vertices_.clear();
  bulges_.clear();
  polyline_flags_ = groups_.Int(70, 0);
  // The polyline is built when its vertices have been read; it takes its
  // own attributes then, not those of its last VERTEX.
  polyline_attributes_ = a;
  if ((polyline_flags_ & kWorldPolyline) != 0) polyline_attributes_.mirrored = false;
}

void DxfReader::EndVertex() {
  const int flags = groups_.Int(70, 0);
  if ((flags & kFaceRecord) != 0 && (flags & kMeshVertex) == 0) return;
  vertices_.push_back(Point(10));
  bulges_.push_back(groups_.Real(42, 0.0));
}

void DxfReader::BuildPolyline() {
  MakePolyline(polyline_attributes_, polyline_flags_, Record::kPolyline);
}

void DxfReader::MakePolyline(const Attributes& a, int flags, Record kind) {
  if (!vertices_.empty() && Hold()) {
    const std::size_t n = vertices_.size();
    auto pos = std::make_unique<Dw_Pline_Pos[]>(n);
    for (std::size_t i = 0; i < n; ++i)
      pos[i] = Dw_Pline_Pos{vertices_[i], bulges_[i], kVertexWidth, kVertexWidth};
    // Only flags of exactly 1 close it (129, a closed spline-fit form,
    // stays open).
    auto* polyline = new Dw_Polyline(flags == 1, static_cast<unsigned long>(n), pos.release());
    if (a.mirrored) polyline->translate(reflect_transf(Gk_Vec(1.0, 0.0, 0.0)), 1);
    Add(polyline, a, kind);
  }
  vertices_.clear();
  bulges_.clear();
}

void DxfReader::LwPolylineGroup(const DxfPair& pair) {
  switch (pair.code) {
    case 90:
      lw_count_ = std::max(0, DxfInt(pair.value));
      vertices_.clear();
      bulges_.clear();
      lw_vertex_open_ = false;
      break;
    case 10:
      lw_vertex_open_ = vertices_.size() < static_cast<std::size_t>(lw_count_);
      if (lw_vertex_open_) {
        vertices_.emplace_back(DxfReal(pair.value), 0.0, 0.0);
        bulges_.push_back(0.0);
      }
      break;
    case 20:
      if (lw_vertex_open_) vertices_.back().set_y(DxfReal(pair.value));
      break;
    case 30:
      if (lw_vertex_open_) vertices_.back().set_z(DxfReal(pair.value));
      break;
    case 42:
      if (lw_vertex_open_) bulges_.back() = DxfReal(pair.value);
      break;
    default:
      break;
  }
}

void DxfReader::EndLwPolyline(const Attributes& a) {
  lw_vertex_open_ = false;
  MakePolyline(a, groups_.Int(70, 0), Record::kLwPolyline);
}

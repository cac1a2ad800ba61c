// SaveDxf: the drawing written through the program's own DXF writer.
#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "base/report_texts.h"
#include "cadcore/curves/geom.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/entities/block.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/insert.h"
#include "cadcore/kernel/drawing.h"
#include "cnc/module/file_module.h"
#include "cnc/module/reader_scope.h"
#include "dxf/dxf_shapes.h"
#include "dxf/dxf_writer.h"
#include "platform/files/file_replacement.h"
#include "platform/text/text_codec.h"

namespace {

// The text passes to the file in pieces of about this size.
constexpr std::size_t kWriteChunk = std::size_t{1} << 20;
// References inside blocks are followed this deep at most.
constexpr int kMostNesting = 64;

// One shape to write: a polyline (two points or more) or a point, on a layer
// with a display colour (a text's glyph strokes and contours are shapes of
// their own).
struct Shape {
  const std::vector<Gk_Pt>& points;
  int layer;
  long colour;
};

// Walks what the drawing exports, in drawing order: the contour of every
// curve, every point, the glyph outlines of texts, the members of groups
// and blocks, the block of every reference placed by it. Anything else is
// counted as left out.
class ExportWalk {
 public:
  ExportWalk(const Gk_Tran& axes, std::function<void(const Shape&)> visit)
      : axes_(axes), visit_(std::move(visit)) {}

  void Walk(Dw_Object_List& entities) {
    for (Dw_Object* o = entities.get_head(); o != nullptr; o = o->next())
      Entity(*o, Gk_Tran(), 0);
  }
  std::int64_t skipped() const { return skipped_; }

  // Pictures and hatches, which the format cannot carry, anywhere.
  static bool Carries(Dw_Object& o, int depth = 0) {
    const int id = o.object_id();
    if (id == Dw_Object::kImage || id == Dw_Object::kHatch) return false;
    if (depth > kMostNesting) return true;
    if (Gk_Void_List* members = Members(o)) {
      for (Gk_Void_Node* n = members->head(); n != nullptr; n = n->next()) {
        if (!Carries(*static_cast<Dw_Object*>(n->entity()), depth + 1)) return false;
      }
    }
    return true;
  }

 private:
  static Gk_Void_List* Members(Dw_Object& o) {
    switch (o.object_id()) {
      case Dw_Object::kGroup:
      case Dw_Object::kBlockNew:
      case Dw_Object::kEmbed:
      case Dw_Object::kGroupAll:
        return &static_cast<Dw_Container&>(o).object_list();
      default:
        return nullptr;
    }
  }

  void Entity(Dw_Object& o, const Gk_Tran& place, int depth) {
    if (depth > kMostNesting) return;
    auto& e = static_cast<Dw_Drawable&>(o);
    const int id = o.object_id();
    if (Gk_Void_List* members = Members(o)) {
      for (Gk_Void_Node* n = members->head(); n != nullptr; n = n->next())
        Entity(*static_cast<Dw_Object*>(n->entity()), place, depth + 1);
    } else if (id == Dw_Object::kInsert) {
      auto& insert = static_cast<Dw_Insert&>(o);
      if (Dw_Block* block = insert.block()) {
        const Gk_Tran inner = block->tran() * insert.trans() * place;
        for (Dw_Object* b = block->object_list().get_head(); b != nullptr; b = b->next())
          Entity(*b, inner, depth + 1);
      }
    } else if (MakesDxfRuns(id, true) && o.object_type() == Dw_Object::kTextFamily) {
      bool never = false;
      DxfShapes(e, true, never, runs_);
      const int layer = std::clamp(e.GetColor(), 0, kColorTableSize - 1);
      for (DxfRun& run : runs_) {
        for (Gk_Pt& p : run.points) p = p * place * axes_;
        visit_(Shape{run.points, layer, run.colour});
      }
    } else if (o.object_type() == Dw_Object::kGeometry) {
      points_.clear();
      if (id == Dw_Object::kPoint) {
        points_.push_back(static_cast<Dw_Point&>(o).point());
      } else {
        const Gk_Pt_Set& contour = static_cast<Dw_Geom&>(o).segment_set();
        for (int i = 0; i < contour.count(); ++i) points_.push_back(contour[i]);
      }
      if (points_.empty()) return;
      for (Gk_Pt& p : points_) p = p * place * axes_;
      const int layer = std::clamp(e.GetColor(), 0, kColorTableSize - 1);
      visit_(Shape{points_, layer, e.general().color()});
    } else {
      ++skipped_;
    }
  }

  Gk_Tran axes_;
  std::function<void(const Shape&)> visit_;
  std::vector<Gk_Pt> points_;
  std::vector<DxfRun> runs_;
  std::int64_t skipped_ = 0;
};

}  // namespace

long CFileModule::SaveDxf(const std::filesystem::path& path) {
  ReaderScope scope(*this, ReaderScope::kDrawing);
  if (!scope.ok()) return 0;
  Dw_Object_List& entities = scope.drawing()->object_list();
  // Refused before anything is written or changed.
  for (Dw_Object* o = entities.get_head(); o != nullptr; o = o->next()) {
    if (!ExportWalk::Carries(*o)) {
      m_report = ReadReport::CannotOpen("有位图或者填充数据!");
      m_report.Tell(0, report_text::kBitmapOrFill);
      return 0;
    }
  }
  const Gk_Tran axes = ReaderAxisTransform(false);

  // First the layers used and the count, which the file's head names.
  std::set<int> used{0};
  std::size_t count = 0;
  ExportWalk counting(axes, [&](const Shape& s) {
    used.insert(s.layer);
    ++count;
  });
  counting.Walk(entities);
  std::vector<DxfWriter::Layer> layers;
  for (int l : used) layers.push_back({l, GetColor_Index(l)});

  platform::FileReplacement file(path.string());
  if (!file.ok()) {
    m_report = ReadReport::CannotOpen(file.error());
    m_report.Tell(0, report_text::kCannotWrite, {path.filename().string()});
    return 0;
  }
  DxfWriter writer;
  writer.Begin(layers, count, platform::ProgramCodePage());
  ExportWalk writing(axes, [&](const Shape& s) {
    if (s.points.size() == 1) {
      writer.Point(s.points.front(), s.layer, s.colour);
    } else {
      writer.Polyline(s.points, s.layer, s.colour);
    }
    if (writer.pending() >= kWriteChunk) file.Write(writer.Take());
  });
  writing.Walk(entities);
  writer.End();
  file.Write(writer.Take());
  if (!file.Commit()) {
    m_report = ReadReport::CannotOpen(file.error());
    m_report.Tell(0, report_text::kCannotWrite, {path.filename().string()});
    return 0;
  }
  m_report.skipped = writing.skipped();
  return 1;
}

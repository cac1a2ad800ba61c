// The DXF import: the reader's entities and the expansion of its block
// references turned into the drawing's cutting polylines and points.
#include <memory>
#include <utility>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/entities/insert.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cnc/base/abort_flag.h"
#include "cnc/module/detached_entities.h"
#include "cnc/module/file_module.h"
#include "cnc/module/reader_scope.h"
#include "dxf/dxf_insert_expansion.h"
#include "dxf/dxf_insert_ref.h"
#include "dxf/dxf_limits.h"
#include "dxf/dxf_reader.h"
#include "dxf/dxf_shapes.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/values/axis_flags.h"

namespace {

// Imported points show as circles of this size.
constexpr unsigned short kPointStyle = 1;
constexpr double kPointSize = 2.0;


class DxfImport {
 public:
  DxfImport(CFileModule& module, ReaderScope& scope, DxfReader& reader, bool& abort,
            bool keep_axes, bool with_texts)
      : module_(module),
        scope_(scope),
        reader_(reader),
        abort_(abort),
        with_texts_(with_texts),
        mirror_(!keep_axes && (!g_x_dir || !g_y_dir)),
        axes_(keep_axes ? Gk_Tran() : ReaderAxisTransform(false)),
        made_budget_(DxfMadeBudget(reader.size())),
        budget_(made_budget_) {
    // The texts and splines the reader built are held until each is
    // converted: what the import makes is counted on from them.
    budget_.Take(reader.built().entities, reader.built().points);
  }

  void Run();
  // What the import held at its most beyond what it holds now, by its
  // count: the texts and splines the reader built, converted since.
  std::size_t held_beyond() const { return budget_.peak_points() - budget_.points(); }

 private:
  bool Expand(std::vector<std::unique_ptr<Dw_Drawable>>& expanded);
  enum class Step { kDone, kAborted, kOverBudget };
  // Converts one object.
  Step Convert(Dw_Drawable& v, std::unique_ptr<Dw_Drawable>& owned);
  void Place(Dw_Drawable* made, long colour, int layer);

  CFileModule& module_;
  ReaderScope& scope_;
  DxfReader& reader_;
  bool& abort_;
  bool with_texts_;
  bool mirror_;
  Gk_Tran axes_;
  // What this file may make, for its size.
  ImportBudget made_budget_;
  // What the import makes, out of the drawing until the end: a read past
  // the budget leaves the drawing as it was.
  DetachedEntities made_;
  BudgetCounter budget_;
  std::vector<DxfRun> runs_;
};

bool DxfImport::Expand(std::vector<std::unique_ptr<Dw_Drawable>>& expanded) {
  const std::vector<Dw_Insert*> references(reader_.top_level_inserts().begin(),
                                           reader_.top_level_inserts().end());
  DxfInsertExpansion expansion(abort_, with_texts_, made_budget_, DxfVisitBudget(reader_.size()),
                               reader_.built());
  if (expansion.Plan(references)) {
    for (Dw_Insert* insert : references) {
      if (AbortRequested(abort_)) break;
      expansion.Expand(*insert, Gk_Tran(), expanded);
      if (expansion.exceeded() || expansion.aborted()) break;
    }
  }
  if (expansion.exceeded()) {
    module_.m_report = expansion.refusal();
    return false;
  }
  if (AbortRequested(abort_) || expansion.aborted()) {
    module_.m_report = ReadReport::Aborted();
    return false;
  }
  if (!budget_.TakeObjects(expanded.size(), expansion.points_made())) {
    module_.m_report = budget_.Refusal("the drawing");
    return false;
  }
  return true;
}

void DxfImport::Place(Dw_Drawable* made, long colour, int layer) {
  made->general().color(colour);
  made->SetColor(layer, true);
  if (mirror_) made->translate(axes_, 1);
  made->build_draw();
  made_.Add(made);
}

DxfImport::Step DxfImport::Convert(Dw_Drawable& v, std::unique_ptr<Dw_Drawable>& owned) {
  if (AbortRequested(abort_)) return Step::kAborted;
  const long colour = v.general().color();
  const int layer = static_cast<int>(module_.GetiColor(colour));
  v.SetColor(layer, false);
  const int id = v.object_id();
  if (id == Dw_Object::kLines) {
    // Made (and counted) by a block expansion: added as it is.
    Place(owned.release(), colour, layer);
  } else if (MakesDxfRuns(id, with_texts_)) {
    if (!DxfShapes(v, with_texts_, abort_, runs_, budget_.points_left())) return Step::kAborted;
    for (DxfRun& run : runs_) {
      if (!budget_.TakeObjects(1, run.points.size())) return Step::kOverBudget;
      // The run's points become the polyline's: made once, never copied.
      auto* lines = new Dw_Lines();
      lines->init_contour(std::move(run.points));
      Place(lines, run.colour, layer);
    }
  } else if (id == Dw_Object::kPoint) {
    if (!budget_.TakeObjects(1, 1)) return Step::kOverBudget;
    auto* point = new Dw_Point(static_cast<Dw_Point&>(v).point());
    point->point_type(kPointStyle);
    point->size(kPointSize);
    Place(point, colour, layer);
  }
  return Step::kDone;
}

void DxfImport::Run() {
  std::vector<std::unique_ptr<Dw_Drawable>> expanded;
  if (!Expand(expanded)) return;
  Step step = Step::kDone;
  for (auto& v : expanded) {
    step = Convert(*v, v);
    if (step != Step::kDone) break;
    v.reset();
  }
  // The reader's own entities go as they are converted, so that a large
  // drawing is never held twice over.
  auto& top = reader_.top_level();
  for (std::size_t i = 0; i < top.size() && step == Step::kDone; ++i) {
    step = Convert(*top[i], top[i]);
    if (top[i] == nullptr || top[i]->object_id() == Dw_Object::kInsert) continue;
    top[i].reset();
    const ImportBudget built = reader_.built_at(i);
    budget_.Give(built.entities, built.points);
  }
  if (step == Step::kOverBudget) {
    module_.m_report = budget_.Refusal("the drawing");
    made_.Discard();
    return;
  }
  // What an abort leaves stays in the drawing, unselected.
  const bool aborted = step == Step::kAborted;
  if (aborted) module_.m_report = ReadReport::Aborted();
  scope_.operation().clear_selectlist(true);
  made_.Commit(scope_.operation(), module_.m_report, !aborted);
}

long Import(CFileModule& module, ReaderScope& scope, DxfReader& reader, bool read, bool& abort,
            bool keep_axes, bool with_texts) {
  g_temp_list.clear();
  if (!read) {
    module.m_report = reader.report();
    return 1;
  }
  DxfImport import(module, scope, reader, abort, keep_axes, with_texts);
  import.Run();
  g_temp_list.clear();
  // Imported whole, as far as the file went: a file cut short says so.
  if (module.m_report.ok() && reader.cut_short()) module.m_report = reader.report();
  module.m_report.held_beyond = import.held_beyond();
  return 1;
}

}  // namespace

long CFileModule::ReadDxf(const std::filesystem::path& path, bool& abort, bool keepAxes,
                          bool withTexts) {
  ReaderScope scope(*this, ReaderScope::kDrawing | ReaderScope::kUndoContext);
  if (!scope.ok()) return 0;
  DxfReader reader;
  const bool read = reader.Read(path, abort, withTexts);
  return Import(*this, scope, reader, read, abort, keepAxes, withTexts);
}

long CFileModule::ReadDxfBytes(std::string_view bytes, bool& abort, bool keepAxes,
                               bool withTexts) {
  ReaderScope scope(*this, ReaderScope::kDrawing | ReaderScope::kUndoContext);
  if (!scope.ok()) return 0;
  DxfReader reader;
  const bool read = reader.ReadBytes(bytes, abort, withTexts);
  return Import(*this, scope, reader, read, abort, keepAxes, withTexts);
}

long CFileModule::BreakDxfInsert(Dw_Insert* insert, Gk_Void_List& out, Gk_Tran enclosing,
                                 bool& abort, bool withTexts) {
  if (insert == nullptr) return 0;
  DxfInsertExpansion expansion(abort, withTexts, dxf_limits().made, dxf_limits().placements);
  std::vector<std::unique_ptr<Dw_Drawable>> made;
  if (expansion.Plan({insert})) expansion.Expand(*insert, enclosing, made);
  if (expansion.exceeded()) {
    m_report = expansion.refusal();
    return 0;
  }
  for (auto& m : made) out.add(m.release());
  return 0;
}

#include "pathprep/pathorder/path_order.h"

#include <cmath>
#include <limits>

#include "cadcore/curves/geom.h"
#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object.h"
#include "pathorder/geom_cast.h"
#include "pathorder/keep_changes.h"
#include "pathorder/layer_contours.h"
#include "pathprep/pathorder/contour_nest.h"

namespace {

// Room the drawing may take beyond the table's edges, mm.
constexpr double kTableSlack = 0.01;

// The reference point of a rectangle by the travel direction: the middle of
// the edge the ordering starts from.
Gk_Pt ChainReference(Gk_Rect const& r, int dir) {
  double const top = std::max(r.lt().y(), r.rb().y());
  double const bottom = std::min(r.lt().y(), r.rb().y());
  double const left = std::min(r.lt().x(), r.rb().x());
  double const right = std::max(r.lt().x(), r.rb().x());
  switch (dir) {
    case 0:
      return {(left + right) / 2, top, 0.0};
    case 1:
      return {(left + right) / 2, bottom, 0.0};
    case 2:
      return {left, (top + bottom) / 2, 0.0};
    default:
      return {right, (top + bottom) / 2, 0.0};
  }
}

double PlaneDistance(Gk_Pt const& a, Gk_Pt const& b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// A geometry entity starts the ordering unmarked and with its closed flag
// taken from its points; `before`, when given, notes the marks it had.
void MarkClosed(Dw_Drawable* e, pathorder::GeomCast& as_geom,
                std::vector<pathorder::MarksBefore>* before = nullptr) {
  if (e == nullptr || e->object_type() != Dw_Object::kGeometry) return;
  Dw_Geom* const g = as_geom(e);
  if (g == nullptr) return;
  if (before != nullptr) before->push_back({g, g->user_flag(), g->closed()});
  g->user_flag(0);
  g->SetClosed();
}

}  // namespace

Gk_Pt CutEnd(Dw_Drawable* entity) {
  if (entity != nullptr && entity->object_type() == Dw_Object::kGeometry) {
    if (auto* g = dynamic_cast<Dw_Geom*>(entity)) {
      Gk_Pt_Set& path = g->edge_New();
      if (path.count() > 0) return path.end_pos();
      return g->segment_set().end_pos();
    }
  }
  if (entity == nullptr) return {};
  Gk_Rect const& r = entity->rect();
  return {std::max(r.lt().x(), r.rb().x()), std::max(r.lt().y(), r.rb().y()), 0.0};
}

CPathOrder::CPathOrder(PathOrderSource* source) : source_(source) {}

CPathOrder::~CPathOrder() {
  delete m_frame;
  m_frame = nullptr;
  if (source_ != nullptr) {
    std::vector<Dw_Group*>& records = source_->JobRecords();
    for (Dw_Group* g : records) {
      g->object_list().emptyYourself();
      delete g;
    }
    records.clear();
  }
  m_input.emptyYourself();
  m_output.emptyYourself();
}

PathSortParam* CPathOrder::SetParam(PathSortParam options) {
  m_options = options;
  return &m_options;
}

void CPathOrder::OrderEntities(Gk_Void_List* list) {
  if (list == nullptr) return;
  std::vector<Dw_Container*> groups;
  for (Gk_Void_Node* n = list->head(); n != nullptr;) {
    Gk_Void_Node* const next = n->next();
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e != nullptr && e->object_id() == Dw_Object::kBlockNew) {
      groups.push_back(static_cast<Dw_Container*>(e));
      list->remove_node(n);
    }
    n = next;
  }
  if (groups.empty()) return;
  int const dir = m_options.Dir;
  Gk_Rect all = groups.front()->rect();
  for (Dw_Container* g : groups) all.union_rect(g->rect());
  Gk_Pt reference = ChainReference(all, dir);
  bool first = true;
  while (!groups.empty()) {
    std::size_t best = 0;
    double best_key = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < groups.size(); ++i) {
      if (first) OrderEntities(&groups[i]->object_list());
      double const key = PlaneDistance(ChainReference(groups[i]->rect(), dir), reference);
      if (key < best_key) {
        best_key = key;
        best = i;
      }
    }
    first = false;
    list->add(groups[best]);
    reference = ChainReference(groups[best]->rect(), dir);
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(best));
  }
}

bool CPathOrder::EntryRecord(int j, OrderLayer& out) {
  OrderUsedLayer const u = source_->UsedLayerAt(j);
  return source_->LayerRecord(u.layer, u.bitmap, out);
}

bool CPathOrder::OutputsLayerOf(Dw_Drawable* entity) {
  OrderLayer rec;
  bool const bitmap = entity->object_id() == Dw_Object::kImage;
  return source_->LayerRecord(entity->GetColor(), bitmap, rec) && rec.output == 1;
}

void CPathOrder::MarkClosed() {
  pathorder::GeomCast as_geom;
  for (Gk_Void_Node* n = m_input.head(); n != nullptr; n = n->next())
    ::MarkClosed(static_cast<Dw_Drawable*>(n->entity()), as_geom);
}

bool CPathOrder::KeepWhileMeasuring(bool tableExtents, LayerContours* gather,
                                    pathorder::KeepChanges& changes, Gk_Rect& extents,
                                    bool& measured) {
  // The table check and the keeping in one walk: in a large job every walk
  // over the entities is a cache miss each. Nothing is taken out of the
  // list here, and each change is noted, for a job refused at the end.
  Dw_Rect_Union all;
  bool blocks = false;
  pathorder::GeomCast as_geom;
  changes.marks.reserve(static_cast<size_t>(m_input.size()));  // not copied as it grows
  for (Gk_Void_Node* n = m_input.head(); n != nullptr; n = n->next()) {
    if (auto* o = static_cast<Dw_Object*>(n->entity())) {
      if (o->object_id() == Dw_Object::kBlockNew) blocks = true;
      if (tableExtents && o->is_drawable()) all.add_extents(*static_cast<Dw_Drawable*>(o));
    }
    // A job with blocks collects their own way; only the measuring goes on.
    if (blocks) continue;
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e != nullptr && OutputsLayerOf(e)) {
      ::MarkClosed(e, as_geom, &changes.marks);
      if (gather != nullptr) GatherContour(*gather, e);
    } else {
      changes.left_out.push_back(n);
    }
  }
  measured = all.any();
  if (measured) extents = all.rect();
  return blocks;
}

void CPathOrder::TakeKept(pathorder::KeepChanges const& changes) {
  for (Gk_Void_Node* n : changes.left_out) m_input.remove_node(n);
}

void CPathOrder::UndoKeeping(pathorder::KeepChanges const& changes) {
  // Last first: an entity listed twice was marked twice, and its first
  // note holds what it had.
  for (auto p = changes.paths.rbegin(); p != changes.paths.rend(); ++p)
    p->first->edge_New() = p->second;
  for (auto m = changes.marks.rbegin(); m != changes.marks.rend(); ++m) {
    m->geom->user_flag(m->user_flag);
    m->geom->closed(m->closed);
  }
}

void CPathOrder::CollectBlocks(int used) {
  // Every block collects its members through m_input, so this level's
  // entities wait outside it.
  std::vector<Dw_Drawable*> work;
  work.reserve(static_cast<std::size_t>(m_input.size()));
  for (Gk_Void_Node* n = m_input.head(); n != nullptr; n = n->next())
    work.push_back(static_cast<Dw_Drawable*>(n->entity()));
  m_input.emptyYourself();
  std::vector<Dw_Drawable*> kept;
  for (Dw_Drawable* e : work) {
    if (e == nullptr) continue;
    if (e->object_id() == Dw_Object::kBlockNew) {
      for (Gk_Void_Node* m = static_cast<Dw_Container*>(e)->object_list().head(); m != nullptr;
           m = m->next()) {
        auto* member = static_cast<Dw_Drawable*>(m->entity());
        if (member == nullptr) continue;
        bool take = member->object_id() == Dw_Object::kBlockNew;
        for (int j = 0; !take && j < used; ++j) {
          OrderLayer rec;
          take = EntryRecord(j, rec) && rec.output == 1 && rec.layer == member->GetColor();
        }
        if (take) m_input.add(member);
      }
      CollectOutput();
      // A refused collection leaves its members behind; they must not join
      // this level's entities.
      m_input.emptyYourself();
      continue;
    }
    if (OutputsLayerOf(e)) kept.push_back(e);
  }
  for (Dw_Drawable* e : kept) m_input.add(e);
}

int CPathOrder::CollectOutput() {
  if (source_ == nullptr || m_input.is_empty()) return 1;
  int const used = source_->UsedLayerCount();
  bool const by_layer = source_->GlobalOptions().Lay;
  // A job of one cut layer, as large jobs are, gathers its contours while
  // the walk that keeps the entities has each at hand; that walk measures
  // the table check's extents and finds blocks as well.
  std::unique_ptr<LayerContours> gathered = GatherWhileKeeping(used, by_layer);
  pathorder::KeepChanges changes;
  if (gathered != nullptr) gathered->changes = &changes;
  Gk_Rect extents;
  bool measured = false;
  bool const blocks =
      KeepWhileMeasuring(!source_->ContinuousCut(), gathered.get(), changes, extents, measured);
  bool refused = false;
  if (measured) {
    double w = 0.0;
    double h = 0.0;
    source_->TableSize(w, h);
    double const minx = std::min(extents.lt().x(), extents.rb().x());
    double const maxx = std::max(extents.lt().x(), extents.rb().x());
    double const miny = std::min(extents.lt().y(), extents.rb().y());
    double const maxy = std::max(extents.lt().y(), extents.rb().y());
    // Written so that a coordinate that is not a number is refused too.
    refused = !(minx >= -kTableSlack && miny >= -kTableSlack && maxx <= w + kTableSlack &&
                maxy <= h + kTableSlack);
  }
  if (refused || blocks) {
    UndoKeeping(changes);
    gathered.reset();  // its nest and frame with it
  }
  if (refused) {
    source_->ShowMessage(kOutOfTableText);
    return 1;
  }
  if (blocks) {
    CollectBlocks(used);
    MarkClosed();
  } else {
    TakeKept(changes);
  }
  if (m_input.is_empty()) return 0;
  if (used <= 0) return 1;

  slots_.assign(static_cast<std::size_t>(used + (by_layer ? 0 : 1)), {});
  if (gathered != nullptr && gathered->held_nest != nullptr)
    TakeHeldNest(*gathered);
  else
    source_->LayerNests().clear();

  for (int j = 0; j < used; ++j) {
    OrderUsedLayer const u = source_->UsedLayerAt(j);
    OrderLayer rec;
    if (!source_->LayerRecord(u.layer, u.bitmap, rec)) continue;
    if (u.bitmap) {
      CollectBitmapLayer(j);
    } else if (rec.mode == 1) {
      CollectEngraveLayer(j);
    } else if (rec.mode == 2 || rec.mode == 4) {
      if (by_layer) gathered != nullptr ? FinishGathering(*gathered) : GatherLayerContours(j, true);
    } else if (rec.mode == 3) {
      std::vector<Dw_Drawable*> v;
      CollectEngraveCutLayer(j, v);
      std::vector<Dw_Drawable*>& slot = slots_[static_cast<std::size_t>(j)];
      slot.insert(slot.end(), v.begin(), v.end());
    }
  }
  if (!by_layer) gathered != nullptr ? FinishGathering(*gathered) : GatherLayerContours(used, false);

  for (auto const& slot : slots_)
    for (Dw_Drawable* e : slot) m_output.add(e);
  source_->OrderTaken();
  m_input.emptyYourself();
  return 0;
}

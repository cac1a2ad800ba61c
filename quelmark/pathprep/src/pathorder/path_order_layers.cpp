// The per-layer steps of the processing order: pictures, engraving groups,
// engraving with a cut outline, and the contours of cut and dot layers put
// in order by a containment tree.
#include <algorithm>
#include <memory>

#include "cadcore/curves/geom.h"
#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/entity_extents.h"
#include "geomkit/values/axis_flags.h"
#include "pathorder/layer_contours.h"
#include "pathorder/path_edits.h"
#include "pathprep/pathorder/contour_nest.h"
#include "pathprep/pathorder/path_order.h"

namespace {

// A frame far larger than any table: it becomes the root of every nest, so
// every real contour hangs below it.
constexpr double kFrameHalfWidth = 100000.0;
constexpr double kFrameHalfHeight = 10000000.0;
// The band height with continuous cut, and the smallest automatic one, mm.
constexpr double kContinuousBandHeight = 20.0;
constexpr double kMinAutomaticBand = 100.0;

Gk_Pt EdgeMiddle(Gk_Rect const& r, char edge) {
  double const top = std::max(r.lt().y(), r.rb().y());
  double const bottom = std::min(r.lt().y(), r.rb().y());
  double const left = std::min(r.lt().x(), r.rb().x());
  double const right = std::max(r.lt().x(), r.rb().x());
  switch (edge) {
    case 't':
      return {(left + right) / 2, top, 0.0};
    case 'b':
      return {(left + right) / 2, bottom, 0.0};
    case 'r':
      return {right, (top + bottom) / 2, 0.0};
    default:
      return {left, (top + bottom) / 2, 0.0};
  }
}

bool IsGeometry(Dw_Drawable* e) {
  return e != nullptr && e->object_type() == Dw_Object::kGeometry;
}

}  // namespace

Gk_Pt CPathOrder::ScanEnd(OrderLayer const& record, Gk_Rect const& box) {
  int s = record.scanDir;
  bool y_dir = g_y_dir;
  if (s == 4) {
    // The global direction is already in drawing terms.
    s = source_->GlobalOptions().Dir;
    y_dir = true;
  } else if (!g_x_dir) {
    if (s == 2)
      s = 3;
    else if (s == 3)
      s = 2;
  }
  switch (s) {
    case 0:
      return EdgeMiddle(box, y_dir ? 't' : 'b');
    case 1:
      return EdgeMiddle(box, y_dir ? 'b' : 't');
    case 2:
      return EdgeMiddle(box, 'r');
    default:
      return EdgeMiddle(box, 'l');
  }
}

int CPathOrder::CollectBitmapLayer(int j) {
  OrderLayer rec;
  OrderUsedLayer const u = source_->UsedLayerAt(j);
  if (!source_->LayerRecord(u.layer, true, rec)) return 1;
  std::vector<Dw_Drawable*>& slot = slots_[static_cast<std::size_t>(j)];
  Dw_Drawable* last = nullptr;
  for (Gk_Void_Node* n = m_input.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e == nullptr || e->object_id() != Dw_Object::kImage || e->GetColor() != rec.layer)
      continue;
    slot.push_back(e);
    last = e;
  }
  if (last == nullptr) return 1;
  m_current = ScanEnd(rec, last->rect());
  return 0;
}

Dw_Group* CPathOrder::NewJobRecord(int j, OrderLayer const& record) {
  (void)j;
  auto* g = new Dw_Group(nullptr, nullptr);
  // Not recorded for undo: the group is the ordering's own and goes with
  // the next job.
  g->SetColor(record.layer, false);
  return g;
}

void CPathOrder::CollectMembers(Gk_Void_List const& members, Dw_Group* into) {
  for (Gk_Void_Node* m = members.head(); m != nullptr; m = m->next()) into->object_list().add(m->entity());
}

int CPathOrder::CollectEngraveLayer(int j) {
  OrderLayer rec;
  OrderUsedLayer const u = source_->UsedLayerAt(j);
  if (!source_->LayerRecord(u.layer, false, rec)) return 1;
  Dw_Group* g = NewJobRecord(j, rec);
  for (Gk_Void_Node* n = m_input.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e == nullptr || e->object_id() != Dw_Object::kGroup || e->GetColor() != rec.layer) continue;
    CollectMembers(static_cast<Dw_Group*>(e)->object_list(), g);
  }
  if (g->object_list().is_empty()) {
    delete g;
    return 1;
  }
  g->flag1(0);
  g->build_draw();
  slots_[static_cast<std::size_t>(j)].push_back(g);
  source_->JobRecords().push_back(g);
  m_current = ScanEnd(rec, g->rect());
  return 0;
}

int CPathOrder::CollectEngraveCutLayer(int j, std::vector<Dw_Drawable*>& out) {
  OrderLayer rec;
  OrderUsedLayer const u = source_->UsedLayerAt(j);
  if (!source_->LayerRecord(u.layer, false, rec)) return 1;
  Dw_Group* g = NewJobRecord(j, rec);
  // Only groups lend their members; anything else on the layer is cut as
  // itself after the engraving.
  std::vector<Dw_Drawable*> plain;
  for (Gk_Void_Node* n = m_input.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e == nullptr || e->object_id() == Dw_Object::kImage || e->GetColor() != rec.layer)
      continue;
    if (e->object_id() == Dw_Object::kGroup)
      CollectMembers(static_cast<Dw_Group*>(e)->object_list(), g);
    else
      plain.push_back(e);
  }
  if (g->object_list().is_empty()) {
    delete g;
  } else {
    g->flag1(1);
    g->build_draw();
    out.push_back(g);
    source_->JobRecords().push_back(g);
  }
  out.insert(out.end(), plain.begin(), plain.end());
  if (out.empty()) return 1;
  Dw_Drawable* last = out.back();
  if (last->object_id() == Dw_Object::kGroup) {
    auto* member = static_cast<Dw_Drawable*>(static_cast<Dw_Group*>(last)->object_list().last());
    m_current = CutEnd(member);
  } else {
    m_current = CutEnd(last);
  }
  return 0;
}

int CPathOrder::GatherLayerContours(int slot, bool byLayer) {
  LayerContours layer;
  if (!StartGathering(slot, byLayer, layer)) return 1;
  for (Gk_Void_Node* n = m_input.head(); n != nullptr; n = n->next())
    GatherContour(layer, static_cast<Dw_Drawable*>(n->entity()));
  return FinishGathering(layer);
}

bool CPathOrder::StartGathering(int slot, bool byLayer, LayerContours& layer) {
  layer.slot = slot;
  layer.by_layer = byLayer;
  if (!byLayer) return true;
  OrderLayer rec;
  OrderUsedLayer const u = source_->UsedLayerAt(slot);
  if (!source_->LayerRecord(u.layer, false, rec)) return false;
  layer.layer = rec.layer;
  return true;
}

void CPathOrder::GatherContour(LayerContours& layer, Dw_Drawable* e) {
  // Each contour goes into the nest as it is met: one visit per contour.
  // The entities here were all marked (MarkClosed) by this collection, so
  // their closed flags are what the nest's SetClosed gives, and the nest
  // may keep the facts it reads of them.
  if (!IsGeometry(e) && (e == nullptr || e->object_id() != Dw_Object::kPoint)) return;
  if (layer.by_layer && e->GetColor() != layer.layer) return;
  Dw_Geom* const g = layer.as_geom(e);
  if (g == nullptr) return;
  if (!pathorder::has_leads(*g))
    pathorder::restore_plain_path(*g, layer.changes != nullptr ? &layer.changes->paths : nullptr);
  if (layer.nest == nullptr)
    BeginLayerContours(layer.slot, static_cast<size_t>(m_input.size()), layer);
  AddLayerContour(layer, g, true);
}

int CPathOrder::FinishGathering(LayerContours& layer) {
  if (layer.nest == nullptr) return 1;
  EndLayerContours(layer.slot, layer);
  std::vector<Dw_Drawable*> const& s = slots_[static_cast<std::size_t>(layer.slot)];
  if (!s.empty()) m_current = CutEnd(s.back());
  return 0;
}

std::unique_ptr<CPathOrder::LayerContours> CPathOrder::GatherWhileKeeping(int used, bool byLayer) {
  if (used != 1) return nullptr;
  OrderUsedLayer const u = source_->UsedLayerAt(0);
  OrderLayer rec;
  if (u.bitmap || !source_->LayerRecord(u.layer, false, rec)) return nullptr;
  if (rec.mode != 2 && rec.mode != 4) return nullptr;
  auto layer = std::make_unique<LayerContours>();
  // By layer the one layer fills slot 0; else everything fills the slot
  // after the layers'.
  if (!StartGathering(byLayer ? 0 : used, byLayer, *layer)) return nullptr;
  layer->held = true;
  return layer;
}

Dw_Lines* CPathOrder::NewFrame() {
  auto* frame = new Dw_Lines();
  Gk_Pt const pts[5] = {{-kFrameHalfWidth, kFrameHalfHeight, 0.0},
                        {kFrameHalfWidth, kFrameHalfHeight, 0.0},
                        {kFrameHalfWidth, -kFrameHalfHeight, 0.0},
                        {-kFrameHalfWidth, -kFrameHalfHeight, 0.0},
                        {-kFrameHalfWidth, kFrameHalfHeight, 0.0}};
  frame->init(5, pts);
  frame->user_flag(0);
  frame->build_draw();
  frame->SetClosed();
  return frame;
}

void CPathOrder::ReplaceFrame() {
  delete m_frame;
  m_frame = NewFrame();
}

void CPathOrder::TakeHeldNest(LayerContours& layer) {
  auto& nests = source_->LayerNests();
  nests.clear();
  nests.push_back(std::move(layer.held_nest));
  delete m_frame;
  m_frame = layer.held_frame.release();
}

namespace {

// What the automatic band height measures of one contour: the height of its
// overall box for rows, the width for columns.
double BandSize(Dw_Geom& c, bool rows) {
  Gk_Rect r = c.all_rect();
  if (r.is_pt() && r.lb().x() == 0.0 && r.lb().y() == 0.0) r = c.rect();
  return rows ? std::abs(r.heigh()) : std::abs(r.width());
}

// The band height of the sizes: the mean of those above a third of the
// mean, with room to spare, and no less than the smallest band.
double BandHeightOfSizes(std::vector<double> const& sizes) {
  if (sizes.empty()) return kMinAutomaticBand;
  double sum = 0.0;
  for (double s : sizes) sum += s;
  double const third = sum / static_cast<double>(sizes.size()) / 3.0;
  double big = 0.0;
  int count = 0;
  for (double s : sizes) {
    if (s > third) {
      big += s;
      ++count;
    }
  }
  count = std::max(count, 1);
  return std::max(kMinAutomaticBand, big / (count * 1.1));
}

bool BandsAreRows(int dir) {
  return dir == 0 || dir == 1;
}

}  // namespace

double CPathOrder::AutomaticBandHeight(std::vector<Dw_Geom*> const& contours, int dir) {
  std::vector<double> sizes;
  sizes.reserve(contours.size());
  for (Dw_Geom* c : contours) sizes.push_back(BandSize(*c, BandsAreRows(dir)));
  return BandHeightOfSizes(sizes);
}

void CPathOrder::BeginLayerContours(int slot, size_t room, LayerContours& layer) {
  (void)slot;  // filled when the layer ends
  Dw_Lines* frame = nullptr;
  if (layer.held) {
    layer.held_nest = std::make_unique<CContourNest>();
    layer.held_frame.reset(NewFrame());
    layer.nest = layer.held_nest.get();
    frame = layer.held_frame.get();
  } else {
    auto& nests = source_->LayerNests();
    nests.push_back(std::make_unique<CContourNest>());
    layer.nest = nests.back().get();
    ReplaceFrame();
    frame = m_frame;
  }
  CContourNest& nest = *layer.nest;
  nest.Clear();
  nest.Reserve(room + 1);
  nest.Insert(frame, true);
  layer.contain = m_options.nBlock != 0;
  layer.rows = BandsAreRows(m_options.Dir);
  layer.sizes.reserve(room);
}

void CPathOrder::AddLayerContour(LayerContours& layer, Dw_Geom* contour, bool keepFacts) {
  layer.sizes.push_back(BandSize(*contour, layer.rows));
  layer.extents.add(contour->rect());
  int const node = layer.nest->Insert(contour, layer.contain);
  if (keepFacts) layer.nest->KeepFacts(node);
}

void CPathOrder::EndLayerContours(int slot, LayerContours& layer) {
  CContourNest& nest = *layer.nest;
  if (m_options.Block)
    m_options.BlockH =
        source_->ContinuousCut() ? kContinuousBandHeight : BandHeightOfSizes(layer.sizes);
  nest.start_point() = m_current;
  std::vector<Dw_Geom*> const& ordered = nest.Order(layer.extents.rect(), m_options);
  nest.ForgetKeptFacts();  // an ordering other than the bands leaves them
  slots_[static_cast<size_t>(slot)].assign(ordered.begin(), ordered.end());
}

void CPathOrder::OrderLayerContours(int slot, std::vector<Dw_Geom*> contours) {
  slots_[static_cast<size_t>(slot)].clear();
  if (contours.empty()) return;
  // The contours come from elsewhere: their closed flags may not be those
  // SetClosed gives, so the nest reads them again when it orders.
  LayerContours layer;
  BeginLayerContours(slot, contours.size(), layer);
  for (Dw_Geom* c : contours) AddLayerContour(layer, c, false);
  EndLayerContours(slot, layer);
}

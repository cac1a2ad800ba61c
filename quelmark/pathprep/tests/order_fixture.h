/*
 * FakeOrderSource answers the queries a CPathOrder makes through PathOrderSource from public
 * fields and two 46-record layer tables. A test sets layers with use_vector or use_bitmap, then
 * reads back the messages, job records and nests the order leaves there. Parts creates entities
 * and keeps them alive for the test. Its containers only list their members, and it empties those
 * lists when destroyed, so only owned_ frees the members. entities_of and output_of turn a void
 * list into drawable pointers in list order.
 */
#pragma once
// The program as the processing order sees it, kept in the test: layer
// tables, a used-layer list, a 1000 × 1000 mm table, the messages shown and
// entities the test owns.
#include <memory>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "nest_support.h"
#include "pathprep/pathorder/path_order.h"

class FakeOrderSource : public PathOrderSource {
 public:
  // Each index starts as a vector record of mode 2 and a bitmap record of mode 0, both with output
  // 0 and scan 0. An index never passed to use_vector or use_bitmap therefore reads as a layer
  // that is not output.
  FakeOrderSource() {
    for (int i = 0; i < 46; ++i) {
      vector_[static_cast<size_t>(i)] = {i, 2, 0, 0};
      bitmap_[static_cast<size_t>(i)] = {i, 0, 0, 0};
    }
  }
  // records holds groups made during a collection, and their members can be entities owned by a
  // Parts. Each group's list is emptied before the group is deleted, as Parts does for its
  // containers.
  ~FakeOrderSource() override {
    for (Dw_Group* g : records) {
      g->object_list().emptyYourself();
      delete g;
    }
  }

  // Adds a used entry for a vector layer of that mode, output on or off.
  void use_vector(int layer, int mode, bool output = true, int scan = 0) {
    // Each call appends one used entry, so UsedLayerAt gives layers in call order. Calling twice
    // for one layer replaces the record but adds a second used entry.
    vector_[static_cast<size_t>(layer)] = {layer, mode, output ? 1 : 0, scan};
    used.push_back({layer, false});
  }
  void use_bitmap(int layer, bool output = true, int scan = 0) {
    bitmap_[static_cast<size_t>(layer)] = {layer, 0, output ? 1 : 0, scan};
    used.push_back({layer, true});
  }

  int UsedLayerCount() override { return static_cast<int>(used.size()); }
  OrderUsedLayer UsedLayerAt(int j) override { return used[static_cast<size_t>(j)]; }
  // An index outside 0..45 returns false and leaves out untouched; bitmap picks which table is
  // read.
  bool LayerRecord(int index, bool bitmap, OrderLayer& out) override {
    if (index < 0 || index >= 46) return false;
    out = (bitmap ? bitmap_ : vector_)[static_cast<size_t>(index)];
    return true;
  }
  void TableSize(double& w, double& h) override {
    w = width;
    h = height;
  }
  bool ContinuousCut() override { return continuous; }
  PathSortParam const& GlobalOptions() override { return global; }
  std::vector<Dw_Group*>& JobRecords() override { return records; }
  std::vector<std::unique_ptr<CContourNest>>& LayerNests() override { return nests; }
  bool& ReclassifyFlag() override { return reclassify; }
  // Replaces out with a copy of the drawing pointers on every call.
  void DrawingEntities(std::vector<Dw_Drawable*>& out) override { out = drawing; }
  void ShowMessage(int id) override { messages.push_back(id); }

  std::vector<OrderUsedLayer> used;
  double width = 1000.0;
  double height = 1000.0;
  bool continuous = false;
  PathSortParam global;
  std::vector<Dw_Group*> records;
  std::vector<std::unique_ptr<CContourNest>> nests;
  bool reclassify = true;
  std::vector<Dw_Drawable*> drawing;
  std::vector<int> messages;

 private:
  // 46 records per table, matching the bound checked in LayerRecord.
  std::vector<OrderLayer> vector_ = std::vector<OrderLayer>(46);
  std::vector<OrderLayer> bitmap_ = std::vector<OrderLayer>(46);
};

// Entities the test owns, with their layer.
class Parts {
 public:
  Dw_Lines* contour(Ring const& pts, int layer) {
    auto l = std::make_unique<Dw_Lines>();
    l->init(static_cast<int>(pts.size()), pts.data());
    l->build_draw();
    l->SetColor(layer, false);
    Dw_Lines* raw = l.get();
    owned_.push_back(std::move(l));
    return raw;
  }
  Dw_Lines* square(double x, double y, double side, int layer) {
    return contour(square_ring(x, y, side), layer);
  }
  Dw_Point* point(double x, double y, int layer) {
    auto p = std::make_unique<Dw_Point>(xy(x, y));
    p->build_draw();
    p->SetColor(layer, false);
    Dw_Point* raw = p.get();
    owned_.push_back(std::move(p));
    return raw;
  }
  Dw_Image* picture(double x, double y, double w, double h, int layer) {
    auto p = std::make_unique<Dw_Image>();
    p->rect() = Gk_Rect(xy(x, y), xy(x + w, y + h));
    p->all_rect() = p->rect();
    p->SetColor(layer, false);
    Dw_Image* raw = p.get();
    owned_.push_back(std::move(p));
    return raw;
  }
  // Containers own nothing here: their members stay the test's.
  template <class C>
  C* container(std::vector<Dw_Drawable*> const& members, int layer) {
    auto c = std::make_unique<C>();
    // Members are only added to the list; they stay in whichever owned_ or caller holds them.
    for (Dw_Drawable* m : members) c->object_list().add(m);
    c->SetColor(layer, false);
    c->build_draw();
    C* raw = c.get();
    containers_.push_back(std::move(c));
    return raw;
  }

  ~Parts() {
    // Emptied first so that destroying a container does not reach members it never owned.
    for (auto& c : containers_) c->object_list().emptyYourself();
  }

 private:
  std::vector<std::unique_ptr<Dw_Drawable>> owned_;
  std::vector<std::unique_ptr<Dw_Container>> containers_;
};

// Follows next from the head until null, so an empty list gives an empty vector.
inline std::vector<Dw_Drawable*> entities_of(Gk_Void_List const& list) {
  std::vector<Dw_Drawable*> out;
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next())
    out.push_back(static_cast<Dw_Drawable*>(n->entity()));
  return out;
}

inline std::vector<Dw_Drawable*> output_of(CPathOrder const& o) {
  return entities_of(o.m_output);
}

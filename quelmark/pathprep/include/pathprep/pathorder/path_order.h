#pragma once
// The processing order: turns the entities a job takes into the list in
// which the controller cuts and engraves them. Only entities on layers that
// are output take part; embedded block groups are chained by distance and
// flattened; the rest is split by layer and layer mode, and the contours of
// each cut or dot layer are put in order by a containment tree (holes before
// the part around them) in bands across the table.
//
// The same place classifies closed contours as outer or hole (user-data slot
// 9), which the leads and the offset read.
//
// What the ordering reads of the program (layer tables, table size, the
// global options, where the job records and layer nests are kept) comes
// through PathOrderSource, so path preparation stays below the shell that
// implements it.
#include <cstddef>
#include <memory>
#include <vector>

#include "geomkit/lists/rect.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/values/vectors.h"
#include "pathprep/options/path_sort_param.h"

class CContourNest;
class Dw_Drawable;
class Dw_Geom;
class Dw_Group;
class Dw_Lines;
namespace pathorder {
struct KeepChanges;
}

// What the ordering reads of one layer record.
struct OrderLayer {
  int layer = 0;    // the layer index its entities carry as colour index
  int mode = 0;     // 1 engraving, 2 cut, 3 cut after engraving, 4 dot
  int output = 0;   // 1: the layer is processed
  int scanDir = 0;  // engraving scan direction; 4 follows the global Dir
};

// One entry of the used-layer list: the layer's table index and which table
// holds its record.
struct OrderUsedLayer {
  int layer = 0;
  bool bitmap = false;
};

// The program as the ordering sees it.
class PathOrderSource {
 public:
  virtual ~PathOrderSource() = default;
  virtual int UsedLayerCount() = 0;
  virtual OrderUsedLayer UsedLayerAt(int j) = 0;
  // The record at a table index; false outside the loaded table.
  virtual bool LayerRecord(int index, bool bitmap, OrderLayer& out) = 0;
  // The work table, mm.
  virtual void TableSize(double& width, double& height) = 0;
  virtual bool ContinuousCut() = 0;
  // The options the path-sort pane edits (its `Lay` and `Dir` are read
  // directly by the collection and the classification).
  virtual PathSortParam const& GlobalOptions() = 0;
  // The temporary engraving groups, owned by the program, members shared.
  virtual std::vector<Dw_Group*>& JobRecords() = 0;
  // The nests of the last collection, kept until the next one.
  virtual std::vector<std::unique_ptr<CContourNest>>& LayerNests() = 0;
  // Set by every edit that changes what the classification would find.
  virtual bool& ReclassifyFlag() = 0;
  // The drawing's top-level entities, for the classification.
  virtual void DrawingEntities(std::vector<Dw_Drawable*>& out) = 0;
  // A message box with a language text.
  virtual void ShowMessage(int textId) = 0;
  // The view may treat the drawing as unchanged since this ordering.
  virtual void OrderTaken() {}
};

class CPathOrder {
 public:
  // The message a drawing beyond the work table gets.
  static constexpr int kOutOfTableText = 33063;

  explicit CPathOrder(PathOrderSource* source = nullptr);
  ~CPathOrder();
  CPathOrder(CPathOrder const&) = delete;
  CPathOrder& operator=(CPathOrder const&) = delete;

  void SetSource(PathOrderSource* source) { source_ = source; }
  PathOrderSource* Source() const { return source_; }

  PathSortParam* SetParam(PathSortParam options);
  // Chains the embedded block groups of the list (and, the first time
  // round, those inside them) by the distance of their reference points.
  void OrderEntities(Gk_Void_List* list);
  // Moves the input list into the output list in cutting order; 0 after a
  // collection (even one that kept nothing), 1 for an empty input, a
  // drawing without used layers or entities beyond the work table.
  int CollectOutput();
  // Writes the nesting parity into slot 9 of every contour of the cut and
  // dot layers, nested among the contours of all those layers together (a
  // hole may lie on another layer than its part); false without used layers.
  bool ClassifyContours();

  // Steps of CollectOutput, public for the view and the tests: 0 when the
  // slot was filled, 1 when the layer gave nothing.
  int CollectBitmapLayer(int j);
  int CollectEngraveLayer(int j);
  int CollectEngraveCutLayer(int j, std::vector<Dw_Drawable*>& out);
  // Expects the entities of m_input marked as MarkClosed marks them, as the
  // collection leaves them: the nest keeps what it reads of the contours.
  int GatherLayerContours(int slot, bool byLayer);
  void MarkClosed();
  void OrderLayerContours(int slot, std::vector<Dw_Geom*> contours);

  // The automatic band height of a layer's contours under the options
  // (rows measure heights, columns widths).
  static double AutomaticBandHeight(std::vector<Dw_Geom*> const& contours, int dir);

  // Members in their order.
  Gk_Void_List m_input;   // Dw_Drawable*, filled by the caller
  Gk_Void_List m_output;  // Dw_Drawable*, in cutting order
  Gk_Pt m_current;        // where the head is after the layer ordered last, mm
  Dw_Lines* m_frame = nullptr;  // owned
  bool m_classified = false;
  bool m_classifiedWithLayers = false;
  PathSortParam m_options;

  std::vector<std::vector<Dw_Drawable*>> const& Slots() const { return slots_; }

 private:
  // A layer's contours as they join its nest, with what the ordering
  // needs of them taken while each is at hand: in a large layer every
  // further walk over the contours is a cache miss each.
  struct LayerContours;

  // Nests the contours of the marked layers (all geometry without marks)
  // in one tree and writes their parity.
  void ClassifyTogether(std::vector<bool> const* layers);
  // The frame every nest hangs from, made anew.
  static Dw_Lines* NewFrame();
  void ReplaceFrame();
  // The layer record of used entry j (its own table), or false.
  bool EntryRecord(int j, OrderLayer& out);
  bool OutputsLayerOf(Dw_Drawable* entity);
  // The first step of CollectOutput, in one walk over m_input: whether it
  // holds blocks and, with tableExtents, the extents of its drawables
  // (measured false without any) for the table check; and, up to the first
  // block, the keeping of the entities of output layers, each marked as
  // MarkClosed does and, with `gather`, gathered. What the keeping changes
  // is noted in `changes`; the entities left out stay in m_input until
  // TakeKept.
  bool KeepWhileMeasuring(bool tableExtents, LayerContours* gather, pathorder::KeepChanges& changes,
                          Gk_Rect& extents, bool& measured);
  // m_input keeps only the entities the walk kept, in their order.
  void TakeKept(pathorder::KeepChanges const& changes);
  // Puts back the marks and paths the walk changed, last change first.
  static void UndoKeeping(pathorder::KeepChanges const& changes);
  // The nests of the last collection (and their frame) give way to the
  // held nest of the gathering.
  void TakeHeldNest(LayerContours& layer);
  void CollectBlocks(int used);
  // Where a raster or engraving scan over `box` ends, by the scan direction
  // of the layer record.
  Gk_Pt ScanEnd(OrderLayer const& record, Gk_Rect const& box);
  Dw_Group* NewJobRecord(int j, OrderLayer const& record);
  void CollectMembers(Gk_Void_List const& members, Dw_Group* into);

  // False when the layer of a gathering by layer has no record.
  bool StartGathering(int slot, bool byLayer, LayerContours& layer);
  // The entity joins the gathering when it is one of its contours.
  void GatherContour(LayerContours& layer, Dw_Drawable* entity);
  // Orders what was gathered into its slot: 0, or 1 when nothing was.
  int FinishGathering(LayerContours& layer);
  // The gathering of a job whose one used layer is a cut or dot layer,
  // done in the walk that keeps the entities; null for any other job.
  std::unique_ptr<LayerContours> GatherWhileKeeping(int used, bool byLayer);
  void BeginLayerContours(int slot, size_t room, LayerContours& layer);
  // With keepFacts, the nest keeps what the ordering reads of the contour
  // (see CContourNest::KeepFacts).
  void AddLayerContour(LayerContours& layer, Dw_Geom* contour, bool keepFacts);
  void EndLayerContours(int slot, LayerContours& layer);

  PathOrderSource* source_ = nullptr;
  std::vector<std::vector<Dw_Drawable*>> slots_;
};

// The end of an entity's cut: the last point of a curve's combined path, the
// top-right corner of anything else's extents.
Gk_Pt CutEnd(Dw_Drawable* entity);

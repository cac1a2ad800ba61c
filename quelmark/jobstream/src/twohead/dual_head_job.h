// The two-head job as it is built: what the walk over the grid and the
// bands of free entities share.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/entity_extents.h"
#include "cnc/base/array_layout.h"
#include "jobstream/heads/head_division.h"
#include "geomkit/lists/rect.h"
#include "jobstream/context/job_context.h"

namespace twohead_build {

// While a simulation records, the path of every ordered entity as one
// record with the heads, offset and mirror of `heads`.
void RecordOrderedPaths(JobContext& ctx, const TwoHeadSimRecord& heads);

constexpr double kLeadingBandMargin = 5.0;  // mm beyond the first cell
constexpr double kRowBandMargin = 10.0;     // mm beyond the row's cells
constexpr int kHeadOne = 1;
constexpr int kHeadTwo = 2;

inline int DualSlot(const Dw_Object* e, int i) { return e->user_value(i); }

inline void SetDualSlot(Dw_Object* e, int i, int v) {
  if (e->user_data() != nullptr && i < m_iUserCount) e->user_data()[i] = v;
}

inline bool IsFreeEntity(const Dw_Object* e) { return DualSlot(e, kUserSlotArrayGroup) < 1; }

inline bool ExtentsOf(const std::vector<Dw_Drawable*>& list, Gk_Rect& out) {
  Gk_Rect extents;
  return !list.empty() && api_dw_get_entity_list_rect(list, extents, out);
}

inline double Lft(const Gk_Rect& r) { return r.lt().x(); }
inline double Rgt(const Gk_Rect& r) { return r.rb().x(); }
inline double Btm(const Gk_Rect& r) { return r.rb().y(); }
inline double Tp(const Gk_Rect& r) { return r.lt().y(); }

class DualHeadJob {
 public:
  explicit DualHeadJob(JobContext& ctx) : ctx_(ctx), s_(ctx.settings), v_(ctx.two_heads.values) {}

  int Run();

  // Continuous cut: the job is begun once (no job head while continuous cut
  // is on), then the grid is walked over each section's entities in turn.
  // A later section starts, sorter and head alike, where the head stands
  // after the feed (ctx.position), and the walk leaves the head's place there.
  bool BeginSections() { return Begin(); }
  bool WalkSection(const std::vector<Dw_Drawable*>& entities, bool later);

 private:
  bool Begin();
  void IndexCells();
  bool CheckLayers();
  void SetSorterStart();
  bool Grid();
  bool Cell(int row, int column, bool head1, bool head2, double distance, bool distance_change);
  bool CollectCell(int row, int column, bool head1, std::vector<Dw_Drawable*>& out);
  bool TakeForCell(Dw_Drawable* e, int index, int row, int column, bool head1,
                   std::vector<Dw_Drawable*>& out);
  bool OrderCell(const std::vector<Dw_Drawable*>& cell);
  bool EmitCellEntities(int row, int column, bool head1, bool head2, const Gk_Vec& gap);
  void RecordForSimulation(bool head1, bool head2, bool head2_own, double offset);
  bool OrderAndEmit(const std::vector<Dw_Drawable*>& list, int head, double band_height = 0.0);
  bool LeadingBand(bool& moved);
  bool RowBand(int row, int head, bool& moved);
  bool TrailingBand();
  bool EmitBand(const std::vector<Dw_Drawable*>& band, bool& moved);
  void EndFeed();
  bool CellAt(int row, int column) const;
  std::vector<Dw_Drawable*> GridEntities(int row0, int row1, int column) const;
  std::vector<Dw_Drawable*> FreeEntities() const;
  void WriteDistance(double mm);
  bool Fail(const std::string& what);

  JobContext& ctx_;
  const JobSettings& s_;
  const TwoHeadValues& v_;
  std::vector<Dw_Drawable*> all_;   // the drawing's entities as the job began
  // The grid entities by (template index, row, column), in drawing order.
  std::map<std::array<int, 3>, std::vector<Dw_Drawable*>> by_cell_;
  std::vector<int> templates_;      // the grid's template indices
  int rows_ = 0;
  int columns_ = 0;
  bool rows_rising_ = true;
  bool reverse_ = false;
  Gk_Pt position_;  // head 1, drawing mm
  Gk_Pt current_;   // where the path sorter stands
  double cell_distance_ = 0.0;  // how far head 2's cells stand right of head 1's
  double distance_ = 0.0;       // the head distance last written
};

}  // namespace twohead_build

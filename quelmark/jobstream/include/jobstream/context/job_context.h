// Everything a job build works with: the stream and its move remainders, the
// velocity planner with its work lists, the head position and the job's home
// point, the flags of a running job, the job sizes and the kept thumbnail.
// The drawing view owns one for its lifetime and points it at what the job
// reads of the program (the job information record, the layer tables, the
// ordered entity vector, the drawing); without an owner the context uses a
// record and an order vector of its own, which is how tests drive it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geomkit/values/vectors.h"
#include "jobstream/context/job_messages.h"
#include "jobstream/context/job_settings.h"
#include "jobstream/context/two_head_state.h"
#include "jobstream/language/job_stream.h"
#include "motionlink/controller_records.h"
#include "speedplan/planner/speedplan.h"

class CFileModule;
class Dw_Drawable;
class Dw_Object_List;
struct LayerInfo;

// A point of the recorded path a simulation replays: laser state (1 on,
// 0 off), the point, and a wait in milliseconds.
struct JobSimPoint {
  std::uint8_t laser = 0;
  Gk_Pt point;
  std::int32_t wait = 0;
};

// What a two-head build records for the simulation, one per entity: its
// path as it stood then (head 2's shifted copies are gone once the build
// ends, so the points are kept, not the entity), which heads cut it,
// whether it is head 2's own entity, and how far head 2 stands right of
// head 1 (mm).
struct TwoHeadSimRecord {
  std::vector<Gk_Pt> path;
  bool head1 = false;
  bool head2 = false;
  bool head2_own = false;
  double offset = 0.0;
  // Mirror mode: while head 2 cuts (head2 set) it is head 1's mirror image
  // about this x instead of standing `offset` to its right.
  bool mirrored = false;
  double mirror_axis = 0.0;
};

// Sizes the job preparation derives (mm): the array of copies and the frames.
struct JobSizes {
  int array_columns = 1;
  int array_rows = 1;
  double column_pitch = 0.0;
  double row_pitch = 0.0;
  double row_stagger = 0.0;
  double column_stagger = 0.0;
  double drawing_width = 0.0;
  double drawing_height = 0.0;
  double array_width = 0.0;
  double array_height = 0.0;
  double frame_width = 0.0;
  double frame_height = 0.0;
};

// The 1-bit picture of the job the controller's panel shows, kept from job
// to job and reallocated only when its size changes.
struct JobThumbnail {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;  // width × height / 8 bytes, rows from the top
  // Size of the thumbnail block in a job file: three 16-bit words and the bits.
  int block_size() const { return width * height / 8 + 6; }
};

// Pictures and fill groups are scanned line by line, not cut along a path.
bool IsRasterEntity(const Dw_Drawable& entity);

class JobContext {
 public:
  JobContext();
  ~JobContext();
  JobContext(const JobContext&) = delete;
  JobContext& operator=(const JobContext&) = delete;

  JobSettings settings;

  // ---- stream and planner ----
  JobStream stream;
  CSpeedplan planner;
  SpeedplanPoints plan_input;  // a path preprocessed, in compact form
  std::vector<MyPoint> planned;
  double planner_time = 0.0;  // s, summed on the S-curve road

  // ---- positions (mm) ----
  Gk_Pt position;  // where the head stands after the last output
  Gk_Pt home;      // the job's home point, set by the preparation
  Gk_Pt origin;    // the job origin: the home point as the build began
  std::int16_t press_time = 0;  // ZTIME, ms: feed clamp waits

  // ---- flags of the running job ----
  bool both_lasers = false;      // a mirror section fires both lasers
  bool one_speed = false;        // the last path was planned at one speed
  bool cc_started = false;       // continuous cut: the first section has begun
  bool has_raster = false;       // the job holds pictures or fills
  bool horizontal_feed = false;  // SEND HENGXIANG
  bool simulating = false;       // record the path instead of only writing it
  std::vector<JobSimPoint> sim_points;
  std::vector<TwoHeadSimRecord> two_head_records;  // filled by the two-head builder
  double section_low_y = 0.0;  // continuous cut: Y limits of the current section
  double section_high_y = 0.0;

  JobSizes sizes;
  int start_corner = 0;  // corner 0..3 the array of copies starts from; kept between jobs
  JobThumbnail thumbnail;

  // ---- two heads on one beam ----
  TwoHeadState two_heads;
  // The document's file module with its layout grid record: the two-head
  // job reads the grid from it and drops a grid too wide for the table.
  // Null: no layout grid.
  CFileModule* layout_grid = nullptr;
  // Puts the entities into cutting order and appends them to the ordered
  // vector (the view's path sorter); false when the sorter fails. Without
  // it they are appended as they come.
  std::function<bool(const std::vector<Dw_Drawable*>&, JobOrderRequest&)> order_entities;

  // ---- what the job reads of the program ----
  _WORK_INFO_V0* info;                   // the job information record
  const CFileModule* layers = nullptr;   // vector, bitmap and used-layer tables
  std::vector<Dw_Drawable*>* ordered;    // entities in cutting order
  Dw_Object_List* drawing = nullptr;     // the drawing's top-level entities
  int preview_corner = -1;               // the renderer's array preview corner, −1 none
  bool keep_count = false;               // the document keeps the last entity count
  // What the preparation asks of the document and the view, when they are there.
  std::function<void()> collect_array_template;
  std::function<void()> clear_selection;
  // Puts the ordered vector in cutting order when it is not (the view's
  // order check); false when it refused with a message. Without it the
  // ordered vector is built as it stands.
  std::function<bool()> ensure_order;

  // ---- messages ----
  std::function<void(const JobMessage&)> on_message;
  std::vector<JobMessage> messages;  // everything shown since the last ClearMessages
  // Records the message, hands it to on_message and answers 0, so that a
  // refusal reads `return ctx.Show(...)`.
  int Show(int text_id, std::string detail = {});
  void ClearMessages() { messages.clear(); }

  // The layer record of a table index; null outside the loaded table.
  const LayerInfo* VectorLayer(int index) const;
  const LayerInfo* BitmapLayer(int index) const;
  // The vector table index of an entity's layer: the first used-layer entry
  // whose record (vector or bitmap, by the entry) carries the entity's
  // layer number; 0 when none does.
  int LayerIndexOf(const Dw_Drawable& entity) const;

 private:
  _WORK_INFO_V0 own_info_;
  std::vector<Dw_Drawable*> own_order_;
};

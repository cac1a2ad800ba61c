// The job of two heads on one beam: the layout grid is walked row by row
// with head 1 on columns 0 … N1 − 1 and head 2 on its twin columns at the
// same time, each laser firing where its head has a cell; free entities are
// cut in bands beside the grid by the head chosen for them.
#pragma once

#include <memory>
#include <vector>

class Dw_Drawable;
class JobContext;

namespace twohead_build {
class DualHeadJob;
}

// Builds the whole job into the context's stream. The drawing is put back
// as it was (the user's own entities, in their order) on every exit, and so
// is the ordered vector. 1 built; 0 when the preparation or a check refused,
// a cell or a head's entities could not be ordered or planned, or the
// stream failed (a message has been shown).
int BuildDualHeadJob(JobContext& ctx);

// The same job for continuous cut: the caller writes the job head, runs the
// preparation over the whole placed drawing and begins the walk once; then
// each section's entities are walked in turn, the feeds between them being
// the caller's. The caller restores the drawing.
class DualHeadSections {
 public:
  explicit DualHeadSections(JobContext& ctx);
  ~DualHeadSections();
  DualHeadSections(const DualHeadSections&) = delete;
  DualHeadSections& operator=(const DualHeadSections&) = delete;

  // Checks the layers, sets where the sorter starts and the planner; writes
  // no job head. False after a message.
  bool Begin();
  // The grid walk with its bands over one section's entities. The first
  // section starts where Begin put the sorter; a later one where the head
  // stands (ctx.position), where the walk also leaves it. False after a
  // message.
  bool Walk(const std::vector<Dw_Drawable*>& section);

 private:
  JobContext& ctx_;
  std::unique_ptr<twohead_build::DualHeadJob> job_;
  bool walked_ = false;
};

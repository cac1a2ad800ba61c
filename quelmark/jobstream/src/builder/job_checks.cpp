// The values a job divides by or plans with, checked before anything is
// written, so that nothing downstream meets a zero speed or acceleration.
#include <charconv>
#include <cmath>
#include <string>

#include "cadcore/kernel/drawable.h"
#include "cnc/base/layer_info.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/context/job_context.h"

namespace {


// Gathers the outcome of one run of checks: each failed test refuses, but only the first refusal
// is shown, so the user sees one message while later checks still run silently.
class Checker {
 public:
  explicit Checker(JobContext& ctx) : ctx_(ctx) {}

  bool ok() const { return ok_; }

  void Above0(const char* name, double v, int layer = -1) { Need(v > 0.0, name, v, layer); }
  void NotBelow0(const char* name, double v, int layer = -1) { Need(v >= 0.0, name, v, layer); }

  // Once a check has failed, ok_ stays false and further refusals are dropped without calling
  // Show.
  void Refuse(int text_id, std::string detail) {
    if (!ok_) return;
    ok_ = false;
    ctx_.Show(text_id, std::move(detail));
  }

 private:
  // NaN fails every test.
  void Need(bool good, const char* name, double v, int layer) {
    if (good) return;
    // For example a WORKSPEED of 0 on layer 3 reads "WORKSPEED = 0 (layer 3)".
    std::string detail = std::string(name) + " = " + JobNumberText(v);
    if (layer >= 0) detail += " (layer " + std::to_string(layer) + ")";
    Refuse(job_text::kWrongSetting, std::move(detail));
  }

  JobContext& ctx_;
  bool ok_ = true;
};

void CheckVectorLayer(Checker& c, const LayerInfo& r, int layer, double min_len) {
  c.Above0("WORKSPEED", r.WORKSPEED, layer);
  c.Above0("WORKACC", r.WORKACC, layer);
  // A dot layer needs a positive dSpacLen only when bHoleCeter is 0 and dHolelen is not above
  // min_len; the negated comparison also sends a NaN dHolelen here.
  if (r.mode == kLayerModeDot && r.bHoleCeter == 0 && !(r.dHolelen > min_len))
    c.Above0("dSpacLen", r.dSpacLen, layer);
}

void CheckRasterLayer(Checker& c, const LayerInfo& r, int layer) {
  c.Above0("BMPVEL", r.BMPVEL, layer);
  c.Above0("BMPACC", r.BMPACC, layer);
  c.Above0("STEP", r.STEP, layer);
}

void CheckEntity(JobContext& ctx, Checker& c, Dw_Drawable& e, bool& raster) {
  const int layer = ctx.LayerIndexOf(e);
  const bool picture = e.object_id() == Dw_Object::kImage;
  const bool fill = e.object_id() == Dw_Object::kGroup;
  // Pictures take their record from the bitmap table, groups and curves from the vector table.
  const LayerInfo* record = picture ? ctx.BitmapLayer(layer) : ctx.VectorLayer(layer);
  if (!picture && !fill && e.object_type() != Dw_Object::kGeometry) return;  // not output
  if (record == nullptr) {
    c.Refuse(job_text::kWrongSetting, "no layer record (layer " + std::to_string(layer) + ")");
    return;
  }
  if (picture || fill) {
    CheckRasterLayer(c, *record, layer);
    raster = true;
  } else {
    CheckVectorLayer(c, *record, layer, ctx.settings.min_len);
  }
}

}  // namespace

// Returns 1 when every value the job uses passes, 0 after showing the first failure; Z values are
// checked only with a feed, raster values only when some entity is a picture or group.
int CheckJobValues(JobContext& ctx) {
  const JobSettings& s = ctx.settings;
  Checker c(ctx);
  c.NotBelow0("START_VEL", s.start_vel);
  c.Above0("NONE_VEL", s.none_vel);
  c.Above0("NONE_ACC", s.none_acc);
  if (s.new_protocol) {
    c.NotBelow0("START_ACC", s.start_acc);
    c.Above0("NONEJERK", s.none_jerk);
  }
  if (s.feed_mode != 0) {
    c.Above0("Z_SPEED", s.z_speed);
    c.Above0("Z_ACC", s.z_acc);
  }
  bool raster = false;
  for (Dw_Drawable* e : *ctx.ordered) {
    if (e != nullptr) CheckEntity(ctx, c, *e, raster);
  }
  if (raster) {
    c.Above0("SKIPACC", s.skip_acc);
    // COUNT may be neither negative nor more than the ENERG values held; for example, 5 with 4
    // values is refused.
    if (s.have_po && (s.po_count < 0 || static_cast<std::size_t>(s.po_count) > s.po_energy.size())) {
      c.Refuse(job_text::kWrongSetting, "COUNT = " + std::to_string(s.po_count) + " (" +
                                            std::to_string(s.po_energy.size()) + " ENERG values)");
    }
  }
  return c.ok() ? 1 : 0;
}

// The scan-line fill takes outlines from any drawing and the job's scan step
// and angle. Whatever the loops, spacing and angle, it must end and either
// refuse the call (reported) or give lines whose crossings come in pairs,
// sorted along the line, with the odd-crossing report exactly when a line
// had an odd count.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cadcore/annotation/scan_fill.h"
#include "cadcore/entities/hatch_type.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/planar/loop.h"

namespace {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::int16_t int16() { return static_cast<std::int16_t>(byte() | (byte() << 8)); }
  double raw_double() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(byte()) << (8 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  std::uint8_t const mode = in.byte();
  bool const raw = (mode & 1) != 0;  // raw doubles reach the refusals
  Dw_Hatch_Type pattern;
  // Spacing from 0.1 to 1000 units, as a power of ten, over outlines within
  // +-327 units: enough lines to meet every kind of vertex, few enough to
  // try many outlines. The angle in hundredths of a degree.
  pattern.scale(raw ? in.raw_double() : 0.1 * std::pow(10.0, in.byte() / 64.0));
  pattern.angle(raw ? in.raw_double() : in.int16() / 100.0);

  std::vector<Gk_Loop*> loops;
  Gk_Void_List list;
  while (!in.empty() && loops.size() < 8) {
    int const n = in.byte() % 64;
    auto* loop = new Gk_Loop;
    for (int i = 0; i < n && !in.empty(); ++i) {
      double const x = raw ? in.raw_double() : in.int16() / 100.0;
      double const y = raw ? in.raw_double() : in.int16() / 100.0;
      loop->add(Gk_Pt(x, y, 0));
    }
    loop->build_rect();
    loops.push_back(loop);
    list.add(loop);
  }

  int odd_reports = 0, refusals = 0;
  Dw_Scan_Fill_Report previous =
      dw_set_scan_fill_report([&](Dw_Scan_Fill_Fault fault, char const*) {
        (fault == Dw_Scan_Fill_Fault::kOddCrossings ? odd_reports : refusals)++;
      });
  Gk_Void_List unused, lines;
  bool const filled = pattern.render_loops_to_ptsets_list_My(list, unused, lines, 0);
  dw_set_scan_fill_report(std::move(previous));
  if (filled == list.is_empty()) std::abort();
  if (odd_reports > 1 || refusals > 1 || (refusals == 1 && !lines.is_empty())) std::abort();

  bool odd = false;
  double const a =
      std::trunc(std::isfinite(pattern.angle()) ? std::fmod(pattern.angle(), 360.0) : 0.0) *
      3.14159265358979323846 / 180.0;
  double const ux = std::cos(a), uy = -std::sin(a);
  for (Gk_Void_Node* n = lines.head(); n != nullptr; n = n->next()) {
    auto* sets = static_cast<Gk_Pt_Sets*>(n->entity());
    unsigned long const count = sets->pts_count();
    if (count < 2 || sets->ptset_count() != 1) std::abort();
    odd = odd || count % 2 != 0;
    Gk_Pt const* p = sets->points();
    for (unsigned long i = 1; i < count; ++i) {
      double const along = (p[i].x() - p[i - 1].x()) * ux + (p[i].y() - p[i - 1].y()) * uy;
      if (along < -1e-3) std::abort();  // sorted along the line, up to the turn's rounding
    }
    delete sets;
  }
  if (odd != (odd_reports == 1)) std::abort();
  for (Gk_Loop* l : loops) delete l;
  return 0;
}

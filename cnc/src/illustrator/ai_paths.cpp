// Points and colours of Illustrator path lines: pairs of numbers before the
// operator letter, curves flattened by their control polygon's length.
#include <algorithm>
#include <cmath>

#include "cnc/base/abort_flag.h"
#include "cnc/base/leading_number.h"
#include "cnc/illustrator/ai_lines.h"
#include "cnc/module/file_module.h"
#include "geomkit/splines/spline_ctrl.h"

namespace {

// Samples of a flattened curve: 2.5 per mm of its control polygon, within
// these bounds.
constexpr double kSamplesPerMm = 2.5;
constexpr double kMinCurveSamples = 8;
constexpr double kMaxCurveSamples = 200;
// A fourth colour value below this counts as 0 (trunc(f4 + 0.2) is 0).
constexpr double kColourKeyOffset = 0.2;

// The cubic Bezier curve of four control points, sampled from its start.
void AppendCubic(const Gk_Pt (&control)[4], std::vector<Gk_Pt>& path) {
  double length = 0.0;
  for (int i = 1; i < 4; ++i) length += (control[i] - control[i - 1]).len();
  double samples = std::trunc(kSamplesPerMm * length);
  if (!(samples >= kMinCurveSamples)) samples = kMinCurveSamples;
  samples = std::min(samples, kMaxCurveSamples);
  const int n = static_cast<int>(samples);
  Gk_Pt in[5];  // 1-based, as the spline evaluator lays its arrays out
  std::copy(std::begin(control), std::end(control), in + 1);
  std::vector<Gk_Pt> out(static_cast<std::size_t>(n) + 1, Gk_Pt(0.0, 0.0, 0.0));
  CSpline_Ctrl spline;
  spline.bspline2D(4, 4, n, in, out.data());
  path.insert(path.end(), out.begin() + 1, out.end());
}

}  // namespace

long CFileModule::GetPtData(std::string_view line, std::vector<Gk_Pt>& path, bool& abort) {
  std::vector<Gk_Pt> control;
  if (!path.empty()) control.push_back(path.back());
  std::size_t start = !line.empty() && line[0] == ' ' ? 1 : 0;
  for (;;) {
    if (AbortRequested(abort)) return 1;  // what was parsed is dropped
    const std::size_t x_end = line.find(' ', start);
    if (x_end == std::string_view::npos) break;  // the operator letter
    std::size_t y_start = x_end + 1;
    if (y_start < line.size() && line[y_start] == ' ') ++y_start;
    const std::size_t y_end = std::min(line.find(' ', y_start), line.size());
    const double x = LeadingNumber(line.substr(start, x_end - start));
    const double y = LeadingNumber(line.substr(y_start, y_end - y_start));
    control.emplace_back(x * kAiMmPerPoint, y * kAiMmPerPoint, 0.0);
    if (y_end >= line.size()) break;
    start = y_end + 1;
  }
  switch (control.size()) {
    case 1:
    case 2:
      path.push_back(control.back());
      break;
    case 3: {
      // "v" puts the first control point on the current point, "y" the
      // second on the end point: both are cubic curves.
      const bool ends_on_end = !line.empty() && (line.back() == 'y' || line.back() == 'Y');
      const Gk_Pt c[4] = {control[0], ends_on_end ? control[1] : control[0],
                          ends_on_end ? control[2] : control[1], control[2]};
      AppendCubic(c, path);
      break;
    }
    case 4: {
      const Gk_Pt c[4] = {control[0], control[1], control[2], control[3]};
      AppendCubic(c, path);
      break;
    }
    default:
      break;
  }
  return 1;
}

long CFileModule::GetAIColor(std::string_view line, std::vector<long>& colours) {
  double f[4] = {0.0, 0.0, 0.0, 0.0};
  std::size_t p = 0;
  for (double& value : f) {
    while (p < line.size() && line[p] == ' ') ++p;
    const std::size_t end = std::min(line.find(' ', p), line.size());
    value = LeadingNumber(line.substr(p, end - p));
    p = end;
  }
  // CMYK with a key below 0.8 (and every RGB line) gives the complements.
  const bool complement = std::trunc(f[3] + kColourKeyOffset) == 0.0;
  long colour = 0;
  for (int i = 0; i < 3; ++i) {
    const double v = complement ? 1.0 - f[i] : f[i];
    const double channel = std::clamp(std::trunc(255.0 * v), 0.0, 255.0);
    colour |= static_cast<long>(channel) << (8 * i);
  }
  colours.push_back(colour);
  return 1;
}

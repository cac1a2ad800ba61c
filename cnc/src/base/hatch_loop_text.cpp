/*
 * Splits hatch loop text into runs of 3D points, fed one character at a time. Commas end numbers,
 * and every third number makes a point. 'U' opens a new run, 'P' and 'D' are skipped, and any
 * other character joins the current number. Finish collects the runs.
 */
#include "cnc/base/hatch_loop_text.h"

#include <string>

namespace {

// "U" at one of these first positions opens the first run.
constexpr std::size_t kFirstRunWindow = 6;

class LoopReader {
 public:
  explicit LoopReader(int max_points) : max_points_(max_points) {}

  void Feed(std::size_t index, char c) {
    switch (c) {
      case ',':
        EndNumber();
        break;
      case 'P':
      case 'D':
        break;
      case 'U':
        // A 'U' within the first six characters drops the run that is already open instead of
        // keeping it.
        if (open_ && index >= kFirstRunWindow) loops_.push_back(std::move(run_));
        run_.clear();
        open_ = true;
        break;
      default:
        number_.push_back(c);
        break;
    }
  }

  std::vector<std::vector<Gk_Pt>> Finish() {
    if (open_) loops_.push_back(std::move(run_));
    open_ = false;
    return std::move(loops_);
  }

 private:
  void EndNumber() {
    coords_[axis_++] = LeadingNumber(number_);
    number_.clear();
    if (axis_ < 3) return;
    axis_ = 0;
    // Points past max_points still use up their three numbers but are not stored.
    if (open_ && static_cast<int>(run_.size()) < max_points_)
      run_.emplace_back(coords_[0], coords_[1], coords_[2]);
  }

  int max_points_;
  std::string number_;
  double coords_[3] = {0.0, 0.0, 0.0};
  int axis_ = 0;
  bool open_ = false;  // a run has been started
  std::vector<Gk_Pt> run_;
  std::vector<std::vector<Gk_Pt>> loops_;
};

}  // namespace

std::vector<std::vector<Gk_Pt>> ParseHatchLoopText(std::string_view text, int max_points) {
  LoopReader reader(max_points);
  for (std::size_t i = 0; i < text.size(); ++i) reader.Feed(i, text[i]);
  return reader.Finish();
}

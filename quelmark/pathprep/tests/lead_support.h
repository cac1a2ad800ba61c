#pragma once
// Helpers of the lead suites: contours the test owns with their slots as the
// classification leaves them, the lead settings put back after each test,
// and readers of the leads and the cutting path.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/object_list.h"
#include "pathprep/leads/contour_leads.h"
#include "pathprep/leads/lead_settings.h"
#include "platform/base/scoped_value.h"

namespace lead_test {

using Points = std::vector<Gk_Pt>;

inline Gk_Pt pt(double x, double y) {
  return {x, y, 0.0};
}

// 10 × 10 squares from the origin: counter-clockwise and clockwise.
inline Points ccw_square(double side = 10) {
  return {pt(0, 0), pt(side, 0), pt(side, side), pt(0, side), pt(0, 0)};
}
inline Points cw_square(double side = 10) {
  return {pt(0, 0), pt(0, side), pt(side, side), pt(side, 0), pt(0, 0)};
}

inline Points points_of(Gk_Pt_Set const& s) {
  Points out;
  for (int i = 0; i < s.count(); ++i) out.push_back(s[i]);
  return out;
}

inline void expect_points(Points const& got, Points const& want, double tol, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x(), want[i].x(), tol) << what << " point " << i;
    EXPECT_NEAR(got[i].y(), want[i].y(), tol) << what << " point " << i;
  }
}

inline double path_length(Points const& p, size_t from, size_t to) {
  double sum = 0.0;
  for (size_t i = from; i < to; ++i)
    sum += std::hypot(p[i + 1].x() - p[i].x(), p[i + 1].y() - p[i].y());
  return sum;
}

// The drawing's entity list of one test: it owns the contours and frees them.
class Drawing {
 public:
  ~Drawing() { list_.kill_all(); }
  Dw_Lines* add(Points const& pts, int parity = 0) {
    auto* l = new Dw_Lines();
    l->init(static_cast<int>(pts.size()), pts.data());
    l->build_draw();
    l->user_data()[kNestParitySlot] = parity;
    list_.add_tail(l);
    return l;
  }
  Dw_Object_List& list() { return list_; }

 private:
  Dw_Object_List list_;
};

class LeadTest : public ::testing::Test {
 protected:
  LeadSettings& settings() { return g_leadSettings; }
  // Line leads on `side` (1 outer, 2 inner) and an overcut (1) or notch (2).
  void line_leads_ending(int side, int end_mode, double end_length) {
    settings() = LeadSettings{};
    settings().inType = settings().outType = 1;
    settings().side = side;
    settings().endMode = end_mode;
    settings().endLength = end_length;
  }
  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  platform::ScopedValue<LeadSettings> saved_{g_leadSettings, LeadSettings{}};
};

}  // namespace lead_test

// The velocity planner: turns the cutting path of one entity into path
// points with speed limits (preprocessing) and plans a speed profile along
// them, on the trapezoidal road (constant acceleration) or the S-curve road
// (limited jerk). The drawing view owns one planner for its lifetime.
//
// Messages the planner raises go through a sink the caller provides; without
// one they become message boxes of the platform layer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geomkit/values/vectors.h"
#include "speedplan/path/speedplan_path.h"
#include "speedplan/path/speedplan_records.h"

class Dw_Drawable;
struct RampPhase;
namespace speedplan_detail {
class SCurveListPlanner;
}

using SpeedplanMessageSink = std::function<void(const std::string& text)>;

class CSpeedplan {
 public:
  CSpeedplan();
  virtual ~CSpeedplan();
  CSpeedplan(const CSpeedplan&) = delete;
  CSpeedplan& operator=(const CSpeedplan&) = delete;

  // An empty sink restores the message boxes.
  void SetMessageSink(SpeedplanMessageSink sink);

  // --- Parameters -----------------------------------------------------------
  // Motion values 1 to 10, stored unchanged.
  void SetMotionParameter(double startVel, double workVel, double maxVel, double xData,
                          double yData, double maxAcc, double noneVel, double noneAcc,
                          double startAcc, double noneJerk);
  void GetMotionParameter(double& startVel, double& workVel, double& maxVel, double& xData,
                          double& yData, double& maxAcc, double& noneVel, double& noneAcc) const;
  double GetMaxdAcc() const { return m_dMaxAcc; }
  // Step unchanged; percentage clamped to [1, 100]; ratio to [0.03, 1].
  void SetAnalyParameter(double step, double percentage, double ratio);
  void SetMinAcc(double acc) { m_dMinAcc = acc; }
  // Each value beyond ±2 becomes ±2.
  void SetAxisParameter(double x, double y);
  void SetCirclePara(const std::vector<CirclePara>& table);
  void SetDelayData(long d0, long d1, long d2, long d3, long d4, long d5);
  void IniData();
  long Jianxi(std::vector<MyPoint>& points, Gk_Pt position);

  // Checks the motion values a job is about to run with: start speed not
  // negative; cruise and travel speeds and both accelerations above 0; with
  // the S-curve road also the start acceleration not negative and the jerk
  // above 0. Shows one message naming what is wrong and answers false; the
  // job builders call it at job start and stop the job on false. The
  // planning calls themselves refuse such values (result 0) without dividing.
  bool CheckMotionParameter(bool sCurve);

  // --- Trapezoidal road -----------------------------------------------------
  // Preprocessing of an entity's cutting path (result 0 refused, 1 built,
  // 2 one speed, 3 a single point). A next entity without a combined path is
  // no next entity.
  long GetPreLinesVel_one_p(Dw_Drawable* entity, Dw_Drawable* next, std::vector<MyPoint>& out,
                            std::vector<CirclePara> table, int mode);
  // The same on a path already read (next: the next entity's first path
  // point, or null).
  long GetPreLinesVel_one_p(SpeedplanPath& path, const dpoint2D* next, std::vector<MyPoint>& out,
                            const std::vector<CirclePara>& table, int mode);
  // Planning (0 refused or empty input, 1 planned). The point vectors are
  // emptied and stay empty.
  long GetLinesVel_1(std::vector<MyPoint>& in, std::vector<MyPoint>& out, std::vector<Gk_Pt>& ptsA,
                     std::vector<Gk_Pt>& ptsB);
  // Profile of one travel move: 1 with the braking point and peak speed,
  // 2 when there is no room to accelerate, 0 refused.
  long GetNoneJianSuDian(MyPoint& from, MyPoint& to, Gk_Pt& point, double& peak, double acc,
                         double topVel);
  double GetLineLength_1(const Gk_Pt& a, const Gk_Pt& b) const;

  // --- S-curve road ----------------------------------------------------------
  // Preprocessing with fillets and overcut (result codes as above).
  long GetPreLinesVel_newone_p_s(Dw_Drawable* entity, Dw_Drawable* next, std::vector<MyPoint>& out,
                                 double overcut, std::vector<CirclePara> table, int mode);
  long GetPreLinesVel_newone_p_s(SpeedplanPath& path, const dpoint2D* next,
                                 std::vector<MyPoint>& out, double overcut,
                                 const std::vector<CirclePara>& table, int mode);
  // Plans a preprocessed path: `out` holds it in path order, every phase
  // ending at a point with nCounted ≠ −1 that carries the phase's complete
  // record; the path's duration is added to `time`. 0 planned (also for
  // fewer than two points); 1 a segment could not be planned, 2 the path
  // ended while segments were being joined: `out` is then empty and the
  // entity must not be emitted. `out` is emptied on entry.
  long GetLinesnewVel_S(std::vector<MyPoint>& in, std::vector<MyPoint>& out, double& time);
  // A travel move from list.in's first to last point: 1 planned, 7 too short
  // to slow down (planned as far as it goes), 0 refused.
  long GetNoneJianSuDian_S(Lines_List& list);
  // One unbounded ramp from vs to ve: 1, or 0 when it fails.
  long GetNoneLength_S(double vs, double ve, double a0, double A, double J, double& dist,
                       double& bound, double& peak, double& time);
  // The inner points of an arc (its end points are not appended).
  long GetArcPoints_S(double cx, double cy, double start, double sweep, double r, bool ccw,
                      std::vector<MyPoint>& out, const MyPoint& tmpl);

  // --- Older exported builders (no caller in the program) --------------------
  long GetPreLinesVel_one_new(Dw_Drawable* entity, std::vector<MyPoint>& out,
                              std::vector<Gk_Pt>& points, int& count, Gk_Pt position,
                              double overcut, double second, bool flag);
  long GetPreLinesVel_one1_new(Dw_Drawable* entity, std::vector<MyPoint>& out,
                               std::vector<Gk_Pt>& points, int& count, Gk_Pt position,
                               double endVelCap, double endAcc, double overcut, double second,
                               bool flag);
  long GetZhenJinLinesOneData(Dw_Drawable* entity, std::vector<MyPoint>& out, int& count,
                              Gk_Pt position, double overcut, double second, bool flag);
  // Path forms of the three (position: the end position of GetPreLinesVel_one1_new).
  long OlderPreprocess(SpeedplanPath& path, std::vector<MyPoint>& out, const dpoint2D* endTarget,
                       double endVelCap, double endAcc, double overcut, double second);
  long GetZhenJinLinesOneData(SpeedplanPath& path, std::vector<MyPoint>& out, double overcut,
                              double second);

  // --- Steps of the roads, exported with the class --------------------------
  // Merges points closer than the step (m_dMinLen); 3 when the path is a point.
  long RongHe(std::vector<dpoint2D>& points);
  // Straightens runs whose points lie within tol of a chord.
  long LaZhi(std::vector<dpoint2D>& points, double tol);
  // The first stretch of length d of a closed path (out emptied first when
  // anything is appended); sets the path's closed flag.
  long FenKou(SpeedplanPath& path, std::vector<dpoint2D>& out, double d);
  long FenKou(Dw_Drawable* entity, std::vector<dpoint2D>& out, double d);
  // Whole-circle test of a closed contour; r the fitted radius.
  bool GeomisCircle(SpeedplanPath& path, double& r);
  bool GeomisCircle(Dw_Drawable* entity, double& r);
  // Junction corner rule: p.dAngle and p.dVel; 0 when next coincides with p.
  long GetMypointVel(const dpoint2D& prev, MyPoint& p, const dpoint2D& next);
  // Arc speed of radius r between a and b; flag tells a speed below a + 0.5.
  bool GetVel(double a, double b, double r, double k, const std::vector<CirclePara>& table,
              double& out, bool& flag);
  void GetStartVel(const std::vector<dpoint2D>& points, double a, double b,
                   std::vector<MyPoint>& out);
  void GetEndVel(const std::vector<dpoint2D>& points, double a, double b, const dpoint2D* next,
                 std::vector<MyPoint>& out);
  // Older corner rule of three points (writes out, returns 1).
  long GetMaxVel(const dpoint2D& a, const dpoint2D& b, const dpoint2D& c, double& out,
                 double limit);
  long SmoothList(dpoint2D* points, int& count, int capacity);
  long SmoothList(std::vector<dpoint2D>& points);
  double angle_between_My(const double* a, const double* b, int n) const;
  bool least_square_circle_fit(const dpoint2D* points, int n, dpoint2D& centre, double& r,
                               double tol) const;
  void circle_Err_Data(const dpoint2D* points, int n, const dpoint2D& centre, double r,
                       double& mean, double& meanAbs, double& stdDev, double& variance,
                       double& maxAbs) const;
  // Forward and backward segment classification of the trapezoidal planner.
  long GetLineWorkStyle2_1_new(MyPoint& a, MyPoint& b, MyPoint& inserted);
  long GetLineWorkStyle2_1_new_n(MyPoint& c, MyPoint& d, MyPoint& inserted);
  double GetLinesLength_1(const std::vector<MyPoint>& points) const;
  double GetLineRatio() const { return 1.0; }

  // --- Members (the class layout of the interface) ----------------------------
  std::vector<CirclePara> m_vCirclePara;
  long m_lDelay[6] = {0, 200, 200, 0, 200, 200};
  double m_dMinAcc = 0.0;
  double m_dStartVel = 5.0;
  double m_dWorkVel = 100.0;
  double m_dMaxVel = 100.0;
  double m_dXData = 5.0;
  double m_dYData = 5.0;
  double m_dMaxAcc = 1000.0;
  double m_dNoneVel = 200.0;
  double m_dNoneAcc = 2000.0;
  unsigned char m_bInserted = 0;
  unsigned char m_bEnable = 1;
  double m_dMinLen = 0.1;
  double m_dErrorLen = 0.1;
  double m_dCure = 15.0;
  double m_dAxisX = 0.0;
  double m_dAxisY = 0.0;
  int m_nIndex[4] = {-1, -1, -1, -1};
  double m_dStartAcc = 0.0;
  double m_dNoneJerk = 0.0;

 protected:
  void ShowMessage(const std::string& text);

 public:
  struct FilletCorner;

 private:
  // A cut record at p: cruise speed and acceleration of cut segments.
  MyPoint CutRecord(const dpoint2D& p) const;
  // The travel target at the next entity's first point.
  MyPoint TravelTarget(const dpoint2D& p, double vs) const;
  void OneSpeedList(const std::vector<dpoint2D>& seq, double v, std::vector<MyPoint>& out) const;
  // The last contour point without a lead-out (nPos last_pos), with the
  // travel target.
  void PathEnd(const dpoint2D& before, const dpoint2D& end, const dpoint2D* next, double vs,
               int last_pos, std::vector<MyPoint>& out);
  // Steps shared by the preprocessings up to the contour: a result code, or
  // −1 to go on with the contour, the start speed and the one-speed flag.
  long BeginPath(SpeedplanPath& path, int mode, std::vector<MyPoint>& out,
                 std::vector<dpoint2D>& contour, double& vs, bool& one_speed);
  void OneSpeedPath(const SpeedplanPath& path, const std::vector<dpoint2D>& c, double vs,
                    std::vector<MyPoint>& out) const;
  // The contour's first point: the path start, or the junction after a lead-in.
  void ContourStart(const std::vector<dpoint2D>& c, int ni, double vs, bool capped, double cap,
                    std::vector<MyPoint>& out);
  // Lead-in and lead-out records with their arc speeds (k the arc factor).
  void LeadIn(const SpeedplanPath& path, double vs, double k, const std::vector<CirclePara>& table,
              bool& flag, std::vector<MyPoint>& out);
  void LeadOut(const SpeedplanPath& path, double vs, double k, const std::vector<CirclePara>& table,
               const dpoint2D* next, bool& flag, std::vector<MyPoint>& out);
  void CircleContour(const std::vector<dpoint2D>& c, int ni, int no, double vs, double varc,
                     const dpoint2D* next, std::vector<MyPoint>& out);
  double OlderCorner(const std::vector<dpoint2D>& c, int i, double vs, double y_factor,
                     double y_threshold, bool& reversal, double& angle);
  void RebuildRuns(std::vector<MyPoint>& recs);
  long GetLinesWorkStyle_S(Lines_List& list);
  void InsertBoundary(std::vector<MyPoint>& pts, double at, const RampPhase& rec, int style);
  // The radius of the fillet at contour point i; may lower the next corner's
  // so that the two fillets do not overlap.
  double FilletRadius(const std::vector<dpoint2D>& c, int i, const FilletCorner& corner,
                      FilletCorner& next) const;
  void Fillet(const std::vector<dpoint2D>& c, int i, const FilletCorner& corner, double r,
              double vs, double k, std::vector<MyPoint>& out);
  enum class Backward;  // outcome of the backward classification
  Backward ClassifyBackward(MyPoint& c, MyPoint& d, MyPoint& inserted);
  long PlanTrapezoid(std::vector<MyPoint>& in, std::vector<MyPoint>& out);
  void BackwardPass(std::vector<MyPoint>& f, std::size_t h, std::size_t unreachable);
  void FinishPlan(std::vector<MyPoint>& f);
  void Corner(const std::vector<dpoint2D>& contour, int i, double vs, double cure,
              const std::vector<CirclePara>& table, MyPoint& record);

  SpeedplanMessageSink sink_;
  // A ramp point the backward pass adds, with the index of the point it goes
  // before: only what a ramp point holds besides the record's defaults.
  struct AddedRamp {
    std::size_t before = 0;
    double x = 0, y = 0, vel = 0, max_vel = 0, acc = 0;
    std::uint8_t cut = 0;
  };
  // Work lists of the trapezoidal planner, kept between calls: what each
  // point of the forward plan is (an input point, a ramp point of the forward
  // pass, or one the backward pass drops), and the points the backward pass
  // adds (falling indexes).
  std::vector<char> work_kind_;
  std::vector<AddedRamp> work_added_;
  // The S-curve list planner with its work lists.
  std::unique_ptr<speedplan_detail::SCurveListPlanner> scurve_;
  // Mode of the last preprocessing call (1 quality first, 2 speed first);
  // the corner rules read it.
  int last_mode_ = 1;
};

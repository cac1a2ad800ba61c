/*
 * Keeps the planner's settings. Setters store the motion, analysis, axis, circle-table and delay
 * values in members, and some are clamped into ranges on the way. CheckMotionParameter validates
 * the motion values before planning and reports any failure through ShowMessage. Messages go to an
 * installed sink, or to a modal message box when no sink is set.
 */
#include "speedplan/planner/speedplan.h"

#include <cmath>
#include <utility>

#include "platform/dialogs/message_box.h"
#include "scurve/list_planner.h"

CSpeedplan::CSpeedplan() = default;

CSpeedplan::~CSpeedplan() = default;

void CSpeedplan::SetMessageSink(SpeedplanMessageSink sink) {
  // An empty sink brings back the message-box fallback in ShowMessage.
  sink_ = std::move(sink);
}

void CSpeedplan::ShowMessage(const std::string& text) {
  if (sink_) {
    sink_(text);
  } else {
    // No owner window and an empty caption.
    MessageBox(nullptr, text.c_str(), "", MB_OK);
  }
}

void CSpeedplan::SetMotionParameter(double startVel, double workVel, double maxVel, double xData,
                                    double yData, double maxAcc, double noneVel, double noneAcc,
                                    double startAcc, double noneJerk) {
  // Stored unchecked; CheckMotionParameter is what rejects bad values.
  m_dStartVel = startVel;
  m_dWorkVel = workVel;
  m_dMaxVel = maxVel;
  m_dXData = xData;
  m_dYData = yData;
  m_dMaxAcc = maxAcc;
  m_dNoneVel = noneVel;
  m_dNoneAcc = noneAcc;
  m_dStartAcc = startAcc;
  m_dNoneJerk = noneJerk;
}

// Reads back eight of the ten values SetMotionParameter stores; the start acceleration and jerk
// are not returned.
void CSpeedplan::GetMotionParameter(double& startVel, double& workVel, double& maxVel,
                                    double& xData, double& yData, double& maxAcc, double& noneVel,
                                    double& noneAcc) const {
  startVel = m_dStartVel;
  workVel = m_dWorkVel;
  maxVel = m_dMaxVel;
  xData = m_dXData;
  yData = m_dYData;
  maxAcc = m_dMaxAcc;
  noneVel = m_dNoneVel;
  noneAcc = m_dNoneAcc;
}

void CSpeedplan::SetAnalyParameter(double step, double percentage, double ratio) {
  m_dMinLen = step;
  // Percentage is held in [1, 100] and ratio in [0.03, 1], so 150 becomes 100 and 0.01 becomes
  // 0.03. m_dCure later multiplies a corner radius into a speed cap in the older builders.
  m_dCure = percentage < 1.0 ? 1.0 : (percentage > 100.0 ? 100.0 : percentage);
  m_dErrorLen = ratio < 0.03 ? 0.03 : (ratio > 1.0 ? 1.0 : ratio);
}

void CSpeedplan::SetAxisParameter(double x, double y) {
  // Each axis value is held to [-2, 2]: 3.5 becomes 2 and -7 becomes -2.
  const auto limit = [](double v) { return std::fabs(v) > 2.0 ? (v > 0 ? 2.0 : -2.0) : v; };
  m_dAxisX = limit(x);
  m_dAxisY = limit(y);
}

void CSpeedplan::SetCirclePara(const std::vector<CirclePara>& table) {
  // Each call appends to the entries already held, so repeated calls accumulate.
  m_vCirclePara.insert(m_vCirclePara.end(), table.begin(), table.end());
}

void CSpeedplan::SetDelayData(long d0, long d1, long d2, long d3, long d4, long d5) {
  const long values[6] = {d0, d1, d2, d3, d4, d5};
  for (int i = 0; i < 6; ++i) m_lDelay[i] = values[i];
}

void CSpeedplan::IniData() {
  // Every entry of m_nIndex is reset to -1.
  for (int& index : m_nIndex) index = -1;
}

// Leaves the records untouched and always reports 1.
long CSpeedplan::Jianxi(std::vector<MyPoint>&, Gk_Pt) {
  return 1;
}

bool CSpeedplan::CheckMotionParameter(bool sCurve) {
  std::string wrong;
  // Each failed check appends its parameter's label to one list, so a single message names every
  // failing value.
  const auto need = [&wrong](bool ok, const char* what) {
    if (ok) return;
    if (!wrong.empty()) wrong += "、";
    wrong += what;
  };
  // Infinite and NaN values fail both tests. Only the start speed and start acceleration may be 0.
  const auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
  const auto not_negative = [](double v) { return std::isfinite(v) && v >= 0.0; };
  need(not_negative(m_dStartVel), "起始速度");
  need(positive(m_dMaxVel), "加工速度");
  need(positive(m_dMaxAcc), "加工加速度");
  need(positive(m_dNoneVel), "空程速度");
  need(positive(m_dNoneAcc), "空程加速度");
  if (sCurve) {
    need(not_negative(m_dStartAcc), "起始加速度");
    need(positive(m_dNoneJerk), "加加速度");
  }
  if (wrong.empty()) return true;
  ShowMessage("运动参数错误（" + wrong +
              "）：速度、加速度和加加速度必须大于0，起始速度和起始加速度不能为负！");
  return false;
}

/*
 * Reads the system parameters from the controller into the app state and applies them, reporting
 * any failing code; a missing link reports -1.
 */
#include "machine/link/controller_params.h"

#include "motionlink/motion_mgr.h"
#include "shell/report/controller_result.h"
#include "shell/state/app_state.h"

bool ReadControllerParams(CAppState& state) {
  CMotionMgr* link = state.m_pMotion;
  if (link == nullptr) {
    ReportControllerResult(state, -1);
    return false;
  }
  if (ReportControllerResult(state, link->GetSysPara(state.m_sysParam)) != 0) return false;
  state.ApplyControllerParams(state.m_sysParam, false);
  return true;
}

/*
 * Copies the global settings a job needs from CAppState into a JobSettings. FillSpeeds takes the
 * motion and laser values, and FillTables the circle and bitmap tables and the values under po.
 * The rest covers the table size, head and pen offsets, sort choices, the work array and feeding.
 * Both direction values come from the globals g_x_dir and g_y_dir rather than from the state.
 */
#include "shell/state/job_settings_fill.h"

#include "geomkit/values/axis_flags.h"
#include "shell/state/app_state.h"

namespace {

void FillSpeeds(const CAppState& a, JobSettings& s) {
  s.new_protocol = a.m_bBsVel;
  s.start_vel = a.m_dStartVel;
  s.start_acc = a.m_dStartAcc;
  s.none_vel = a.m_dNoneVel;
  s.none_acc = a.m_dNoneAcc;
  s.none_jerk = a.m_dNoneJerk;
  s.x_data = a.m_dXData;
  s.y_data = a.m_dYData;
  s.cure = a.m_dCure;
  s.min_len = a.m_dMinLen;
  s.error_len = a.m_dErrorLen;
  s.dk_start_vel = a.m_dDkStartVel;
  s.z_speed = a.m_iZSpeed;
  s.z_acc = a.m_iZAcc;
  s.skip_vel = a.m_dSkipVel;
  s.skip_acc = a.m_dSkipAcc;
  s.laser_delay = a.m_iLaserDelay;
  s.bmp_mode = a.m_iBmpMode;
  s.scan_line_change = a.m_bScanMode;
}

void FillTables(const CAppState& a, JobSettings& s) {
  s.circle_table_on = a.m_bCircleParamSelect;
  // Each table is cleared first, so filling a reused JobSettings does not append to its old rows.
  s.circle_table.clear();
  for (const NumberPair& p : a.m_circleParams) s.circle_table.push_back({p.first, p.second});
  s.bmp_table_on = a.m_bBmpParamSelect;
  s.bmp_table.clear();
  for (const NumberPair& p : a.m_bmpParams) s.bmp_table.push_back({p.first, p.second});
  s.have_po = a.m_bHavePo;
  s.po_len = a.m_dPoLen;
  s.po_count = a.m_iPoCount;
  // assign replaces any earlier energies.
  s.po_energy.assign(a.m_energy.begin(), a.m_energy.end());
}

}  // namespace

void FillJobSettings(const CAppState& a, JobSettings& s) {
  FillSpeeds(a, s);
  FillTables(a, s);
  // With m_iVirual nonzero the real table size is used: m_dWidthReal 1300 and m_dWidth 600 give
  // table_width 1300. real_width always takes the real value.
  const bool real = a.m_iVirual != 0;
  s.table_width = real ? a.m_dWidthReal : a.m_dWidth;
  s.table_height = real ? a.m_dHeightReal : a.m_dHeight;
  s.real_width = a.m_dWidthReal;
  s.z_len = a.m_dZLen;
  s.origin_corner = a.m_iPos;
  s.no_lookahead = a.m_bBxzd;
  s.resolution = a.m_iResolution;
  s.path_mode = a.m_iPathMode;
  s.mul_enable = a.m_iMulEnable;
  s.work_style = a.m_iWorkStyle;
  s.continuous_cut = a.m_iLianXu;
  s.min_dis = a.m_dMinDis;
  s.min_dis_y = a.m_dMinDisY;
  s.mir_dis = a.m_dMirDis;
  s.work_dis = a.m_dWorkDis;
  s.pen = a.m_iPen;
  s.red_laser2 = a.m_bRedLaser2;
  s.pen_high = a.m_bPenHight;
  s.pen_off_x = a.m_dPenOffx;
  s.pen_off_y = a.m_dPenOffy;
  // Any nonzero value turns automatic breaking on.
  s.auto_break = a.m_iAutoBreak != 0;
  s.seam_radius = a.m_dErrRadius;
  s.vel_type = a.m_pathSort.iVelType;
  s.sort_dir = a.m_pathSort.Dir;
  const ArrayValues& w = a.m_workArray;
  s.array_rows = w.rows;
  s.array_cols = w.cols;
  s.array_row_spacing = w.rowGap;
  s.array_col_spacing = w.colGap;
  s.array_row_stagger = w.rowShift;
  s.array_col_stagger = w.colShift;
  s.feed_mode = a.m_iFeedMode;
  s.feed_length = a.m_dFeedLength;
  s.x_dir = g_x_dir;
  s.y_dir = g_y_dir;
  // Any nonzero dualHead in the controller's record counts as two heads.
  s.controller_two_heads = a.m_sysParam.dualHead != 0;
}

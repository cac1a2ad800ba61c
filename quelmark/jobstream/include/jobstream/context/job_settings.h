// The settings a job reads, copied from the program's state when the job
// starts: the builders never read a setting that changes while they run, and
// tests set exactly the values they mean. Field comments name the settings
// key (section VEL_PARA unless said otherwise).
#pragma once

#include <vector>

#include "speedplan/path/speedplan_records.h"

// An entry of the engraving speed table (BmpParameter data0 ...): a speed
// (mm/s) and the lead compensation value there (mm).
struct ScanSpeedEntry {
  double speed = 0.0;
  double value = 0.0;
};

// Layer 2 is the one the pen or the second laser takes.
inline constexpr int kPenLayer = 2;
// Feed mode 255: the head presses the material down and drags it.
inline constexpr int kFeedByHead = 255;

struct JobSettings {
  // ---- speeds (VEL_PARA) ----
  bool new_protocol = false;  // BSVEL: S-curve planning and the 32-bit speed instructions
  double start_vel = 10.0;    // START_VEL
  double start_acc = 800.0;   // START_ACC
  double none_vel = 300.0;    // NONE_VEL: travel speed
  double none_acc = 2000.0;   // NONE_ACC: travel acceleration
  double none_jerk = 8000.0;  // NONEJERK
  double x_data = 10.0;       // XDATA
  double y_data = 10.0;       // YDATA
  double cure = 30.0;         // CURE
  double min_len = 0.005;     // MIN_LEN
  double error_len = 0.1;     // DERRORLEN
  double dk_start_vel = 10.0;  // dDkStartVel: raster start speed

  // ---- feed (SEND) ----
  double z_speed = 100.0;  // Z_SPEED (whole number)
  double z_acc = 500.0;    // Z_ACC (whole number)
  double z_len = 50.0;     // Z_LEN: the feed after a two-head job, mm

  // ---- line change of fill scanning (SCANPARA) ----
  double skip_vel = 80.0;   // SKIPVEL
  double skip_acc = 800.0;  // SKIPACC
  double laser_delay = 300.0;  // LASERDELAY, µs: the laser's response time
  int bmp_mode = 1;            // BMPMODE: 0 common, 1 short black runs widened to the response
  bool scan_line_change = false;  // SCANMODE: two-way fills brake along the line, then change line

  // ---- table and display (JIEMIAN, PATH) ----
  double table_width = 1000.0;  // WIDTH, or WIDTH_REAL when VIRUAL is set
  double table_height = 800.0;  // HEIGHT, or HEIGHT_REAL
  double real_width = 1000.0;   // WIDTH_REAL: the beam both heads share
  // The travel the controller reported for the job it is about to take, mm
  // (0 while none is known): what the job cuts lies within it as well as on
  // the table, whichever table VIRUAL lays the drawing out on.
  double travel_width = 0.0;
  double travel_height = 0.0;
  int origin_corner = 0;        // POS
  bool no_lookahead = false;    // BXZD: no look-ahead across entities
  int resolution = 0;           // RESOLUTION: the thumbnail size
  int path_mode = 0;            // PATH_MODE

  // ---- heads, pen and continuous cut (MULHEAD) ----
  int mul_enable = 0;        // MulEnable
  int work_style = 0;        // WorkStyle: 0 single, 1 smart, 2 manual, 3 mirror
  int continuous_cut = 0;    // LianXu
  double min_dis = 0.0;      // MinDis
  double min_dis_y = 0.0;    // MinDisY
  double work_dis = 0.0;     // WorkDis
  double mir_dis = 0.0;      // MirDis: mirror mode cuts wider crossing entities at the band
  int pen = 0;               // iPen: layer 2 is drawn by a pen
  bool red_laser2 = false;   // bRedLaser2: layer 2 is cut by laser 2
  bool pen_high = false;     // bPenHight
  double pen_off_x = 0.0;    // dPenOffx: offset of the pen or second laser, mm
  double pen_off_y = 0.0;    // dPenOffy
  bool auto_break = true;    // AutoBreak: continuous cut splits only parts larger than the window
  double seam_radius = 0.0;  // ErrRadius: a small circle cut where a part is split, mm

  // ---- path sort (PATHSORTPARA) ----
  int vel_type = 1;   // iVelType: the planner's mode, 1 quality first, 2 speed first
  int sort_dir = 0;   // Dir
  int start_corner = 0;  // iObjStartPos through the axis flags: 0..3 corners, else the centre
  bool sort_blocks = false;  // Block: band height from the drawing

  // ---- tables ----
  bool circle_table_on = true;          // CircleParameter SELECT
  std::vector<CirclePara> circle_table;  // CircleParameter data0 ...
  bool bmp_table_on = true;             // BmpParameter SELECT
  std::vector<ScanSpeedEntry> bmp_table;  // BmpParameter data0 ...
  bool have_po = true;                  // PoduParameter HAVEPO
  double po_len = 3.0;                  // POLEN
  int po_count = 5;                     // COUNT
  std::vector<double> po_energy = {15, 30, 45, 60, 75, 90, 105, 120, 135, 150};  // ENERG0 ...

  // ---- array machining (rows and columns of copies of the whole drawing) ----
  int array_rows = 1;
  int array_cols = 1;
  double array_row_spacing = 0.0;
  double array_col_spacing = 0.0;
  double array_row_stagger = 0.0;
  double array_col_stagger = 0.0;

  // ---- values of the download dialog ----
  int feed_mode = 0;         // 0 none, 1/2 Z feed, 241/242 push plate, 255 feed by the head
  double feed_length = 0.0;  // mm

  // ---- the machine's axes and the controller ----
  bool x_dir = true;   // g_x_dir
  bool y_dir = false;  // g_y_dir
  bool controller_two_heads = false;  // the controller record's two-head flag
  int work_path_sel = 0;  // WorkSet WorkPathSel of the link: 3 orders and divides nothing

  bool two_head_smart() const { return mul_enable == 1 && work_style == 1; }
  bool mirror_heads() const { return mul_enable == 1 && work_style == 3; }
  // The arc speed table the planner is given: empty while it is switched off.
  std::vector<CirclePara> arc_table() const {
    return circle_table_on ? circle_table : std::vector<CirclePara>{};
  }
};

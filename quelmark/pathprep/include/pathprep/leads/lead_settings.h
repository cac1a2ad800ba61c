#pragma once
// The lead settings every lead operation reads: one record for the whole
// process, kept in memory only (never in "Config.ini"). The lead dialog
// changes it when it applies its controls.

struct LeadSettings {
  double inLength = 5.0;   // mm
  double outLength = 5.0;  // mm
  // Radians; 45° as a float widened to double, as the dialog stores angles.
  double inAngle = 0.7853981852531433;
  double outAngle = 0.7853981852531433;
  double endLength = 5.0;  // overcut or notch length, mm
  int inType = 1;          // 0 none, 1 line, 2 arc
  int outType = 0;         // 0 none, 1 line, 2 arc
  int side = 0;            // 0 by nesting, 1 outside, 2 inside
  int endMode = 0;         // 0 none, 1 overcut, 2 notch
};

// The process-wide settings.
extern LeadSettings g_leadSettings;

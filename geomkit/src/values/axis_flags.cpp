/*
 * Defines the three global axis flags: both directions on, g_x_y_jiaohuan off.
 */
#include "geomkit/values/axis_flags.h"

bool g_x_dir = true;
bool g_y_dir = true;
bool g_x_y_jiaohuan = false;

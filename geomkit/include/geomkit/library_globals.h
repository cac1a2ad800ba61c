// Process-wide flags and exported globals of the geometry library.
//
// The main program writes the axis flags from the machine's origin-corner
// setting; every CAD library reads them. They are plain and unguarded: only
// the user-interface thread writes them.
#pragma once

#include "geomkit/lists/void_list.h"

// false mirrors the drawing in x on screen.
extern bool g_x_dir;
// true: drawing y grows upwards (the view flips it to screen rows). The
// rectangle tests rely on the stored corner order only when it is true.
extern bool g_y_dir;
// Axes swapped (x and y exchanged by the view and its window tests).
extern bool g_x_y_jiaohuan;
// Set while a rubber band erases its preview; drawing inverts meanwhile.
extern bool g_is_rubbering;

// Drawings being opened (exported; nothing in the suite fills it).
extern Gk_Void_List g_opening_drawing_list;
// Last error text, at most 255 bytes and a terminator.
extern char g_last_error_msg[256];

// Exported for compatibility; nothing in the suite reads them.
extern unsigned long g_max_systemid;
extern long g_current_loading_object_index;
extern long g_draw_time;
extern long g_all_object_count;
extern long CURVEINSUM_RUBBER;

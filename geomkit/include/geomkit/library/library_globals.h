// Process-wide flags and exported globals of the geometry library.
//
// The axis flags live with the values (values/axis_flags.h), below the
// rectangles that read them. Like them, these are plain and unguarded: only
// the user-interface thread writes them.
#pragma once

#include "geomkit/lists/void_list.h"
#include "geomkit/values/axis_flags.h"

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

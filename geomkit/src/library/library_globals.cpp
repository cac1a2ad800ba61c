/*
 * Defines the library's globals with their start values; g_last_error_msg is the buffer that
 * set_last_error_msg fills and get_last_error_msg returns.
 */
#include "geomkit/library/library_globals.h"

bool g_x_dir = true;
bool g_y_dir = true;
bool g_x_y_jiaohuan = false;
bool g_is_rubbering = false;

Gk_Void_List g_opening_drawing_list;
char g_last_error_msg[256] = {};

unsigned long g_max_systemid = 0;
long g_current_loading_object_index = 0;
long g_draw_time = 0;
long g_all_object_count = -1;
long CURVEINSUM_RUBBER = 10;

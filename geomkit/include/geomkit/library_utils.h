// Small process-wide services of the geometry library: installation folders,
// the diagnostic log "zbq.log", message-box helpers, file-name helpers, the
// last-error text, text copies and version queries.
#pragma once

#include "geomkit/library/library_globals.h"
#include "geomkit/values/vectors.h"
#include "platform/base/win_types.h"

// Size of the buffers the folder functions fill, terminator included. A
// folder that does not fit is refused (false, empty text), never cut.
inline constexpr int GK_MAX_PATH = 260;

// Folder of the `cnc` library (installed beside every other file of the
// suite), or of the running program when that library is not loaded; ends
// with a separator.
bool get_system_dir(char* out);
bool get_support_dir(char* out);  // get_system_dir + "support/"
bool get_fonts_dir(char* out);    // get_system_dir + "fonts/"
// The outline font file that stands in for SimHei, the default face for
// Chinese text.
bool get_default_ttf_fname(char* out);

// Appends one entry to "zbq.log" in the current folder: with `stamp`, a
// dashed line with the UTC time, then a dashed line, the three texts verbatim
// and a line end. The file keeps the byte form it has always had (text-mode
// line ends, so "\r\n" reaches the disk as CR CR LF). Null texts are empty.
void message_out(const char* a, const char* b, const char* c, bool stamp);
// b = the point as "x:%.4f  y:%.4f  z:%.4f".
void message_out(const char* a, const Gk_Pt& p, const char* c, bool stamp);

// Modal OK box without owner showing text followed by the value.
void message_box(const char* text, double v, const char* caption);  // "%s%.4f"
void message_box(const char* text, int v, const char* caption);     // "%s%d"

// The text after the last '.' equals ext, ignoring ASCII case.
bool is_file_ext(const char* path, const char* ext);
// out = the text after the last separator ('\' or '/'); false for null.
bool get_fname_by_pathstr(const char* path, char* out);
// out (7 bytes) = the file's first six bytes, the version tag of a DWG
// drawing; false when the file cannot be read.
bool get_dwg_version_info(const char* path, char* out);

void set_last_error_msg(const char* text);  // keeps at most 255 bytes
void SET_ERROR(const char* text);
char* get_last_error_msg();

// Copy src into dst, which holds n bytes: at most n − 1 bytes and always a
// terminator; nothing when either is null or n ≤ 0. The suite's text is 8-bit
// (UTF-8), so both directions are the same copy.
void TcharToChar(char* dst, const char* src, long n);
void CharToTchar(char* dst, const char* src, long n);

// Kept for callers: dst becomes the empty text; true.
bool unicode2char(char* dst, const char* src);
bool char2unicode(char* dst, const char* src);
bool convert_file_ext(char* path);  // false, nothing else
short set_dlg_title(HWND wnd);      // 0, nothing else
short set_app_wnd_title();          // 0, nothing else

const char* get_base_ver();                  // the library's build tag
const char* get_sdk_dll_verinfo(char* out);  // null
// Version code of the system the platform layer reports (1-7 Windows 9x,
// 101-104 NT 3.51 to 5.1, 201 CE, 0 for anything else, such as the NT 6.1 the
// layer answers here); false when the query fails. name is not written.
bool as_get_win_ver(char* name, int* code);

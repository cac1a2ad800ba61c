#pragma once
// Font files by face name, from the rows of the registry's two Fonts keys
// (the platform's tables stand behind them). Face names and rows are UTF-8.
#include "platform/base/registry_keys.h"

// Value enumeration of one open key at a time (kept between calls): a
// non-empty key opens root\key and answers its first value; an empty key, or
// a null key with a name or data buffer, answers the next value; a null key
// with neither closes the key (ERROR_SUCCESS). Each call empties the name
// and data buffers it is given (260 bytes each) and fills them when there is
// a value. ERROR_SUCCESS with a value; ERROR_FILE_NOT_FOUND for a key that
// does not exist; ERROR_NO_MORE_ITEMS after the last value; ERROR_INVALID_HANDLE
// when no key is open.
long GetNextNameValueEX(HKEY root, char const* key, char* name, char* data);

// The font file registered for a face ("新宋体" is looked up as "宋体",
// "楷体_GB2312" as "楷体", "仿宋_GB2312" as "仿宋体"): the first value,
// Windows NT key first, whose name is the face, or the face with a
// parenthesised note ("Arial (TrueType)"); failing that the last value whose
// name merely begins with it. ASCII case is ignored. `file` (260 bytes, may
// be null) receives the file name. False when no value names the face.
bool api_dw_get_font_filename(char const* face, char* file);

#pragma once
// libjpeg's warnings as libtiff passes them on for a JPEG-compressed TIFF
// page, new-style or old-style: as text, under the module name of the codec.

// Whether such a text is one of the warnings of damaged coded data for which
// the JPEG decoder refuses a file (counted as damage wherever it arises, for
// a strip's scans are not told apart from its headers there).
bool jpeg_warning_text_is_damage(char const* text);

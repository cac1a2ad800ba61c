#pragma once
// What the JPEG reader tells the TIFF reader of damaged JPEG data: libjpeg's
// warnings as libtiff passes them on for a JPEG-compressed page, new-style
// or old-style (as text, under the module name of the codec), and whole
// JPEG streams read through.
#include <span>

// Whether such a text is one of the warnings of damaged coded data for which
// the JPEG decoder refuses a file (counted as damage wherever it arises, for
// a strip's scans are not told apart from its headers there).
bool jpeg_warning_text_is_damage(char const* text);

// Whether `stream`, a whole JPEG file (from its start marker to its end
// marker), holds damage for which the JPEG reader refuses a file. A stream
// that is not whole (tables alone, or cut before its end marker) answers
// false: what it holds is told by reading it in its place.
bool jpeg_stream_damaged(std::span<unsigned char const> stream);

#pragma once
// Glyph outlines of the font selected into a DC, as the system hands them to
// programs that turn text into strokes: GetGlyphOutline with GGO_NATIVE.
//
// The outline is the selected face's, unhinted, at the pixel size the font's
// height asks for (a positive height is the cell, ascent + descent), in 16.16
// fixed point with y pointing up, transformed by the MAT2. The buffer holds
// one TTPOLYGONHEADER per contour (cb counts the header and its records),
// each followed by its curve records: TT_PRIM_LINE runs of points,
// TT_PRIM_QSPLINE runs whose points are all control points but the last (the
// on-curve points between two control points are implied, halfway) and, for
// faces with cubic outlines (CFF), TT_PRIM_CSPLINE runs of (control, control,
// end) triples. A contour is closed: a straight closing segment back to the
// start is left out, a curved one ends on the start point.
//
// Character codes are code-page text: a code above 0xFF is a double-byte
// character (lead byte × 256 + trail byte) of the font's character set
// (GB2312_CHARSET: code page 936) or else of the program code page; a code
// from 0x80 to 0xFF is a single byte of that code page.
#include <cstddef>

#include "platform/base/win_types.h"
#include "platform/gdi/gdi.h"  // GDI_ERROR

struct FIXED {
  WORD fract;
  short value;
};
struct POINTFX {
  FIXED x;
  FIXED y;
};
struct MAT2 {
  FIXED eM11;
  FIXED eM12;
  FIXED eM21;
  FIXED eM22;
};
struct GLYPHMETRICS {
  UINT gmBlackBoxX;
  UINT gmBlackBoxY;
  POINT gmptGlyphOrigin;
  short gmCellIncX;
  short gmCellIncY;
};
struct TTPOLYGONHEADER {
  DWORD cb;
  DWORD dwType;
  POINTFX pfxStart;
};
struct TTPOLYCURVE {
  WORD wType;
  WORD cpfx;
  POINTFX apfx[1];
};

static_assert(sizeof(FIXED) == 4 && offsetof(FIXED, value) == 2);
static_assert(sizeof(POINTFX) == 8 && offsetof(POINTFX, y) == 4);
static_assert(sizeof(MAT2) == 16 && offsetof(MAT2, eM22) == 12);
static_assert(sizeof(GLYPHMETRICS) == 20 && offsetof(GLYPHMETRICS, gmptGlyphOrigin) == 8 &&
              offsetof(GLYPHMETRICS, gmCellIncX) == 16 && offsetof(GLYPHMETRICS, gmCellIncY) == 18);
static_assert(sizeof(TTPOLYGONHEADER) == 16 && offsetof(TTPOLYGONHEADER, pfxStart) == 8);
static_assert(sizeof(TTPOLYCURVE) == 12 && offsetof(TTPOLYCURVE, cpfx) == 2 &&
              offsetof(TTPOLYCURVE, apfx) == 4);

inline constexpr UINT GGO_METRICS = 0;
inline constexpr UINT GGO_NATIVE = 2;
inline constexpr DWORD TT_POLYGON_TYPE = 24;
inline constexpr WORD TT_PRIM_LINE = 1;
inline constexpr WORD TT_PRIM_QSPLINE = 2;
inline constexpr WORD TT_PRIM_CSPLINE = 3;

// GGO_NATIVE: with a null buffer or a size of 0 the bytes the outline needs;
// else the outline is written and its size answered (GDI_ERROR when it does
// not fit). GGO_METRICS fills the metrics only and answers 0. The metrics
// (black box, its top-left corner from the pen, the cell increments) are
// filled whenever `metrics` is given. GDI_ERROR for a DC without a usable
// face, a character the face lacks, another format or a null matrix. The
// call is logged as "GetGlyphOutline(code,format)".
DWORD GetGlyphOutline(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size,
                      void* buffer, const MAT2* matrix);
inline DWORD GetGlyphOutlineA(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size,
                              void* buffer, const MAT2* matrix) {
  return GetGlyphOutline(dc, code, format, metrics, size, buffer, matrix);
}

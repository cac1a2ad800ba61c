#pragma once
// Device contexts, GDI objects and drawing, rasterised by this layer itself
// without antialiasing. The pixel rules:
// - A line from a to b sets max(|dx|, |dy|) pixels: a, never b. Pixel i along
//   the major axis sits at the minor offset i * d_minor / n rounded to
//   nearest, halves towards +infinity.
// - Fills cover the pixels whose centre (x + 0.5, y + 0.5) is inside (even-odd,
//   or by winding number under the WINDING fill mode).
// - Ellipse and Arc use the ellipse inscribed in the box's edges; the outline
//   is every covered pixel with a 4-neighbour outside it.
// - Pens wider than one pixel stamp a disc of their width on each pixel of the
//   thin line, end pixel included.
// Text given to these calls is UTF-8.
#include <cstdint>

#include "platform/base/win_types.h"

// ---- objects ------------------------------------------------------------------
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;        // 18 on, 6 off
inline constexpr int PS_DOT = 2;         // 3 on, 3 off
inline constexpr int PS_DASHDOT = 3;     // 9, 6, 3, 6
inline constexpr int PS_DASHDOTDOT = 4;  // 9, 3, 3, 3, 3, 3
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;  // drawn solid

inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_HATCHED = 2;

// Hatch styles: 8 x 8 patterns aligned to the DC's pixel (0, 0). A pixel is
// on the hatch when (x mod 8, y mod 8) = (u, v) satisfies:
// HS_HORIZONTAL v = 7, HS_VERTICAL u = 7, HS_FDIAGONAL ("\") u = v,
// HS_BDIAGONAL ("/") u + v = 7, HS_CROSS and HS_DIAGCROSS both of their pair.
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

// GetCurrentObject kinds.
inline constexpr UINT OBJ_PEN = 1;
inline constexpr UINT OBJ_BRUSH = 2;
inline constexpr UINT OBJ_FONT = 6;
inline constexpr UINT OBJ_BITMAP = 7;

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // x is the width
  COLORREF lopnColor;
};
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  std::uintptr_t lbHatch;
};
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};
inline constexpr int LF_FACESIZE = 32;
struct LOGFONT {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];  // UTF-8, cut on a character boundary
};

HPEN CreatePen(int style, int width, COLORREF color);  // width 0 or 1: one pixel
HBRUSH CreateSolidBrush(COLORREF color);
// The hatch lines take the colour; between them a fill paints the DC's
// background colour when its background mode is OPAQUE and leaves the pixels
// alone when it is TRANSPARENT. Null for an unknown style.
HBRUSH CreateHatchBrush(int style, COLORREF color);
HGDIOBJ GetStockObject(int which);
// Returns the object of the same kind that was selected before, or null when
// the handle is not a live object (or a bitmap already selected elsewhere).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Stock objects are never deleted; an object still selected into a DC is not
// deleted and FALSE is answered. Regions are deleted like the other objects.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
// Fills LOGPEN, LOGBRUSH, BITMAP or LOGFONT; answers the bytes written (the
// size needed when `out` is null), 0 on failure (regions included).
int GetObject(HGDIOBJ object, int size, void* out);
inline int GetObjectA(HGDIOBJ object, int size, void* out) {
  return GetObject(object, size, out);
}

// ---- device contexts and bitmaps ------------------------------------------------
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// A memory DC starts with a 1x1 default bitmap, the black pen, the white brush
// and the system font selected. `dc` may be null.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);  // BITSPIXEL: 32 for every DC

// 8, 16, 24 and 32 bits per pixel in the Windows layout: rows of
// ((width * depth + 31) / 32) * 4 bytes, bottom-up for a positive height; 8 bits
// index the colour table, 16 bits are 5-5-5 (BI_RGB) or follow the three masks
// (BI_BITFIELDS, e.g. 5-6-5), 32 bits are 0x00RRGGBB. The memory is owned by
// the bitmap, zero-filled, and freed by DeleteObject.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD offset);

inline constexpr DWORD SRCCOPY = 0x00CC0020;
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop);
// Nearest pixel; negative sizes mirror.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y,
                int src_width, int src_height, DWORD rop);

// ---- state ------------------------------------------------------------------------
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
inline constexpr UINT GDI_ERROR = 0xFFFFFFFF;

inline constexpr int AD_COUNTERCLOCKWISE = 1;
inline constexpr int AD_CLOCKWISE = 2;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Each setter answers the previous value (0, or CLR_INVALID / GDI_ERROR for
// colours and alignment, when the DC is not valid).
int SetROP2(HDC dc, int rop);  // applies to pens and brushes, exact on pixel bits
int GetROP2(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetArcDirection(HDC dc, int direction);
int GetArcDirection(HDC dc);
// How Polygon and StrokeAndFillPath decide what is inside (ALTERNATE at first).
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);

// ---- drawing -----------------------------------------------------------------------
// Lines never set their end pixel; a Polyline's segments join without
// touching a pixel twice. Filled figures paint the brush inside and the pen
// on the outline, each pixel once.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);       // filled by the poly fill mode
BOOL PolyBezier(HDC dc, const POINT* points, DWORD count);  // 1 + 3n points
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Radials through (x1, y1) and (x2, y2); equal radials draw the full ellipse.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
// The wedge of the ellipse between the radials through (x1, y1) and
// (x2, y2), in the DC's arc direction (counter-clockwise at first): the arc
// and both radials in the pen, the inside in the brush. Equal radials give
// the whole ellipse.
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);  // ignores the raster operation
COLORREF GetPixel(HDC dc, int x, int y);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);  // ignores the raster operation

// Between BeginPath and EndPath the line and polygon calls add figures instead
// of drawing; StrokeAndFillPath fills them (by the poly fill mode) and strokes
// them.
BOOL BeginPath(HDC dc);
BOOL EndPath(HDC dc);
BOOL StrokeAndFillPath(HDC dc);

// ---- clip regions ----------------------------------------------------------------------
// A region covers the pixels whose centre (x + 0.5, y + 0.5) lies inside its
// polygons, by the even-odd rule (ALTERNATE) or by a non-zero winding number
// (WINDING). Selected into a DC, a copy of it limits every drawing call on
// that DC (lines, figures, paths, pixels, FillRect, text, the blits and
// GradientFill) to those pixels; deleting the region afterwards leaves the
// DC's copy alone.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;
inline constexpr int RGN_ERROR = 0;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

// counts[i] points of polygon i follow one another in `points`; each polygon
// is closed implicitly. Null for a bad fill mode, a polygon of fewer than two
// points or counts that run past `points`.
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int mode);
// A null region removes the clip (answers SIMPLEREGION); a region answers
// COMPLEXREGION whatever its shape. RGN_ERROR for a dead DC or region.
int SelectClipRgn(HDC dc, HRGN region);

// ---- gradients ---------------------------------------------------------------------------
using COLOR16 = USHORT;
struct TRIVERTEX {
  LONG x;
  LONG y;
  COLOR16 Red;  // the colour's 8 bits in the high byte
  COLOR16 Green;
  COLOR16 Blue;
  COLOR16 Alpha;  // ignored
};
struct GRADIENT_RECT {
  ULONG UpperLeft;  // vertex indices
  ULONG LowerRight;
};
inline constexpr ULONG GRADIENT_FILL_RECT_H = 0;
inline constexpr ULONG GRADIENT_FILL_RECT_V = 1;
inline constexpr ULONG GRADIENT_FILL_TRIANGLE = 2;  // not supported: FALSE

// Each rectangle covers the pixels from the lesser to the greater x and y of
// its two vertices (greater ones excluded). The colour changes along x
// (RECT_H) or y (RECT_V): with lo and hi the two vertices ordered along that
// axis, the pixel at coordinate c takes for each channel
//   lo + (hi - lo) * (c - lo.c) / (hi.c - lo.c)
// in 16-bit channels, truncated toward zero, then their high bytes. So the
// first row or column is exactly lo's colour. The raster operation is
// ignored; the clip region is honoured. FALSE for a bad mode, a vertex index
// out of range or missing arrays.
BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertex_count, const void* mesh,
                  ULONG mesh_count, ULONG mode);

// ---- text ----------------------------------------------------------------------------
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_THIN = 100;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr DWORD ANSI_CHARSET = 0;
inline constexpr DWORD DEFAULT_CHARSET = 1;
inline constexpr DWORD GB2312_CHARSET = 134;
inline constexpr DWORD OUT_DEFAULT_PRECIS = 0;
inline constexpr DWORD OUT_STROKE_PRECIS = 3;
inline constexpr DWORD OUT_TT_PRECIS = 4;
inline constexpr DWORD OUT_OUTLINE_PRECIS = 8;
inline constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
inline constexpr DWORD CLIP_STROKE_PRECIS = 2;
inline constexpr DWORD DEFAULT_QUALITY = 0;
inline constexpr DWORD DRAFT_QUALITY = 1;
inline constexpr DWORD PROOF_QUALITY = 2;
inline constexpr DWORD NONANTIALIASED_QUALITY = 3;
inline constexpr DWORD DEFAULT_PITCH = 0;
inline constexpr DWORD FIXED_PITCH = 1;
inline constexpr DWORD VARIABLE_PITCH = 2;
inline constexpr DWORD FF_DONTCARE = 0x00;
inline constexpr DWORD FF_ROMAN = 0x10;
inline constexpr DWORD FF_SWISS = 0x20;
inline constexpr DWORD FF_MODERN = 0x30;

// height > 0: cell height; < 0: character height; 0: a default of 16 pixels.
// width 0: the face's own proportions. escapement in tenths of a degree,
// counter-clockwise. The face is found through fontconfig with substitutes for
// the Windows faces the suite names (e.g. "宋体", "Times New Roman").
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision,
                 DWORD clip_precision, DWORD quality, DWORD pitch_and_family, const char* face);
inline HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strike_out, DWORD charset,
                         DWORD out_precision, DWORD clip_precision, DWORD quality,
                         DWORD pitch_and_family, const char* face) {
  return CreateFont(height, width, escapement, orientation, weight, italic, underline, strike_out,
                    charset, out_precision, clip_precision, quality, pitch_and_family, face);
}

// `bytes` is the length of the UTF-8 text in bytes. Text ignores the raster
// operation; with OPAQUE background the text cell is filled first.
BOOL TextOut(HDC dc, int x, int y, const char* text, int bytes);
inline BOOL TextOutA(HDC dc, int x, int y, const char* text, int bytes) {
  return TextOut(dc, x, y, text, bytes);
}
// Advance width and cell height of the text in the selected font.
BOOL GetTextExtentPoint32(HDC dc, const char* text, int bytes, SIZE* size);

#pragma once
// The system's colours and the small standard drawings controls use: the
// dotted focus frame and the check-box frame control. The colours are the
// classic desktop scheme's, fixed, so that drawn pixels can be predicted.
#include "platform/base/win_types.h"

inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;

// One of the seven colours above; black for any other index.
COLORREF GetSysColor(int index);

// Inverts every other pixel of the rectangle's one-pixel border (the pixels
// whose x + y is even), so a second call takes the frame away again.
BOOL DrawFocusRect(HDC dc, const RECT* rect);

inline constexpr UINT DFC_BUTTON = 4;
inline constexpr UINT DFCS_BUTTONCHECK = 0x0000;
inline constexpr UINT DFCS_CHECKED = 0x0400;

// DFC_BUTTON with DFCS_BUTTONCHECK: a check box filling the rectangle — a
// grey frame round a white square, with a black tick when DFCS_CHECKED is
// set. FALSE (nothing drawn) for any other kind or state.
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);

#pragma once
// The 256 colours of DXF colour numbers (the AutoCAD colour index), as
// COLORREF values 0x00BBGGRR: 0 black, 1..9 the named colours, 10..249 the
// hue wheel of 24 hues in five brightness steps, each full and half
// saturated, 250..255 six greys. Each channel is the exact rule's value
// times 255, truncated.
#include <array>

// The colour of a number 0..255; numbers outside the palette take the
// colour of 7 (white).
long DxfAciColour(int index);
// The whole palette, index by index.
const std::array<long, 256>& DxfAciPalette();
// The number 1..255 whose colour lies nearest (in RGB) to a COLORREF; black
// and white both give 7, which shows as the one that stands out from the
// background.
int DxfNearestAci(long colour);

#pragma once
// Texts turned into ordinary entities: one point-list polyline per glyph
// stroke or contour, in the colour of the piece of text it came from, which
// is what cutting and engraving work on. The polylines join the drawing by
// its add rule and are listed in `out`; the text itself stays as it is (the
// caller deletes it when it wants to). A null drawing takes none of them:
// the caller then owns what `out` lists. The short argument has no effect.
#include "geomkit/lists/void_list.h"

class Dw_Drawing;
class Dw_Mtext;
class Dw_Text;
class Dw_Trace_Text;

// False for no text or one never built.
bool api_explode_text(Dw_Text* text, short, Dw_Drawing* drawing, Gk_Void_List& out);
// Every run in order (line breaks have nothing); false for no text.
bool api_explode_mtext(Dw_Mtext* mtext, short, Dw_Drawing* drawing, Gk_Void_List& out);
// Every character in order; into an open temporary block they go at its
// front. False for no text.
bool api_explode_tracetext(Dw_Trace_Text* text, short, Dw_Drawing* drawing, Gk_Void_List& out);

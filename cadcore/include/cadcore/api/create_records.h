#pragma once
// Creating table records (text styles, layers, line types, named views) in
// the drawing of the active editing context, or in the resource for text
// styles. None of them opens an undo command. A record passed in is appended
// to its list only when the list does not hold it already.
class Dw_Layer;
class Dw_Line_Type;
class Dw_Named_View;
class Dw_Text_Style;

// A text style that the resource's text-style list owns; it becomes the
// default style g_text_style and `out`.
bool api_dw_create_text_style(Dw_Text_Style*& out, char* name, char* font, char* big_font,
                              double height, double width_scale, double oblique, double angle,
                              long l1, long l2);
// A layer at the end of the layer list. False for no name, and for a name
// the drawing has already (any case; `out` is then that layer).
bool api_dw_create_layer(Dw_Layer*& out, char const* name, long color, unsigned short extra,
                         bool visible, bool locked, bool frozen);
// Fills `lt` (made when null) with the name, description (255 characters at
// most each), pattern length and n dashes, and appends it to the drawing's
// line types. Answers its address.
long api_dw_create_line_type(Dw_Line_Type*& lt, char* name, char* desc, double length, int n,
                             double* len, double* scale, double* rot, double* x, double* y,
                             short* f1, short* f2);
// Names `v` (made when null) and appends it to the drawing's named views.
long api_dw_create_viewport(Dw_Named_View*& v, char* name);

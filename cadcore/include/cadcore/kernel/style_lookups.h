#pragma once
// The look-ups of line types and text styles the drawing and its drawables
// answer, filled in by text/ when the library is loaded
// (api/kernel_hooks.cpp). The defaults are those of a kernel without line
// types and text styles: nothing is found and a line type has no text.
class Dw_Drawing;
class Dw_Layer;
class Dw_Line_Type;
class Dw_Text_Style;

struct Dw_Style_Lookups {
  // A line type of the drawing by name, ignoring case; "bylayer" is the
  // layer's when a layer is given.
  Dw_Line_Type* (*line_type)(Dw_Drawing& drawing, char const* name, Dw_Layer* layer) =
      [](Dw_Drawing&, char const*, Dw_Layer*) -> Dw_Line_Type* { return nullptr; };
  // A text style by name, ignoring case; DEFAULT_STYLE is the default style.
  Dw_Text_Style* (*text_style)(char const* name) = [](char const*) -> Dw_Text_Style* {
    return nullptr;
  };
  // The name (kKeyLineTypeName) or description (any other key) of a line type.
  char const* (*line_type_text)(Dw_Line_Type& type, int key) =
      [](Dw_Line_Type&, int) -> char const* { return nullptr; };
  // The line type a drawable of the drawing takes by name: the drawing's own,
  // else a copy of the shared one, which the drawing then holds; null when
  // neither has it.
  Dw_Line_Type* (*select_line_type)(Dw_Drawing& drawing, char const* name) =
      [](Dw_Drawing&, char const*) -> Dw_Line_Type* { return nullptr; };
};

Dw_Style_Lookups& dw_style_lookups();

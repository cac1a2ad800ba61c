/*
 * Pairs a text style name with the style that the drawing's find_text_style gave for it at
 * construction, so later renames in the drawing do not update it. Copy construction and assignment
 * both share the style pointer and copy the name.
 */
#include "cadcore/text/text_style_name.h"

#include "cadcore/kernel/drawing.h"

Dw_Text_Style_Name::Dw_Text_Style_Name() : name_("Text Style") {}

Dw_Text_Style_Name::Dw_Text_Style_Name(char const* name, Dw_Drawing& drawing)
    : style_(drawing.find_text_style(name)), name_(name) {}

Dw_Text_Style_Name::Dw_Text_Style_Name(Dw_Text_Style_Name const& other)
    : Dw_Attribute(), style_(other.style_), name_(other.name_) {}

Dw_Text_Style_Name& Dw_Text_Style_Name::operator=(Dw_Text_Style_Name const& other) {
  style_ = other.style_;
  name_ = other.name_;
  return *this;
}

#pragma once
// A style name of a drawing and the style it stands for there.
#include "cadcore/kernel/dw_string.h"
#include "cadcore/kernel/object.h"

class Dw_Drawing;
class Dw_Text_Style;

class Dw_Text_Style_Name : public Dw_Attribute {
 public:
  // No style, the name "Text Style".
  Dw_Text_Style_Name();
  // The drawing's style of that name ("DEFAULT_STYLE": the current default
  // style; any other name ignoring case), or none.
  Dw_Text_Style_Name(char const* name, Dw_Drawing& drawing);
  Dw_Text_Style_Name(Dw_Text_Style_Name const& other);
  Dw_Text_Style_Name& operator=(Dw_Text_Style_Name const& other);
  ~Dw_Text_Style_Name() override = default;

  Dw_ID object_id() const override { return kTextStyleName; }

  Dw_Text_Style* text_style() const { return style_; }
  void text_style(Dw_Text_Style* style) { style_ = style; }
  Dw_String& name() { return name_; }

 private:
  Dw_Text_Style* style_ = nullptr;  // not owned
  Dw_String name_;
};

#pragma once
// The look of a dimension: colours of its parts, the decimal places of its
// number, arrow size, gaps and text height, taken from the editing context's
// settings when made; and the arrow-head painter.
#include <string>

#include "cadcore/kernel/dw_string.h"
#include "cadcore/kernel/object.h"
#include "cadcore/text/text_style.h"
#include "geomkit/values/transform.h"
#include "platform/base/win_types.h"

class Dw_Dim_Style : public Dw_Attribute {
 public:
  static constexpr int kIntCount = 13;
  static constexpr int kRealCount = 16;
  static constexpr int kMostDecimals = 16;
  // Colour slots.
  enum : int { kExtensionColour = 0, kTextColour = 1, kLineColour = 2 };
  // Integer slots the dimensions read.
  enum : int { kDecimals = 4 };
  // Real slots the dimensions read.
  enum : int { kArrowSize = 1, kExtension = 5, kGap = 6, kTextGap = 7, kTextHeight = 15 };

  // Values from the active editing context's settings (colours: long
  // settings 11, 9, 8; integers: 30..42; reals: 10..25), the defaults of a
  // settings block without a context; its own text style the default one at
  // the text height.
  Dw_Dim_Style();
  Dw_ID object_id() const override { return kDimStyle; }

  Dw_String& name() { return name_; }
  char const* char_name() const { return name_.ascii() != nullptr ? name_.ascii() : ""; }
  void name(char const* n) { name_ = n != nullptr ? n : ""; }
  COLORREF* color() { return color_; }
  unsigned short* int_val() { return int_val_; }
  double* real_val() { return real_val_; }
  Dw_Text_Style& text_style() { return text_style_; }
  int flag() const { return flag_; }

  // Name, colours, integers and reals; not the text style.
  using Dw_Object::copy_to;
  void copy_to(Dw_Dim_Style& target) const;

  // The decimal places held to 0..16.
  int decimals() const;
  // "%.<decimals>f", the format the number is shown in.
  std::string get_dim_dec_string() const;
  // The number as shown, with a point whatever the process locale.
  std::string format(double value) const;

 private:
  Dw_String name_;
  COLORREF color_[3] = {};
  unsigned short int_val_[kIntCount] = {};
  double real_val_[kRealCount] = {};
  Dw_Text_Style text_style_;
  int flag_ = 2;
};

// Paints a filled arrow head: its tip at `tip`, its base centre `length`
// along `direction` from it, its base `width` across.
class Dw_Arrow {
 public:
  virtual ~Dw_Arrow() = default;
  void draw(HDC dc, Gk_Tran& t, int type, Gk_Pt& tip, Gk_Uvec& direction, double& length,
            double& width);

 private:
  int type_ = 0;
  double vector_[3] = {};
  double length_ = 0.0;
  double width_ = 0.0;
};

extern Dw_Arrow g_dim_arrow;

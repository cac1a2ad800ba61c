// Style names of a drawing and the styles they stand for.
#include <gtest/gtest.h>

#include "cadcore/kernel/drawing.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/text/text_style.h"
#include "cadcore/text/text_style_name.h"
#include "platform/base/scoped_value.h"

namespace {

TEST(DwTextStyleName, LooksTheStyleUpInTheDrawing) {
  Dw_Drawing drawing;
  // The style is added by hand to the system list under "Notes", and it is found below under
  // "NOTES", so the lookup ignores case.
  auto* style = new Dw_Text_Style("Notes", nullptr, nullptr, 3, 1, 0, 0, 0, 0, 1, 1);
  g_system_resource.text_style_list().add_tail(style);
  Dw_Text_Style fallback;
  platform::ScopedValue<Dw_Text_Style*> current(g_text_style, &fallback);

  // The name keeps the spelling it was given, not the style's own.
  Dw_Text_Style_Name byname("NOTES", drawing);
  EXPECT_EQ(byname.text_style(), style);
  EXPECT_STREQ(byname.name().ascii(), "NOTES");
  EXPECT_EQ(byname.object_id(), Dw_Object::kTextStyleName);
  // "DEFAULT_STYLE" resolves to whatever g_text_style points to while this scope lasts.
  EXPECT_EQ(Dw_Text_Style_Name("DEFAULT_STYLE", drawing).text_style(), &fallback);
  EXPECT_EQ(Dw_Text_Style_Name("Missing", drawing).text_style(), nullptr);

  Dw_Text_Style_Name plain;
  EXPECT_EQ(plain.text_style(), nullptr);
  EXPECT_STREQ(plain.name().ascii(), "Text Style");
  plain = byname;
  EXPECT_EQ(plain.text_style(), style);
  EXPECT_STREQ(plain.name().ascii(), "NOTES");
  Dw_Text_Style_Name copy(plain);
  // Pointing a copy at another style leaves its name as it was.
  copy.text_style(&fallback);
  EXPECT_EQ(copy.text_style(), &fallback);
  EXPECT_STREQ(copy.name().ascii(), "NOTES");

  // The style was added by hand, so it is removed from the list before the resource is freed.
  g_system_resource.text_style_list().kill_object(style);
  g_system_resource.free();
}

}  // namespace

#pragma once
// Shared helpers of the reader suites: the drawing's entities as the readers
// left them, their points, and the fixture folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/kernel/drawing.h"
#include "module_support.h"
#include "platform/files/whole_file.h"

class ReaderTest : public ModuleTest {
 protected:
  // The drawing's top-level entities in drawing order.
  std::vector<Dw_Object*> Entities() const {
    std::vector<Dw_Object*> out;
    for (Dw_Object* o = op->drawing()->object_list().get_head(); o != nullptr; o = o->next())
      out.push_back(o);
    return out;
  }
  std::vector<Dw_Lines*> Polylines() const {
    std::vector<Dw_Lines*> out;
    for (Dw_Object* o : Entities())
      if (o->object_id() == Dw_Object::kLines) out.push_back(static_cast<Dw_Lines*>(o));
    return out;
  }
  int SelectedCount() const { return op->selection().size(); }

  static std::vector<Gk_Pt> Points(Dw_Lines* l) {
    return std::vector<Gk_Pt>(l->points(), l->points() + l->count());
  }
};

// A fixture file of the suite (tests/data), whole.
inline std::string Fixture(const std::filesystem::path& name) {
  std::string bytes;
  const bool read =
      platform::ReadWholeFile(std::filesystem::path(QUELMARK_TEST_DATA) / name, bytes);
  EXPECT_TRUE(read) << name;
  return bytes;
}

MATCHER_P3(IsPoint, x, y, tolerance, "") {
  return std::abs(arg.x() - x) <= tolerance && std::abs(arg.y() - y) <= tolerance;
}

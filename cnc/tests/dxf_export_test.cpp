// The program's own DXF writer: files ezdxf reads and audits clean, exports
// that import back onto the same layers with the same colours and points
// for every pair of axis flags, a drawing the export never changes, and an
// old file that a refused or failing export keeps.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cadcore/annotation/mtext.h"
#include "cadcore/annotation/text.h"
#include "cadcore/curves/circle.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cadcore/text/line_type.h"
#include "cadcore/text/text_style.h"
#include "dxf/dxf_shapes.h"
#include "dxf_support.h"
#include "geomkit/values/axis_flags.h"
#include "test_support/scratch_folder.h"

namespace {

// Whether ezdxf reads the file and its audit finds nothing to report.
bool EzdxfAuditsClean(const std::filesystem::path& file) {
  // The script reads the file with ezdxf, prints every audit error and fix, and exits 1 when there
  // is any of either, so a single fix the audit makes counts as unclean.
  const std::string command =
      "/usr/bin/python3 -c 'import ezdxf, sys\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "a = d.audit()\n"
      "[print(e.message) for e in a.errors + a.fixes]\n"
      "sys.exit(1 if a.has_errors or a.has_fixes else 0)' '" +
      file.string() + "'";
  // The shell's status is zero only when python ran, ezdxf read the file and the audit found
  // nothing; a missing python3 or ezdxf gives nonzero too, so it reads as unclean.
  return std::system(command.c_str()) == 0;
}

std::string Contents(const std::filesystem::path& file) {
  // Binary mode keeps the bytes as written, with no line-end translation, which the trailing
  // "EOF\n" check relies on; a file that cannot be opened gives an empty string.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a drawing holds, for comparing before and after: per entity its
// kind, layer, colour and contour.
std::string Snapshot(Dw_Drawing& d) {
  std::ostringstream out;
  // Seventeen digits print every double so that it reads back exactly, so a change in any point's
  // last bit shows as a different snapshot.
  out.precision(17);
  // The line type count is part of the snapshot so that the refusal test sees whether an export
  // added or dropped a line type.
  out << "line types " << d.line_type_list().count() << "\n";
  for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next()) {
    auto* e = static_cast<Dw_Drawable*>(o);
    out << o->object_id() << " " << e->GetColor() << " " << e->general().color();
    // Only Dw_Geom entities contribute points; any other entity gives just its kind, layer and
    // colour.
    if (auto* g = dynamic_cast<Dw_Geom*>(e)) {
      for (int i = 0; i < g->segment_set().count(); ++i)
        out << " " << g->segment_set()[i].x() << "," << g->segment_set()[i].y();
    }
    out << "\n";
  }
  return out.str();
}

class DxfExportTest : public DxfTest {
 protected:
  // A drawing of polylines open and closed, an arc, a point and a group, on
  // preset and free layers.
  void Fill() {
    // Each entity gets its drawing data built, then its layer through SetColor and its colour
    // value, and is handed to the drawing.
    auto add = [&](Dw_Drawable* e, int layer, long colour) {
      e->build_draw();
      e->SetColor(layer, false);
      e->general().color(colour);
      op->drawing()->add_object(e);
      return e;
    };
    // 10.123456789012 carries more digits than a short number format keeps, so the round trip
    // within 1e-9 shows whether the writer keeps full precision.
    const Gk_Pt open[] = {{0.1, 0.2, 0}, {10.123456789012, 3.3, 0}, {20, -7.25, 0}};
    auto* lines = new Dw_Lines();
    lines->init(3, open);
    add(lines, 2, module.GetColor_Index(2));
    const Gk_Pt square[] = {{30, 0, 0}, {40, 0, 0}, {40, 10, 0}, {30, 10, 0}, {30, 0, 0}};
    auto* closed = new Dw_Lines();
    closed->init(5, square);
    // 0x123456 is not a preset colour, so the layer is whatever GetiColor answers for it; this is
    // the free-layer case.
    add(closed, static_cast<int>(module.GetiColor(0x123456)), 0x123456);
    add(new Dw_Arc(Gk_Pt(50, 5, 0), 4, 0.2, 2.5), 5, module.GetColor_Index(5));
    add(new Dw_Point(Gk_Pt(-3, 4, 0)), 9, module.GetColor_Index(9));
    auto* member = new Dw_Lines();
    // square + 1 with two points makes the member the segment from (40,0) to (40,10).
    member->init(2, square + 1);
    member->build_draw();
    member->SetColor(3, false);
    member->general().color(module.GetColor_Index(3));
    // The member reaches the drawing only through the group, so Shapes must recurse to see it.
    auto* group = new Dw_Group(member, nullptr);
    add(group, 3, module.GetColor_Index(3));
  }
  // Every shape the drawing exports, as the import would make it: kind,
  // layer, colour and points.
  struct Shape {
    bool point;
    int layer;
    long colour;
    std::vector<Gk_Pt> points;
  };
  static std::vector<Shape> Shapes(Dw_Drawing& d) {
    std::vector<Shape> out;
    // The lambda takes itself as `self` to recurse; a group is replaced by its members in list
    // order, so the round trip expects the import to give back a group's members as plain shapes
    // in that place.
    auto take = [&](Dw_Drawable* e, auto&& self) -> void {
      if (auto* g = dynamic_cast<Dw_Group*>(e)) {
        for (Gk_Void_Node* n = g->object_list().head(); n != nullptr; n = n->next())
          self(static_cast<Dw_Drawable*>(n->entity()), self);
        return;
      }
      // The layer comes from GetColor and the colour from general().color(), the same two values
      // Fill's add sets.
      Shape s{e->object_id() == Dw_Object::kPoint, e->GetColor(), e->general().color(), {}};
      if (auto* p = dynamic_cast<Dw_Point*>(e)) {
        s.points.push_back(p->point());
      } else if (auto* g = dynamic_cast<Dw_Geom*>(e)) {
        for (int i = 0; i < g->segment_set().count(); ++i) s.points.push_back(g->segment_set()[i]);
      }
      out.push_back(s);
    };
    for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next())
      take(static_cast<Dw_Drawable*>(o), take);
    return out;
  }

  // Tests write into this folder, and the refusal and failure tests count its entries to see that
  // no extra file remains.
  test_support::ScratchFolder scratch{"dxf-export"};
};

TEST_F(DxfExportTest, EzdxfReadsTheFileAndItsAuditIsClean) {
  Fill();
  const auto file = scratch / "drawing.dxf";
  // SaveDxf answers 1 on success; otherwise the report's message is printed with the failure.
  ASSERT_EQ(module.SaveDxf(file), 1) << module.m_report.message;
  EXPECT_TRUE(EzdxfAuditsClean(file));
  const std::string text = Contents(file);
  EXPECT_NE(text.find("AC1015"), std::string::npos);
  // The file must end with EOF and one newline, with nothing after it.
  EXPECT_EQ(text.rfind("EOF\n"), text.size() - 4);
}

TEST_F(DxfExportTest, AnExportImportsBackOnTheSameLayersColoursAndPoints) {
  Fill();
  const std::vector<Shape> before = Shapes(*op->drawing());
  const std::string unchanged = Snapshot(*op->drawing());
  // All four combinations of the axis flags; the ScopedValues restore both globals when each pass
  // ends.
  for (bool x_dir : {true, false}) {
    for (bool y_dir : {true, false}) {
      SCOPED_TRACE(testing::Message() << "x " << x_dir << " y " << y_dir);
      platform::ScopedValue<bool> x(g_x_dir, x_dir);
      platform::ScopedValue<bool> y(g_y_dir, y_dir);
      const auto file = scratch / "round.dxf";
      ASSERT_EQ(module.SaveDxf(file), 1);
      // A mirrored axis may flip only what is written, never the drawing itself.
      EXPECT_EQ(Snapshot(*op->drawing()), unchanged) << "the drawing is never changed";
      Dw_Operation other;
      other.init(nullptr, "round trip");
      // ReadDxf imports into m_pOperation, so it is pointed at a fresh operation and then pointed
      // back, because `other` is destroyed when the pass ends and the next SaveDxf exports from
      // m_pOperation.
      module.m_pOperation = &other;
      bool abort = false;
      ASSERT_EQ(module.ReadDxf(file, abort, false, false), 1);
      module.m_pOperation = op.get();
      const std::vector<Shape> after = Shapes(*other.drawing());
      ASSERT_EQ(after.size(), before.size());
      // Shapes are compared by index, so the import must give them back in the export's order;
      // points must agree within 1e-9.
      for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].point, before[i].point) << i;
        EXPECT_EQ(after[i].layer, before[i].layer) << i;
        EXPECT_EQ(after[i].colour, before[i].colour) << i;
        ASSERT_EQ(after[i].points.size(), before[i].points.size()) << i;
        for (std::size_t k = 0; k < after[i].points.size(); ++k)
          EXPECT_LT(Distance(after[i].points[k], before[i].points[k]), 1e-9) << i << " " << k;
      }
    }
  }
}

// Texts go out as their glyph outlines, in the same frame as the curves:
// with the x axis mirrored they come back onto the glyphs as drawn.
TEST_F(DxfExportTest, TextsGoOutAsTheirOutlines) {
  // With x mirrored for the whole test, the outlines must still come back onto the glyphs as
  // drawn.
  platform::ScopedValue<bool> x(g_x_dir, false);
  auto* text = new Dw_Text(Gk_Pt(10, 10, 0), "HH");
  text->text_style()->height(5);
  text->general().color(module.GetColor_Index(4));
  text->SetColor(4, false);
  text->build_draw();
  op->drawing()->add_object(text);
  auto* mtext = new Dw_Mtext(Gk_Pt(40, 10, 0), "A\\PB");
  mtext->build_draw();
  op->drawing()->add_object(mtext);
  std::vector<DxfRun> runs, more;
  bool abort = false;
  // The runs DxfShapes makes for each text are what the import should give back, one entity per
  // run.
  DxfShapes(*text, true, abort, runs);
  DxfShapes(*mtext, true, abort, more);
  ASSERT_GT(runs.size(), 4u);
  ASSERT_GT(more.size(), 1u);
  const std::string unchanged = Snapshot(*op->drawing());
  const auto file = scratch / "texts.dxf";
  ASSERT_EQ(module.SaveDxf(file), 1);
  EXPECT_EQ(Snapshot(*op->drawing()), unchanged);
  EXPECT_TRUE(EzdxfAuditsClean(file));
  Dw_Operation other;
  other.init(nullptr, "texts back");
  module.m_pOperation = &other;
  ASSERT_EQ(module.ReadDxf(file, abort, false, false), 1);
  module.m_pOperation = op.get();
  std::vector<Dw_Drawable*> back;
  for (Dw_Object* o = other.drawing()->object_list().get_head(); o != nullptr; o = o->next())
    back.push_back(static_cast<Dw_Drawable*>(o));
  // The text was added before the mtext, so its runs come back first; only those first entities
  // are checked for layer 4 and points.
  ASSERT_EQ(back.size(), runs.size() + more.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(back[i]->GetColor(), 4);
    const std::vector<Gk_Pt> got = Points(back[i]);
    ASSERT_EQ(got.size(), runs[i].points.size()) << i;
    for (std::size_t k = 0; k < got.size(); ++k)
      EXPECT_LT(Distance(got[k], runs[i].points[k]), 1e-9) << i << " " << k;
  }
}

// An entity the format cannot carry, of the hatch kind.
class FakeHatch : public Dw_Drawable {
 public:
  // Its kind and type are all the export sees of this entity, which has no geometry.
  Dw_ID object_id() const override { return kHatch; }
  Dw_Type object_type() const override { return kGeometry; }
};

TEST_F(DxfExportTest, PicturesAndHatchesRefuseAndKeepTheOldFile) {
  Fill();
  // The extra line type lets the snapshot show whether a refused export dropped or added one.
  op->drawing()->line_type_list().add_tail(new Dw_Line_Type());
  const auto file = scratch / "old.dxf";
  std::ofstream(file) << "the old file";
  // The hatch sits inside a group, so a refusal must also reach into groups.
  auto* group = new Dw_Group(new FakeHatch(), nullptr);
  for (Dw_Drawable* unwritable : std::vector<Dw_Drawable*>{new Dw_Image(), group}) {
    op->drawing()->add_object(unwritable);
    const std::string before = Snapshot(*op->drawing());
    EXPECT_EQ(module.SaveDxf(file), 0);
    // Pictures and hatches both give this same fixed report message.
    EXPECT_EQ(module.m_report.message, "有位图或者填充数据!");
    EXPECT_EQ(Snapshot(*op->drawing()), before) << "line types stay too";
    EXPECT_EQ(Contents(file), "the old file");
    // The entity leaves the list before it is deleted, so the next pass and the final save see
    // only Fill's drawing.
    op->drawing()->object_list().remove(unwritable);
    delete unwritable;
  }
  // With the unwritable entities gone, the same file saves, and the folder still holds only
  // old.dxf, so the export left no other file behind.
  EXPECT_EQ(module.SaveDxf(file), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left";
}

TEST_F(DxfExportTest, AFailingWriteKeepsTheOldFile) {
  Fill();
  const auto file = scratch / "old.dxf";
  std::ofstream(file) << "the old file";
  // Files of this process may not grow past 2000 bytes: the write fails
  // half-way (and the signal the system sends for it is ignored).
  rlimit saved{};
  // The saved limit and the old handler are put back right after the save, so later writes in the
  // process are not cut off.
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 2000;
  // Ignoring SIGXFSZ means that passing the size limit makes the write fail with an error instead
  // of ending the process.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const long result = module.SaveDxf(file);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result, 0);
  // A write that fails part way is reported as kCannotOpen, and the old file's contents stay.
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kCannotOpen);
  EXPECT_EQ(Contents(file), "the old file");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()),
                          std::filesystem::directory_iterator()),
            1);
  // A path into a folder that does not exist also answers 0.
  EXPECT_EQ(module.SaveDxf(scratch / "no such folder" / "x.dxf"), 0);
  module.m_pOperation = nullptr;
  // With no operation there is no drawing to export, and SaveDxf answers 0.
  EXPECT_EQ(module.SaveDxf(file), 0);
}

}  // namespace

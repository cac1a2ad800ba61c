// Choosing a file's reader by its extension, and the drawing readers run
// through that choice into a drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cnc/module/file_module.h"
#include "platform/base/scoped_value.h"
#include "shell/document/file_readers.h"
#include "shell_test_support.h"
#include "test_support/scratch_folder.h"

namespace {

// A road is chosen from the extension after the last dot of the file name alone, ignoring case.
// Open and import differ only in that the import also takes tiff, tif, jng and jif pictures.
TEST(FileReadersTest, ExtensionsChooseTheirRoadWithCaseIgnored) {
  struct Case {
    const char* path;
    FileRoad open;
    FileRoad import;
  };
  const Case cases[] = {
      {"/d/part.DXF", FileRoad::kDxf, FileRoad::kDxf},
      {"/d/part.dxf", FileRoad::kDxf, FileRoad::kDxf},
      {"/d/part.Plt", FileRoad::kPlt, FileRoad::kPlt},
      {"/d/part.ai", FileRoad::kAi, FileRoad::kAi},
      {"/d/part.DST", FileRoad::kDst, FileRoad::kDst},
      {"/d/part.cut", FileRoad::kCut, FileRoad::kCut},
      {"/d/part.CUT", FileRoad::kCut, FileRoad::kCut},
      {"/d/job.qmk", FileRoad::kJobFile, FileRoad::kJobFile},
      {"/d/job.QMK", FileRoad::kJobFile, FileRoad::kJobFile},
      {"/d/p.bmp", FileRoad::kPicture, FileRoad::kPicture},
      {"/d/p.JPEG", FileRoad::kPicture, FileRoad::kPicture},
      {"/d/p.jpg", FileRoad::kPicture, FileRoad::kPicture},
      // pictures only the import converts
      {"/d/p.tiff", FileRoad::kNone, FileRoad::kPicture},
      {"/d/p.tif", FileRoad::kNone, FileRoad::kPicture},
      {"/d/p.TIF", FileRoad::kNone, FileRoad::kPicture},
      {"/d/p.jng", FileRoad::kNone, FileRoad::kPicture},
      {"/d/p.jif", FileRoad::kNone, FileRoad::kPicture},
      {"/d/p.png", FileRoad::kNone, FileRoad::kNone},
      // the last dot of the file name counts, not one in a folder
      {"/d/part.dxf.txt", FileRoad::kNone, FileRoad::kNone},
      {"/d/old.dxf/part", FileRoad::kNone, FileRoad::kNone},
      {"/d/part.txt.dxf", FileRoad::kDxf, FileRoad::kDxf},
      {"/d/dxf", FileRoad::kNone, FileRoad::kNone},
      {"/d/part.", FileRoad::kNone, FileRoad::kNone},
      {"", FileRoad::kNone, FileRoad::kNone},
  };
  // Every path is checked under both entries, and the message names the path that failed.
  for (const Case& c : cases) {
    EXPECT_EQ(FileRoadFor(c.path, FileEntry::kOpen), c.open) << c.path;
    EXPECT_EQ(FileRoadFor(c.path, FileEntry::kImport), c.import) << c.path;
  }
  // The whole extension must match, ignoring case: "cutx" is not "cut".
  EXPECT_TRUE(HasExtension("/d/a.Cut", "CUT"));
  EXPECT_FALSE(HasExtension("/d/a.cutx", "cut"));
}

// An editing context with an empty drawing and a module pointed at it.
class DrawingReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both layer tables are sized to `kLayerCount` before any read.
    module_.m_vLayInfo.resize(kLayerCount);
    module_.m_vBmpLayInfo.resize(kLayerCount);
    op_ = std::make_unique<Dw_Operation>();
    op_->init(nullptr, "reader test");
    module_.m_pOperation = op_.get();
  }
  void TearDown() override {
    // The context is destroyed and `g_temp_list` cleared, so nothing from one test remains for the
    // next.
    op_.reset();
    g_temp_list.clear();
  }
  long Read(const std::string& name, const std::string& bytes) {
    const auto path = scratch_ / name;
    shell_test::WriteFile(path, bytes);
    bool abort = false;
    // The road is taken as the import would choose it, and the reader's own answer is returned: 1
    // for a drawing read, 0 when the road is not a drawing reader.
    return RunDrawingReader(module_, FileRoadFor(path, FileEntry::kImport), path, abort, false);
  }
  long Count() const { return op_->drawing()->object_list().count(); }

  test_support::ScratchFolder scratch_{"file_readers"};
  // Holds `m_iUserCount` at 13 for the test's life and restores it afterwards.
  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  CFileModule module_;
  std::unique_ptr<Dw_Operation> op_;
};

TEST_F(DrawingReaderTest, TheDxfAndHpglRowsReadIntoTheDrawing) {
  const std::string dxf =
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n5\n0\nENDSEC\n0\nEOF\n";
  // Both reads go into the same drawing. The DXF line gives 1 object, and the HPGL polyline adds a
  // second.
  EXPECT_EQ(Read("part.DXF", dxf), 1);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Read("part.plt", "IN;PU0,0;PD400,0,400,400;PU;"), 1);
  EXPECT_EQ(Count(), 2);
}

TEST_F(DrawingReaderTest, RoadsThatAreNotDrawingReadersReadNothing) {
  // Each name goes through the import's choice. None of them is a drawing reader, so valid HPGL
  // bytes still read nothing and the drawing stays empty.
  for (const char* name : {"job.qmk", "p.bmp", "notes.txt"}) {
    EXPECT_FALSE(IsDrawingReader(FileRoadFor(name, FileEntry::kImport))) << name;
    EXPECT_EQ(Read(name, "IN;PU0,0;PD400,0;"), 0) << name;
  }
  EXPECT_EQ(Count(), 0);
}

}  // namespace

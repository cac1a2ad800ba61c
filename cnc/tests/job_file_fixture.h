#pragma once
// The job file suites' fixture: an editing context with an empty drawing,
// a module loaded as the document leaves it (46 vector records of a cut
// layer, 46 bitmap records), the program folder (and so "Config.ini") in a
// scratch folder, builders for every kind of entity the file carries, and a
// full description of drawing, module, colour table and "Config.ini" to
// compare states with.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cnc/jobfile/job_file.h"
#include "cnc/module/file_module.h"
#include "geomkit/lists/point_list.h"
#include "platform/base/scoped_value.h"
#include "test_support/scratch_folder.h"

class JobFileTest : public ::testing::Test {
 public:
  // Every field the job file stores (and the display state), members too.
  static std::string Describe(Dw_Drawable& e);
  // A picture of pseudo-random pixels.
  static std::unique_ptr<CxImage> Pixels(int bpp, int width, int height, int seed);

 protected:
  JobFileTest();
  ~JobFileTest() override;

  // ---- the layers in use ----
  // A vector layer of that work mode (1..4) or, with mode 0, the bitmap
  // layer, appended to the used layers.
  void Use(int layer, int mode);

  // ---- entities, put on their layer with its colour and added to the drawing ----
  Dw_Lines* AddCurve(int layer, std::vector<Gk_Pt> points, std::uint8_t flag = 0);
  Dw_Point* AddPoint(int layer, Gk_Pt at);
  Dw_Image* AddPicture(int layer, int bpp, int width, int height, Gk_Pt centre);
  Dw_Group* AddGroup(int layer, int members, std::uint8_t flag, bool outline);
  // Not added anywhere: for block groups and groups.
  Dw_Lines* Curve(int layer, std::vector<Gk_Pt> points, std::uint8_t flag = 0);
  // Points for a lead (SetStartAndEndEdge).
  static Gk_Pt_List ListOf(std::initializer_list<Gk_Pt> points);

  // A drawing with every kind of record: pictures of 1, 4, 8 and 24 bits on
  // bitmap layer 5, curves and a point on cut layer 3 and dot layer 7,
  // outline groups on layer 9 and plain groups on layer 10, a curve on
  // layer 20 of a custom colour, block groups holding each member kind and
  // nested three deep, distinct ids, flags and slots, and array values
  // unlike the defaults. Top-level curves carry ids from kFirstCurveId up,
  // in drawing order.
  void BuildMixedDrawing();
  static constexpr std::int32_t kFirstCurveId = 0x5A5A0100;

  // ---- files ----
  std::filesystem::path File(const std::string& name) const { return folder_ / name; }
  long Save(const std::filesystem::path& path, bool keep_order = true);
  long Open(const std::filesystem::path& path, bool keep_colours = false, bool* order = nullptr);
  static std::vector<std::uint8_t> Bytes(const std::filesystem::path& path);
  static void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& b);
  std::filesystem::path ConfigIni() const { return folder_ / "Config.ini"; }

  // A new, empty drawing in a new context (the module points at it).
  void NewDrawing();
  // Deletes the context and its drawing (with every container's members).
  void ReleaseDrawing();
  std::vector<Dw_Drawable*> Entities() const;

  // ---- descriptions for comparing states ----
  std::string DrawingText() const;
  std::string ModuleText() const;
  std::string ConfigText() const;
  std::string Everything() const { return DrawingText() + ModuleText() + ConfigText(); }
  // Lead-in, lead-out and cutting path by tag of every top-level curve that
  // has a lead or a cutting path of its own.
  std::map<int, std::string> Leads() const;
  // What of the drawing (members too) and the module no job could use: a
  // point, place or size that is not a finite number, an array distance
  // further out than a table reaches, counts of more copies than an array
  // may have. Empty when there is none.
  std::string Unusable() const;

  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  test_support::ScratchFolder folder_{"jobfile"};
  CFileModule module;
  std::unique_ptr<Dw_Operation> op;
};

#pragma once
// The job file: the suite's own project format. One file holds the drawing
// (polylines, points, pictures, filled groups, block groups), the parameter
// records of the layers in use, the job settings of the download dialog and
// the array-preview and array-layout values of the file module. The module
// writes the newest layout (9) and opens layouts 1 to 9 (see
// CFileModule::SaveQmk, ReadQmk and PreviewQmk); this header holds what their
// callers pass and get.
#include <array>
#include <cstdint>
#include <vector>

#include "cnc/base/array_layout.h"
#include "cnc/base/layer_info.h"

class Dw_Drawable;
class Dw_Geom;
class Dw_Group;

// The layout SaveQmk writes.
inline constexpr int kJobFileNewestLayout = 9;
// Bytes of a layer record in the file.
inline constexpr int kJobRecordBytes = 264;
// Block groups nest at most this deep in a job file (the outermost counts
// 1); deeper ones are neither written nor read.
inline constexpr int kJobMaxBlockDepth = 64;

// Language texts of the reports SaveQmk and ReadQmk leave (ReadReport::text_id).
// A save that left objects out: how many (ReadReport::detail_id, %1), then
// a line for each reason with its count (ReadReport::lines, %1): metafile
// pictures too large, or too much work, to draw at their layer's STEP;
// objects on no layer in use, or on one whose work mode does not take
// them; objects of a kind no record of the file carries; objects in blocks
// nested deeper than kJobMaxBlockDepth.
inline constexpr int kTextObjectsNotSaved = 35560;
inline constexpr int kTextMetafilesNotSaved = 35561;
inline constexpr int kTextNotOnALayerInUse = 35562;
inline constexpr int kTextNoRecordForTheKind = 35563;
inline constexpr int kTextInBlocksTooDeep = 35564;
// A save that left the leads of curves out, which lie further from their
// curve than any table reaches (ReadReport::lines, or detail_id when
// nothing else was left out; %1: how many curves).
inline constexpr int kTextLeadsNotSaved = 35602;
// A file was opened without its leads, whose section was damaged.
inline constexpr int kTextLeadsDropped = 35242;
// A file was opened without the leads of some curves, whose points lie
// where no lead of their curve can; every other curve kept its leads.
inline constexpr int kTextSomeLeadsDropped = 35600;
// A file was opened without its array values (1 x 1, no array layout),
// which were damaged.
inline constexpr int kTextArrayDropped = 35480;
// A file was opened without the objects that were damaged.
inline constexpr int kTextObjectsDropped = 35481;
// A file was opened without the block groups from a damaged one on.
inline constexpr int kTextBlocksDropped = 35490;
// A file was opened with every entity of a layer section that counts more
// than it holds.
inline constexpr int kTextSectionCountTooHigh = 35499;
// What was damaged (ReadReport::detail_id under those headings): an array
// gap, stagger or size that is not a number or lies beyond any table; array
// counts of more copies than an array may have (%1 x %2, the most %3), or,
// where one count is below 1 and so makes one column or row, a row count
// (%1 rows, %2 columns, the most %3) or a column count (%1 columns, %2
// rows) of more; and how many objects had a point, place or size that is
// not a number (%1).
inline constexpr int kTextArrayDistance = 35482;
inline constexpr int kTextArrayCopies = 35483;
inline constexpr int kTextArrayRows = 35495;
inline constexpr int kTextArrayColumns = 35496;
inline constexpr int kTextObjectsNotNumbers = 35484;

// An array (the array preview's, or the array layout's) repeats a drawing
// at most this many times, rows times columns; a job file's counts of more
// are damage. Far more than the parts a workshop lays out on one table.
inline constexpr long long kJobMostArrayCopies = 1000000;

// The job settings a job file carries (layouts 4 to 9): the download
// dialog's choices ([FILEDOWN] in "Config.ini") and the Z-axis and job-stream
// settings ([SEND]). Saving takes them from "Config.ini", opening puts them
// back.
struct JobSettings {
  std::int32_t HENGXIANG = 0;    // [SEND]
  std::int32_t Z_MODEL1 = 0;     // [SEND]
  std::int32_t Z_MODEL2 = 0;     // [SEND]
  double Z_LEN = 0.0;            // [SEND]
  std::int32_t STARTMODE = 0;    // [FILEDOWN] start list entry
  std::int32_t STOPMODE = 0;     // [FILEDOWN] stop list entry
  std::int32_t ZMODE = 0;        // [FILEDOWN] Z list entry
  std::int32_t CUTNUM = 1;       // [FILEDOWN] count
  std::int32_t DTIME = 0;        // [FILEDOWN] interval
  std::int32_t iCountStyle = 0;  // [FILEDOWN] count list entry
  std::int32_t CheckTime = 0;    // [FILEDOWN] 0 or 1
  std::int32_t ZTIME = 100;      // [SEND]
};

// Everything besides the drawing that opening a job file sets: the module's
// layer tables, used layers, array values and layer colours, the order flag
// and the job settings. ReadQmk fills one from the module, reads into it and
// hands it back to the module (and the job settings to "Config.ini") only
// when the file was read whole; PreviewQmk reads into the caller's one and
// never touches the module, its colour table or "Config.ini".
struct JobFileState {
  FileHead m_iFileHead;
  std::vector<LayerInfo> m_vLayInfo;
  std::vector<LayerInfo> m_vBmpLayInfo;
  std::vector<UsedLayer> m_vUsedLay;
  ArrayLayout m_ArrayLayout;
  int m_iArrayRows = -1;
  int m_iArrayCols = -1;
  std::array<long, kLayerCount> colours{};  // the layer colour table
  bool order = false;                       // the file's order fields are valid (layouts 8, 9)
  bool has_job = false;                     // the file carried job settings (layouts 4 to 9)
  JobSettings job;
};

// The entities one layer section of a written file holds: pictures for a
// bitmap layer, curves for a cut or dot layer (a group there goes as its
// member curves), in entity-list order. `skipped` counts what the layer
// holds that such a section cannot carry.
struct GeomLayData {
  std::vector<Dw_Drawable*> entities;
  long skipped = 0;
};
using BmpLayData = GeomLayData;

// The groups of an engraving layer, each with the member curves its record
// carries; `fill` is 1 when any of them has its fill mark set.
struct HatchEntry {
  Dw_Group* group = nullptr;
  std::uint8_t flag = 0;  // 1 when the group's flag byte is set
  std::vector<Dw_Geom*> members;
};
struct HatchLayData {
  std::int32_t fill = 0;
  std::vector<HatchEntry> groups;
  long skipped = 0;
};

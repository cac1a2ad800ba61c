#pragma once
// The import/export module: the one class of the library. It holds the layer
// tables the document loads and the whole program reads, the array records,
// the layer colour table with the rules that map a colour to a layer and a
// layer to a colour, and the readers and writers of drawing files (each in a
// folder of its own above this one). The document owns the one instance
// the program uses; the program reaches its members directly, so their
// order and defaults are part of the interface.
//
// Reader convention (every drawing reader):
//  - Takes the path, an abort flag (bool&), a flag whose meaning its format
//    gives, and further arguments where its format needs them; answers long.
//  - Opens a ReaderScope first (module/reader_scope.h); readers of the same
//    family sit in a folder of their own above module/. Without an editing
//    context (m_pOperation null) it answers 0 at once; the DXF, HPGL, job
//    file and binary cutter readers also answer 0 when the context has no
//    drawing. The scope makes m_pOperation the kernel's active context and,
//    for the DXF, HPGL, DST, job file and binary cutter readers, the undo
//    context, so that entity constructors record into its open command, and
//    puts both back at its end.
//  - Polls `abort` between records and between entities; when set, stops,
//    keeps what it already added and reports kAborted.
//  - Adds what it makes by the drawing's add rule (Dw_Drawing::add_object:
//    the open group, else the open temporary block, else the entity list and
//    g_temp_list), puts each entity on a layer (SetColor_one, or GetiColor
//    for a colour) and selects what it added in the context; whether the
//    earlier selection is cleared first is the format's rule.
//  - Answers 0 without a context (or drawing), else 1, or -1 where its
//    format reports an unreadable file; what went wrong goes into m_report
//    (base/read_report.h), never into a message box: readers also run on the
//    open-file dialog's preview thread.
//  - Mirrors what it reads with ReaderAxisTransform: in a preview y, else x
//    when g_x_dir is false and y when g_y_dir is false.
//  - Two reads never run at once (the kernel globals are shared).
//
// Writer convention: takes the path and what its format needs; answers 0
// when m_pOperation is null or the drawing holds something the format
// cannot carry, 1 when written; the report says why in m_report. Writers
// mirror the coordinates they write by ReaderAxisTransform, never
// the drawing itself.
// A writer writes a temporary file in the target's folder and renames it
// at the end, so a failed write keeps the old file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cnc/base/array_layout.h"
#include "cnc/base/layer_info.h"
#include "cnc/base/read_report.h"
#include "geomkit/values/vectors.h"

class DetachedEntities;
class Dw_Drawable;
struct AiLineCursor;
struct AiLineKind;
struct AiobjXrefTable;
struct dpoint2D;
class Dw_Geom;
class Dw_Image;
class Dw_Insert;
class Dw_Operation;
struct GeomLayData;
class Gk_Pt;
class Gk_Pt_List;
class Gk_Tran;
class Gk_Void_List;
struct Grid_rect_Nested;
struct HatchLayData;
struct JobFileState;

// Colour of a free layer slot (16..45) in the colour table.
inline constexpr long kFreeColourSlot = 0;
// Layer of every pen name outside the pen table, and its colour.
inline constexpr long kUnknownPenLayer = 29;
inline constexpr long kUnknownPenColour = 0x9CFBFF;
// The language text of SaveBmp's refusal (ReadReport::text_id).
inline constexpr int kTextNoBmpExport = 35243;

class CFileModule {
 public:
  // Member defaults below; takes ownership of the kernel's colour table
  // (m_lIcolor_List) with the preset colours, unless another module holds
  // it already: then this one uses that table and leaves it alone.
  CFileModule();
  // Frees the vectors; the owner of the colour table frees it and leaves
  // m_lIcolor_List null.
  ~CFileModule();
  // Member-wise (vectors element by element, m_pOperation and the template
  // entity pointers as pointers). A copy never takes the colour table over
  // nor frees it.
  CFileModule(const CFileModule& other);
  CFileModule& operator=(const CFileModule& other);

  // ---- the members the program reads and writes, in their order ----
  FileHead m_iFileHead;                  // array-preview values
  std::vector<LayerInfo> m_vLayInfo;     // vector layers 0..45 once loaded
  std::vector<LayerInfo> m_vBmpLayInfo;  // bitmap layers 0..45 once loaded
  std::vector<UsedLayer> m_vUsedLay;     // layers holding entities, in processing order
  double m_dCloseTol = 0.2;              // contour closing tolerance, mm
  bool m_bGroupFill = false;             // fill display of groups read from job files
  ArrayLayout m_ArrayLayout;
  int m_iArrayRows = -1;  // below 1: no array layout
  int m_iArrayCols = -1;
  double m_dFilterTol = 0.2;             // duplicate-filter tolerance, mm
  double m_dPltUnit = 40.0;              // file units per mm of HPGL and cutter input
  Dw_Operation* m_pOperation = nullptr;  // the editing context readers and writers work in
  long m_lRowBufSize = 0;                // command buffer of the HPGL and cutter row readers
  double m_dSmoothDrop = 0.0;            // set by Smooth on every call
  int m_iObjNo = 0;                      // array object of the HPGL job commands ON, OR, OC
  int m_iObjRow = 0;
  int m_iObjCol = 0;
  // What the last read or write came to (each replaces it).
  ReadReport m_report;

  void SetOperation(Dw_Operation* operation) { m_pOperation = operation; }

  // From now on this module reads and writes a colour table of its own,
  // filled from `from` (the 46 slots; all free when null), instead of the
  // kernel's shared one. A preview's module does so: a read takes slots for
  // the colours it meets, and a preview must neither take slots the next
  // real import would get nor write what the window thread paints from.
  // Called again, the own table is filled anew. Copies keep their own table.
  void UsePrivateColours(const long* from);

  // ---- layer colours ----
  // Slots 0..15 to their presets, 16..45 free.
  void Init_Color_list();
  // The colour of a layer; 0 (black) outside 0..45 or without a table.
  long GetColor_Index(int layer) const;
  // The layer of a COLORREF: black and white go to 0; the presets of slots
  // 1..15 to their slot (1..8 also store the full 32-bit value); any other
  // colour to the slot of 16..45 that holds it, else the first free one,
  // which takes it; 45 when none is free.
  long GetiColor(long colour);
  // Puts one entity on a layer (recorded when an undo command is open) with
  // the layer's colour. Nothing for a null entity.
  void SetColor_one(int layer, Dw_Drawable* entity);
  // Puts every entity of the list on a layer with its colour: a block group
  // goes to colour index -1 and its entities onto the layer, recursively;
  // the direct members of a group follow it unrecorded.
  void SetSelectObjColor(Gk_Void_List& entities, int layer);

  // ---- layer finding ----
  // A layer for a work mode (0 bitmap, else a vector mode), taken into the
  // used-layer table when it was not in use. Always answers 1; `layer`
  // carries the layer, -1 for a bitmap mode when all 46 are in use (never an
  // index to look a table up with).
  long FindIdleLay(long mode, long& layer);
  // A layer in use with that mode (answers 2), else FindIdleLay (answers 1;
  // the caller then rebuilds the used-layer table).
  long FindSameModeLay(long mode, long& layer);
  // The layer FindSameModeLay would give pictures now, without taking it
  // into use or changing any record; -1 when every layer is named. A check
  // made before pictures come in asks this, so that a refusal leaves the
  // layer table as it was.
  long PictureLayerToBe() const;
  // A layer from 9 up taken into use while its colour slot is free gets the
  // first colour no slot holds yet, as FindIdleLay colours a new layer.
  void ColourNewLayer(int layer);

  // ---- pen names "SP1".."SPT" (case counts) ----
  long GetLayIndex(std::string_view pen) const;
  long GetLayColor(std::string_view pen) const;

  // ---- hatches from a loop text (base/hatch_loop_text.h) ----
  // One hatch of the loops, with the pattern, its angle and scale, on the
  // layer of the pen name, added to the active context's drawing.
  void DrawHatch(std::string_view loops, std::string_view pattern, double angle, double scale,
                 std::string_view pen, int points_per_loop);

  // ---- formats this module leaves to the program: nothing read, 1 ----
  long ReadBmp(const std::filesystem::path& path);
  long ReadJpeg(const std::filesystem::path& path);
  long ReadDwg2(const std::filesystem::path& path);
  // The module writes no pictures: 0, nothing written, and m_report refuses
  // with kTextNoBmpExport.
  long SaveBmp(const std::filesystem::path& path);

  // ---- DXF reader and writer (dxf/) ----
  // Imports an ASCII DXF drawing into the context's drawing as cutting
  // geometry: every curve becomes a polyline (Dw_Lines), points stay points,
  // block references are expanded into their blocks' geometry and texts
  // (with `withTexts`) become their outline polylines; each lands on the
  // layer its colour maps to (GetiColor), keeps the colour the file gave
  // it, and what was added is selected (the earlier selection cleared).
  // Mirrored for the machine's axes unless `keepAxes`. Answers 0 without a
  // context or drawing, else 1 also when the file could not be read, was
  // damaged, passed a ceiling or the import budget (dxf_limits()) or the
  // import was aborted: m_report says which (nothing is added then, the
  // selection stays as it was, but for an abort while converting, which
  // keeps what was added, unselected, and for a file cut short before its
  // end mark, which is imported as far as it goes and reported damaged).
  long ReadDxf(const std::filesystem::path& path, bool& abort, bool keepAxes, bool withTexts);
  // The same over the bytes of a DXF file in memory.
  long ReadDxfBytes(std::string_view bytes, bool& abort, bool keepAxes, bool withTexts);
  // Appends the expansion of one block reference to `out` (new entities in
  // no drawing, for the caller to add or free), placed by `enclosing` after
  // the reference's own transform. Always 0; an expansion past a ceiling
  // appends nothing and says so in m_report.
  long BreakDxfInsert(Dw_Insert* insert, Gk_Void_List& out, Gk_Tran enclosing, bool& abort,
                      bool withTexts);
  // Writes the drawing as an AC1015 ASCII DXF file that other programs
  // open: curves as polylines of their contours on layers "0".."45", points
  // as points, members of groups and blocks as their curves, texts as their
  // outline polylines, each with the nearest colour number and its own true
  // colour. Mirrored like a reader's input; the drawing is never changed.
  // Answers 0, keeping an existing file as it was, without a context, for
  // a drawing with pictures or hatches, or when the file cannot be written.
  long SaveDxf(const std::filesystem::path& path);

  // ---- job file (jobfile/job_file.h) ----
  // Writes the drawing of m_pOperation, the records of the used layers,
  // the job settings from "Config.ini" and the array values in the newest
  // layout; with `keepOrder` the entities' processing order goes along
  // (not when an engraving layer is in use). A metafile picture goes as a
  // picture record with pixels drawn at its layer's STEP (one too large to
  // draw is left out, and m_report.text_id says so). Entities no record can
  // carry are left out and counted in m_report.skipped. The file is replaced
  // whole or not at all. 1 when written, 0 without a context or drawing or
  // when the file cannot be written (m_report says why).
  long SaveQmk(const std::filesystem::path& path, bool keepOrder);
  // Opens a job file of any layout into m_pOperation's drawing and the
  // module: layer records, used layers, array values, layer colours (with
  // `keepColours` false the table starts from its presets and each layer
  // takes the colour the file stored for it), and the job settings back into
  // "Config.ini". `order` tells whether the entities' processing order came
  // along. The file is checked whole before anything changes: a damaged one
  // answers -1 (m_report kDamaged) and leaves drawing, module and
  // "Config.ini" as they were. 0 without a context or drawing, when the file
  // cannot be opened or names no known layout; 1 when read, also when
  // `abort` stopped it (what was read so far is kept), and when only the
  // leads after the drawing were damaged: the file opens without any lead,
  // and m_report is kDamaged with text_id kTextLeadsDropped.
  long ReadQmk(const std::filesystem::path& path, bool& order, bool& abort, bool keepColours);
  // The same read for a preview: the entities go into m_pOperation's
  // drawing, everything else into `state` (filled from this module first);
  // this module, the colour table and "Config.ini" stay as they are.
  long PreviewQmk(const std::filesystem::path& path, bool& abort, bool keepColours,
                  JobFileState& state);
  // What the section of a layer holds when written: the pictures
  // (GetBmpLayData) or the curves (GetGeomLayData) of the entity list on
  // that layer, or its groups (GetHatchLayData). Always 1.
  long GetGeomLayData(long layer, GeomLayData& data);
  long GetBmpLayData(long layer, GeomLayData& data);
  long GetHatchLayData(long layer, HatchLayData& data);

  // ---- HPGL, cutter text, Illustrator and PDF, DST ----
  // Each reader reads the whole file and hands its bytes to the reader of
  // the same name ending in "Data", which tests and fuzzing call directly.
  // Entities are made detached and enter the drawing, selected, when the
  // read ends (an abort keeps what was made before it).

  // Cutter text (cutter/): records "X x Y y" in 0.01 inch, each ended by
  // "*", on layer 0; "M15", "D2" and "A" end a run, "M0" the data. 1 when
  // read (also after an abort), 0 without a context, a drawing or the file.
  // The cutter unit is its own: m_dPltUnit stays the HPGL unit.
  long ReadCUT(const std::filesystem::path& path, bool& abort, bool preview);
  long ReadCutData(std::string_view bytes, bool& abort, bool preview);
  // The next record from `position`: the text before the next "*" (which is
  // consumed), or the rest of the buffer when none follows. 1 when the
  // record holds a character. Grows m_lRowBufSize to the longest record.
  long ReadOneRowCUtData(std::string_view buffer, std::string_view& record, long& position);
  // One entity from a run of raw points (file units, `units_per_mm` of them
  // per mm): nothing for no point, a point entity for one distinct point,
  // else a polyline (closed when its ends lie within m_dCloseTol), on
  // `layer` with its colour, mapped by `transform`, into `out`. Polylines
  // carry the HPGL job's object, row and column (user data 6, 7, 8) while
  // m_iObjNo is above 0. Empties the run; answers 1.
  long CreateLines(std::vector<dpoint2D>& run, int layer, const Gk_Tran& transform,
                   double units_per_mm, DetachedEntities& out);

  // HPGL (hpgl/): SP, PU, PA, PD and the job commands NR, NC, ND, NH, NW,
  // ON, OR, OC; pen n goes on layer n - 1 (0..29). 1 when read (also after
  // an abort), 0 without a context, a drawing or the file.
  long ReadPlt(const std::filesystem::path& path, bool& abort, bool preview);
  long ReadPltData(std::string_view bytes, bool& abort, bool preview);
  // The next command from `position`: ";" and LF end it and are consumed, a
  // letter after the two of the mnemonic ends it and is not; the rest of the
  // buffer when nothing ends it. 1 when it holds 2 characters or more.
  long ReadOneRowPltData_new(std::string_view buffer, std::string_view& command, long& position);
  // First position in [start, end) where `pattern` lies wholly, 0 when
  // none (so a match at 0 reads as none; the readers use FindBytes).
  static long find_str(std::string_view buffer, std::string_view pattern, long start, long end);
  // The drawing's curves and points as HPGL at 40 units per mm, one pen
  // per layer. 1 when written or when the drawing is empty (no file then);
  // 0 without a context or drawing, for a drawing holding a picture or a
  // hatch, or when the file cannot be written (the old one stays).
  long SaveAsPlt(const std::filesystem::path& path);
  // The HPGL read unit from plotter units per inch (1016 gives 40 per mm);
  // 0 keeps the unit.
  void SetPltUnit(unsigned units_per_inch);

  // DST embroidery (dst/): stitch runs between jumps and colour changes,
  // in mm, on the layer of their colour change count (up to 29; the first
  // run on 0). 0 without a context or drawing, else 1; a file shorter than
  // its 512-byte header is reported damaged and makes nothing.
  long ReadDST(const std::filesystem::path& path, bool& abort, bool preview);
  long ReadDstData(std::string_view bytes, bool& abort, bool preview);

  // Illustrator (illustrator/): plain, PDF-based or compressed content;
  // every path becomes a polyline on the layer of its colour, every raster
  // a picture. 1 when read (also after an abort, damaged content or
  // content that would make more than the budget, which the report names;
  // nothing is added for the last two), 0 without a context or file, -1
  // when the content cannot be taken out of its container ("AI file error")
  // or unpacks past its ceiling (illustrator_limits()).
  long ReadAI(const std::filesystem::path& path, bool& abort, bool preview);
  long ReadAIData(std::string_view file, bool& abort, bool preview);
  // The next CR-ended line of a body (illustrator/ai_lines.h); 1, or -1 at
  // the end.
  static long GetOneRowData(std::string_view body, AiLineCursor& cursor);
  // What a body line is; 1 when recognised, 0 when not.
  static long AI_AnalyseString_new(std::string_view line, AiLineKind& kind);
  // Appends the colour (COLORREF) of a CMYK or RGB colour line; 1.
  static long GetAIColor(std::string_view line, std::vector<long>& colours);
  // Appends the points of a path line in mm, curves flattened; 1.
  static long GetPtData(std::string_view line, std::vector<Gk_Pt>& path, bool& abort);
  // The raster whose "%AI5_BeginRaster" line ends at `position`, as a
  // picture in no drawing (null, with the reason in `refused`, when none
  // can be made); `position` moves past what was read. 1.
  static long ReadAiRaster(std::string_view body, long& position, double points_per_mm,
                           Dw_Image*& picture, std::string& refused);

  // Illustrator content in containers (aicontainer/), all in memory.
  // `too_large`, when given, is set when a named ceiling stopped the
  // decoding (aicontainer/container_limits.h).
  // The private data streams of a PDF-based file, decoded, in block order.
  static bool extractFromPDF(std::string_view file, bool& abort, std::string& body,
                             bool* too_large = nullptr);
  // The last `token` that starts in the `window` bytes before `position`
  // and ends by it; `position` moves onto it.
  static bool FindToken(std::string_view file, std::int64_t& position, std::string_view token,
                        long window);
  // Decodes and appends the streams of private blocks 1..blocks (block 1
  // left out when there are several).
  static bool ReadAiobj(std::string_view image, const AiobjXrefTable& table, long blocks,
                        bool& abort, std::string& out, bool* too_large = nullptr);
  // Decodes one stream by its filters, always in the order ASCIIHex,
  // ASCII85, (LZW is never applied), Flate, and appends the result.
  static bool FiterStream(std::string_view data, bool ascii_hex, bool ascii85, bool lzw, bool flate,
                          bool& abort, std::string& out, bool* too_large = nullptr);
  static int GetHexValue(unsigned char c);
  static bool iswhite(unsigned char c);
  // The decimal number after white space at `position` (0 without digits;
  // limited to the int64 range); `position` ends on the first byte not used.
  static std::int64_t GetNumFormbuffer(std::string_view buffer, std::int64_t& position);
  // Inflates content behind its 20-byte "%AI12_CompressedData" marker.
  static bool decompressAIData(std::string_view content, std::string& body, bool& abort,
                               bool* too_large = nullptr);

  // ---- contour closing, duplicate removal and smoothing (cleanup/) ----
  // Each reads an input list of entities and leaves the drawing alone: it
  // appends the detached polylines it makes to `added` and the entities to
  // discard (from the drawing, or made by the call) to `removed`; the
  // caller adds and deletes them inside its undo command. No entity ends in
  // both lists, and an entity's flag bytes are never used as marks.

  // Turns open curves (arcs, splines, circles, ellipses and their arcs,
  // lines, polylines, polygons) into closed contours with the close
  // tolerance T = m_dCloseTol: a curve whose ends lie within T is closed in
  // place (its last vertex moves onto the first, recorded when a command is
  // open) or, with two or three vertices, removed or cut to its first
  // segment; open pieces of one colour index are chained end to end and a
  // chain whose ends meet is closed. With close_open every piece still open
  // at the end is closed too. New entities smaller than T both ways are
  // removed. A curve whose ends lie within T but that meets other pieces
  // end to end is chained with them first, so a contour drawn as pieces
  // shorter than T survives whole. Other kinds, and curves with a
  // coordinate that is not a number, are left alone.
  void CloseAll(Gk_Void_List& input, Gk_Void_List& added, Gk_Void_List& removed,
                bool close_open);
  // How a piece meets a chain within tol (|dx| < tol and |dy| < tol):
  // ends[0] is the chain's start, ends[1] its end. With `single` only
  // ends[0] is tried: 0 it meets the piece's first vertex, 1 its last.
  // Otherwise, the first that holds: the end meets the first vertex 0, the
  // end meets the last 1, the start meets the first 2, the start meets the
  // last 3. -1 when nothing meets (or no piece).
  int GetObjState(Gk_Pt* ends, Dw_Geom* piece, double tol, bool single);
  // The passes of CloseAll, each callable on its own; marks (pending,
  // made here) last for one call, so a call on its own takes every piece
  // for a pending input entity.
  // Joins runs of consecutive pieces of `open` whose ends meet within tol;
  // what stays open goes to `pending` in the order its runs end.
  void PreColseObj(double tol, std::vector<Dw_Drawable*>& open, std::vector<Dw_Drawable*>& pending,
                   Gk_Void_List& added, Gk_Void_List& removed);
  // Each pending piece in order grows by the lowest later piece of its
  // colour index with an end within tol of one of the chain's ends.
  void PreSelectObj(double tol, std::vector<Dw_Drawable*>& pending, Gk_Void_List& added,
                    Gk_Void_List& removed, bool close_open);
  // Lists the pending pieces in the n x n cells over their extents by their
  // ends (cells widened by tol + 0.1), in pending order; `grid` holds n x n.
  void ObjToNest(double tol, std::vector<Dw_Drawable*>& pending, Grid_rect_Nested* grid, int n);
  // Each pending piece in order grows backwards, then forwards, by the
  // first piece listed in the cell of the chain's start (end) that meets it
  // within tol; a chain whose ends meet within 0.01 is closed. `grid` must
  // be ObjToNest's over the same pieces.
  void PreNestObj(double tol, std::vector<Dw_Drawable*>& pending, Grid_rect_Nested* grid,
                  Gk_Void_List& added, Gk_Void_List& removed, int cells, bool close_open);
  // The first cell, in index order, whose rectangle widened by 0.01 holds
  // the point (bounds included); -1 when none does.
  int AsptInNest(Gk_Pt& point, Grid_rect_Nested* grid, int cells);

  // Removes retraced stretches (a polyline that runs out and comes back
  // over its own vertices) and the stretches of a curve that lie on an
  // earlier one (within the filter tolerance m_dFilterTol, raised to 0.0001
  // and stored when smaller). Reads only curves with a contour; points,
  // blocks and every other kind are skipped. Answers the number of
  // coinciding segments cut out.
  long Clearselect(Gk_Void_List& input, Gk_Void_List& added, Gk_Void_List& removed);
  // Replaces every line and polyline by a thinned polyline whose runs
  // between corners become B-spline curves of the coefficient's order and
  // density (the import uses 0.12), put back on the source's extents. Only
  // specks are dropped (lines within m_dSmoothDrop both ways); a line whose
  // width plus height is below 0.5, or which thins to two ends within
  // m_dSmoothDrop, stays as it is. Does nothing when the input holds a
  // picture or a hatch. Sets m_dSmoothDrop.
  void Smooth(Gk_Void_List& input, Gk_Void_List& added, Gk_Void_List& removed,
              double coefficient);

 private:
  // The steps of Smooth: runs between corners of a polyline smoothed into
  // `out` (always true); the angle at b in degrees, 180 straight on and 0
  // for a reversal; one run resampled and sampled as a B-spline into `out`
  // (always 1).
  bool LinesSmooth(Gk_Pt_List& in, Gk_Pt_List& out, double coefficient);
  static double GetAngle(Gk_Pt a, Gk_Pt b, Gk_Pt c);
  long SmoothDstData(std::vector<Gk_Pt>& run, Gk_Pt_List& out, double coefficient);

  // The table the colour rules work on: the private one when there is one,
  // else the kernel's shared table (null when none exists).
  long* Colours() const;

  // The table this module made and frees; null in copies and in a module
  // made while another one held the table.
  std::unique_ptr<long[]> m_ownColours;
  // Set by UsePrivateColours; never the kernel's table.
  std::unique_ptr<long[]> m_privateColours;
};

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
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "cnc/base/array_layout.h"
#include "cnc/base/layer_info.h"
#include "cnc/base/read_report.h"
#include "geomkit/values/vectors.h"

class Dw_Drawable;
class Dw_Geom;
class Dw_Operation;
class Gk_Pt_List;
class Gk_Void_List;
struct Grid_rect_Nested;

// Colour of a free layer slot (16..45) in the colour table.
inline constexpr long kFreeColourSlot = 0;
// Layer of every pen name outside the pen table, and its colour.
inline constexpr long kUnknownPenLayer = 29;
inline constexpr long kUnknownPenColour = 0x9CFBFF;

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
  long SaveBmp(const std::filesystem::path& path);

  // ---- DXF reader and writer ----

  // ---- job file ----

  // ---- HPGL, cutter text, Illustrator and PDF, DST ----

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
  // density (the import uses 0.12), scaled back to the source's size;
  // lines whose width plus height is below 0.5 are dropped. Does nothing
  // when the input holds a picture or a hatch. Sets m_dSmoothDrop.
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

  // The table this module made and frees; null in copies and in a module
  // made while another one held the table.
  std::unique_ptr<long[]> m_ownColours;
};

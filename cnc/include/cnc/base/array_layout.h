#pragma once
// The two array records the file module keeps for the rest of the program:
// the array-preview values the view's renderer repeats the drawing with
// (copied in before a job file is saved, out after one is opened; job files
// carry it as one 40-byte block), and the array layout of the material-layout
// dialog with its template cell. The module only stores them; the dialogs
// give the values their meaning.
#include <vector>

class Dw_Drawable;

struct FileHead {
  int iRows = 1;
  int iCols = 1;
  double dRowGap = 0.0;    // mm
  double dColGap = 0.0;    // mm
  double dRowShift = 0.0;  // shift of odd rows, mm
  double dColShift = 0.0;  // shift of odd columns, mm
};
static_assert(sizeof(FileHead) == 40, "job files carry the array-preview head as 40 bytes");

// Corner where a layout starts.
enum ArrayStartCorner : int {
  kStartTopRight = 0,
  kStartBottomRight = 1,
  kStartTopLeft = 2,
  kStartBottomLeft = 3,
};

struct ArrayLayout {
  double dCellHeight = 0.0;  // one cell: the template's extents
  double dCellWidth = 0.0;
  int iStartCorner = kStartTopRight;
  double dRowGap = 0.0;
  double dColGap = 0.0;
  double dEvenRowGap = 0.0;  // used after even rows
  double dEvenColGap = 0.0;  // used after even columns
  double dColShift = 0.0;    // column stagger
  double dRowShift = 0.0;    // row stagger
  bool bMirrorXV = false;    // the four mirror boxes of the layout dialog
  bool bMirrorXH = false;
  bool bMirrorYV = false;
  bool bMirrorYH = false;
  double dTableWidth = 0.0;  // the work table when the layout was made
  double dTableHeight = 0.0;
  // Array cell ids (an entity's user-data slot 6 holds its cell group) and
  // the template cell's entities. Job file readers append to vTemplateObj
  // alone, so the two need not run in parallel.
  std::vector<int> vTemplateId;
  std::vector<Dw_Drawable*> vTemplateObj;  // not owned: the drawing's entities
};

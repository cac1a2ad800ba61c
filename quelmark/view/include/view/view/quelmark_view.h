#pragma once
// The drawing view: the window the drawing is painted in, the owner of the
// editing context (drawing, selection, tools, undo history) every tool,
// dialog and command edits through, and of the velocity planner and the job
// stream the job builders use. It turns window input into kernel events for
// the active tool, keeps the status panes and the position edits up to date,
// fits the work table into the window and paints the program's overlays.
// The program reaches it through g_pActiveView; the shell through the
// interface it declares (CAppState::m_pView).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cadcore/operation/operation.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/rect.h"
#include "jobstream/context/job_context.h"
#include "jobstream/estimate/job_estimate.h"
#include "jobstream/language/job_stream.h"
#include "platform/window/window.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"
#include "speedplan/planner/speedplan.h"

class Dw_Geom;

class CAppState;
class CDialog;
class CQuelmarkDoc;
class Dw_BlockNew;
class Dw_Drawable;
struct LayerInfo;
struct PathSortParam;
struct SimulationRun;
// Frees a running animation (its type lives with the simulation).
struct SimulationRunDeleter {
  void operator()(SimulationRun* run) const;
};

namespace platform {
class Frame;
}

// One grid of array copies in a job: its id, its last row and column, and
// the copies (row, column) in cutting order.
struct ArrayCopyRecord {
  int id = 0;
  int lastRow = 0;
  int lastColumn = 0;
  std::vector<std::pair<int, int>> copies;
};

// Fills `copies` by the travel direction (0 rows falling y, 1 rows rising
// y, 2 columns rising x, 3 columns falling x) as a serpentine from the first
// row and column (the smallest of all grids); `xRises` and `yRises` say
// whether the last copy lies right of and above the first. Any other
// direction leaves it empty.
void FillArrayCopyOrder(ArrayCopyRecord& r, int firstRow, int firstColumn, int dir, bool xRises,
                        bool yRises);

// The timer of a running job simulation.
inline constexpr UINT_PTR kSimulationTimer = 0x5107;

// The text tool's tag (the tool comes with its own folder).
inline constexpr long kTextToolTag = -230;

class CQuelmarkView : public CViewInterface {
 public:
  CQuelmarkView(CQuelmarkDoc& document, CAppState& state);
  ~CQuelmarkView() override;
  CQuelmarkView(const CQuelmarkView&) = delete;
  CQuelmarkView& operator=(const CQuelmarkView&) = delete;

  // ---- what the shell asks of the view ----
  bool Create(HWND window) override;
  HWND GetSafeHwnd() const override { return m_hWnd; }
  Dw_Operation& Operation() override { return m_operation; }
  void Invalidate() override;
  bool ShowsOrder() const override { return m_bShowOrder; }
  void ShowOrder(bool on) override { m_bShowOrder = on; }
  bool IsSimulating() const override { return m_bSimulating; }
  void RebuildUsedLayers(int unused) override;
  void AssignSelectionToLayer(int layer, bool record) override;
  bool StartTool(long tag, const char* title) override;
  // The text tool with its font dialog (defined with the tool).
  bool StartTextTool(long tag, const char* title);
  // Whether StartTool knows the tag.
  static bool HasTool(long tag);
  void OnSelectionChanged() override;
  void ShowNewSelection() override;
  void OnTableChanged() override;
  void SetConnected(bool connected) override { m_bConnected = connected; }
  // Graph All: the shown entities fitted into what the rulers leave of the
  // window, centred, with a small margin on every side.
  void ZoomToDrawing() override;

  CQuelmarkDoc* GetDocument() const { return &document_; }
  CAppState& State() const { return state_; }

  // ---- painting and the work table (view/) ----
  void OnDraw(HDC dc);
  // Frames the work table: axis flags and origin corner by "POS", rulers,
  // grid and the zoom that shows the whole table.
  void FitTable();
  void OnSize();
  // Whether the last fit was the drawing's and nobody zoomed or panned since.
  bool DrawingFitHolds();
  // The union of the extents of the entities; an empty rectangle for none.
  static Gk_Rect UnionExtents(const std::vector<Dw_Drawable*>& entities);

  // ---- input (view/) ----
  // The wheel zoom and the hand-over of a message to the active tool, for
  // every mouse and key message before the view's own handling.
  void PreTranslateMessage(const MSG& message);
  void OnMouseMove(POINT client);
  void ShowCursorAt(const Gk_Pt& at);
  void OnLButtonUp();
  void OnRButtonUp(POINT client);
  void OnKeyDown(UINT key);

  // ---- the used-layer table and layer assignment (layers/) ----
  // Whether the selection may go on `layer` (pictures and vector entities
  // never share one); when not, `refusal` gets the language text saying why.
  bool CheckLayerCompatibility(int layer, int* refusal = nullptr);
  void RegroupLayer(int layer);
  void RegroupInBlock(Dw_BlockNew* block, int mode);
  bool AllSelectedArePictures();
  // Wraps an entity of the drawing's list into a new fill group on the
  // layer (recorded with the action that put it there, see WrapRecording).
  void WrapAsFillGroup(Dw_Drawable* entity, int layer, bool outline, bool fill);
  void OnLayerButton(int layer);
  void OnLayerMenu();
  void OnLayerMenuItem(int layer);

  // ---- selection commands and position edits (commands/) ----
  // The position edits and the handles follow the selection, whatever
  // changed it (an import, a delete, undo, the order pane): when its box is
  // not the one they last showed, they show it (an empty selection shows
  // zeros). Run at idle.
  void FollowSelection();
  void OnEditX();
  void OnEditY();
  void OnEditWidth();
  void OnEditHeight();
  void OnKeepRatio();
  void OnSelectAll();
  void OnSelectNone();
  // Empties the selection and has the view painted again without its marks
  // and handles: the kernel's clearing paints nothing itself.
  void ClearSelection();
  void OnInvertSelection();
  void OnDeleteSelection();
  void OnRotateTool();
  void OnMeasureTool();
  // Mirrors, rotation and moves of the selection as a whole.
  void OnMirrorX();
  void OnMirrorY();
  void MirrorListX(Gk_Void_List& list, bool record);
  void MirrorListY(Gk_Void_List& list, bool record);
  // Mirrors the non-template cells of the groups in place about their own
  // cell centres, `box` being the mirrored selection's overall rectangle.
  void MirrorArrayCells(bool vertical, const std::vector<int>& groups, Gk_Rect& box);
  void OnRotateByAngle();
  // Turns the selection about its centre, clockwise for positive degrees;
  // 0 for an empty selection or one holding a picture. Not recorded.
  int RotateSelection(double degrees) override;
  // Moves the selection (the whole drawing when nothing is selected), with
  // the rest of its arrays when the template-group flag is on.
  void MoveSelectionBy(const Gk_Tran& t, bool record);
  void CenterOnTable(bool record) override;
  // With the selection's extents measured by the caller; an empty selection
  // moves the whole drawing, measured here, as above.
  void CenterSelectionOnTable(bool record, const Gk_Rect& selection_extents) override;
  void OnCenterOnTable();
  void OnMoveTopLeft();
  void OnMoveBottomLeft();
  void OnMoveTopRight();
  void OnMoveBottomRight();
  enum class AlignKind { kLeft, kRight, kTop, kBottom, kHorzCentre, kVertCentre, kCentre };
  void Align(AlignKind kind);
  // True when the key typed into a numeric edit is to be swallowed.
  bool FilterNumericChar(int ch, HWND edit);

  // ---- zoom, the size and reference-point dialogs and the preparation
  // commands (commands/) ----
  void OnZoomAll();
  // Shows the whole work table with its origin corner as "POS" puts it.
  void ZoomToTable();
  void OnZoomIn();
  void OnZoomOut();
  // The reference-point dialog: which point of the selection box the
  // position edits show.
  void OnReferencePoint();
  // The size dialog: the selection scaled by a percentage ("WIDTH_X") or
  // its contours replaced by outlines ("Offset").
  void OnResizeSelection();
  // Scales the listed entities about the centre of their extents; the
  // transform goes to the undo recorder under the command open now.
  long ScaleEntities(Gk_Void_List& list, double sx, double sy);
  void OnOffset();
  void OnFilter();
  void OnCloseCurves();
  void OnLayout();
  // Command 32808: the array copy dialog, made once, loaded with the selection.
  void OnArray();
  // Command 32815: the array machining dialog, refused in two-head smart
  // mode and with continuous cut.
  void OnArrayProcessing();
  // The layout dialog of command 32856 once its checks passed: made once,
  // loaded with the selection on every use.
  void ShowLayoutDialog();

  // ---- the controller job (commands/) ----
  // Points the job context at what a job reads of the program (the job
  // information record, the layer tables, the cutting order, the drawing)
  // and takes the settings as they stand now.
  void StartJob();
  // Builds the job from the drawing, estimates it and writes it as a laser
  // file; false when the build is refused (a message has been shown) or the
  // file cannot be written.
  bool SaveLaserFile(const std::filesystem::path& path);
  // "Save as Laser File": asks for the file (the controller's job names
  // hold at most eight characters) and saves the job there.
  void OnSaveAsLaserFile();

  // ---- smoothing (commands/) ----
  // Command 32852: the smoothing preview of the selected contours.
  void OnSmooth();
  // Command 32948: the size-notch dialog, made once, at the top right.
  void OnAddSizeNotches();
  // ---- the cutting order (commands/job_order.cpp) ----
  // Runs the path sorter over its input list with the options and appends
  // what it gives to the ordered vector, numbering each entity in its
  // user-data slot 12 (curves too small to cut are left out); 0 when the
  // sorter had nothing to output or refused the table.
  int RebuildOrder(const PathSortParam& p);
  // The order check before a job, the order pane or a sort: refused with a
  // message under continuous cut or for a drawing beyond the table;
  // otherwise the order is rebuilt when it is not valid. True when the
  // ordered vector is valid.
  bool EnsureJobOrder() override;
  void SetStartPointTool(bool on, int mode) override;
  // The picture insertion routine (view/commands/insert_picture.h).
  Dw_Image* InsertWmfPicture(const char* path, const Gk_Pt& point) override;
  // Command 1279: shows or hides the path preview.
  void OnPathPreview();
  // The path preview shows the drawing as it stood when it was switched on:
  // once the drawing's history has moved on since the view last looked
  // (another drawing, an import, any recorded edit), the preview goes.
  // Run before the preview is painted, toggled or its check shown.
  void FollowDrawingHistory();
  // What the path options' optimise last estimated, for the drawing as it
  // stood then: the whole job (every copy of a machining array). Every path
  // pane shows it, the machine panel's page and the frame's floating one.
  void RecordPathEstimate(const JobEstimateTotals& estimate);
  // That estimate while the drawing and the machining array are the ones it
  // was made for: none after New, Open or an import, once a recorded edit
  // followed it, or once the array dialog stored another array (an undo
  // back to that state, or the array as it was, brings it back).
  std::optional<JobEstimateTotals> CurrentPathEstimate() const;
  // Where the drawing's history stands (0 without one): it moves with every
  // recorded edit and differs for another drawing.
  std::uint64_t DrawingHistoryState() const;
  // Fills the ordered vector: array copies copy by copy and layer by layer,
  // then everything else through the path sorter; -1 when a drawing without
  // copies cannot be ordered.
  int OrderJobEntities();
  int OrderRemainingEntities(bool skipArrayMembers);
  int OrderArrayCopy(int id, int row, int column, int layer, int pass);
  // Where the part of the job ordered so far ends, mm.
  Gk_Pt m_jobPosition;

  // ---- job simulation (simulation/) ----
  // The pane's start: the drawing and the head mode checked, then the job
  // built while its path is recorded and animated on a 30 ms timer. −1
  // refused (a message has been shown); 1 started, or stopped when an
  // animation was running.
  int StartSimulation();
  void SimulateJob();
  // Both heads of a two-head smart or mirror job, from what its builder
  // records.
  void SimulateTwoHeadJob();
  // A continuous cut, section by section: the job is built on copies of the
  // drawing while its path is recorded, the drawing is back as it was, and
  // the path is animated over it.
  void SimulateContinuousCut();
  // Animates a path recorded by a build (stops at once when the build
  // failed or there is nothing to draw).
  void AnimateRecordedPath(bool built, std::vector<JobSimPoint> path);
  // Ends the animation: flag cleared, timer stopped, strokes gone, the
  // view repainted and m_onSimulationStopped called.
  void StopSimulation();
  // One tick of the timer: the pen moves by the slider's step.
  void OnSimulationTick();
  // The strokes drawn so far, over the drawing.
  void DrawSimulation(HDC dc);
  // Set by the pane: puts its simulation buttons back to idle.
  std::function<void()> m_onSimulationStopped;
  std::unique_ptr<SimulationRun, SimulationRunDeleter> m_simulation;

  // ---- members other parts use, in their order ----
  Dw_Operation m_operation;
  bool m_bTableFitted = false;
  int m_nSelectedCount = 0;
  bool m_bShowTravel = false;
  bool m_bShowOrder = false;
  // The job the builders write, with its planner and stream.
  JobContext m_job;
  CSpeedplan& m_speedplan = m_job.planner;
  bool m_bConnected = false;
  CDialog* m_pLayoutDlg = nullptr;  // the modeless dialogs the view owns
  CDialog* m_pOffsetDlg = nullptr;
  CDialog* m_pArrayWorkDlg = nullptr;
  CDialog* m_pSizeNotchDlg = nullptr;  // made by command 32948, then kept
  CDialog* m_pArrayCopyDlg = nullptr;  // made by command 32808, then kept
  int m_nCurrentLayer = 0;
  bool m_bKeepRatio = false;
  Gk_Pt_List m_travelPoints;
  std::string m_strCursorX;
  std::string m_strCursorY;
  // Where the cursor was last seen on the drawing: the read-outs take the
  // captions of a new language without waiting for the mouse.
  std::optional<Gk_Pt> m_cursorAt;
  JobStream& m_jobStream = m_job.stream;
  bool m_bSimulating = false;  // a job simulation runs
  int m_simulationStep = 5;    // the path-sort pane's speed slider, 1..100
  HWND m_hWnd = nullptr;

 private:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  platform::Frame* Frame() const;
  // The tool of the tag made the context's active tool (StartTool without
  // the repaint of what the replaced tool left).
  bool MakeTool(long tag, const char* title);
  // The overlays over the kernel's paint.
  void DrawSecondHeadBoundary(HDC dc);
  void DrawTravelPath(HDC dc);
  void DrawOrderMarks(HDC dc);
  void OnMouseWheel(const MSG& message);
  void OnMoveKey(UINT key, double step);
  void OnDeleteKey();
  void MoveSelection(const Gk_Vec& by, const char* command);
  void ScaleSelection(bool width_edit);
  void MirrorSelection(bool vertical);
  Gk_Rect MoveBox();
  // Moves the selection (or the drawing) so that `box`'s centre is the
  // table's.
  void CenterBoxOnTable(const Gk_Rect& box, bool record);
  void MoveToCorner(bool left, bool top);
  // The two modes of the size dialog: scale by k about the selection's
  // centre, or outline at distance d (negative outwards).
  void ScaleSelectionBy(double k);
  void OutlineSelection(double d, bool keep_source, bool auto_side);
  // The offset command: beside each selected closed contour its outline at
  // d (negative outwards; with `auto_side` holes go the other way), as one
  // undo step "Offset". Answers how many outlines were made.
  int OffsetClosedContours(double d, bool auto_side);
  // Adds the outlines of the selected contours that `take` accepts; block
  // groups and other kinds leave the selection. Answers the contours that got
  // one. Runs inside an open undo step.
  Gk_Void_List AddOutlines(double d, bool auto_side, bool (*take)(Dw_Geom&));
  int WorkPathSelection() const;
  const LayerInfo* OrderLayerRecord(int index, bool bitmap) const;
  bool KeepsInOrder(Dw_Drawable* e) const;

  CQuelmarkDoc& document_;
  CAppState& state_;
  platform::WindowHandler previous_;
  // The selection box the position edits last showed (FollowSelection).
  bool followed_ = false;
  Gk_Rect followed_box_;
  // The view right after the table was last fitted: while nobody zoomed or
  // panned since, a new window size fits the table again (the first paint
  // may come before the window has its laid-out size).
  std::optional<Gk_Tran> fitted_view_;
  // The same for the drawing fitted into the view (an open ends with it), and
  // a fit asked for while the window had no room yet. A drawing opened before
  // the first paint (the one named on the command line) stays fitted through
  // the first paint's table fit and the window's first sizes.
  std::optional<Gk_Tran> drawing_fitted_view_;
  bool drawing_fit_pending_ = false;
  int follow_hook_ = 0;  // the idle hook that runs FollowSelection
  // The state of the drawing's history FollowDrawingHistory last saw.
  std::uint64_t seen_history_ = 0;
  // The last path estimate, and the history state and the machining array
  // it was made at.
  std::optional<JobEstimateTotals> path_estimate_;
  std::uint64_t path_estimate_history_ = 0;
  ArrayValues path_estimate_array_;
};

// The one view while its window exists.
extern CQuelmarkView* g_pActiveView;

// The selection frame of the active context: its extents widened by three
// pixels, drawn by DrawSelectionFrame as the paint's callback while there is
// a selection (the callback goes when the selection is empty).
void UpdateSelectionFrame();
void DrawSelectionFrame(HDC dc, void* unused);
// The same frame from the selection's extents and overall box as measured
// by the caller, for a context that is the active one.
void SetSelectionFrame(Dw_Operation& op, const Gk_Rect& extents, const Gk_Rect& overall);
// Whether `frame` is `box` widened by one margin of at most `widest` on
// every side (the margin may have been scaled along with the selection
// since it was made).
bool FrameSurrounds(const Gk_Rect& frame, const Gk_Rect& box, double widest);
// The handles follow a selection that was changed without them (an import,
// a row of the order pane, a layer picked): when no frame is drawn, or the
// drawn one surrounds neither the extents nor the overall box, the frame is
// made again. True when it was; an empty selection is left alone (the
// callbacks draw nothing for it).
bool FollowSelectionFrame(Dw_Operation& op, const Gk_Rect& extents, const Gk_Rect& overall);

// Registers the view's commands, update handlers and status panes with the
// frame (each reaches the view through g_pActiveView).
void MapViewCommands(platform::Frame& frame);

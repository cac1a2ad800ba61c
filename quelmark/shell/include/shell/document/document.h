#pragma once
// The program's one document. Its constructor is the main settings loader:
// it reads "Config.ini" in the program folder once (writing every missing key
// with its default, so a first start leaves the file complete) into the two
// layer tables of its file module and into the program-wide state.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cnc/module/file_module.h"
#include "platform/base/win_types.h"

class CAppState;
class CLongWork;
enum class FileRoad;
namespace platform {
class Frame;
}
class CDialog;
class Dw_Drawable;
class Dw_Drawing;
class Dw_Operation;
class CRectArrayDlg;
class Dw_Image;
class Dw_Text;
class PrivatePictureCopy;
class Gk_Void_List;
struct CLSID;
class IniFile;
struct _SysParamSet;

class CQuelmarkDoc {
 public:
  explicit CQuelmarkDoc(CAppState& state);
  CQuelmarkDoc();  // on the program's state
  ~CQuelmarkDoc();
  CQuelmarkDoc(const CQuelmarkDoc&) = delete;
  CQuelmarkDoc& operator=(const CQuelmarkDoc&) = delete;

  // "New": empties the drawing and the job-related state (the command asks
  // about a modified drawing first, CQuelmarkApp::OnFileNew); FALSE (drawing
  // kept) while a simulation runs. Defined with the application
  // (app/new_document.cpp), as it reaches the view and the frame.
  BOOL OnNewDocument();
  // The framework's open (shell open, dropped files, recent files, the
  // command line): replaces the drawing with the file's, the reader chosen
  // by the extension. FALSE, everything kept, while a simulation runs or
  // when the person keeps a modified drawing (SaveModified).
  // Defined with the application (app/open_document.cpp).
  BOOL OnOpenDocument(const char* path);
  // The menu's open: a file chosen in the open-file dialog, then the same
  // replacement of the drawing.
  void OnFileOpen();
  // The menu's import (command 32786): a file chosen in the import dialog
  // joins the drawing through ImportFile.
  void OnFileImport();
  // What the import does with the file at `path`: the reader by the
  // extension, then, for the geometry it brought, the clean-up of the
  // import options (filter, close, and smoothing after a drawing reader),
  // the DXF unit, and the entities entering the drawing selected, as one
  // undo step "FileLoad". Pictures turn grey on the bitmap layer.
  void ImportFile(const std::string& path);
  // A BMP file as a picture entity: the headers checked against the file's
  // length ("no bmp file!" and 0 for an empty path, a file that is not a
  // BMP file or one whose headers promise more than it holds), then the
  // size dialog (Cancel makes nothing and answers 1); on OK the picture,
  // grey, on the bitmap layer, its file's bit count in user slot 10,
  // selected. 1.
  int ImportBitmap(const std::string& path);
  // The framework's save (Save, Save As): always a job file with the
  // drawing, the layer records and the work array; the cutting order goes
  // along when it is valid on a single-head machine without continuous
  // cutting. FALSE, with a message, when the file could not be written (an
  // old file of that name is kept then). A file written without part of the
  // drawing (m_report.skipped) is reported and leaves the drawing modified.
  BOOL OnSaveDocument(const char* path);
  // Save (57603) over the job file the drawing came from or was last saved
  // to; any other drawing asks for a name first, as Save As (57604) does.
  // A drawing opened from its file in part (the read told of something it
  // left out) asks first whether to write over that file and lose what was
  // left out for good: Yes saves over it (and the question is not asked
  // again for this drawing), No asks for a name as Save As does, Cancel
  // saves nothing.
  void OnFileSave();
  void OnFileSaveAs();
  // The same, answering whether the drawing was written (false when the
  // person cancelled the file dialog or the file could not be written).
  bool DoFileSave();
  bool DoSaveAs();
  // Export (32787, "保存数据"): HPGL or DXF by the chosen extension.
  void OnFileExport();
  // The cutting order from the entities' order slots after a job file that
  // carried it: top-level entities and the members of block groups, by
  // their place; valid when it holds anything.
  void RestoreOrderFromFile();
  // Export needs a drawing with at least one entity.
  bool CanExport() const;
  // The file the drawing came from or was last saved to; empty for a new one.
  const std::string& GetPathName() const { return m_pathName; }

  // The editing commands of the document (defined with the application,
  // app/document_edits.cpp, as they reach the view and the frame).
  // Undo and redo of one command: tools and selection cleared, the drawing
  // marked changed, the order invalid, the used layers rebuilt. A step that
  // cannot be taken back whole changes nothing and says so.
  void OnEditUndo();
  void OnEditRedo();
  // Toggles the editing context's edit mode; every entity shows its
  // vertices while it is on.
  void OnEditMode();
  // Layers 0..15: the selection onto that layer, without an undo step (in
  // two-head smart mode the work array also goes back to 1 × 1).
  void PutSelectionOnLayer(int layer);
  // One entity onto a layer with the layer's colour.
  void SetEntityLayer(int layer, Dw_Drawable* entity);
  // The glyph outlines of a text as cutting polylines on the current layer
  // (with its colour, recorded), flagged as the program's own, showing their
  // vertices in edit mode, added to `drawing` by its add rule, selected and
  // listed in `out`. A vector layer is claimed first (a warning when none is
  // free, the polylines are made all the same). False for no text or one
  // never built; true, with nothing made, for a text without outlines.
  bool TextToPolylines(Dw_Text* text, short, Dw_Drawing* drawing, Gk_Void_List& out, short);
  // ---- commands on the drawing (app/clipboard_commands.cpp,
  // app/group_commands.cpp, app/array_template.cpp) ----
  // Cut and copy keep copies of the selection in the kernel's copy list
  // (copy also takes them out of any array); paste adds copies of the list,
  // each paste one "CopyStepMin" further away.
  void OnEditCut();
  void OnEditCopy();
  void OnEditPaste();
  // Shows or hides the start and direction marks of every entity; nothing
  // on an empty drawing.
  void OnShowStartPoints();
  // Moving part of an array moves the whole of it while this is on.
  void OnTemplateGroup();
  // Counts the selected objects as one unit of the count pane.
  void OnCountUnit();
  // The selection as one block group ("BlockNew"), one level of block
  // groups dissolved ("Break"), or every level ("All Break").
  void OnGroup();
  void OnUngroup();
  void OnUngroupAll();
  // Asks before the rectangular array dialog, which clears other data.
  // Command 32905: after its warning, the rectangular array dialog; its
  // array replaces the drawing as one undo step.
  void OnRectArray();
  void MakeRectangleArray(Dw_Operation& op, const CRectArrayDlg& values);
  // Rebuilds the file module's array state from the array marks of the
  // entities; an array wider than the table keeps only the rows and columns
  // every array has.
  void CollectArrayTemplate();
  // Every entity of the drawing selected.
  void SelectAllEntities();
  // A drawing handed over by another program: the drawing is emptied
  // (the frame has asked about a modified one) and the DXF or AI bytes
  // read into it, closed within
  // the closing tolerance, centred on the table and zoomed to (defined with
  // the application, app/host_handover.cpp). `name` names the drawing in
  // the title and in a refusal; it has no path to be saved to. True when
  // the reader took the bytes (DrawingReadTook); else it said why in a box.
  bool LoadHostDxf(std::string_view bytes, const std::string& name = {});
  bool LoadHostAi(std::string_view bytes, const std::string& name = {});
  // Whether the drawing differs from what was last opened or saved: a
  // recorded edit since then that undo and redo have not taken back, or a
  // change marked with SetModifiedFlag. Defined with the application
  // (app/document_state.cpp), as it reads the view's undo history.
  BOOL IsModified() const;
  // TRUE marks a change that no undo step can take back; FALSE takes the
  // drawing as it is now as the one last opened or saved.
  void SetModifiedFlag(BOOL modified = TRUE);
  // Before the drawing goes (exit, new, open, a hand-over): a modified
  // drawing asks Save / Don't Save / Cancel. True to go on: not modified,
  // saved, or not to be saved; false keeps the drawing (Cancel, or a save
  // that was cancelled, failed or left part of the drawing out). For a
  // drawing arriving from outside (m_arrivingName) the question names it
  // and says that Cancel leaves it unopened, and a save that does not
  // happen says so too, unless it gave way meanwhile (m_arrival).
  bool SaveModified();
  // The name of a drawing that another program or a later start of the
  // program hands over, while it replaces the drawing (ArrivingDrawing):
  // the question above names it, and its open is not the person's own.
  std::string m_arrivingName;
  // What became of that drawing at the question: the person kept the
  // drawing open (Cancel, or a save that did not happen), or another drawing
  // handed over while the question showed took its place (the application
  // says so): it does not open whatever the answer, and the person is told
  // of it by the application.
  enum class Arrival { kAwaited, kKept, kGaveWay };
  Arrival m_arrival = Arrival::kAwaited;
  // How often the person replaced the drawing shown with another (an open,
  // New) since the program started; a drawing that arrives from outside
  // does not count.
  std::uint64_t PersonsDrawings() const { return m_personsDrawings; }
  // The drawing's name, which the main window's caption shows; a drawing
  // never named (an empty name) is called by the untitled name of the
  // language in use. Defined with the application (app/document_state.cpp),
  // as it reaches the frame.
  std::string GetTitle() const;
  void SetTitle(const std::string& title);
  // The program state the document loaded its settings into.
  CAppState& State() const { return state_; }

  // A controller that answered after the document was made (the program
  // finds its link while the window shows): its parameter record, read whole
  // and valid, is applied as the constructor applies an open link's.
  void OnControllerFound(const _SysParamSet& record);

  // Pictures. Converts the picture file `source` into `destination`, whose
  // extension (lower-cased) names the format: bmp, jpg/jpeg, png, tiff or
  // gif; any other destination type is refused with text 33064. True when
  // the destination was written; an unreadable source gives false quietly.
  static bool LoadImageAsBmp(const std::string& source, const std::string& destination);
  // The same, telling apart a source that is no picture its decoders read
  // (damaged, cut short, or of another kind than its name says) from a
  // destination refused or not written.
  enum class Conversion { kWritten, kUnreadable, kNotWritten };
  static Conversion ConvertPicture(const std::string& source, const std::string& destination);
  // 1 and the class id of the encoder with exactly that MIME type, else 0.
  static int GetEncoderClsid(const wchar_t* mime_type, CLSID* clsid);
  // Grey levels for a picture that is not grey yet (its display rebuilt);
  // a grey picture and its display are left alone.
  static void MakeImageGray(Dw_Image* image);
  // Floyd-Steinberg black and white, in place, display rebuilt (no undo).
  static void DitherImage(Dw_Image* image);
  // The halftone command: the picture processing dialog for the one
  // selected picture entity; any other selection does nothing. Defined with
  // the application (app/halftone_command.cpp), as it reaches the view.
  void OnHalftone();

  // One data value of the "BmpParameter" and "CircleParameter" tables: the
  // text before the first blank is the first number, the rest the second;
  // without a blank the first is 0 and the second the whole text.
  static void ParseNumberPair(const std::string& text, double& first, double& second);

  CFileModule m_fileModule;  // made first, destroyed last
  bool m_showStartPoints = false;
  int m_currentLayer = 0;
  int m_templateGroup = 1;
  // The array id of the next array copy; 1 again with a new document.
  int m_arrayCounter = 1;
  CDialog* m_leadDialog = nullptr;  // the modeless lead dialog, once made (owned)
  bool m_countUnit = false;
  double m_tableWidth = 0.0;  // mm
  double m_tableHeight = 0.0;
  int m_pictureSizeMode = 1;
  double m_pictureWidth = 0.0;
  double m_pictureHeight = 0.0;
  double m_pictureNaturalWidth = 0.0;
  double m_pictureNaturalHeight = 0.0;
  double m_pasteOffset = 0.0;

 private:
  // After an undo or redo step: the drawing changed, the order invalid,
  // the used layers rebuilt, and a message when the step was refused.
  void AfterHistoryStep(bool done, int refused_text);
  // A message box of text `id` when a simulation runs; true then.
  bool RefuseWhileSimulating();
  // Empties the drawing as an open does: kernel lists, tools, selection,
  // entities and undo history.
  void ClearDrawing();
  // The module pointed at the view's drawing with the import options.
  void PrepareModule();
  // Where long work shows its progress (null without a main frame).
  platform::Frame* ProgressFrame() const;
  // A drawing reader's road as cancellable long work; false when Esc
  // stopped it (the report is left unshown then).
  bool ReadDrawing(CLongWork& work, FileRoad road, const std::filesystem::path& path);
  // After a cancelled open: the drawing the reader began is dropped for an
  // untitled empty one, and the status bar says so.
  void AfterCancelledOpen();
  // After an open emptied the drawing: named after `file` when the file
  // brought anything (or is a job file read whole that holds nothing), else
  // untitled with no path. `in_part`: the read left part of the file out.
  void NameAfterOpen(const std::filesystem::path& file, bool named, bool in_part);
  // A job file whose reader answered `read` (1) and told of nothing wrong:
  // the drawing is that file's even when it holds nothing.
  bool JobFileReadWhole(FileRoad road, bool read) const;
  // Whether the open of a file by `road` left part of it out, as its
  // reader's report says.
  bool OpenedInPart(FileRoad road) const;
  // A drawing reader's open that brought nothing: said in the status bar as
  // the import says it, unless the reader refused the file in a box.
  void SayNothingRead(const std::filesystem::path& file);
  // The question before Save writes over the file the drawing came from in
  // part, or with counts corrected: IDYES, IDNO (save under another name)
  // or IDCANCEL.
  int AskToSaveOverPartlyRead();
  // The job file into the cleared drawing, with its array settings; true
  // when it was read (its reader answered 1), `order` when the file carried
  // the cutting order.
  bool OpenJobFile(const std::string& path, bool& order);
  // Whether the drawing reader that last ran took its file: read whole, or
  // damaged yet bringing something (`brought`). A file refused, too large
  // or that could not be opened did not open.
  bool DrawingReadTook(bool brought) const;
  // Tells the person the open takes no file of that type.
  void RefuseFileType(const std::filesystem::path& file);
  // A BMP file whose headers hold together (its bits per pixel in
  // `bit_count`); else "no bmp file!" is shown and the answer is false.
  bool SoundBmpFile(const std::string& path, int& bit_count);
  // The job file's entities added to the drawing and selected (the import
  // takes the selection as what it brought); true when it was read.
  bool ImportJobFile(const std::string& path);
  // The module's report of its last read or write of `file`, when it has
  // something to say.
  void ShowFileReport(const std::filesystem::path& file);
  // Saves and, when written, takes the path as the drawing's.
  bool SaveTo(const std::string& path);
  // The common steps of LoadHostDxf and LoadHostAi.
  bool LoadHostDrawing(std::string_view bytes, bool dxf, const std::string& name);
  // A picture file converted into `copy`; false, the person told (a file
  // that is no readable picture by its name), when it cannot be.
  bool CopyPicture(const std::string& path, PrivatePictureCopy& copy);
  // Any picture file converted into a BMP copy in a private temporary
  // folder (removed again before this returns) and taken by ImportBitmap;
  // 0 when it cannot be converted.
  int ImportConvertedPicture(const std::string& path);
  // A WMF or EMF picture of its own size at the origin, through the view's
  // picture insertion, selected and on the bitmap layer; a file that cannot
  // be read is named in a message. 0 then, else 1.
  int ImportMetafile(const std::string& path);
  // The import's picture road: one undo step "FileLoad". True when it
  // brought a picture.
  bool ImportPictureFile(const std::string& path);
  // Pictures grey, on the layer of the bitmap record in use (or a free
  // one), with their bit count in user slot 10.
  void PutPicturesOnBitmapLayer(const std::vector<Dw_Drawable*>& pictures, int bit_count);
  void LoadLayers(IniFile& ini);
  void LoadVectorLayers(IniFile& ini, LayerInfo& record);
  void LoadBitmapLayers(IniFile& ini, LayerInfo& record);
  void LoadTables(IniFile& ini);
  void LoadVelocity(IniFile& ini);
  void LoadSystem(IniFile& ini);
  void LoadControllerKeys(IniFile& ini);
  void LoadDisplay(IniFile& ini);
  void LoadPathAndPreview(IniFile& ini);
  void LoadHeadsAndLimits(IniFile& ini);
  void PrefillRecord();
  // What the machine's parameters decide: continuous cutting off for two
  // heads in work style 3, and the axis directions by the origin corner.
  void ApplyMachineLayout();

  std::uint64_t m_personsDrawings = 0;
  // The view's undo history state when the drawing was last opened or
  // saved (see IsModified).
  std::uint64_t HistoryState() const;
  // Whether a drawing that holds anything has other layer parameters than
  // when it was last opened or saved: they go into its job file, and no
  // undo step records them.
  bool LayersChangedSinceSaved() const;

  CAppState& state_;
  bool m_modified = false;
  std::uint64_t m_savedHistory = 0;
  std::vector<LayerInfo> m_savedLayers;     // as last opened or saved
  std::vector<LayerInfo> m_savedBmpLayers;  // (both empty before either)
  std::string m_title;
  std::string m_pathName;
  // The drawing came from the file at m_pathName in part, and the person
  // has not yet agreed to write over that file.
  bool m_openedInPart = false;
  // With m_openedInPart: nothing of that file was left out, only counts
  // that said it holds more than it does were corrected (a save over it
  // changes those counts and loses nothing).
  bool m_onlyCountsCorrected = false;
};

// Dissolves every block group of `input`, and the block groups inside them,
// level by level: their members go back to the drawing's entity list and
// every dissolved block group is appended to `output` (the caller deletes
// them). Other objects stay as they are.
void ExplodeGroupsRecursive(Gk_Void_List& input, Gk_Void_List& output);

// The machine origin corner 0..3 (JIEMIAN "POS") as loaded.
int GetOriginCorner();
// Number of objects the count-unit command counted (reset by the loader).
extern int g_countUnitObjects;

// While one lives, the drawing the document opens or loads arrives from
// outside under `name` (CQuelmarkDoc::m_arrivingName), awaited until the
// question before it is answered (CQuelmarkDoc::m_arrival).
class ArrivingDrawing {
 public:
  ArrivingDrawing(CQuelmarkDoc& document, std::string name)
      : document_(document),
        before_(std::exchange(document.m_arrivingName, std::move(name))),
        before_arrival_(std::exchange(document.m_arrival, CQuelmarkDoc::Arrival::kAwaited)) {}
  ~ArrivingDrawing() {
    document_.m_arrivingName = std::move(before_);
    document_.m_arrival = before_arrival_;
  }
  ArrivingDrawing(const ArrivingDrawing&) = delete;
  ArrivingDrawing& operator=(const ArrivingDrawing&) = delete;

 private:
  CQuelmarkDoc& document_;
  std::string before_;
  CQuelmarkDoc::Arrival before_arrival_;
};

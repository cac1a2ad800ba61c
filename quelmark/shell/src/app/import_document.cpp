// Importing a drawing: the file's entities join the drawing as one undo step
// "FileLoad", after the clean-up the import options ask for. It lives with
// the application because it reaches the view and the main frame.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cadcore/display/draw_render.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cnc/base/finite_values.h"
#include "cnc/cleanup/address_set.h"
#include "cnc/module/detached_entities.h"
#include "platform/dialogs/common_dialogs.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/message_box.h"
#include "shell/document/document.h"
#include "shell/document/file_readers.h"
#include "shell/document/import_cleanup.h"
#include "shell/filedialog/file_dialog_ex.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/report/closing_report.h"
#include "shell/report/file_report.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"
#include "shell/work/long_work.h"

namespace {

constexpr int kNothingImported = 35161;
// The clean-up stopped at its allowance, in closing or smoothing or in the
// filter of repeated lines: what it had not reached was imported as the
// file holds it.
constexpr int kCleanupStopped = 35162;
constexpr int kFilterStopped = 35520;
constexpr int kImportCommand = 32786;

// The program's open-file dialog in the import command's mode, with the
// import options and the preview; empty when the person cancels.
std::string ChooseDrawingToImport(HWND owner, CAppState& state) {
  CFileDialogEx::s_filterMode = 1;
  CFileDialogEx dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
  dialog.m_ofn.hwndOwner = owner;
  // Titled after the command, not the toolkit's "Open": the command's text
  // without its trailing dots.
  std::string title = GetLangString(kImportCommand);
  while (!title.empty() && title.back() == '.') title.pop_back();
  dialog.m_ofn.lpstrTitle = title.c_str();
  dialog.m_pFileModule = state.m_pFileModule;
  dialog.UseState(state);
  return dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
}

// HPGL plotter units per inch by the import option "PLT"; 0 keeps the
// module's unit.
unsigned PlotterUnitsPerInch(int option) {
  if (option == 0) return 1016;
  if (option == 1) return 1000;
  return 0;
}

// What the reader brought, out of the drawing: geometry and pictures in
// two lists, curves without a point deleted, everything else left where
// it is. The selection is empty afterwards.
struct ImportedEntities {
  std::vector<Dw_Drawable*> geometry;
  std::vector<Dw_Drawable*> pictures;
};

// Takes `taken` out of every list that still points at it: the renderers'
// drawn lists and the kernel's list of added objects. One pass each, so a
// large import stays linear.
void ForgetDetached(Dw_Operation& op, const cleanup::AddressSet& taken) {
  auto sweep = [&taken](Gk_Void_List& list) {
    for (Gk_Void_Node* n = list.head(); n != nullptr;) {
      Gk_Void_Node* next = n->next();
      if (taken.contains(n->entity())) list.remove_node(n);
      n = next;
    }
  };
  for (Dw_Draw_Render* r = op.draw_render_list().head(); r != nullptr; r = r->next())
    sweep(r->display_list());
  sweep(g_temp_list);
}

// The drawing as an import found it: its last entity, its selection and its
// changed mark. A cancelled read is undone by taking away every entity after
// that last one (the readers append, and record nothing to undo) and giving
// the selection and the mark back.
class DrawingBeforeRead {
 public:
  explicit DrawingBeforeRead(Dw_Operation& op)
      : op_(op), tail_(op.drawing()->object_list().get_tail()), changed_(op.changed()) {
    for (Gk_Void_Node* n = op.selection().head(); n != nullptr; n = n->next())
      if (n->entity() != nullptr) selected_.push_back(static_cast<Dw_Drawable*>(n->entity()));
  }

  // Whether the reader left a drawable entity of its own in the drawing.
  bool AddedAny() const {
    Dw_Object* o = tail_ != nullptr ? tail_->next() : op_.drawing()->object_list().get_head();
    for (; o != nullptr; o = o->next())
      if (o->is_drawable()) return true;
    return false;
  }

  void Restore() {
    op_.clear_selectlist(false);
    std::vector<Dw_Object*> added;
    cleanup::AddressSet gone;
    Dw_Object* o = tail_ != nullptr ? tail_->next() : op_.drawing()->object_list().get_head();
    for (; o != nullptr; o = o->next()) {
      if (!o->is_drawable()) continue;  // tables stay: removing a layer takes its entities
      added.push_back(o);
      gone.insert(o);
    }
    // Out of every list in one pass each, then gone: deleting them one by
    // one through the editing context would search the drawn lists for each.
    ForgetDetached(op_, gone);
    for (Dw_Object* e : added) e->lose(op_.drawing()->object_list());
    for (Dw_Drawable* e : selected_) op_.add_entity_to_selection_quickly(e, false);
    op_.changed(changed_);
  }

 private:
  Dw_Operation& op_;
  Dw_Object* tail_;
  bool changed_;
  std::vector<Dw_Drawable*> selected_;
};

constexpr int kLookAhead = 8;  // nodes

ImportedEntities TakeImportedOutOfDrawing(Dw_Operation& op) {
  ImportedEntities out;
  Dw_Object_List& entities = op.drawing()->object_list();
  std::vector<Dw_Drawable*> empty;
  const auto brought = static_cast<std::size_t>(op.selection().count());
  cleanup::AddressSet taken(brought);
  // Room for all at once: a vector doubling its way up to a large import's
  // size frees ever larger blocks, and each such free makes the allocator
  // sweep every small block freed since (the reader's left-overs).
  out.geometry.reserve(brought);
  // From the newest back: the reader appended them, so each is found at the
  // entity list's tail end however long the drawing already is.
  // A second walker some nodes ahead asks for their entities before the
  // first reaches them, so that a large import does not wait for each
  // entity's memory in turn.
  Gk_Void_Node* ahead = op.selection().tail();
  for (int i = 0; i < kLookAhead && ahead != nullptr; ++i) ahead = ahead->previous();
  for (Gk_Void_Node* n = op.selection().tail(); n != nullptr; n = n->previous()) {
    if (ahead != nullptr) {
      __builtin_prefetch(ahead->entity());
      ahead = ahead->previous();
    }
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e == nullptr) continue;
    const int type = e->object_type();
    if (type == Dw_Object::kGeometry && static_cast<Dw_Geom*>(e)->segment_set().count() == 0) {
      empty.push_back(e);
      continue;
    }
    if (type != Dw_Object::kGeometry && type != Dw_Object::kPicture) continue;
    // Only what sits in the entity list itself can leave it whole.
    if (!e->is_held_by(&entities) || !entities.remove(e)) continue;
    taken.insert(e);
    (type == Dw_Object::kGeometry ? out.geometry : out.pictures).push_back(e);
  }
  std::reverse(out.geometry.begin(), out.geometry.end());
  std::reverse(out.pictures.begin(), out.pictures.end());
  op.clear_selectlist(false);
  ForgetDetached(op, taken);
  for (Dw_Drawable* e : empty) op.delete_object(e, false);
  return out;
}

// What the reader brought, back into the drawing selected, each curve as a
// copy of its own (recorded) and each picture as it is, showing its
// vertices as edit mode asks. Answers the new selection's extents, measured
// while each entity is at hand: the centring would otherwise walk the whole
// selection again, long out of the cache for a large import, only to
// measure it.
Dw_Rect_Union AddImported(Dw_Operation& op, ImportedEntities& imported, CLongWork& work) {
  const std::uint8_t key_points = op.edit_mode() ? 1 : 0;
  Dw_Rect_Union extents;  // as the view measures a selection
  const double count = static_cast<double>(imported.geometry.size());
  for (std::size_t i = 0; i < imported.geometry.size(); ++i) {
    if (const std::size_t ahead = i + kLookAhead; ahead < imported.geometry.size())
      __builtin_prefetch(imported.geometry[ahead]);
    Dw_Drawable* e = imported.geometry[i];
    work.Report(static_cast<double>(i) / count);
    // The entity itself joins the drawing, recorded as made here so that
    // Undo takes it out again: a copy would hold a large polyline's points
    // twice until the one read was deleted.
    e->create_cmd(nullptr);
    e->build_draw();
    e->show_key_points(key_points);
    op.drawing()->add_object(e);
    if (op.add_entity_to_selection_quickly(e, false)) extents.add_extents(*e);
  }
  for (Dw_Drawable* p : imported.pictures) {
    p->build_draw();
    p->show_key_points(key_points);
    // Recorded as made here, so that Undo takes the picture out again.
    p->create_cmd(nullptr);
    op.drawing()->add_object(p);
    if (op.add_entity_to_selection_quickly(p, false)) extents.add_extents(*p);
  }
  return extents;
}

// The clean-up the import options ask for, within the allowance of a file
// of the size of the one at `path`.
CleanupEnd CleanUpAsOptioned(CFileModule& module, const CAppState& state, const std::string& path,
                             bool drawing_reader, std::vector<Dw_Drawable*>& geometry,
                             cleanup::ClosingLeftOut& closing_left_out) {
  ImportCleanup steps;
  steps.filter = state.m_bFilterLine;
  steps.filter_length = state.m_dFilterLen;
  steps.close = state.m_iClose != 0;
  steps.close_tolerance = state.m_dCloseLen;
  steps.smooth = state.m_bDstGuanghua && drawing_reader;
  std::error_code size_error;
  const std::uintmax_t bytes = std::filesystem::file_size(path, size_error);
  steps.allowance = cleanup::CleanupAllowanceFor(size_error ? 0 : static_cast<std::size_t>(bytes));
  return CleanUpImportedGeometry(module, geometry, steps, &closing_left_out);
}

// Deletes the curves a point of which is not a finite number: the readers
// leave none, but the units' scale or the clean-up can carry a far point
// past the largest number. Answers how many went.
std::size_t LeaveOutNotFinite(std::vector<Dw_Drawable*>& geometry) {
  std::size_t gone = 0;
  std::erase_if(geometry, [&gone](Dw_Drawable* e) {
    if (EntityFinite(*e)) return false;
    delete e;
    ++gone;
    return true;
  });
  return gone;
}

// Says so as a reader says what it left out.
void SayNotFinite(HWND owner, const std::string& path, std::size_t count) {
  ReadReport report;
  ReportNotFinite(report, count);
  ShowFileReport(owner, report, std::filesystem::path(path).filename().string());
}

void SayCleanupStopped(HWND owner, const std::string& path, CleanupEnd end) {
  const int said = end == CleanupEnd::kFilteredInPart ? kFilterStopped : kCleanupStopped;
  const std::string text =
      FormatText(GetLangString(said), {std::filesystem::path(path).filename().string()});
  MessageBox(owner, text.c_str(), "", MB_OK | MB_ICONWARNING);
}

// What closing with `tolerance` left out of the drawing at `path`, told
// once the drawing shows what came in, or that nothing did.
void SayWhatClosingLeftOut(HWND owner, const std::string& path, double tolerance,
                           const cleanup::ClosingLeftOut& left_out) {
  SayClosingLeftOut(owner, left_out, tolerance, ClosingRoad::kImport,
                    std::filesystem::path(path).filename().string());
}

}  // namespace

void CQuelmarkDoc::OnFileImport() {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  const std::string path = ChooseDrawingToImport(view->GetSafeHwnd(), state_);
  if (path.empty()) return;
  state_.m_lastFilePath = path;
  ImportFile(path);
}

bool CQuelmarkDoc::ImportJobFile(const std::string& path) {
  CViewInterface* view = state_.m_pView;
  Dw_Operation& op = view->Operation();
  Dw_Object_List& entities = op.drawing()->object_list();
  Dw_Object* before = entities.get_tail();
  m_fileModule.m_bGroupFill = state_.m_iHatchSolid != 0;
  bool order = false;
  bool abort = false;  // the job file reader's turns come, Esc does not stop it
  const long read = m_fileModule.ReadQmk(path, order, abort, false);
  ShowFileReport(path);
  // The job file reader leaves the selection alone; what it appended after
  // the old tail is what it brought.
  Dw_Object* o = before != nullptr ? before->next() : entities.get_head();
  for (; o != nullptr; o = o->next())
    if (o->is_drawable()) op.add_entity_to_selection_quickly(static_cast<Dw_Drawable*>(o), false);
  return read == 1;
}

void CQuelmarkDoc::ImportFile(const std::string& path) {
  CViewInterface* view = state_.m_pView;
  if (view == nullptr) return;
  Dw_Operation& op = view->Operation();
  if (op.drawing() == nullptr) return;
  PrepareModule();
  CWaitCursor wait;
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->ShowIdleStatus();
  // Only a file that was read joins the recent files.
  auto remember = [this, &path] {
    if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->AddRecentFile(path);
  };
  const FileRoad road = FileRoadFor(path, FileEntry::kImport);
  if (road == FileRoad::kPicture || road == FileRoad::kMetafile) {
    op.clear_selectlist(false);
    if (ImportPictureFile(path)) remember();
    return;
  }
  const bool drawing_reader = IsDrawingReader(road);
  CLongWork work(ProgressFrame(), GetLangString(work_text::kReading), drawing_reader);
  DrawingBeforeRead before(op);
  // The selection is taken as what the file brought: nothing of the
  // drawing may be in it when the reader starts.
  op.clear_selectlist(false);
  if (drawing_reader) {
    if (road == FileRoad::kPlt) m_fileModule.SetPltUnit(PlotterUnitsPerInch(state_.m_iPLT));
    if (!ReadDrawing(work, road, path)) {
      before.Restore();
      if (state_.m_pMainFrame != nullptr)
        state_.m_pMainFrame->ShowStatusText(GetLangString(work_text::kImportCancelled));
      view->Invalidate();
      return;
    }
    // A read refused for what it would make brought nothing: the drawing,
    // its selection, its undo steps and its modified mark stay as they were.
    if (m_fileModule.m_report.outcome == ReadOutcome::kLimitExceeded) {
      before.Restore();
      return;
    }
    // Readers select what they add.
    if (DrawingReadTook(!op.selection().is_empty())) remember();
  } else if (road == FileRoad::kJobFile) {
    if (ImportJobFile(path)) remember();
  }
  if (!op.selection().is_empty()) SetTitle(std::filesystem::path(path).filename().string());

  work.Stage(GetLangString(work_text::kCleaningUp));
  ImportedEntities imported = TakeImportedOutOfDrawing(op);
  // In millimetres before the clean-up, whose tolerances are millimetres:
  // closing an inch drawing at 0.2 would drop its strokes up to 5 mm.
  if (road == FileRoad::kDxf) ScaleDxfUnits(imported.geometry, state_.m_iDXF);
  std::size_t not_finite = LeaveOutNotFinite(imported.geometry);
  cleanup::ClosingLeftOut closing_left_out;
  const CleanupEnd cleaned = CleanUpAsOptioned(m_fileModule, state_, path, drawing_reader,
                                               imported.geometry, closing_left_out);
  not_finite += LeaveOutNotFinite(imported.geometry);
  if (imported.geometry.empty() && imported.pictures.empty() && !before.AddedAny()) {
    // The file held nothing this import reads (only texts while texts are
    // not read, say): no empty undo step, no changed mark, and a word why
    // the drawing stays as it was.
    before.Restore();
    if (state_.m_pMainFrame != nullptr)
      state_.m_pMainFrame->ShowStatusText(FormatText(
          GetLangString(kNothingImported), {std::filesystem::path(path).filename().string()}));
    view->Invalidate();
    SayWhatClosingLeftOut(view->GetSafeHwnd(), path, state_.m_dCloseLen, closing_left_out);
    if (not_finite > 0) SayNotFinite(view->GetSafeHwnd(), path, not_finite);
    return;
  }

  op.rec_cmd_begin("FileLoad");
  const Dw_Rect_Union extents = AddImported(op, imported, work);
  if (state_.m_bRotate) view->RotateSelection(90.0);
  if (state_.m_iCenter != 0) {
    // A turned selection is no longer what was measured.
    if (state_.m_bRotate || !extents.any())
      view->CenterOnTable(false);
    else
      view->CenterSelectionOnTable(false, extents.rect());
  }
  view->RebuildUsedLayers(0);
  PutPicturesOnBitmapLayer(imported.pictures, 24);
  op.rec_cmd_end();
  view->ZoomToDrawing();
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  op.changed(true);
  SetModifiedFlag(TRUE);
  // Said once the drawing shows what came in.
  if (cleaned != CleanupEnd::kWhole) SayCleanupStopped(view->GetSafeHwnd(), path, cleaned);
  SayWhatClosingLeftOut(view->GetSafeHwnd(), path, state_.m_dCloseLen, closing_left_out);
  if (not_finite > 0) SayNotFinite(view->GetSafeHwnd(), path, not_finite);
}

void CQuelmarkDoc::PutPicturesOnBitmapLayer(const std::vector<Dw_Drawable*>& pictures,
                                            int bit_count) {
  if (pictures.empty()) return;
  long layer = -1;
  m_fileModule.FindSameModeLay(0, layer);
  const bool has_record =
      layer >= 0 && static_cast<std::size_t>(layer) < m_fileModule.m_vBmpLayInfo.size();
  for (Dw_Drawable* p : pictures) {
    if (p->object_id() == Dw_Object::kImage) MakeImageGray(static_cast<Dw_Image*>(p));
    if (std::int32_t* slots = p->user_data(); slots != nullptr && m_iUserCount > 10)
      slots[10] = bit_count;
    if (has_record)
      m_fileModule.SetColor_one(m_fileModule.m_vBmpLayInfo[static_cast<std::size_t>(layer)].layer,
                                p);
  }
}

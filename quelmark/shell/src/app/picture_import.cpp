// Pictures on the open and import roads: a BMP file becomes a picture entity
// of the size the person chooses; a metafile one of its own size, unless
// drawing it would take more work than the view may spend on it; other
// picture types are first converted into a BMP copy in a private temporary
// folder, which goes again at once.
// It lives with the application because it reaches the view.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "cadcore/entities/image.h"
#include "cadcore/operation/operation.h"
#include "picture_copy.h"
#include "platform/dialogs/message_box.h"
#include "platform/picture/metafile.h"
#include "platform/picture/metafile_pixels.h"
#include "shell/document/bmp_header.h"
#include "shell/document/document.h"
#include "shell/document/file_readers.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/pictures/image_size_dialog.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

// A file that is not a BMP file (or one whose headers do not hold together).
constexpr int kNoBmpFileText = 35307;
// A metafile that is damaged, or asks for more than a picture may hold.
constexpr int kUnreadableMetafileText = 34890;
// A metafile whose drawing needs more work than a play may do.
constexpr int kOverworkedMetafileText = 35400;
// Any other picture that does not decode (%1: its name).
constexpr int kUnreadablePictureText = 35485;
// The converted copy that could not be written (%1: its path).
constexpr int kCannotWriteText = 35301;

// About the largest a view shows a picture: a full-HD screen.
constexpr double kShownColumns = 1920;
constexpr double kShownRows = 1080;

// Whether the view can draw the whole metafile: it is played once at the
// size it has fitted into a full-HD screen, with the work a play of that
// size may do. A file that does not load is left to the import itself to
// refuse.
bool MetafileDrawsWhole(const std::string& path) {
  Metafile picture;
  if (!picture.Load(path.c_str())) return true;
  const double w = picture.GetWidth(), h = picture.GetHeight();
  const double scale = std::min(kShownColumns / w, kShownRows / h);
  const long columns = std::max(1L, std::lround(w * scale));
  const long rows = std::max(1L, std::lround(h * scale));
  return MetafilePlaysWhole(picture, columns, rows);
}

void RefuseMetafile(HWND owner, int text_id, const std::string& path) {
  const std::string text =
      std::string(GetLangString(text_id)) + "\n" + std::filesystem::path(path).filename().string();
  MessageBox(owner, text.c_str(), "", MB_OK | MB_ICONWARNING);
}

}  // namespace

bool CQuelmarkDoc::SoundBmpFile(const std::string& path, int& bit_count) {
  // The headers are checked against the file's length before the picture
  // class decodes anything.
  const BmpHeaderCheck check = CheckBmpFile(path);
  bit_count = check.bit_count;
  if (check.bmp && check.sound) return true;
  CViewInterface* view = state_.m_pView;
  MessageBox(view != nullptr ? view->GetSafeHwnd() : nullptr, GetLangString(kNoBmpFileText), "",
             MB_OK);
  return false;
}

int CQuelmarkDoc::ImportBitmap(const std::string& path) {
  if (path.empty()) return 0;
  CViewInterface* view = state_.m_pView;
  HWND owner = view != nullptr ? view->GetSafeHwnd() : nullptr;
  int bit_count = 0;
  if (!SoundBmpFile(path, bit_count)) return 0;
  if (view == nullptr || view->Operation().drawing() == nullptr) return 1;
  Dw_Operation& op = view->Operation();
  const Gk_Pt origin(0.0, 0.0, 0.0);
  m_pictureNaturalWidth = GetImagePhotoshopWidth(op, path.c_str(), origin);
  m_pictureNaturalHeight = GetImagePhotoshopHeight(op, path.c_str(), origin);
  op.clear_selectlist(false);
  op.select_extents() = Gk_Rect();
  op.select_box() = Gk_Rect();
  op.frame_rect() = Gk_Rect();

  CImageSizeDlg dialog(CWnd::FromHandle(owner));
  dialog.m_pDoc = this;
  if (dialog.DoModal() != IDOK) return 1;
  Dw_Image* image = api_dw_create_image(op, path.c_str(), origin, m_pictureWidth,
                                        m_pictureHeight, m_pictureSizeMode);
  if (image == nullptr) return 1;
  PutPicturesOnBitmapLayer({image}, bit_count);
  op.add_entity_to_selection(image, false);
  return 1;
}

int CQuelmarkDoc::ImportMetafile(const std::string& path) {
  CViewInterface* view = state_.m_pView;
  Dw_Operation& op = view->Operation();
  op.clear_selectlist(false);
  if (!MetafileDrawsWhole(path)) {
    RefuseMetafile(view->GetSafeHwnd(), kOverworkedMetafileText, path);
    return 0;
  }
  Dw_Image* picture = view->InsertWmfPicture(path.c_str(), Gk_Pt(0.0, 0.0, 0.0));
  if (picture == nullptr) {
    RefuseMetafile(view->GetSafeHwnd(), kUnreadableMetafileText, path);
    return 0;
  }
  // Recorded as made here, so that Undo takes the picture out again.
  picture->create_cmd(nullptr);
  PutPicturesOnBitmapLayer({picture}, 24);
  op.add_entity_to_selection(picture, false);
  return 1;
}

bool CQuelmarkDoc::CopyPicture(const std::string& path, PrivatePictureCopy& copy) {
  const Conversion made = copy.ok() ? ConvertPicture(path, copy.File()) : Conversion::kNotWritten;
  if (made == Conversion::kWritten) return true;
  CViewInterface* view = state_.m_pView;
  // A damaged picture is named as BMP files and metafiles are; a copy that
  // could not be written is this program's trouble, not the file's.
  const std::string text = made == Conversion::kUnreadable
                               ? FormatText(GetLangString(kUnreadablePictureText),
                                            {std::filesystem::path(path).filename().string()})
                               : FormatText(GetLangString(kCannotWriteText), {copy.File()});
  MessageBox(view != nullptr ? view->GetSafeHwnd() : nullptr, text.c_str(), "",
             MB_OK | MB_ICONWARNING);
  return false;
}

int CQuelmarkDoc::ImportConvertedPicture(const std::string& path) {
  PrivatePictureCopy copy;
  if (!CopyPicture(path, copy)) return 0;
  return ImportBitmap(copy.File());
}

bool CQuelmarkDoc::ImportPictureFile(const std::string& path) {
  CViewInterface* view = state_.m_pView;
  Dw_Operation& op = view->Operation();
  Dw_Object* const last_before = op.drawing()->object_list().get_tail();
  op.rec_cmd_begin("FileLoad");
  if (HasExtension(path, "bmp")) {
    ImportBitmap(path);
  } else if (FileRoadFor(path, FileEntry::kImport) == FileRoad::kMetafile) {
    ImportMetafile(path);
  } else {
    ImportConvertedPicture(path);
  }
  if (state_.m_iCenter != 0) {
    view->CenterOnTable(false);
  } else {
    view->OnSelectionChanged();
  }
  view->RebuildUsedLayers(0);
  op.rec_cmd_end();
  view->ZoomToDrawing();
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  // The size question cancelled, or a file that did not decode, brought
  // nothing: the drawing is as it was and says so.
  if (op.drawing()->object_list().get_tail() == last_before) return false;
  op.changed(true);
  SetModifiedFlag(TRUE);
  return true;
}

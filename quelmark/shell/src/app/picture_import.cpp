// Pictures on the open and import roads: a BMP file becomes a picture entity
// of the size the person chooses; a metafile one of its own size, unless
// drawing it would take more work than the view may spend on it, or than
// the save and the engraving may spend drawing it into pixels at its
// layer's step; other picture types are first converted into a BMP copy in
// a private temporary folder, which goes again at once.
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
// A metafile whose drawing into pixels at its layer's step, as the save
// and the engraving draw it, needs more work than that drawing may do.
constexpr int kOverworkedPixelsText = 35401;

// About the largest a view shows a picture: a full-HD screen.
constexpr double kShownColumns = 1920;
constexpr double kShownRows = 1080;

// What a metafile would cost once imported: the view plays it whole at
// the size it has fitted into a full-HD screen, and the save and the
// engraving draw it into pixels at its own size (its frame, in
// millimetres) and its layer's step, each within the work it may do there.
// The pixels are asked exactly what the save and the engraving ask them,
// so that what comes in is also saved and engraved. A picture whose pixels
// at that step would pass the picture limits is left to the engraving to
// report, which asks for it to be made smaller, as it can be once it is
// in; a file that does not load is left to the import itself to refuse.
// The answer is a text to refuse it with, or 0.
int MetafileRefusal(const std::string& path, double step) {
  Metafile picture;
  if (!picture.Load(path.c_str())) return 0;
  const double w = picture.GetWidth(), h = picture.GetHeight();
  const double scale = std::min(kShownColumns / w, kShownRows / h);
  const long columns = std::max(1L, std::lround(w * scale));
  const long rows = std::max(1L, std::lround(h * scale));
  if (!MetafilePlaysWhole(picture, columns, rows)) return kOverworkedMetafileText;
  long long pixel_columns = 0, pixel_rows = 0;
  if (MetafilePixelSize(w * 0.01, h * 0.01, step, pixel_columns, pixel_rows) &&
      !MetafileDrawsIntoPixels(picture, static_cast<long>(pixel_columns),
                               static_cast<long>(pixel_rows)))
    return kOverworkedPixelsText;
  return 0;
}

// The step of the bitmap layer an imported picture goes on (the layer
// PutPicturesOnBitmapLayer chooses, not yet taken into use: a refused
// picture leaves the layers as they were); 0 when there is no such layer.
double PictureLayerStep(const CFileModule& module) {
  const long layer = module.PictureLayerToBe();
  if (layer < 0 || static_cast<std::size_t>(layer) >= module.m_vBmpLayInfo.size()) return 0.0;
  return module.m_vBmpLayInfo[static_cast<std::size_t>(layer)].STEP;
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
  if (const int refusal = MetafileRefusal(path, PictureLayerStep(m_fileModule)); refusal != 0) {
    RefuseMetafile(view->GetSafeHwnd(), refusal, path);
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

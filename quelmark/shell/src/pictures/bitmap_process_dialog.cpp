/*
 * A dialog that changes a picture entity's image: brightness and contrast, negative, resolution,
 * conversion to black and white by threshold or dithering, and sharpening. ShowPreview runs the
 * ProcessImage steps on a copy and shows it scaled into the preview control, while OnOK runs them
 * on the picture itself, sets a user-data slot and rebuilds its drawing. m_pPicture supplies the
 * image; when it is null, OK just closes. m_hPreview owns the preview bitmap until DropPreview or
 * the destructor deletes it.
 */
#include "shell/pictures/bitmap_process_dialog.h"

#include <algorithm>
#include <string>

#include "cadcore/entities/image.h"
#include "cadcore/kernel/object.h"
#include "platform/dialogs/controls.h"
#include "platform/picture/picture.h"
#include "shell/language/language.h"

namespace {

// The user-data slot that marks a picture as processed for engraving.
constexpr int kProcessedSlot = 10;

int SliderPos(const CWnd& dialog, int id) {
  return static_cast<int>(dialog.SendDlgItemMessage(id, TBM_GETPOS));
}

}  // namespace

CBitmapProcessDlg::CBitmapProcessDlg(CWnd* parent) : CDialog(IDD, parent) {
  MapCommand(kPreviewButton, [this] { ShowPreview(); });
  MapCommand(kConvert, [this] {
    // The conversion checkbox enables the threshold and dither choices, and the mode list only
    // while dithering is chosen.
    m_bConvert = IsDlgButtonChecked(kConvert) == BST_CHECKED;
    EnableConversionChoices();
  });
  MapCommand(kThreshold, [this] {
    m_bThreshold = true;
    EnableConversionChoices();
  });
  MapCommand(kDither, [this] {
    m_bThreshold = false;
    EnableConversionChoices();
  });
  // Moving a slider only refreshes the number labels; the preview waits for the preview button.
  MapMessage(WM_HSCROLL, [this](WPARAM, LPARAM) {
    ShowSliderValues();
    return LRESULT{0};
  });
  // The bitmap is detached from the control and deleted while the control still exists.
  MapMessage(WM_DESTROY, [this](WPARAM, LPARAM) {
    DropPreview();
    return LRESULT{0};
  });
}

CBitmapProcessDlg::~CBitmapProcessDlg() {
  // DropPreview sets the handle to null, so the bitmap is not deleted a second time here.
  if (m_hPreview != nullptr) DeleteObject(m_hPreview);
}

BOOL CBitmapProcessDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD);
  // Both sliders run from -100 to 100 and start at 0, the value ProcessImage treats as unchanged.
  for (int id : {kBrightness, kContrast}) {
    SendDlgItemMessage(id, TBM_SETRANGEMIN, FALSE, -100);
    SendDlgItemMessage(id, TBM_SETRANGEMAX, FALSE, 100);
    SendDlgItemMessage(id, TBM_SETLINESIZE, 0, 1);
    SendDlgItemMessage(id, TBM_SETPOS, TRUE, 0);
  }
  SendDlgItemMessage(kDitherMode, CB_RESETCONTENT);
  // The list index is passed to Dither as the method, so "MODE1" is method 0.
  for (int i = 1; i <= 8; ++i) {
    const std::string mode = "MODE" + std::to_string(i);
    SendDlgItemMessage(kDitherMode, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode.c_str()));
  }
  SendDlgItemMessage(kDitherMode, CB_SETCURSEL, 0);
  EnableConversionChoices();
  CxImage* picture = m_pPicture != nullptr ? m_pPicture->image() : nullptr;
  // A negative resolution from the image becomes 0 before the unsigned conversion.
  if (picture != nullptr) m_nDpi = static_cast<UINT>(std::max(0L, picture->GetXDPI()));
  UpdateData(FALSE);
  ShowSliderValues();
  ShowPreview();
  return TRUE;
}

void CBitmapProcessDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kDpiEdit, m_nDpi);
}

void CBitmapProcessDlg::ShowSliderValues() {
  SetDlgItemText(kBrightnessValue, std::to_string(SliderPos(*this, kBrightness)));
  SetDlgItemText(kContrastValue, std::to_string(SliderPos(*this, kContrast)));
}

void CBitmapProcessDlg::EnableConversionChoices() {
  for (int id : {kThreshold, kDither})
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(m_bConvert ? TRUE : FALSE);
  if (CWnd* c = GetDlgItem(kDitherMode))
    c->EnableWindow(m_bConvert && !m_bThreshold ? TRUE : FALSE);
}

void CBitmapProcessDlg::ChangeResolution(CxImage& image) {
  long const rx = image.GetXDPI();
  // A picture that gives no vertical resolution is taken as square.
  long const ry = image.GetYDPI() > 0 ? image.GetYDPI() : rx;
  // Nothing changes when the picture gives no resolution or the target already equals it.
  if (rx <= 0 || static_cast<long>(m_nDpi) == rx) return;
  // The target is capped at kMaxDpiFactor times the current resolution, then at kMaxDpi, and the
  // capped value stays in m_nDpi.
  m_nDpi = std::min<UINT>(m_nDpi, static_cast<UINT>(rx) * kMaxDpiFactor);
  m_nDpi = std::min(m_nDpi, kMaxDpi);
  if (m_nDpi == 0) return;
  double const dpi = m_nDpi;
  // A 1000 by 500 picture at 300 dpi asked for 150 becomes 500 by 250 through QIShrink; a target
  // not below both resolutions goes through Resample2.
  auto const width = static_cast<long>(image.GetWidth() * dpi / static_cast<double>(rx));
  auto const height = static_cast<long>(image.GetHeight() * dpi / static_cast<double>(ry));
  bool const done = static_cast<long>(m_nDpi) < rx && static_cast<long>(m_nDpi) < ry
                        ? image.QIShrink(width, height)
                        : image.Resample2(width, height);
  if (!done) return;  // a size the picture class refuses: the picture stays
  image.SetXDPI(static_cast<long>(m_nDpi));
  image.SetYDPI(static_cast<long>(m_nDpi));
}

void CBitmapProcessDlg::ProcessImage(CxImage& image) {
  if (!image.IsValid()) return;
  int const brightness = SliderPos(*this, kBrightness);
  int const contrast = SliderPos(*this, kContrast);
  // The steps run in a fixed order, each on the previous result, so the threshold or dither sees
  // the adjusted brightness, negative and resolution.
  if (brightness != 0 || contrast != 0) image.Light(brightness, contrast);
  if (IsDlgButtonChecked(kNegative) == BST_CHECKED) image.Negative();
  if (IsDlgButtonChecked(kChangeDpi) == BST_CHECKED) ChangeResolution(image);
  if (m_bConvert) {
    if (m_bThreshold) {
      image.AdaptiveThreshold(0, 64, nullptr, 0, 0.5f);
    } else {
      // CB_GETCURSEL gives CB_ERR, -1, when nothing is selected, and max turns that into method 0.
      int const method = static_cast<int>(SendDlgItemMessage(kDitherMode, CB_GETCURSEL));
      image.Dither(std::max(0, method));
    }
  }
  if (IsDlgButtonChecked(kSharpen) == BST_CHECKED) image.UnsharpMask(5.0f, 0.5f, 0);
}

void CBitmapProcessDlg::DropPreview() {
  if (CWnd* preview = GetDlgItem(kPreview))
    preview->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, 0);
  if (m_hPreview != nullptr) DeleteObject(m_hPreview);
  m_hPreview = nullptr;
}

void CBitmapProcessDlg::ShowPreview() {
  // A DPI entry that fails validation stops the preview before any work is done.
  if (!UpdateData(TRUE)) return;
  CxImage* picture = m_pPicture != nullptr ? m_pPicture->image() : nullptr;
  CWnd* preview = GetDlgItem(kPreview);
  if (picture == nullptr || !picture->IsValid() || preview == nullptr) return;
  CxImage copy(*picture);
  ProcessImage(copy);
  UpdateData(FALSE);  // the resolution as it was limited
  if (!copy.IsValid() || copy.GetWidth() == 0 || copy.GetHeight() == 0) return;
  RECT area{};
  preview->GetClientRect(&area);
  double const fx = static_cast<double>(area.right - area.left) / copy.GetWidth();
  double const fy = static_cast<double>(area.bottom - area.top) / copy.GetHeight();
  // The smaller factor keeps the proportions: a 400 by 200 image in a 100 by 100 area gives 0.25
  // and 100 by 50.
  double const factor = std::min(fx, fy);
  long const width = std::max(1L, static_cast<long>(copy.GetWidth() * factor));
  long const height = std::max(1L, static_cast<long>(copy.GetHeight() * factor));
  if (!copy.Resample2(width, height)) return;
  // The old bitmap is released only after the resample has succeeded.
  DropPreview();
  m_hPreview = copy.MakeBitmap();
  preview->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_hPreview));
}

void CBitmapProcessDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  CxImage* picture = m_pPicture != nullptr ? m_pPicture->image() : nullptr;
  if (picture != nullptr) {
    ProcessImage(*picture);
    // The slot is set only when the picture has more than kProcessedSlot user slots.
    if (std::int32_t* slots = m_pPicture->user_data(); slots != nullptr && kProcessedSlot < m_iUserCount)
      slots[kProcessedSlot] = 1;
    m_pPicture->build_draw();
  }
  EndDialog(IDOK);
}

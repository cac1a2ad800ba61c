// The open-file dialog with its option panel and preview.
#include "shell/filedialog/file_dialog_ex.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "geomkit/values/axis_flags.h"
#include "platform/dialogs/controls.h"
#include "platform/files/ini_file.h"
#include "platform/gdi/gdi.h"
#include "platform/loop/message_loop.h"
#include "platform/picture/picture.h"
#include "shell/filedialog/preview_worker.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/report/file_report.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"

// Mode 0 lists only the project type and hides the import options; mode 1 lists the import types.
// Any other value adds no filter here.
int CFileDialogEx::s_filterMode = 0;
// Each preview worker receives this reader when the dialog initialises.
PreviewReader CFileDialogEx::s_reader = ReadForPreview;

namespace {

std::string LowerExtensionOf(const std::string& path) {
  // The extension comes from std::filesystem. "a/b.tar.GZ" gives "gz", while "file" and ".hidden"
  // give "".
  std::string ext = std::filesystem::path(path).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

void AddFilter(std::string& list, const std::string& description, const char* pattern) {
  // The Win32 filter format is description and pattern, each ended by a NUL. The constructor
  // appends the final extra NUL that ends the list.
  list += description;
  list += '\0';
  list += pattern;
  list += '\0';
}

std::string OptionDecimals(double value) {
  char text[64];
  // Three decimals, so 0.2 shows as "0.200".
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// A number typed into an option, kept in 0..top; anything else reads 0.
double ClampedNumber(const std::string& text, double top) {
  // atof reads text that is not a number as 0. Then "-3" and "inf" become 0, and "7" with a top of
  // 5 becomes 5.
  double const v = std::atof(text.c_str());
  if (!std::isfinite(v) || v < 0.0) return 0.0;
  return std::min(v, top);
}

// A 32-bit bitmap of w × h, white, with its pixels.
HBITMAP WhiteBitmap(int w, int h, std::uint32_t** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  // On failure the bitmap, which may be null, is returned without setting bits, so callers must
  // check both.
  if (bitmap == nullptr || pixels == nullptr) return bitmap;
  *bits = static_cast<std::uint32_t*>(pixels);
  // 0xFFFFFF is white with a zero top byte.
  std::fill(*bits, *bits + static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFFFFFFu);
  return bitmap;
}

std::uint32_t ReadLe32(const unsigned char* p) {
  // Little-endian read of four bytes. Only the top byte is widened first, because the shifts by 8
  // and 16 fit in int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

// ---- the picture of a jpg preview --------------------------------------------------

PreviewPicture::~PreviewPicture() {
  Clear();
}

// The address of the loaded picture serves as a nonzero result, and 0 means failure. The old
// picture is dropped even when the new load fails.
std::uintptr_t PreviewPicture::Load(const std::string& path) {
  Clear();
  auto picture = std::make_unique<CxImage>();
  if (!picture->Load(path.c_str(), kPictureUnknown) || !picture->IsValid()) return 0;
  picture_ = std::move(picture);
  return reinterpret_cast<std::uintptr_t>(picture_.get());
}

bool PreviewPicture::Render(HDC dc, int x, int y, int width, int height) const {
  if (!picture_) return false;
  // A width or height of -1 asks for the picture's natural size.
  if (width == -1) width = GetWidthPixels();
  if (height == -1) height = GetHeightPixels();
  return picture_->Draw2(dc, x, y, width, height) != 0;
}

int PreviewPicture::GetWidthPixels() const {
  return picture_ ? static_cast<int>(picture_->GetWidth()) : 0;
}

int PreviewPicture::GetHeightPixels() const {
  return picture_ ? static_cast<int>(picture_->GetHeight()) : 0;
}

void PreviewPicture::Clear() {
  picture_.reset();
}

// Checks a BMP header against the buffer size before any decoding, so a corrupt header cannot make
// the decoder read past the data.
bool PreviewBmpFits(const unsigned char* data, std::size_t size) {
  constexpr std::size_t kFileHeader = 14;
  // The file header is 14 bytes and the smallest info header is 40, so at least 54 bytes are
  // required.
  if (data == nullptr || size < kFileHeader + 40 || data[0] != 'B' || data[1] != 'M') return false;
  std::uint32_t const offset = ReadLe32(data + 10);
  std::uint32_t const info_size = ReadLe32(data + 14);
  // The info header must hold at least the 40-byte fields read below and fit in what follows the
  // file header.
  if (info_size < 40 || info_size > size - kFileHeader) return false;
  auto const width = static_cast<std::int32_t>(ReadLe32(data + 18));
  auto const height = static_cast<std::int32_t>(ReadLe32(data + 22));
  // The fields read here are width, height, bit count, compression and colours used, at their
  // standard BITMAPINFOHEADER offsets.
  unsigned const bits = data[28] | (data[29] << 8);
  std::uint32_t const compression = ReadLe32(data + 30);
  std::uint32_t const colours = ReadLe32(data + 46);
  // A negative height marks rows stored from the top. INT32_MIN is refused because its negation
  // below would overflow.
  if (width <= 0 || height == 0 || height == INT32_MIN) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bits == 16 || bits == 32)))
    return false;
  std::uint64_t table = 0;
  if (bits <= 8) {
    // A colour count of 0 means a full palette. For example 8 bits gives 256 entries of 4 bytes,
    // 1024 bytes in all, and a count above 2^bits is refused.
    std::uint64_t const entries = colours == 0 ? (1ULL << bits) : colours;
    if (entries > (1ULL << bits)) return false;
    table = entries * 4;
  } else if (compression == BI_BITFIELDS && info_size == 40) {
    // With a 40-byte header, BI_BITFIELDS places three 4-byte masks after it.
    table = 12;
  }
  std::uint64_t const headers = kFileHeader + info_size + table;
  // The pixel data must start after all headers and tables and inside the buffer.
  if (offset < headers || offset > size) return false;
  // Each row is padded to 4 bytes. Width 3 at 24 bits gives (72+31)/32·4 = 12 bytes.
  std::uint64_t const stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  std::uint64_t const rows = height < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(height))
                                        : static_cast<std::uint64_t>(height);
  // The 64-bit product cannot overflow, and the rows must fit between the offset and the end of
  // the buffer.
  return stride * rows <= size - offset;
}

// ---- the dialog ------------------------------------------------------------------------

CFileDialogEx::CFileDialogEx(BOOL open, const char* default_ext, const char* file_name,
                             DWORD flags, const char* filter, CWnd* parent)
    : CFileDialog(open, default_ext, file_name, flags, filter, parent), state_(&g_appState) {
  // The hook and template let the dialog add its own option panel and preview to the
  // Explorer-style dialog.
  m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
  m_ofn.nTemplateId = IDD;
  if (s_filterMode == 0) {
    AddFilter(m_szFilter, std::string(GetLangString(33106)) + "(*.qmk)", "*.qmk");
  } else if (s_filterMode == 1) {
    // The import also takes metafile pictures, so its lists offer them.
    AddFilter(m_szFilter, GetLangString(33107),
              "*.plt;*.ai;*.dst;*.dxf;*.CUT;*.bmp;*.jpg;*.jpeg;*.wmf;*.emf");
    AddFilter(m_szFilter, std::string("PLT") + GetLangString(33108), "*.plt");
    AddFilter(m_szFilter, "AI", "*.ai");
    AddFilter(m_szFilter, std::string("DST") + GetLangString(33109), "*.dst");
    AddFilter(m_szFilter, "dxf", "*.dxf");
    AddFilter(m_szFilter, "GERBER", "*.CUT");
    AddFilter(m_szFilter,
              std::string(GetLangString(33110)) + "bmp jpg jpeg png gif tif tiff wmf emf",
              "*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.tiff;*.wmf;*.emf");
  }
  // lpstrFilter points into m_szFilter, so the member must outlive the dialog. When nothing was
  // added, the filter passed to the constructor stays.
  if (!m_szFilter.empty()) {
    m_szFilter += '\0';
    m_ofn.lpstrFilter = m_szFilter.c_str();
  }
  MapOptions();
  // The worker posts kPreviewReady, and the frame is taken here on the dialog's thread. When there
  // is no frame, nothing changes.
  MapMessage(kPreviewReady, [this](WPARAM, LPARAM) {
    if (worker_)
      if (std::optional<PreviewFrame> frame = worker_->TakeFrame()) ShowFrame(*frame);
    return LRESULT{0};
  });
  // The worker stops before the window goes away. ShowBitmap(nullptr) detaches the preview bitmap
  // and deletes it.
  MapMessage(WM_DESTROY, [this](WPARAM, LPARAM) {
    StopWorker();
    ShowBitmap(nullptr);
    return LRESULT{0};
  });
}

CFileDialogEx::~CFileDialogEx() {
  StopWorker();
  // Deletes a bitmap still held when WM_DESTROY never ran; after that handler shown_ is null.
  if (shown_ != nullptr) DeleteObject(shown_);
}

void CFileDialogEx::StopWorker() {
  if (!worker_) return;
  // A picture posted just before finds no worker and is dropped.
  worker_->StopAndWait();
  worker_.reset();
}

void CFileDialogEx::MapOptions() {
  auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
  MapCommand(kClose, [this, checked] {
    // Only the edit's enabled state follows the check box. WriteOptions takes m_iClose itself from
    // the box.
    if (CWnd* edit = GetDlgItem(kCloseLen)) edit->EnableWindow(checked(kClose) ? TRUE : FALSE);
  });
  MapCommand(kCenter, [this, checked] { state_->m_iCenter = checked(kCenter) ? 1 : 0; });
  MapCommand(kView, [this, checked] {
    state_->m_iView = checked(kView) ? 1 : 0;
    // m_bPreview follows the View box, and Settings passes it to the worker as keep_colours.
    m_bPreview = state_->m_iView;
  });
  MapCommand(kFilterLine, [this, checked] {
    state_->m_bFilterLine = checked(kFilterLine);
    if (CWnd* edit = GetDlgItem(kFilterLen)) edit->EnableWindow(state_->m_bFilterLine ? TRUE : FALSE);
  });
  MapCommand(kDstSmooth, [this, checked] { state_->m_bDstGuanghua = checked(kDstSmooth); });
  MapCommand(kDxfTexts, [this, checked] { state_->m_bRDxfFont = checked(kDxfTexts); });
  MapCommand(kRotate, [this, checked] { state_->m_bRotate = checked(kRotate); });
  MapControl(kDxfUnit, CBN_SELCHANGE, [this] {
    // The combo's selected index is stored as the unit choice.
    state_->m_iDXF = static_cast<int>(SendDlgItemMessage(kDxfUnit, CB_GETCURSEL));
  });
  MapControl(kPltUnit, CBN_SELCHANGE, [this] {
    state_->m_iPLT = static_cast<int>(SendDlgItemMessage(kPltUnit, CB_GETCURSEL));
  });
}

void CFileDialogEx::FillOptions() {
  auto add = [this](int id, const std::string& text) {
    SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  };
  // The entries go in index order, so m_iPLT picks 1016 as 0 and 1000 as 1.
  add(kPltUnit, "1016");
  add(kPltUnit, "1000");
  SendDlgItemMessage(kPltUnit, CB_SETCURSEL, static_cast<WPARAM>(state_->m_iPLT));
  // The unit names live in the panel's own section of the language file.
  const std::pair<const char*, const char*> units[] = {
      {"32912", "毫米"}, {"32913", "英寸"}, {"32914", "厘米"}};
  for (const auto& [key, fallback] : units) {
    // The built-in text is the starting value that ReadLangValue works on for the key.
    std::string text = fallback;
    ReadLangValue(text, key, "109");
    add(kDxfUnit, text);
  }
  SendDlgItemMessage(kDxfUnit, CB_SETCURSEL, static_cast<WPARAM>(state_->m_iDXF));
  CheckDlgButton(kView, state_->m_iView != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kFilterLine, state_->m_bFilterLine ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(kFilterLen, OptionDecimals(state_->m_dFilterLen));
  CheckDlgButton(kCenter, state_->m_iCenter != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kClose, state_->m_iClose != 0 ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(kCloseLen, OptionDecimals(state_->m_dCloseLen));
  if (CWnd* edit = GetDlgItem(kCloseLen)) edit->EnableWindow(state_->m_iClose != 0 ? TRUE : FALSE);
  CheckDlgButton(kDstSmooth, state_->m_bDstGuanghua ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kDxfTexts, state_->m_bRDxfFont ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kRotate, state_->m_bRotate ? BST_CHECKED : BST_UNCHECKED);
  // The preview flag starts at 1 whatever m_iView holds; only the View command changes it
  // afterwards.
  m_bPreview = 1;
}

BOOL CFileDialogEx::OnInitDialog() {
  // The base runs first so the template's controls exist before translation and filling.
  CFileDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD);
  if (s_filterMode == 0) {
    // When a project is opened, every import option is hidden and disabled, including the labels
    // given by raw ids.
    for (int id : {1041, kDxfUnit, 1017, kPltUnit, kClose, kCloseLen, kCenter, kFilterLine,
                   kFilterLen, 1033, kDstSmooth, 1032, kDxfTexts})
      if (CWnd* c = GetDlgItem(id)) {
        c->EnableWindow(FALSE);
        c->ShowWindow(SW_HIDE);
      }
  }
  FillOptions();
  if (state_->m_pMainFrame != nullptr) PlaceNearMainWindow(state_->m_pMainFrame->GetSafeHwnd());
  // Only the size of this rectangle is used, to tell the worker how large a preview to make.
  if (CWnd* area = GetDlgItem(kPreviewArea)) area->GetWindowRect(&m_rcPreview);
  // A worker exists only when a file module is set; without one, types other than jpg and bmp get
  // no preview. Its callback runs on the worker side and only posts to the dialog.
  if (m_pFileModule != nullptr)
    worker_ = std::make_unique<CPreviewWorker>(*m_pFileModule, s_reader, [hwnd = m_hWnd] {
      ::PostMessage(hwnd, kPreviewReady, 0, 0);
    });
  return TRUE;
}

void CFileDialogEx::PlaceNearMainWindow(HWND main_window) {
  // The Explorer dialog's own window is the parent of the template panel.
  HWND dialog = ::GetParent(m_hWnd);
  if (main_window == nullptr || dialog == nullptr || dialog == main_window) return;
  RECT main{}, panel{}, whole{};
  ::GetWindowRect(main_window, &main);
  ::GetWindowRect(m_hWnd, &panel);
  ::GetWindowRect(dialog, &whole);
  int const width = std::max(panel.right - panel.left, whole.right - whole.left);
  int const height = whole.bottom - whole.top;
  // The dialog is centred on the main window, shifted 10 px left and 60 px below its top. A main
  // window spanning 0..1600 with width 800 gives x = 390.
  int const x = static_cast<int>((main.left + main.right) / 2 - width * 0.5) - 10;
  ::SetWindowPos(dialog, nullptr, x, main.top + 60, width, height, SWP_NOACTIVATE | SWP_NOZORDER);
}

// Keeps the message loop running for the given time, with 1 ms sleeps between pumps.
void CFileDialogEx::PumpMessages(unsigned milliseconds) {
  auto const end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    platform::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A snapshot taken at request time, so later option changes do not affect a preview already
// requested.
PreviewSettings CFileDialogEx::Settings() const {
  PreviewSettings s;
  s.dxf_texts = state_->m_bRDxfFont;
  s.keep_colours = m_bPreview != 0;
  s.hatch_solid = state_->m_iHatchSolid != 0;
  s.x_dir = g_x_dir;
  s.y_dir = g_y_dir;
  return s;
}

void CFileDialogEx::OnFileNameChange() {
  std::string const path = GetPathName();
  std::error_code ec;
  // The error_code overloads keep a missing or unreadable path from throwing.
  if (path.empty() || !std::filesystem::exists(path, ec) || GetFileName().empty()) return;
  if (std::filesystem::is_directory(path, ec)) return;
  if (path == m_strLastPreview) return;
  // The path is remembered before the View check, so the same file is not previewed again after
  // View is switched on.
  m_strLastPreview = path;
  if (state_->m_iView != 0)
    if (CWnd* area = GetDlgItem(kPreviewArea)) OnFileSelChange(area->m_hWnd, path);
}

void CFileDialogEx::OnTypeChange() {
  if (CWnd* area = GetDlgItem(kPreviewArea)) area->Invalidate();
}

void CFileDialogEx::OnFileSelChange(HWND window, const std::string& path) {
  std::string const ext = LowerExtensionOf(path);
  // JPEG and BMP files are drawn at once on the dialog's thread; every other type goes to the
  // worker.
  if (ext == "jpg" || ext == "jpeg") {
    ShowPicture(window, path);
  } else if (ext == "bmp") {
    ShowBmp(window, path);
  } else if (worker_) {
    int const w = m_rcPreview.right - m_rcPreview.left;
    int const h = m_rcPreview.bottom - m_rcPreview.top;
    worker_->Request(path, Settings(), w, h);
  }
}

void CFileDialogEx::ShowBitmap(HBITMAP bitmap) {
  if (CWnd* area = GetDlgItem(kPreviewArea))
    area->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  if (shown_ != nullptr) DeleteObject(shown_);
  shown_ = bitmap;
}

void CFileDialogEx::ShowFrame(const PreviewFrame& frame) {
  std::uint32_t* bits = nullptr;
  HBITMAP bitmap = WhiteBitmap(frame.width, frame.height, &bits);
  // When the bitmap cannot be made, the previous preview stays.
  if (bitmap == nullptr) return;
  if (bits != nullptr) std::copy(frame.pixels.begin(), frame.pixels.end(), bits);
  ShowBitmap(bitmap);
  shown_path_ = frame.path;
  // A file refused for what it would make is refused by the open and the
  // import alike: the person hears it now, when choosing it.
  if (frame.report.limit > 0)
    ShowFileReport(m_hWnd, frame.report, std::filesystem::path(frame.path).filename().string());
}

// Draws a picture stretched over the whole area, through a memory DC.
bool CFileDialogEx::ShowPicture(HWND window, const std::string& path) {
  PreviewPicture picture;
  if (picture.Load(path) == 0) return false;
  RECT area{};
  ::GetClientRect(window, &area);
  // At least 1×1, even for a control with no client area.
  int const w = std::max(1, static_cast<int>(area.right - area.left));
  int const h = std::max(1, static_cast<int>(area.bottom - area.top));
  std::uint32_t* bits = nullptr;
  HBITMAP bitmap = WhiteBitmap(w, h, &bits);
  if (bitmap == nullptr) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  bool const drawn = picture.Render(dc, 0, 0, w, h);
  // The old object is selected back before the DC is deleted, so the bitmap is never deleted while
  // selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  // After a failed draw the new bitmap is freed and the previous preview stays.
  if (!drawn) {
    DeleteObject(bitmap);
    return false;
  }
  ShowBitmap(bitmap);
  shown_path_ = path;
  return true;
}

bool CFileDialogEx::ShowBmp(HWND window, const std::string& path) {
  std::vector<unsigned char> bytes;
  // The whole file is read in 64 KiB chunks. A file that cannot be opened leaves the buffer empty,
  // and PreviewBmpFits refuses it.
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    unsigned char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
  }
  if (!PreviewBmpFits(bytes.data(), bytes.size())) return false;
  // The bytes are decoded as BMP only after the header checks pass.
  CxImage decoded(bytes.data(), static_cast<DWORD>(bytes.size()), kPictureBmp);
  if (!decoded.IsValid()) return false;
  RECT area{};
  ::GetClientRect(window, &area);
  int const w = std::max(1, static_cast<int>(area.right - area.left));
  int const h = std::max(1, static_cast<int>(area.bottom - area.top));
  std::uint32_t* bits = nullptr;
  HBITMAP bitmap = WhiteBitmap(w, h, &bits);
  if (bitmap == nullptr) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  decoded.Draw2(dc, 0, 0, w, h);
  SelectObject(dc, old);
  DeleteDC(dc);
  ShowBitmap(bitmap);
  shown_path_ = path;
  return true;
}

BOOL CFileDialogEx::OnFileNameOK() {
  // The worker is stopped but kept; WM_DESTROY and the destructor release it.
  if (worker_) worker_->StopAndWait();
  state_->m_lastFilePath = GetPathName();
  WriteOptions();
  // FALSE accepts the chosen name, after the path and options are stored.
  return FALSE;
}

void CFileDialogEx::WriteOptions() {
  IniFile ini(ConfigIniPath().c_str());
  const char* pv = "PREVIEW";
  ini.WriteInt(pv, "DXF", state_->m_iDXF);
  ini.WriteInt(pv, "PLT", state_->m_iPLT);
  // The close option is taken from its check box here, not when the box is clicked.
  state_->m_iClose = IsDlgButtonChecked(kClose) == BST_CHECKED ? 1 : 0;
  ini.WriteInt(pv, "CLOSE", state_->m_iClose);
  // The close length is read only while closing is on and is kept in 0..5. The filter length is
  // always read and kept in 0..1, so "7.5" becomes 5.0 or 1.0 respectively.
  if (state_->m_iClose != 0) state_->m_dCloseLen = ClampedNumber(GetDlgItemText(kCloseLen), 5.0);
  state_->m_dFilterLen = ClampedNumber(GetDlgItemText(kFilterLen), 1.0);
  ini.WriteDouble(pv, "CLOSE_LEN", state_->m_dCloseLen);
  ini.WriteInt(pv, "VIEW", state_->m_iView);
  ini.WriteInt(pv, "FilterLine", state_->m_bFilterLine ? 1 : 0);
  ini.WriteInt(pv, "DstGuanghua", state_->m_bDstGuanghua ? 1 : 0);
  ini.WriteDouble(pv, "FilterLen", state_->m_dFilterLen);
  ini.WriteInt(pv, "CENTER", state_->m_iCenter);
  ini.WriteInt(pv, "bRDxfFont", state_->m_bRDxfFont ? 1 : 0);
  ini.WriteInt(pv, "bRotate", state_->m_bRotate ? 1 : 0);
}

#pragma once
// The program's open-file dialog: the platform's file dialog with the child
// panel 109, which shows the import options and a preview of the selected
// file. Pictures are shown on the user-interface thread; drawings are read
// and drawn by the preview worker and shown when it is done.
#include <memory>
#include <string>

#include "platform/dialogs/common_dialogs.h"
#include "shell/filedialog/preview_render.h"

class CAppState;
class CFileModule;
class CPreviewWorker;

// A picture file shown in a rectangle, for the preview of jpg files.
class PreviewPicture {
 public:
  virtual ~PreviewPicture();
  // Non-zero when the file was read and decoded, 0 otherwise.
  std::uintptr_t Load(const std::string& path);
  // Stretches the picture into the rectangle; -1 for a side stands for the
  // picture's own size. False without a picture.
  bool Render(HDC dc, int x, int y, int width, int height) const;
  int GetWidthPixels() const;
  int GetHeightPixels() const;
  void Clear();

 private:
  std::unique_ptr<class CxImage> picture_;
};

// Whether the bytes are a bitmap file whose headers, colour table, pixel
// offset and rows fit inside them: "BM", a known info header, a non-zero
// size, 1/4/8/16/24/32 bits, uncompressed or bit fields, and offset +
// stride × rows within the file.
bool PreviewBmpFits(const unsigned char* data, std::size_t size);

class CFileDialogEx : public CFileDialog {
 public:
  static constexpr UINT IDD = 109;
  static constexpr int kDxfUnit = 1273;
  static constexpr int kPltUnit = 1020;
  static constexpr int kClose = 1026;
  static constexpr int kCloseLen = 1029;
  static constexpr int kView = 1271;
  static constexpr int kCenter = 1209;
  static constexpr int kPreviewArea = 1272;
  static constexpr int kFilterLine = 1297;
  static constexpr int kFilterLen = 1305;
  static constexpr int kDstSmooth = 1298;
  static constexpr int kDxfTexts = 1521;
  static constexpr int kRotate = 1522;
  // Posted to the panel when the worker has a picture.
  static constexpr UINT kPreviewReady = WM_APP + 109;

  // 0: the open command's one filter; 1: the import command's seven.
  // Set by the caller before constructing.
  static int s_filterMode;
  // What the worker reads with; tests put a reader of controlled speed here.
  static PreviewReader s_reader;

  CFileDialogEx(BOOL open, const char* default_ext = nullptr, const char* file_name = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr);
  ~CFileDialogEx() override;

  BOOL OnInitDialog() override;
  void OnFileNameChange() override;
  // The confirmed file: the preview stopped, the path kept in the program's
  // state, the options written to "Config.ini". Accepts (FALSE).
  BOOL OnFileNameOK() override;
  void OnTypeChange() override;

  // Shows `path` in the preview area by its extension.
  void OnFileSelChange(HWND window, const std::string& path);
  // Puts the whole dialog over the main window.
  void PlaceNearMainWindow(HWND main_window);
  // Runs waiting messages for `milliseconds`.
  static void PumpMessages(unsigned milliseconds);

  std::string m_strLastPreview;
  int m_bPreview = 1;
  // Description and pattern pairs, each NUL-ended, then a NUL; as long as
  // the language texts need.
  std::string m_szFilter;
  CFileModule* m_pFileModule = nullptr;  // not owned; set before DoModal
  RECT m_rcPreview{};

  // The program state whose options the dialog shows and keeps (the
  // program's own unless set before DoModal).
  void UseState(CAppState& state) { state_ = &state; }

  // The file whose drawing the area shows last (empty before the first).
  const std::string& ShownPath() const { return shown_path_; }

  // For tests: the worker while the dialog runs (null before and after).
  CPreviewWorker* Worker() const { return worker_.get(); }

 private:
  void FillOptions();
  void MapOptions();
  void ShowFrame(const PreviewFrame& frame);
  void ShowBitmap(HBITMAP bitmap);
  bool ShowPicture(HWND window, const std::string& path);
  bool ShowBmp(HWND window, const std::string& path);
  void WriteOptions();
  void StopWorker();
  PreviewSettings Settings() const;

  CAppState* state_;
  std::unique_ptr<CPreviewWorker> worker_;
  HBITMAP shown_ = nullptr;
  std::string shown_path_;
};

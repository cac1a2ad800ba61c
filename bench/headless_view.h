// The drawing view of the program in a headless 1920 x 1080 window, with its
// document and a program folder of its own that is removed at the end: the
// fixture of the benchmarks that drive the view.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "cadcore/kernel/drawing.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

class HeadlessView {
 public:
  explicit HeadlessView(const char* name) {
    m_iUserCount = 13;
    // The message queue is made first, so that it outlives this object at
    // exit (the window's end drops its messages).
    platform::ClearMessageQueue();
    std::string folder =
        (std::filesystem::temp_directory_path() / (std::string(name) + "_XXXXXX")).string();
    folder_ = mkdtemp(folder.data()) != nullptr ? folder : std::string();
    platform::SetProgramFolderOverride(folder_);
    document_ = std::make_unique<CQuelmarkDoc>(state_);
    wnd_ = platform::CreateHeadlessWindow(1920, 1080);
    view_ = std::make_unique<CQuelmarkView>(*document_, state_);
    view_->Create(wnd_);
  }
  ~HeadlessView() {
    view_.reset();
    g_temp_list.clear();
    DestroyWindow(wnd_);
    document_.reset();
    platform::SetProgramFolderOverride({});
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  HeadlessView(const HeadlessView&) = delete;
  HeadlessView& operator=(const HeadlessView&) = delete;

  CQuelmarkView& view() { return *view_; }
  Dw_Operation& op() { return view_->m_operation; }
  CQuelmarkDoc& document() { return *document_; }
  HWND wnd() const { return wnd_; }

 private:
  std::string folder_;
  CAppState state_;
  std::unique_ptr<CQuelmarkDoc> document_;
  HWND wnd_ = nullptr;
  std::unique_ptr<CQuelmarkView> view_;
};

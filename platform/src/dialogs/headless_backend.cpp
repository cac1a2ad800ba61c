// The default backend: nothing is shown, everything that would wait for a
// person runs against the scripts of the installed ScriptedUi.
#include <atomic>
#include <mutex>
#include <cstdio>

#include "dialog_state.h"

namespace platform {
namespace {

class HeadlessBackend final : public WindowBackend {
 public:
  void RunModal(HWND dialog) override {
    ScriptedUi* ui = ScriptedUi::Current();
    std::optional<DialogScript> script;
    if (ui != nullptr) script = ui->TakeDialog(DialogTemplateId(dialog));
    if (!script) {
      if (ui == nullptr)
        std::fprintf(stderr, "[dialog] %d cancelled: nobody to answer it\n",
                     DialogTemplateId(dialog));
      return;
    }
    std::unique_ptr<DialogDriver> driver = MakeHeadlessDriver(dialog);
    (*script)(*driver);
  }

  void RunFileDialog(FileDialogSession& session) override {
    detail::RunScriptedFileDialog(session);
  }

  std::optional<std::string> BrowseForFolder(const FolderRequest& request) override {
    ScriptedUi* ui = ScriptedUi::Current();
    if (ui == nullptr) return std::nullopt;
    auto answer = ui->TakeFolder(request);
    return answer ? *answer : std::nullopt;
  }

  UINT TrackPopupMenu(HMENU menu, UINT /*flags*/, POINT screen, HWND owner) override {
    return detail::RunScriptedMenu(menu, screen, owner);
  }

  // No pointer here: it is where it was last put.
  POINT CursorPosition() override {
    std::lock_guard lock(cursor_lock_);
    return cursor_;
  }
  void MoveCursor(POINT screen) override {
    std::lock_guard lock(cursor_lock_);
    cursor_ = screen;
  }

 private:
  // A lock, not an atomic: a 16-byte atomic needs libatomic with some
  // compilers.
  std::mutex cursor_lock_;
  POINT cursor_{0, 0};
};

HeadlessBackend& Headless() {
  static HeadlessBackend backend;
  return backend;
}

std::atomic<WindowBackend*> g_backend{nullptr};

}  // namespace

WindowBackend* SetWindowBackend(WindowBackend* backend) {
  WindowBackend* old = g_backend.exchange(backend);
  return old ? old : &Headless();
}

WindowBackend& CurrentWindowBackend() {
  WindowBackend* b = g_backend.load();
  return b ? *b : Headless();
}

}  // namespace platform

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  *point = platform::CurrentWindowBackend().CursorPosition();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  platform::CurrentWindowBackend().MoveCursor(POINT{x, y});
  return TRUE;
}

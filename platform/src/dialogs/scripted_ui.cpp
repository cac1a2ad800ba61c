/*
 * Queues scripted answers for dialogs, file dialogs, menus and folder pickers so they can be
 * replayed instead of shown, and logs every request. Constructing a ScriptedUi makes it the one
 * Current() returns; destroying it restores whichever was current before, so instances nest. The
 * Take functions hand scripts out first in, first out, and Unused counts those never taken.
 */
#include <atomic>

#include "platform/window/window_backend.h"

namespace platform {
namespace {
std::atomic<ScriptedUi*> g_current{nullptr};
}  // namespace

ScriptedUi::ScriptedUi() : previous_(g_current.exchange(this)) {}

ScriptedUi::~ScriptedUi() {
  g_current = previous_;
}

ScriptedUi* ScriptedUi::Current() {
  return g_current.load();
}

void ScriptedUi::Dialog(DialogScript script) {
  std::lock_guard lock(mutex_);
  dialogs_.push_back(std::move(script));
}

void ScriptedUi::FileDialog(FileDialogScript script) {
  std::lock_guard lock(mutex_);
  files_.push_back(std::move(script));
}

void ScriptedUi::Menu(MenuScript script) {
  std::lock_guard lock(mutex_);
  menus_.push_back(std::move(script));
}

// A command of 0 queues a menu script that dismisses the menu; any other value chooses that
// command.
void ScriptedUi::MenuChoice(UINT command) {
  Menu([command](MenuDriver& menu) {
    if (command == 0) {
      menu.Dismiss();
    } else {
      menu.Choose(command);
    }
  });
}

void ScriptedUi::Folder(std::optional<std::string> answer) {
  std::lock_guard lock(mutex_);
  folders_.push_back(std::move(answer));
}

std::vector<std::string> ScriptedUi::Log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

int ScriptedUi::Unused() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(dialogs_.size() + files_.size() + menus_.size() + folders_.size());
}

// The request is logged before the queue is checked, so requests with no script left still show up
// in Log(); they get an empty optional.
std::optional<DialogScript> ScriptedUi::TakeDialog(int template_id) {
  std::lock_guard lock(mutex_);
  log_.push_back("dialog " + std::to_string(template_id));
  if (dialogs_.empty()) return std::nullopt;
  DialogScript s = std::move(dialogs_.front());
  dialogs_.pop_front();
  return s;
}

std::optional<FileDialogScript> ScriptedUi::TakeFileDialog() {
  std::lock_guard lock(mutex_);
  log_.push_back("file dialog");
  if (files_.empty()) return std::nullopt;
  FileDialogScript s = std::move(files_.front());
  files_.pop_front();
  return s;
}

std::optional<MenuScript> ScriptedUi::TakeMenu() {
  std::lock_guard lock(mutex_);
  log_.push_back("menu");
  if (menus_.empty()) return std::nullopt;
  MenuScript s = std::move(menus_.front());
  menus_.pop_front();
  return s;
}

// The outer optional is empty when no folder answer is queued; otherwise it carries the queued
// answer, which may itself be empty.
std::optional<std::optional<std::string>> ScriptedUi::TakeFolder(const FolderRequest& request) {
  std::lock_guard lock(mutex_);
  log_.push_back("folder " + request.title);
  if (folders_.empty()) return std::nullopt;
  std::optional<std::string> s = std::move(folders_.front());
  folders_.pop_front();
  return s;
}

}  // namespace platform

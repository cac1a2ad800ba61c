#include "platform/dialogs/message_box.h"

#include <cstdio>
#include <iterator>
#include <utility>

#include "platform/dialogs/dialog_calls.h"
#include "platform/window/window_tree.h"
#include "window/handling_window.h"

namespace platform {
namespace {

struct HandlerSlot {
  std::mutex mutex;
  MessageBoxHandler handler;
  std::string title;
};

HandlerSlot& Slot() {
  static HandlerSlot slot;
  return slot;
}

int DefaultHandler(const MessageBoxRequest& request) {
  const int answer = DefaultMessageBoxAnswer(request.type);
  std::fprintf(stderr, "[message box] %s: %s (style 0x%X, answered %d)\n", request.caption.c_str(),
               request.text.c_str(), request.type, answer);
  return answer;
}

// The top-level window `window` belongs to: its owner's top-level window;
// one without an owner belongs to the main window (the main window itself
// to none).
HWND BelongsTo(HWND window) {
  if (HWND owner = GetWindow(window, GW_OWNER); owner != nullptr) return TopLevelWindow(owner);
  return window != MainWindow() ? MainWindow() : nullptr;
}

// Owners chain up to the main window; a chain longer than this is broken.
constexpr int kLongestOwnerChain = 64;

// A box raised while a handler runs in a shown top-level window (a click in a
// dialog, say), and named for a window behind it that it belongs to (the main
// window or its drawing, or none), is the box of the window the person works
// in: it comes up over that window, and once it is answered that window, not
// the one behind it, comes back to the front.
HWND OwnerOfBox(HWND named) {
  const HWND acting = TopLevelWindow(detail::WindowHandlingNow());
  if (acting == nullptr || !IsWindowVisible(acting)) return named;
  const HWND behind = named != nullptr ? TopLevelWindow(named) : MainWindow();
  if (behind == nullptr || behind == acting) return named;
  HWND window = acting;
  for (int step = 0; step < kLongestOwnerChain; ++step) {
    window = BelongsTo(window);
    if (window == nullptr) return named;
    if (window == behind) return acting;
  }
  return named;
}

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard lock(Slot().mutex);
  return std::exchange(Slot().handler, std::move(handler));
}

void SetMessageBoxTitle(std::string title) {
  std::lock_guard lock(Slot().mutex);
  Slot().title = std::move(title);
}

std::string MessageBoxTitle() {
  std::lock_guard lock(Slot().mutex);
  return Slot().title;
}

int DefaultMessageBoxAnswer(UINT type) {
  static constexpr int kButtons[][3] = {
      {IDOK, 0, 0},                       // MB_OK
      {IDOK, IDCANCEL, 0},                // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},       // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},            // MB_YESNOCANCEL
      {IDYES, IDNO, 0},                   // MB_YESNO
      {IDRETRY, IDCANCEL, 0},             // MB_RETRYCANCEL
      {IDCANCEL, IDTRYAGAIN, IDCONTINUE}  // MB_CANCELTRYCONTINUE
  };
  const UINT set = type & MB_TYPEMASK;
  if (set >= std::size(kButtons)) return IDOK;
  const UINT index = (type & MB_DEFMASK) >> 8;
  if (index < 3 && kButtons[set][index] != 0) return kButtons[set][index];
  return kButtons[set][0];
}

UINT MessageBoxSign(UINT type) {
  if (const UINT named = type & MB_ICONMASK; named != 0) return named;
  const UINT set = type & MB_TYPEMASK;
  return set == MB_YESNO || set == MB_YESNOCANCEL ? MB_ICONQUESTION : MB_ICONWARNING;
}

ScriptedMessageBoxes::ScriptedMessageBoxes(std::vector<int> answers)
    : answers_(answers.begin(), answers.end()) {
  previous_ = SetMessageBoxHandler([this](const MessageBoxRequest& r) { return Handle(r); });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() {
  SetMessageBoxHandler(std::move(previous_));
}

void ScriptedMessageBoxes::Answer(int id) {
  std::lock_guard lock(mutex_);
  answers_.push_back(id);
}

std::vector<MessageBoxRequest> ScriptedMessageBoxes::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> ScriptedMessageBoxes::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  texts.reserve(requests_.size());
  for (const auto& r : requests_) texts.push_back(r.text);
  return texts;
}

void ScriptedMessageBoxes::Clear() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

int ScriptedMessageBoxes::Handle(const MessageBoxRequest& request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(request);
  if (answers_.empty()) return DefaultMessageBoxAnswer(request.type);
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace platform

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  platform::MessageBoxRequest request{platform::OwnerOfBox(owner), text ? text : "",
                                      caption ? caption : "", type};
  platform::MessageBoxHandler handler;
  {
    std::lock_guard lock(platform::Slot().mutex);
    handler = platform::Slot().handler;
    if (!platform::Slot().title.empty()) request.caption = platform::Slot().title;
  }
  // Called outside the lock so a handler may itself raise a box or swap
  // handlers. A box is modal as a dialog is while it shows.
  const platform::ModalRun running;
  return handler ? handler(request) : platform::DefaultHandler(request);
}

/*
 * Replaces the message-box handler for the object's lifetime. Boxes with OK alone raised on the
 * constructing thread are kept; any other box goes to the handler that was there before, or to the
 * platform's default answer. Release puts that handler back before showing the kept boxes, so they
 * pass through it in turn.
 */
#include "held_notices.h"

#include <algorithm>
#include <utility>

#include "platform/window/window.h"

HeldNotices::HeldNotices() : thread_(std::this_thread::get_id()) {
  previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
    // MB_TYPEMASK isolates the button set, so an icon flag does not stop a box counting as a
    // notice.
    const bool notice = (request.type & MB_TYPEMASK) == MB_OK;
    if (!notice || std::this_thread::get_id() != thread_) {
      return previous_ ? previous_(request) : platform::DefaultMessageBoxAnswer(request.type);
    }
    held_.push_back(request);
    // It answers as the person would have, since OK is its only button.
    return IDOK;
  });
}

HeldNotices::~HeldNotices() {
  Release();
}

std::string HeldNotices::Texts() const {
  std::string texts;
  for (const platform::MessageBoxRequest& request : held_)
    texts += (texts.empty() ? "" : " ") + request.text;
  // One line, as a sender says it: a box's lines go on after a blank.
  std::replace(texts.begin(), texts.end(), '\n', ' ');
  return texts;
}

void HeldNotices::Release(HWND fallback_owner) {
  // After a first Release, this makes later calls (the destructor's among them) do nothing.
  if (!holding_) return;
  holding_ = false;
  platform::SetMessageBoxHandler(std::move(previous_));
  // Taken out before showing, so Texts answers empty afterwards.
  for (const platform::MessageBoxRequest& request : std::exchange(held_, {})) {
    HWND owner =
        request.owner != nullptr && IsWindow(request.owner) ? request.owner : fallback_owner;
    MessageBox(owner, request.text.c_str(), request.caption.c_str(), request.type);
  }
}

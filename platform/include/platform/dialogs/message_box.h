#pragma once
// Message boxes through a replaceable handler. Nothing here ever blocks: the
// default handler logs the request to stderr and answers the default button;
// tests install ScriptedMessageBoxes; the window backend installs a real one.
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

// Shows `text` (UTF-8) with `caption`; `type` is a MB_* combination. Answers
// the ID* of the button chosen. The box belongs to `owner`, except when it is
// raised while a handler of a shown dialog (any shown top-level window) runs
// and `owner` is a window that dialog belongs to, or none: then it belongs to
// the dialog, which a person sees in front once the box is answered.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

namespace platform {

struct MessageBoxRequest {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// The one title of a program's message boxes: once set, every box shows it,
// whatever caption its caller names (a program's boxes then read alike,
// under the name its main window shows). Empty, the default: each box shows
// the caption it was given.
void SetMessageBoxTitle(std::string title);
std::string MessageBoxTitle();

// Installs `handler` (empty = the default) and returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The button a user would get by pressing Enter: the MB_DEFBUTTONn button of
// the style's set (the first one if n is out of range).
int DefaultMessageBoxAnswer(UINT type);

// The sign a box shows beside its text, one of the MB_ICON* values: the one
// its style names; else the question mark for a box that asks yes or no,
// and the warning sign for any other, since a box that names no sign
// mostly refuses something or tells of a fault. A notice or a success
// names MB_ICONINFORMATION.
UINT MessageBoxSign(UINT type);

// Test helper: installs itself for its lifetime, records every request and
// answers from a queue; once the queue is empty it answers the default button.
class ScriptedMessageBoxes {
 public:
  explicit ScriptedMessageBoxes(std::vector<int> answers = {});
  ~ScriptedMessageBoxes();
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  // Queues the answer for the next request that has none yet.
  void Answer(int id);
  // Copies, so a box raised from another thread cannot invalidate them.
  std::vector<MessageBoxRequest> Requests() const;
  // Texts of the requests in order, handy for EXPECT_THAT(..., ElementsAre()).
  std::vector<std::string> Texts() const;
  void Clear();

 private:
  int Handle(const MessageBoxRequest& request);

  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::vector<MessageBoxRequest> requests_;
  MessageBoxHandler previous_;
};

}  // namespace platform

#pragma once
// Wrapping entities of fill layers into groups happens after the action
// that put them there. The wrap is recorded with that action, so that one
// undo takes both back: into the command still open, else into the last
// command done. When everything of a history is undone there is no command
// to hold it, and entities the history may still bring back must not move:
// the wrap then waits (allowed() is false).
class Dw_Operation;

class WrapRecording {
 public:
  explicit WrapRecording(Dw_Operation& op);
  ~WrapRecording();
  WrapRecording(const WrapRecording&) = delete;
  WrapRecording& operator=(const WrapRecording&) = delete;

  bool allowed() const { return allowed_; }

 private:
  Dw_Operation& op_;
  bool joined_ = false;
  bool allowed_ = true;
};

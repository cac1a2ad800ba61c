#pragma once
// Objects the DXF reader and the block expansion make for themselves never
// enter a drawing by being made, so they must not be recorded as created
// in an undo command that happens to be open; the import records what it
// adds when it adds it.
#include "cadcore/undo/undo_redo.h"

class DxfRecordingPause {
 public:
  DxfRecordingPause() : saved_(api_rec_cmd_pause()) {}
  ~DxfRecordingPause() { api_rec_cmd_continue(saved_); }
  DxfRecordingPause(const DxfRecordingPause&) = delete;
  DxfRecordingPause& operator=(const DxfRecordingPause&) = delete;

 private:
  short saved_;
};

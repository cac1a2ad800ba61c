/*
 * Scopes undo recording for a wrap. When rec_cmd_join succeeds, the command is ended on
 * destruction; otherwise the wrap is allowed only when nothing can be undone or redone.
 */
#include "view/layers/wrap_recording.h"

#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"

WrapRecording::WrapRecording(Dw_Operation& op) : op_(op) {
  Dw_Undo_Redo* recorder = op.undo_redo();
  // With no recorder, or with a command already open, nothing is changed here.
  if (recorder == nullptr || recorder->is_open()) return;
  joined_ = op.rec_cmd_join();
  if (!joined_) allowed_ = !op.is_can_undo() && !op.is_can_redo();
}

WrapRecording::~WrapRecording() {
  if (joined_) op_.rec_cmd_end();
}

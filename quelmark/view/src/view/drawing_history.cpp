// What the view keeps for the drawing as it stood: the path options' last
// job estimate, told apart from a later drawing by the history's state and
// from another job of the same drawing by the machining array.
#include "cadcore/undo/undo_redo.h"
#include "view/view/quelmark_view.h"

std::uint64_t CQuelmarkView::DrawingHistoryState() const {
  const Dw_Undo_Redo* history = m_operation.undo_redo();
  return history != nullptr ? history->history_state() : 0;
}

void CQuelmarkView::RecordPathEstimate(const JobEstimateTotals& estimate) {
  path_estimate_ = estimate;
  path_estimate_history_ = DrawingHistoryState();
  path_estimate_array_ = state_.m_workArray;
}

std::optional<JobEstimateTotals> CQuelmarkView::CurrentPathEstimate() const {
  if (!path_estimate_ || path_estimate_history_ != DrawingHistoryState() ||
      path_estimate_array_ != state_.m_workArray)
    return std::nullopt;
  return path_estimate_;
}

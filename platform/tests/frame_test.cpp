/*
 * Runs the headless frame scenarios as tests, each a single call into frame_scenarios; the layout
 * test hands its scenario a file inside a scratch folder made for that test alone.
 */
#include "frame_scenarios.h"
#include "test_support/scratch_folder.h"

namespace {

TEST(HeadlessFrameScenarios, UpdateHandlersTickAndGrey) {
  frame_scenarios::UpdateHandlersTickAndGrey();
}

TEST(HeadlessFrameScenarios, PopupMenuUpdatedThenChosen) {
  frame_scenarios::PopupMenuUpdatedThenChosen();
}

TEST(HeadlessFrameScenarios, DockPaneClosedAndReopened) {
  frame_scenarios::DockPaneClosedAndReopened();
}

TEST(HeadlessFrameScenarios, LayoutSavedAndRestored) {
  test_support::ScratchFolder const scratch;
  frame_scenarios::LayoutSavedAndRestored(scratch / "layout.ini");
}

}  // namespace

#include "frame_scenarios.h"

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
  frame_scenarios::LayoutSavedAndRestored(std::filesystem::temp_directory_path() /
                                          "quelmark_headless_layout.ini");
}

}  // namespace

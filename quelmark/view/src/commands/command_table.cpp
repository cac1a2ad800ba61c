// The view's part of the frame's commands: what each command runs and when
// it is enabled or checked. Every handler reaches the view through
// g_pActiveView, so none outlives it.
#include <functional>
#include <utility>

#include "cadcore/operation/operation.h"
#include "platform/frame/actions.h"
#include "platform/frame/frame.h"
#include "shell/document/document.h"
#include "view/arrays/array_copy_command.h"
#include "view/commands/drawing_commands.h"
#include "view/commands/edit_tool_commands.h"
#include "view/commands/size_notch_command.h"
#include "view/commands/smooth_command.h"
#include "view/leads/lead_commands.h"
#include "view/pathsort/path_sort_command.h"
#include "view/view/layer_ids.h"
#include "view/view/quelmark_view.h"
#include "view/view/status_panes.h"

namespace {

using platform::CommandUi;

void Run(platform::ActionRegistry& a, UINT id, void (CQuelmarkView::*handler)()) {
  a.OnCommand(id, [handler] {
    if (g_pActiveView != nullptr) (g_pActiveView->*handler)();
  });
}

void Notify(platform::ActionRegistry& a, UINT id, int code, void (CQuelmarkView::*handler)()) {
  a.OnNotify(id, code, [handler] {
    if (g_pActiveView != nullptr) (g_pActiveView->*handler)();
  });
}

bool HasSelection() {
  return g_pActiveView != nullptr && !g_pActiveView->m_operation.selection().is_empty();
}

long ActiveTool() {
  return g_pActiveView != nullptr ? g_pActiveView->m_operation.get_active_tool_id() : -1;
}

void MapLayerCommands(platform::ActionRegistry& a) {
  for (int layer = 0; layer < kMenuLayerCount; ++layer) {
    const UINT button = kLayerButtons[static_cast<std::size_t>(layer)];
    a.OnCommand(button, [layer] {
      if (g_pActiveView != nullptr) g_pActiveView->OnLayerButton(layer);
    });
    a.OnUpdate(button, [](CommandUi& ui) { ui.Enable(g_pActiveView != nullptr); });
    const UINT item = kLayerMenuItems[static_cast<std::size_t>(layer)].command;
    a.OnCommand(item, [layer] {
      if (g_pActiveView != nullptr) g_pActiveView->OnLayerMenuItem(layer);
    });
    a.OnUpdate(item, [layer](CommandUi& ui) {
      ui.Enable(g_pActiveView != nullptr);
      ui.SetCheck(g_pActiveView != nullptr && g_pActiveView->GetDocument()->m_currentLayer == layer
                      ? 1
                      : 0);
    });
  }
  Run(a, 32873, &CQuelmarkView::OnLayerMenu);
  a.OnUpdate(32873, [](CommandUi& ui) { ui.Enable(g_pActiveView != nullptr); });
}

void MapSelectionCommands(platform::ActionRegistry& a) {
  Notify(a, 32799, kBarEditCommit, &CQuelmarkView::OnEditX);
  Notify(a, 32801, kBarEditCommit, &CQuelmarkView::OnEditY);
  Notify(a, 32803, kBarEditCommit, &CQuelmarkView::OnEditWidth);
  Notify(a, 32805, kBarEditCommit, &CQuelmarkView::OnEditHeight);
  Notify(a, 32806, kBarButtonNotify, &CQuelmarkView::OnKeepRatio);
  // The position edits want a selection; the keep-ratio button always
  // works. (The tool bar's other commands come with their own handlers.)
  for (UINT id : {32799u, 32801u, 32803u, 32805u})
    a.OnUpdate(id, [](CommandUi& ui) { ui.Enable(HasSelection()); });
  // The keep-ratio button shows the view's switch: without a check state of
  // its own from here, every idle update would release the button, and the
  // next press would switch keep ratio on again instead of off.
  a.OnUpdate(32806, [](CommandUi& ui) {
    ui.Enable(g_pActiveView != nullptr);
    ui.SetCheck(g_pActiveView != nullptr && g_pActiveView->m_bKeepRatio ? 1 : 0);
  });
  Run(a, 32885, &CQuelmarkView::OnSelectAll);
  Run(a, 32887, &CQuelmarkView::OnSelectNone);
  Run(a, 32886, &CQuelmarkView::OnInvertSelection);
  Run(a, 32821, &CQuelmarkView::OnDeleteSelection);
  for (UINT id : {32885u, 32887u, 32886u})
    a.OnUpdate(id, [](CommandUi& ui) { ui.Enable(g_pActiveView != nullptr); });
  a.OnUpdate(32821, [](CommandUi& ui) { ui.Enable(HasSelection()); });
  Run(a, 32865, &CQuelmarkView::OnRotateTool);
  Run(a, 32908, &CQuelmarkView::OnMeasureTool);
  // The rotate and measure tools: checked while active, grey while the view
  // has none of them.
  for (const std::pair<UINT, long>& tool : {std::pair<UINT, long>{32865, -302}, {32908, -316}}) {
    const long tag = tool.second;
    a.OnUpdate(tool.first, [tag](CommandUi& ui) {
      ui.Enable(g_pActiveView != nullptr && CQuelmarkView::HasTool(tag));
      ui.SetCheck(ActiveTool() == tag ? 1 : 0);
    });
  }
}

void MapTransformCommands(platform::ActionRegistry& a) {
  Run(a, 32810, &CQuelmarkView::OnMirrorX);
  Run(a, 32811, &CQuelmarkView::OnMirrorY);
  Run(a, 32807, &CQuelmarkView::OnRotateByAngle);
  // The angle edit has no command of its own but must take typing whenever
  // the rotate button it feeds can run.
  for (UINT id : {32810u, 32811u, 32807u, 32812u})
    a.OnUpdate(id, [](CommandUi& ui) { ui.Enable(HasSelection()); });
  // The table moves work on the whole drawing without a selection.
  Run(a, 32775, &CQuelmarkView::OnCenterOnTable);
  Run(a, 32928, &CQuelmarkView::OnMoveTopLeft);
  Run(a, 32929, &CQuelmarkView::OnMoveBottomLeft);
  Run(a, 32930, &CQuelmarkView::OnMoveTopRight);
  Run(a, 32931, &CQuelmarkView::OnMoveBottomRight);
  for (UINT id : {32775u, 32928u, 32929u, 32930u, 32931u})
    a.OnUpdate(id, [](CommandUi& ui) { ui.Enable(g_pActiveView != nullptr); });
  using K = CQuelmarkView::AlignKind;
  const std::pair<UINT, K> aligns[] = {
      {32827, K::kLeft},       {32830, K::kRight},      {32832, K::kTop},   {32833, K::kBottom},
      {32835, K::kHorzCentre}, {32837, K::kVertCentre}, {32839, K::kCentre}};
  for (const std::pair<UINT, K>& align : aligns) {
    const UINT id = align.first;
    const K kind = align.second;
    a.OnCommand(id, [kind] {
      if (g_pActiveView != nullptr) g_pActiveView->Align(kind);
    });
    a.OnUpdate(id, [](CommandUi& ui) {
      ui.Enable(g_pActiveView != nullptr && g_pActiveView->m_operation.selection().count() > 1);
    });
  }
}

// Zoom, the reference point, the size dialog and the commands that
// prepare contours for cutting.
void MapZoomAndPrepareCommands(platform::ActionRegistry& a) {
  Run(a, 32776, &CQuelmarkView::OnZoomAll);
  a.OnCommand(32774, [] {
    if (g_pActiveView == nullptr) return;
    g_pActiveView->ZoomToTable();
    g_pActiveView->Invalidate();
  });
  Run(a, 32778, &CQuelmarkView::OnZoomIn);
  Run(a, 32779, &CQuelmarkView::OnZoomOut);
  for (UINT id : {32776u, 32774u, 32778u, 32779u})
    a.OnUpdate(id, [](CommandUi& ui) { ui.Enable(g_pActiveView != nullptr); });
  Notify(a, 32797, kBarButtonNotify, &CQuelmarkView::OnReferencePoint);
  a.OnUpdate(32797, [](CommandUi& ui) { ui.Enable(g_pActiveView != nullptr); });
  Run(a, 32814, &CQuelmarkView::OnResizeSelection);
  Run(a, 32809, &CQuelmarkView::OnOffset);
  Run(a, 32853, &CQuelmarkView::OnFilter);
  Run(a, 32900, &CQuelmarkView::OnCloseCurves);
  Run(a, 32856, &CQuelmarkView::OnLayout);
  for (UINT id : {32814u, 32809u, 32853u, 32900u, 32856u})
    a.OnUpdate(id, [](CommandUi& ui) { ui.Enable(HasSelection()); });
}

void MapHistoryCommands(platform::ActionRegistry& a) {
  // Undo and redo of the view forward to the document's.
  a.OnCommand(57643, [] {
    if (g_pActiveView != nullptr) g_pActiveView->GetDocument()->OnEditUndo();
  });
  a.OnCommand(57644, [] {
    if (g_pActiveView != nullptr) g_pActiveView->GetDocument()->OnEditRedo();
  });
  a.OnUpdate(57643, [](CommandUi& ui) {
    ui.Enable(g_pActiveView != nullptr && g_pActiveView->m_operation.is_can_undo());
  });
  a.OnUpdate(57644, [](CommandUi& ui) {
    ui.Enable(g_pActiveView != nullptr && g_pActiveView->m_operation.is_can_redo());
  });
}

// The laser file is saved straight from its command until the download
// dialog, which the command is to show, takes the job over.
constexpr UINT kSaveAsLaserFileCommand = 32846;
constexpr UINT kPathPreviewCommand = 1279;

void MapJobCommands(platform::ActionRegistry& a) {
  Run(a, kSaveAsLaserFileCommand, &CQuelmarkView::OnSaveAsLaserFile);
  a.OnUpdate(kSaveAsLaserFileCommand, [](CommandUi& ui) { ui.Enable(g_pActiveView != nullptr); });
  Run(a, kPathPreviewCommand, &CQuelmarkView::OnPathPreview);
  a.OnUpdate(kPathPreviewCommand, [](CommandUi& ui) {
    ui.Enable(g_pActiveView != nullptr);
    if (g_pActiveView != nullptr) g_pActiveView->FollowDrawingHistory();
    ui.SetCheck(g_pActiveView != nullptr && g_pActiveView->m_bShowTravel ? 1 : 0);
  });
}

}  // namespace

void MapViewCommands(platform::Frame& frame) {
  platform::ActionRegistry& a = frame.Actions();
  MapLayerCommands(a);
  MapSelectionCommands(a);
  MapTransformCommands(a);
  MapHistoryCommands(a);
  MapZoomAndPrepareCommands(a);
  MapJobCommands(a);
  MapDrawingCommands(a);
  MapEditToolCommands(a);
  MapSmoothingCommand(a);
  MapSizeNotchCommand(a);
  MapArrayCopyCommand(a);
  MapLeadCommands(a);
  MapPathSortCommand(a);
  MapStatusPanes(frame);
}

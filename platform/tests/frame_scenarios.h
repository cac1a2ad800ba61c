/*
 * Shared scenarios, written as inline functions, that each window backend's tests run against a
 * main frame built from Description. Description parses a menu resource text, registers its menus,
 * and describes two toolbars, three status panes and two docking panes whose ids are shared with
 * the menu items. The scenarios register command, update and notify handlers on the frame's
 * Actions, then drive the frame with presses, menu choices, pane clicks, keys and idle pumping,
 * and read back state through FindControl, FindPane, FindDock and FindBar. Update handlers take
 * effect only when the loop is pumped or UpdateCommandUi is called, so the checks follow that
 * order.
 */
#pragma once
// Main-frame scenarios that give the same results on every window backend.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"

namespace frame_scenarios {

using platform::BarControlKind;
using platform::DockSide;
using ::testing::ElementsAre;

inline platform::FrameDescription Description() {
  std::string error;
  // Parse failures are reported through the error string, which the check below prints.
  auto parsed = platform::ParseResources(R"(
menu 103
  popup "编辑"
    item 32858 "手动排序"
    item 32865 "旋转"
  end
end
menu 228
  popup "_POPMLAY"
    item 32874 "图层0"
    item 32875 "图层1"
    item 32876 "图层2"
  end
end
)",
                                         &error);
  EXPECT_TRUE(parsed) << error;
  // Registering the templates lets the frame's menu 103 and the pop-up's menu 228 be found by id.
  for (auto& m : parsed->menus) platform::RegisterMenuTemplate(m);
  platform::FrameDescription description;
  description.title = "激光脱机切割雕刻控制软件";
  description.menu_id = 103;
  description.width = 800;
  description.height = 600;
  // Width defaults to 0; only the edit box is given one, 48.
  auto control = [](BarControlKind kind, UINT id, const char* caption, int width = 0) {
    platform::BarControl c;
    c.kind = kind;
    c.id = id;
    c.caption = caption;
    c.width = width;
    return c;
  };
  auto popup = [&](UINT id, const char* caption, int menu) {
    platform::BarControl c = control(BarControlKind::kPopup, id, caption);
    c.menu_id = menu;
    return c;
  };
  auto bar = [](UINT id, const char* title, DockSide side, std::vector<platform::BarControl> cs) {
    platform::ToolBar b;
    b.id = id;
    b.title = title;
    b.side = side;
    b.controls = std::move(cs);
    return b;
  };
  // Buttons 32865 and 32858 share their ids with items of menu 103, so one handler serves both the
  // button and the menu item.
  description.bars = {
      bar(130, "Modify", DockSide::kTop,
          {control(BarControlKind::kButton, 32797, "位置"),
           control(BarControlKind::kLabel, 32798, "X:"),
           control(BarControlKind::kEdit, 32799, "", 48),
           control(BarControlKind::kSeparator, 0, ""),
           control(BarControlKind::kButton, 32865, "旋转"),
           control(BarControlKind::kButton, 32858, "手动排序"), popup(32873, "图层", 228)}),
      bar(101, "Create", DockSide::kLeft, {control(BarControlKind::kButton, 32782, "直线")})};
  auto pane = [](UINT id, const char* text, int width, bool button = false) {
    platform::StatusPane p;
    p.id = id;
    p.text = text;
    p.width = width;
    p.button = button;
    return p;
  };
  // Pane 218 is the only button pane, so only it runs a command when clicked.
  description.panes = {pane(0, "就绪", 0), pane(218, " 设备未连接 ", 100, true),
                       pane(32829, "光标X:", 90)};
  auto dock = [](UINT id, const char* title, DockSide side, SIZE size, DWORD options, bool closed) {
    platform::DockPane d;
    d.id = id;
    d.title = title;
    d.side = side;
    d.size = size;
    d.options = options;
    d.closed = closed;
    return d;
  };
  // Pane 1277 cannot be closed and starts open; pane 209 starts closed.
  description.docks = {
      dock(1277, "工作", DockSide::kRight, {300, 300}, platform::kPaneNoClose, false),
      dock(209, "手动排序", DockSide::kLeft, {180, 200}, 0, true)};
  return description;
}

// Update handlers run at idle time and grey, check and enable what shows.
inline void UpdateHandlersTickAndGrey() {
  // Clearing first keeps messages left by an earlier scenario away from this frame.
  platform::ClearMessageQueue();
  auto frame = platform::Frame::Create(Description());
  ASSERT_NE(frame, nullptr);
  bool manual = false, selection = false;
  std::vector<std::string> ran;
  auto& actions = frame->Actions();
  actions.OnCommand(32858, [&] { manual = !manual; });
  actions.OnUpdate(32858, [&](platform::CommandUi& ui) { ui.SetCheck(manual ? 1 : 0); });
  actions.OnCommand(32865, [&] { ran.push_back("rotate"); });
  actions.OnUpdate(32865, [&](platform::CommandUi& ui) { ui.Enable(selection); });
  actions.OnNotify(32797, kBarButtonNotify, [&] { ran.push_back("reference"); });
  actions.OnNotify(32799, kBarEditCommit, [&] { ran.push_back("x=" + frame->EditText(32799)); });
  actions.OnCommand(218, [&] { ran.push_back("connect"); });
  actions.AddAccelerator({FVIRTKEY | FCONTROL, 'R', 32865});
  // Before this pump no update handler has run.
  platform::PumpMessages();  // idle: the bars and the menu follow the handlers
  EXPECT_FALSE(frame->FindControl(32865)->enabled);
  EXPECT_FALSE(frame->FindControl(32858)->checked);
  EXPECT_EQ(GetMenuState(frame->Menu(), 32865, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  // A command with no handler of any kind is greyed.
  EXPECT_FALSE(frame->FindControl(32782)->enabled);  // no handler at all: grey
  // While 32865 is grey, neither its button nor its menu item runs the command, so "rotate" first
  // appears from the later press.
  frame->PressButton(32865);                         // grey: nothing runs
  frame->ChooseMenuCommand(32865);
  selection = true;
  // The choice toggles manual at once, but the check mark and the enable state change only at the
  // next pump.
  frame->ChooseMenuCommand(32858);
  platform::PumpMessages();
  EXPECT_TRUE(frame->FindControl(32865)->enabled);
  EXPECT_TRUE(frame->FindControl(32858)->checked);
  EXPECT_EQ(GetMenuState(frame->Menu(), 32858, MF_BYCOMMAND), MF_CHECKED);
  frame->PressButton(32865);
  frame->PressButton(32797);
  frame->CommitEdit(32799, "12.5");
  frame->ClickPane(218);
  // A click on a pane that is not a button records nothing.
  frame->ClickPane(32829);  // not a button pane
  {
    platform::ScopedKeys ctrl({VK_CONTROL});
    // ScopedKeys holds Control down, so the FCONTROL accelerator matches and adds the fifth entry,
    // "rotate".
    MSG key{frame->Client(), WM_KEYDOWN, 'R', 0, 0, {0, 0}};
    EXPECT_TRUE(actions.TranslateAccelerator(key));
  }
  EXPECT_THAT(ran, ElementsAre("rotate", "reference", "x=12.5", "connect", "rotate"));
  frame->SetPaneText(218, " 设备已连接 ");
  frame->SetPaneColors(218, RGB(255, 255, 0), RGB(255, 0, 0));
  EXPECT_EQ(frame->FindPane(218)->text, " 设备已连接 ");
  EXPECT_EQ(frame->FindPane(218)->background, RGB(255, 255, 0));
  // A status pane with an update handler shows its text and enable state.
  int count = 3;
  actions.OnUpdate(32829, [&](platform::CommandUi& ui) {
    ui.SetText("X: " + std::to_string(count));
    ui.Enable(count > 0);
  });
  platform::PumpMessages();
  EXPECT_EQ(frame->FindPane(32829)->text, "X: 3");
  EXPECT_TRUE(frame->FindPane(32829)->enabled);
  count = 0;
  // UpdateCommandUi runs the update handlers at once, without waiting for idle time.
  frame->UpdateCommandUi();
  EXPECT_EQ(frame->FindPane(32829)->text, "X: 0");
  EXPECT_FALSE(frame->FindPane(32829)->enabled);
}

// Pressing a pop-up drops its menu: the owner gets WM_INITMENUPOPUP after
// the update handlers have greyed and checked the items, the chosen item runs
// as a command, and a grey item or a grey pop-up does nothing.
inline void PopupMenuUpdatedThenChosen() {
  platform::ClearMessageQueue();
  std::vector<HMENU> opened;
  std::vector<bool> middle_grey_when_opened;
  auto frame =
      platform::Frame::Create(Description(), [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_INITMENUPOPUP) {
          const auto menu = reinterpret_cast<HMENU>(w);
          opened.push_back(menu);
          middle_grey_when_opened.push_back(GetMenuState(menu, 32875, MF_BYCOMMAND) & MF_GRAYED);
        }
        return DefWindowProc(h, m, w, l);
      });
  ASSERT_NE(frame, nullptr);
  ShowWindow(frame->Window(), SW_SHOW);
  ASSERT_NE(frame->FindControl(32873), nullptr);
  HMENU layers = frame->FindControl(32873)->popup;
  ASSERT_NE(layers, nullptr);
  int layer = 0;
  bool locked = true;
  auto& actions = frame->Actions();
  // The id minus 32874 gives the layer index, e.g. 32876 gives 2.
  actions.OnCommandRange(32874, 32876, [&](UINT id) { layer = static_cast<int>(id - 32874); });
  actions.OnUpdateRange(32874, 32876, [&](platform::CommandUi& ui) {
    // Only the middle item depends on locked; the check follows whichever layer is current.
    ui.Enable(ui.id != 32875 || !locked);
    ui.SetCheck(static_cast<int>(ui.id - 32874) == layer ? 1 : 0);
  });
  // Each Menu call queues a script that runs when the next menu drops.
  platform::ScriptedUi ui;
  ui.Menu([](platform::MenuDriver& m) {
    EXPECT_EQ(m.ItemText(32876), "图层2");
    EXPECT_TRUE(m.ItemChecked(32874));
    EXPECT_FALSE(m.ItemEnabled(32875));
    m.Choose(32875);  // grey: refused
    m.Choose(32876);
  });
  frame->PressButton(32873);  // no idle time before: the opening itself updates
  EXPECT_EQ(layer, 2);
  EXPECT_THAT(opened, ElementsAre(layers));
  EXPECT_THAT(middle_grey_when_opened, ElementsAre(true));
  // Choosing directly, without dropping the menu, is refused for a grey item just as in the menu.
  frame->ChoosePopupItem(32873, 32875);  // still grey in the menu
  EXPECT_EQ(layer, 2);

  locked = false;
  ui.Menu([](platform::MenuDriver& m) {
    EXPECT_TRUE(m.ItemChecked(32876));
    EXPECT_FALSE(m.ItemChecked(32874));
    m.Choose(32875);
  });
  frame->PressButton(32873);
  EXPECT_EQ(layer, 1);
  // A dismissed menu runs nothing, so layer stays 1.
  ui.Menu([](platform::MenuDriver& m) { m.Dismiss(); });
  frame->PressButton(32873);
  EXPECT_EQ(layer, 1);
  // Three openings happened, and the middle item was grey only in the first.
  EXPECT_THAT(middle_grey_when_opened, ElementsAre(true, false, false));

  platform::PumpMessages();
  // The pop-up has no command handler, yet it stays enabled.
  EXPECT_TRUE(frame->FindControl(32873)->enabled) << "a pop-up needs no command of its own";
  actions.OnUpdate(32873, [](platform::CommandUi& ui) { ui.Enable(false); });
  platform::PumpMessages();
  EXPECT_FALSE(frame->FindControl(32873)->enabled);
  // The grey pop-up never drops, so the queued choice stays unused and no further opening is
  // recorded.
  ui.MenuChoice(32874);
  frame->PressButton(32873);
  EXPECT_EQ(ui.Unused(), 1);
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_EQ(layer, 1);
}

// A docking pane attaches its dialog when it first shows, keeps it across
// closing and reopening, and a pane that cannot be closed stays.
inline void DockPaneClosedAndReopened() {
  auto frame = platform::Frame::Create(Description());
  ASSERT_NE(frame, nullptr);
  ShowWindow(frame->Window(), SW_SHOW);
  int attached = 0;
  HWND panel = nullptr;
  // The hook is asked on every pane's showing; it builds and attaches a dialog only for pane 209.
  frame->about_to_show = [&](platform::DockPane& pane) {
    if (pane.id != 209) return;
    ++attached;
    panel = CreateWindowEx(0, WC_DIALOG, "order", WS_CHILD, 0, 0, 180, 200, frame->Window(),
                           nullptr, nullptr, nullptr);
    frame->AttachToDock(209, panel);
  };
  EXPECT_TRUE(frame->IsDockClosed(209));
  frame->ShowDock(209);
  EXPECT_FALSE(frame->IsDockClosed(209));
  EXPECT_TRUE(IsWindowVisible(panel));
  frame->UserCloseDock(209);
  EXPECT_TRUE(frame->IsDockClosed(209));
  EXPECT_FALSE(IsWindowVisible(panel));
  frame->ShowDock(209);
  // The second showing reuses the dialog, so the hook's body ran only once.
  EXPECT_EQ(attached, 1);
  EXPECT_TRUE(IsWindowVisible(panel));
  frame->UserCloseDock(1277);  // a fixed pane: the person cannot close it
  EXPECT_FALSE(frame->IsDockClosed(1277));
}

// The layout one frame saves is the layout the next one starts with.
inline void LayoutSavedAndRestored(const std::filesystem::path& file) {
  // Removing the file keeps an earlier run's layout from being loaded.
  std::filesystem::remove(file);
  const std::string path = file.string();
  {
    auto first = platform::Frame::Create(Description());
    first->SetBarVisible(101, false);
    first->ShowDock(209);
    first->FindDock(209)->size = SIZE{220, 260};
    IniFile settings(path.c_str());
    first->SaveLayout(settings, "CommandBars4311");
  }
  auto second = platform::Frame::Create(Description());
  IniFile settings(path.c_str());
  // A settings object without a file has no section, so loading fails and the description's
  // defaults stay.
  IniFile empty(nullptr);
  EXPECT_FALSE(second->LoadLayout(empty, "CommandBars4311"));
  EXPECT_TRUE(second->FindBar(101)->visible);
  ASSERT_TRUE(second->LoadLayout(settings, "CommandBars4311"));
  EXPECT_FALSE(second->FindBar(101)->visible);
  EXPECT_TRUE(second->FindBar(130)->visible);
  EXPECT_FALSE(second->IsDockClosed(209));
  EXPECT_EQ(second->FindDock(209)->size.cx, 220);
  EXPECT_EQ(second->FindDock(209)->size.cy, 260);
  EXPECT_FALSE(second->IsDockClosed(1277));
}

}  // namespace frame_scenarios

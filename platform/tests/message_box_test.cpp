#include "platform/dialogs/message_box.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/controls/user_input.h"
#include "platform/dialogs/dialog_calls.h"
#include "platform/resources/dialog_template.h"
#include "platform/window/window.h"
#include "platform/window/window_tree.h"

namespace {

using ::testing::ElementsAre;

TEST(PlatformMessageBox, DefaultAnswerIsTheDefaultButtonOfTheStyle) {
  struct Case {
    UINT type;
    int want;
  };
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_ICONERROR, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},  // no third button: the first one
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
      {0x0000000F, IDOK},  // unknown set
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::DefaultMessageBoxAnswer(c.type), c.want) << std::hex << c.type;
  // With no handler installed the call never blocks and answers the same.
  EXPECT_EQ(MessageBox(nullptr, "unattended", "Quelmark", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

// The sign a box shows: the one its caller names, else the question mark
// for a yes/no question and the warning sign for any other box.
TEST(PlatformMessageBox, ABoxShowsTheSignItNamesElseTheSignOfItsKind) {
  struct Case {
    UINT type;
    UINT sign;
  };
  const Case cases[] = {
      {MB_OK, MB_ICONWARNING},
      {MB_OK | MB_ICONINFORMATION, MB_ICONINFORMATION},
      {MB_OK | MB_ICONERROR, MB_ICONERROR},
      {MB_OKCANCEL, MB_ICONWARNING},
      {MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, MB_ICONQUESTION},
      {MB_YESNO, MB_ICONQUESTION},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, MB_ICONQUESTION},
      {MB_YESNO | MB_ICONWARNING, MB_ICONWARNING},
      {MB_RETRYCANCEL, MB_ICONWARNING},
      {MB_ABORTRETRYIGNORE, MB_ICONWARNING},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::MessageBoxSign(c.type), c.sign) << std::hex << c.type;
}

TEST(PlatformMessageBox, ScriptedBoxesRecordAndAnswerInOrderThenRestore) {
  {
    platform::ScriptedMessageBoxes boxes({IDNO, IDCANCEL});
    EXPECT_EQ(MessageBox(nullptr, "保存修改？", "Quelmark", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "second", nullptr, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, nullptr, "t", MB_YESNO), IDYES);  // queue empty: default
    boxes.Answer(IDRETRY);
    EXPECT_EQ(MessageBox(nullptr, "fourth", "t", MB_RETRYCANCEL), IDRETRY);
    EXPECT_THAT(boxes.Texts(), ElementsAre("保存修改？", "second", "", "fourth"));
    const auto requests = boxes.Requests();
    EXPECT_EQ(requests[0].caption, "Quelmark");
    EXPECT_EQ(requests[0].type, MB_YESNOCANCEL);
    EXPECT_EQ(requests[1].caption, "");
    {
      platform::ScriptedMessageBoxes inner({IDABORT});
      EXPECT_EQ(MessageBox(nullptr, "inner", "t", MB_ABORTRETRYIGNORE), IDABORT);
      EXPECT_THAT(inner.Texts(), ElementsAre("inner"));
    }
    EXPECT_EQ(MessageBox(nullptr, "back", "t", MB_OK), IDOK);
    EXPECT_EQ(boxes.Texts().back(), "back");  // the outer helper is active again
  }
  // Everything restored: a custom handler is called and returns the old one (empty).
  auto previous =
      platform::SetMessageBoxHandler([](const platform::MessageBoxRequest&) { return 42; });
  EXPECT_FALSE(previous);
  EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_OK), 42);
  platform::SetMessageBoxHandler({});
}

TEST(PlatformMessageBox, BoxesFromAnotherThreadAreRecorded) {
  platform::ScriptedMessageBoxes boxes;
  std::thread worker([] { MessageBox(nullptr, "from worker", "link", MB_OK | MB_ICONERROR); });
  worker.join();
  EXPECT_THAT(boxes.Texts(), ElementsAre("from worker"));
}

// A main window with its drawing and a panel docked in it, a dialog left
// open that the panel owns (as a machine panel owns its download dialog),
// one made without an owner, a question the first dialog asks, and a window
// of its own that nothing owns. Each window's handler raises a box on
// WM_USER, named for the window in lParam.
class BoxOwners : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = Popup(nullptr, "main");
    platform::SetMainWindow(main_);
    view_ = Child(main_);
    panel_ = Child(main_);
    dialog_ = Popup(panel_, "left open");
    button_ = Child(dialog_);
    ownerless_ = Popup(nullptr, "made without an owner");
    question_ = Popup(dialog_, "asked by the dialog");
    other_ = Popup(nullptr, "a window of its own");
    for (HWND w : {main_, dialog_, ownerless_, question_, other_}) ShowWindow(w, SW_SHOW);
  }
  void TearDown() override {
    platform::SetMainWindow(nullptr);
    for (HWND w : {question_, dialog_, ownerless_, other_, main_}) DestroyWindow(w);
  }
  HWND Popup(HWND owner, const char* title) {
    HWND w = CreateWindowEx(0, "", title, WS_POPUP | WS_CAPTION, 0, 0, 200, 100, owner, nullptr,
                            nullptr, nullptr);
    platform::SetWindowHandler(w, RaisesBoxes);
    return w;
  }
  HWND Child(HWND parent) {
    HWND w = CreateWindowEx(0, "", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent, nullptr,
                            nullptr, nullptr);
    platform::SetWindowHandler(w, RaisesBoxes);
    return w;
  }
  static LRESULT RaisesBoxes(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_USER) return DefWindowProc(window, message, wparam, lparam);
    MessageBox(reinterpret_cast<HWND>(lparam), "box", "", MB_OK);
    return 0;
  }
  // The owner of the box the handler of `acting` raises named for `named`.
  HWND OwnerOfBoxFrom(HWND acting, HWND named) {
    platform::ScriptedMessageBoxes boxes;
    SendMessage(acting, WM_USER, 0, reinterpret_cast<LPARAM>(named));
    const auto requests = boxes.Requests();
    return requests.size() == 1 ? requests[0].owner : reinterpret_cast<HWND>(-1);
  }

  HWND main_ = nullptr, view_ = nullptr, panel_ = nullptr, dialog_ = nullptr, button_ = nullptr;
  HWND ownerless_ = nullptr, question_ = nullptr, other_ = nullptr;
};

// A box raised while a shown dialog handles something, named for a window
// the dialog belongs to (or none), comes up over the dialog: answered, it
// leaves the dialog in front, not the main window behind. Any other box
// keeps the owner it is named for.
TEST_F(BoxOwners, ABoxADialogRaisesForAWindowBehindItBelongsToTheDialog) {
  struct Case {
    const char* what;
    HWND acting;
    HWND named;
    HWND owner;
  };
  const Case cases[] = {
      {"the dialog, for the drawing", dialog_, view_, dialog_},
      {"the dialog, for the main window", dialog_, main_, dialog_},
      {"the dialog, for no window", dialog_, nullptr, dialog_},
      {"a control of the dialog, for the drawing", button_, view_, dialog_},
      {"the dialog, for its own control", dialog_, button_, button_},
      {"a dialog without owner, for the drawing", ownerless_, view_, ownerless_},
      {"the dialog's question, for the dialog", question_, dialog_, question_},
      {"the dialog's question, for the drawing", question_, view_, question_},
      {"the drawing, for itself", view_, view_, view_},
      {"the panel, for the drawing", panel_, view_, view_},
      {"the dialog, for a window it does not belong to", dialog_, other_, other_},
      {"the main window, for the dialog", main_, dialog_, dialog_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OwnerOfBoxFrom(c.acting, c.named), c.owner);
  }
  // Outside every handler, from another thread while a handler runs, and
  // from a dialog that hid itself, a box keeps the owner it is named for.
  platform::ScriptedMessageBoxes boxes;
  MessageBox(view_, "outside", "", MB_OK);
  platform::SetWindowHandler(dialog_, [this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == WM_USER)
      std::thread([this] { MessageBox(view_, "from a worker", "", MB_OK); }).join();
    return 0;
  });
  SendMessage(dialog_, WM_USER, 0, 0);
  platform::SetWindowHandler(dialog_, RaisesBoxes);
  ShowWindow(dialog_, SW_HIDE);
  SendMessage(dialog_, WM_USER, 0, reinterpret_cast<LPARAM>(view_));
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& r : requests) EXPECT_EQ(r.owner, view_) << r.text;
}

// A click on a dialog's button: the box its command raises for the main
// window belongs to the dialog.
TEST_F(BoxOwners, TheBoxOfADialogsButtonBelongsToTheDialog) {
  std::string error;
  auto parsed = platform::ParseResources(R"(
dialog 3702 "left open" 0 0 120 40
  style WS_POPUP|WS_CAPTION|WS_SYSMENU|WS_VISIBLE
  push 1001 "Go" 10 10 50 14 WS_TABSTOP
end
)",
                                         &error);
  ASSERT_TRUE(parsed) << error;
  HWND dialog = platform::CreateDialogFromTemplate(
      parsed->dialogs.front(), panel_,
      [this](HWND, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
        if (message != WM_COMMAND || LOWORD(wparam) != 1001) return FALSE;
        MessageBox(main_, "refused", "", MB_OK);
        return TRUE;
      });
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(IsWindowVisible(dialog));
  platform::ScriptedMessageBoxes boxes;
  platform::user::Click(GetDlgItem(dialog, 1001));
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].owner, dialog);
  DestroyWindow(dialog);
}

}  // namespace

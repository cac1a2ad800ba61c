#include "platform/dialogs/message_box.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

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

}  // namespace

// What the toolkit shows itself, beside the program's own texts: a number
// field's refusals and the file dialog's checks in the language the program
// hands over, the one title of a program's message boxes, and numbers in
// fields as a person types them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <cstdint>
#include <map>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/ui_texts.h"
#include "platform/window/window.h"

namespace {

using ::testing::ElementsAre;

class ToolkitTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = CreateWindowEx(0, WC_DIALOG, "对话框", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
    edit_ = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, dialog_,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(7)), nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    platform::SetUiTextSource({});
    platform::SetMessageBoxTitle("");
  }
  // The field holding `text` read as `T`, with a range check of `low`..`high`.
  template <class T>
  void Read(const std::string& text, T low, T high) {
    SetWindowText(edit_, text.c_str());
    CDataExchange dx(CWnd::FromHandle(dialog_), TRUE);
    T value{};
    DDX_Text(&dx, 7, value);
    if constexpr (std::is_same_v<T, double>) {
      DDV_MinMaxDouble(&dx, value, low, high);
    } else {
      DDV_MinMaxInt(&dx, value, low, high);
    }
    EXPECT_TRUE(dx.Failed()) << text;
  }

  HWND dialog_ = nullptr;
  HWND edit_ = nullptr;
};

TEST_F(ToolkitTexts, NumberFieldsRefuseInTheLanguageHandedOver) {
  platform::ScriptedMessageBoxes boxes;
  Read<double>("abc", 0.0, 1.0);
  Read<int>("7x", 0, 9);
  Read<double>("2.5", 0.5, 1.25);
  Read<int>("12", -3, 9);
  const std::map<int, std::string> chinese = {
      {platform::kUiEnterNumber, "请输入一个数字。"},
      {platform::kUiEnterInteger, "请输入一个整数。"},
      {platform::kUiEnterNumberBetween, "请输入一个介于 %1 和 %2 之间的数字。"}};
  platform::SetUiTextSource([&chinese](int id) {
    const auto it = chinese.find(id);
    return it != chinese.end() ? it->second : std::string();  // else the toolkit's own
  });
  Read<double>("abc", 0.0, 1.0);
  Read<int>("7x", 0, 9);
  Read<double>("2.5", 0.5, 1.25);
  Read<int>("12", -3, 9);
  EXPECT_THAT(boxes.Texts(),
              ElementsAre("Please enter a number.", "Please enter an integer.",
                          "Please enter a number between 0.5 and 1.25.",
                          "Please enter an integer between -3 and 9.", "请输入一个数字。", "请输入一个整数。",
                          "请输入一个介于 0.5 和 1.25 之间的数字。",
                          "Please enter an integer between -3 and 9."));
  // A place without its argument stays as the language file has it.
  EXPECT_EQ(platform::UiText(platform::kUiFileExists), "%1 already exists.");
}

// Once a program names its title, every box shows it, whatever caption its
// caller gave: none, the dialog's own, the program's name.
TEST_F(ToolkitTexts, EveryBoxShowsTheOneTitleOnceItIsSet) {
  platform::ScriptedMessageBoxes boxes;
  Read<double>("abc", 0.0, 1.0);
  MessageBox(nullptr, "a", "Quelmark", MB_OK);
  platform::SetMessageBoxTitle("激光脱机切割雕刻控制软件");
  Read<double>("abc", 0.0, 1.0);
  MessageBox(nullptr, "b", "Quelmark", MB_OK);
  MessageBox(dialog_, "c", nullptr, MB_YESNO);
  MessageBox(nullptr, "d", "", MB_OK);
  platform::SetMessageBoxTitle("");
  MessageBox(nullptr, "e", "Quelmark", MB_OK);
  std::vector<std::string> captions;
  for (const platform::MessageBoxRequest& r : boxes.Requests()) captions.push_back(r.caption);
  EXPECT_THAT(captions, ElementsAre("", "Quelmark", "激光脱机切割雕刻控制软件", "激光脱机切割雕刻控制软件",
                                    "激光脱机切割雕刻控制软件", "激光脱机切割雕刻控制软件", "Quelmark"));
}

// A real shown in a field reads as a person would type it: without the
// binary error of a decimal and without an exponent.
TEST(NumberFields, RealsShowAsTyped) {
  struct Case {
    double value;
    int significant;
    const char* shown;
  };
  const Case cases[] = {
      {0.1 + 0.2, 15, "0.3"},
      {50000 * 1e-7, 15, "0.005"},
      {5e-7, 15, "0.0000005"},
      {0.0024313, 15, "0.0024313"},
      {-0.25, 15, "-0.25"},
      {1234567.5, 15, "1234567.5"},
      {1e20, 15, "100000000000000000000"},
      {0.0, 15, "0"},
      {static_cast<float>(0.1), 6, "0.1"},
      {static_cast<float>(3.0e-6), 6, "0.000003"},
      {1.0 / 3.0, 15, "0.333333333333333"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FormatDouble(c.value, c.significant), c.shown) << c.shown;
  EXPECT_EQ(*platform::ParseDouble(platform::FormatDouble(5e-7)), 5e-7);
  // A value kept as a float shows in a double field as it was typed.
  for (const char* typed : {"0.1", "2.3", "-0.7", "1234.56", "0.000003", "0"})
    EXPECT_EQ(platform::FormatDouble(platform::WidenAsTyped(std::stof(typed))), typed) << typed;
}

}  // namespace

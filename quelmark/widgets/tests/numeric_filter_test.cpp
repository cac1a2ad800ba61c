// The numeric key filter: what each character may do where the caret is.
#include <gtest/gtest.h>

#include "platform/controls/user_input.h"
#include "platform/window/window.h"
#include "platform/window/window_tree.h"
#include "widgets/keys/numeric_filter.h"

namespace {

class NumericFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = CreateWindowEx(0, WC_DIALOG, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                             nullptr, nullptr, nullptr);
    edit_ = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent_,
                           reinterpret_cast<HMENU>(std::intptr_t{5}), nullptr, nullptr);
  }
  void TearDown() override { DestroyWindow(parent_); }
  // Puts the text and the selection start..end into the edit, then asks the filter about one
  // character; true means the character is swallowed.
  bool Swallowed(const char* text, int start, int end, char c) {
    SetWindowText(edit_, text);
    SendMessage(edit_, EM_SETSEL, static_cast<WPARAM>(start), end);
    return FilterNumericChar(static_cast<UINT>(c), edit_);
  }
  HWND parent_ = nullptr;
  HWND edit_ = nullptr;
};

TEST_F(NumericFilterTest, EachCharacterByTextAndCaret) {
  struct Case {
    const char* text;
    int start, end;
    char c;
    bool swallowed;
  };
  // Digits and backspace pass; '.' is swallowed in empty text and when the text already holds one,
  // but passes when the selection covering "12" would be replaced; '-' passes only at the start of
  // a text without a sign; 'e' and space are swallowed.
  for (const Case& c : {Case{"12", 2, 2, '7', false}, Case{"12", 2, 2, '\b', false},
                        Case{"12", 1, 1, '.', false}, Case{"", 0, 0, '.', true},
                        Case{"1.2", 3, 3, '.', true}, Case{"12", 0, 0, '-', false},
                        Case{"12", 1, 1, '-', true}, Case{"-12", 0, 0, '-', true},
                        Case{"12", 0, 2, '.', false}, Case{"12", 2, 2, 'e', true},
                        Case{"12", 2, 2, ' ', true}})
    EXPECT_EQ(Swallowed(c.text, c.start, c.end, c.c), c.swallowed)
        << "'" << c.c << "' in \"" << c.text << "\" at " << c.start << ".." << c.end;
}

TEST_F(NumericFilterTest, AWatchedEditTakesOnlyNumbers) {
  NumericKeyFilter filter;
  filter.Watch(edit_);
  // The letters and the second '.' are dropped, so "-1a2.3.4x" leaves "-12.34".
  platform::user::TypeChars(edit_, "-1a2.3.4x");
  EXPECT_EQ(platform::WindowText(edit_), "-12.34");
}

TEST_F(NumericFilterTest, WithoutMinusTheSignNeverGoesIn) {
  NumericKeyFilter filter;
  // The second argument refuses the minus sign, so "-5" leaves only "5".
  filter.Watch(edit_, true);
  platform::user::TypeChars(edit_, "-5");
  EXPECT_EQ(platform::WindowText(edit_), "5");
  // After Clear the edit is no longer watched, and 'x' goes in unfiltered.
  filter.Clear();
  platform::user::TypeChars(edit_, "x");
  EXPECT_EQ(platform::WindowText(edit_), "5x");
}

// A backend whose edits take typing themselves asks the edit's typing
// filter; the watch puts the same rules there and takes them away again.
TEST_F(NumericFilterTest, TheWatchAnswersBackendsThatTypeThemselves) {
  {
    NumericKeyFilter filter;
    filter.Watch(edit_, true);
    SetWindowText(edit_, "12");
    SendMessage(edit_, EM_SETSEL, 0, 0);
    EXPECT_TRUE(platform::RefusesChar(edit_, 'a'));
    EXPECT_TRUE(platform::RefusesChar(edit_, '-')) << "no minus";
    EXPECT_FALSE(platform::RefusesChar(edit_, '7'));
    filter.Clear();
    EXPECT_FALSE(platform::RefusesChar(edit_, 'a'));
    // Watched again without the flag, '-' is accepted at the caret, which sits at the start.
    filter.Watch(edit_);
    EXPECT_FALSE(platform::RefusesChar(edit_, '-')) << "the sign at the start";
  }
  // Destroying the filter takes its rules out of the edit, just as Clear does.
  EXPECT_FALSE(platform::RefusesChar(edit_, 'a')) << "gone with the filter";
}

}  // namespace

#pragma once
// The key filter of the program's numeric edits: what may be typed into an
// edit that holds one number.
#include <string>
#include <vector>

#include "platform/window/window_tree.h"

// True when `character` is to be swallowed. Digits and backspace pass; '.'
// passes when the text holds none yet and the caret is not at the start; '-'
// passes when the text holds none yet and the selection starts at the
// start. Reads the edit's text and selection, changes nothing.
bool FilterNumericChar(UINT character, HWND edit);

// Puts the filter in front of a dialog's numeric edits: every WM_CHAR aimed
// at one of them is offered to FilterNumericChar first. With `no_minus` a
// '-' is always swallowed as well. The edits are released when destroyed.
class NumericKeyFilter {
 public:
  NumericKeyFilter() = default;
  ~NumericKeyFilter();
  NumericKeyFilter(const NumericKeyFilter&) = delete;
  NumericKeyFilter& operator=(const NumericKeyFilter&) = delete;

  void Watch(HWND edit, bool no_minus = false);
  void Watch(HWND dialog, const std::vector<int>& ids, bool no_minus = false);
  void Clear();

 private:
  struct Entry {
    HWND edit;
    platform::WindowHandler previous;
  };
  std::vector<Entry> entries_;
};

#pragma once
// The font files of TrueType runs are found by name each time (a user may
// put a font into the fonts folder at any moment). While a memo lives on a
// thread, each name is looked up once: a multi-line text of thousands of
// runs asks the folders once per face, not once per run.
#include <map>
#include <string>

#include "platform/files/font_files.h"

class Font_File_Memo {
 public:
  Font_File_Memo();
  ~Font_File_Memo();
  Font_File_Memo(Font_File_Memo const&) = delete;
  Font_File_Memo& operator=(Font_File_Memo const&) = delete;

  // The file of that name: from the innermost memo of the thread when there
  // is one, else looked up now.
  static platform::FontFile find(std::string const& name);

 private:
  Font_File_Memo* outer_;
  std::map<std::string, platform::FontFile> found_;
};

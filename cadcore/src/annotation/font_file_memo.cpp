/*
 * Memoizes font-file lookups per thread: each memo, while alive, is the thread's innermost memo
 * and caches lookups by name; destroying it restores the enclosing memo.
 */
#include "annotation/font_file_memo.h"

namespace {

thread_local Font_File_Memo* t_memo = nullptr;

}  // namespace

Font_File_Memo::Font_File_Memo() : outer_(t_memo) {
  t_memo = this;
}

Font_File_Memo::~Font_File_Memo() {
  t_memo = outer_;
}

platform::FontFile Font_File_Memo::find(std::string const& name) {
  if (t_memo == nullptr) return platform::FindFontFileByName(name);
  auto it = t_memo->found_.find(name);
  if (it == t_memo->found_.end())
    it = t_memo->found_.emplace(name, platform::FindFontFileByName(name)).first;
  return it->second;
}

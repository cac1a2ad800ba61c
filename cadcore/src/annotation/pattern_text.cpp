/*
 * Sets a hatch pattern's name, and for other texts its definition lines, which are Dw_Strings held
 * in the pattern's string list that this code deletes before replacing them.
 */
#include "annotation/pattern_text.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "cadcore/entities/hatch_type.h"
#include "cadcore/kernel/dw_string.h"
#include "kernel/names.h"

namespace {

bool is_one_of(char const* text, std::initializer_list<char const*> names) {
  for (char const* n : names)
    if (same_name(text, n)) return true;
  return false;
}

// Every entry is deleted as a Dw_String, so the list may hold only those.
void clear_definitions(Dw_Hatch_Type& pattern) {
  for (Gk_Void_Node* n = pattern.string_list().head(); n != nullptr; n = n->next())
    delete static_cast<Dw_String*>(n->entity());
  pattern.string_list().clear();
}

}  // namespace

void set_pattern_text(Dw_Hatch_Type& pattern, char const* text) {
  if (text == nullptr) return;
  Dw_String name;
  // These names keep the existing definition lines.
  if (is_one_of(text, {"SOLID", "_SOLID", "TARNIVEX_OFFSET"})) {
    name = text;
    pattern.name(name);
    return;
  }
  name = "user_define";
  pattern.name(name);
  clear_definitions(pattern);
  std::string_view rest(text);
  // "a;;b;" adds "a" and "b": empty parts are skipped, and the part after the last ";" ends the
  // loop.
  for (;;) {
    std::size_t const semicolon = rest.find(';');
    std::string const part(rest.substr(0, semicolon));
    if (!part.empty()) pattern.string_list().add(new Dw_String(part.c_str()));
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
}

bool set_pattern_name(Dw_Hatch_Type& pattern, char const* name) {
  // Unlike set_pattern_text, this also takes "TARNIVEX_LOOP" and never touches the definition
  // lines.
  if (!is_one_of(name, {"SOLID", "_SOLID", "TARNIVEX_OFFSET", "TARNIVEX_LOOP"})) return false;
  Dw_String n(name);
  pattern.name(n);
  return true;
}

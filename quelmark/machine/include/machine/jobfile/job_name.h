#pragma once
// The name a job is stored under on the controller: at most eight bytes in
// the controller's code page (a Chinese character takes two), never cut
// inside a character, without the characters its file store reads as a path
// or an extension.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kJobNameBytes = 8;
// What a job is called when automatic naming is left nothing to work with.
inline constexpr const char* kDefaultJobName = "quelmark";

// Language texts of the refusals, in the order the checks run.
inline constexpr int kJobNameEmptyText = 32896;
inline constexpr int kJobNameSpaceText = 33135;
inline constexpr int kJobNameIllegalText = 34801;
inline constexpr int kJobNameTooLongText = 32891;

// The bytes `name` (UTF-8) takes on the controller.
std::size_t JobNameBytes(std::string_view name);

// 0 when the typed `name` may be stored as it stands, else the text of the
// first refusal: empty, a space, '.', '/' or '\' (or a character the
// controller's code page cannot hold), more than eight bytes.
int CheckJobName(std::string_view name);

// The typed name made storable: spaces, '.', '/', '\' and characters the
// controller's code page cannot hold dropped, then cut to eight bytes at a
// character boundary; "quelmark" when nothing is left.
std::string AutoJobName(std::string_view typed);

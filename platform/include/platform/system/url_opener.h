#pragma once
// Web pages are opened by the desktop's URL opener (xdg-open), started
// directly with the address as its only argument: no shell reads it. Only
// http:// and https:// addresses without blanks or control characters are
// opened; anything else (files, other schemes) is refused.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Whether OpenUrl would hand `url` on.
bool IsWebAddress(std::string_view url);

// Answers false for a refused address or when the opener could not start.
bool OpenUrl(const std::string& url);

// Replaces the opener (tests); empty restores the desktop's. Answers the
// previous one. The opener only sees addresses that passed IsWebAddress.
using UrlOpener = std::function<bool(const std::string& url)>;
UrlOpener SetUrlOpener(UrlOpener opener);

}  // namespace platform

#pragma once
// The platform's one fontconfig session: every caller takes the lock and
// starts the session first, so fontconfig's configuration is made once and
// released once at exit (leak checkers stay quiet).
#include <mutex>

namespace platform::detail {

std::mutex& FontconfigLock();
void StartFontconfigSession();

}  // namespace platform::detail

#pragma once
// Opening a font face for text out (fontconfig's match for the name, the
// font file parsed by FreeType) costs milliseconds the first time a window
// draws text in it. A program's start has a worker open the faces its first
// window draws with while it builds that window; text out then finds them
// open, or waits for the face being opened instead of opening it twice.
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Work for a worker thread: opening the stock font's face, the faces that
// stand in for characters a face lacks, and the upright regular faces of
// `faces`. What the faces are kept in is made on the calling thread, so a
// worker joined by an exit handler registered afterwards never outlives it.
std::function<void()> FontFacesOpener(std::vector<std::string> faces);

}  // namespace platform

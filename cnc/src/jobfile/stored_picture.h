#pragma once
// The pixel data of a picture record: a packed device-independent bitmap as
// the picture class holds one (a header of 40 bytes or more, the colour
// table, uncompressed rows). Anything else is refused before the picture
// class sees it: other formats, and compressed rows, which would make it
// allocate the whole picture before knowing the bytes hold it.
#include <cstdint>
#include <memory>
#include <span>

#include "base/report_texts.h"
#include "platform/picture/picture.h"

namespace jobfile {

// The picture, or null with the reason in `why`.
std::unique_ptr<CxImage> DecodeStoredPicture(std::span<const std::uint8_t> bytes,
                                             ReportDetail& why);

}  // namespace jobfile

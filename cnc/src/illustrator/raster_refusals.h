#pragma once
// Why an Illustrator raster made no picture: the reader's words, which the
// log keeps, and the language text the person is told.
#include <string_view>

#include "base/report_texts.h"

struct RasterRefusal {
  int text;
  const char* log;
};

inline constexpr RasterRefusal kRasterEndsEarly{report_text::kRasterEndsEarly,
                                                "the raster ends before its data"};
inline constexpr RasterRefusal kRasterFewFields{
    report_text::kRasterFewFields, "the raster's parameter line has fewer than 17 fields"};
inline constexpr RasterRefusal kRasterImageType{report_text::kRasterImageType,
                                                "the raster's image type is not 1, 3 or 4"};
inline constexpr RasterRefusal kRasterTooLarge{report_text::kRasterTooLarge,
                                               "the raster's size passes the picture limits"};
inline constexpr RasterRefusal kRasterDataBeyondEnd{
    report_text::kRasterDataBeyondEnd, "the raster's data runs beyond the end of the file"};
inline constexpr RasterRefusal kRasterPlacement{report_text::kRasterPlacement,
                                                "the raster's placement is out of range"};
inline constexpr RasterRefusal kRasterNotMade{report_text::kRasterNotMade,
                                              "the raster's picture cannot be made"};

// The language text of a refusal in the reader's words; 0 for words that
// are none of these.
inline int RasterRefusalText(std::string_view log) {
  for (const RasterRefusal& r :
       {kRasterEndsEarly, kRasterFewFields, kRasterImageType, kRasterTooLarge, kRasterDataBeyondEnd,
        kRasterPlacement, kRasterNotMade})
    if (log == r.log) return r.text;
  return 0;
}

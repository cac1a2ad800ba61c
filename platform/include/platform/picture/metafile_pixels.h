#pragma once
// A metafile picture turned into pixels, for what reads a picture pixel by
// pixel (engraving rows, the pictures a job file stores): played the way it
// is shown, then kept in black and white, because an engraver burns what is
// drawn and nothing else.
#include "platform/picture/metafile.h"
#include "platform/picture/picture.h"

// The pixels of a picture `width` × `height` long (a negative side counts
// by its length), `pitch` apart, all three in one unit: each side rounded
// to whole pixels, at least one. False when the pitch is not a positive
// number, a side is 0 or not finite, or the picture would pass
// picture_limits() (a side or the pixel count); the sizes are still given
// then, so that a message can say how large it would be.
bool MetafilePixelSize(double width, double height, double pitch, long long& columns,
                       long long& rows);

// Plays the whole picture stretched onto `columns` × `rows` pixels over
// white, upright (the first row is the picture's top), and keeps the
// result as a 1-bit picture: every pixel the metafile drew on, in whatever
// colour, is black (index 0), the rest white (index 1). The play goes a
// band of rows at a time, at most `band_pixels` pixels (but 8 rows at
// least), so that beyond the 1-bit result it takes no more memory than one
// band. False, with `out` as it was, for whatever MetafileDrawsIntoPixels
// refuses, found before anything is drawn.
bool DrawMetafilePixels(const Metafile& picture, long columns, long rows, CxImage& out,
                        long band_pixels = 1L << 22);

// Whether DrawMetafilePixels draws the picture at that size: a picture
// with a frame, a size within picture_limits(), and bands whose plays
// together stay within their work budget: that of one play at that size,
// but no more than a fixed allowance and a share for each band that grows
// with the file's bytes, and no more than about a second of drawing
// whatever the size and the file. The work is counted play by play as the
// bands would draw, with nothing drawn, and the count stops where the
// budget runs out; the save, the engraving and the import ask this one
// question.
bool MetafileDrawsIntoPixels(const Metafile& picture, long columns, long rows,
                             long band_pixels = 1L << 22);

// Whether the whole picture plays within the work budget of a surface of
// `columns` x `rows` pixels (metafile_play_budget), played stretched over
// it: one that does not would be shown cut short at that size. False also
// for an empty picture or a size beyond picture_limits().
bool MetafilePlaysWhole(const Metafile& picture, long columns, long rows);

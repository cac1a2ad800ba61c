#pragma once
// A metafile picture as a view last showed it. Playing a heavy metafile
// takes seconds, and a view repaints for every selection and every move of
// anything; so the picture is played once at the size it has on screen,
// into pixels of its own over a colour pictures do not paint, and each
// paint at that size lays those pixels over the surface wherever the play
// drew. A pan only lays them elsewhere; a zoom, or a picture of another
// size, plays again. What is kept is at most the picture at that size when
// it is no larger than the surface, else the part of it the surface
// showed: never more pixels than the surface has. (Pixels a picture paints
// in exactly that colour, or mixes with a raster operation, show as if
// painted over it rather than over the surface.)
#include <memory>

#include "platform/base/win_types.h"

class Metafile;

class Shown_Metafile {
 public:
  Shown_Metafile();
  ~Shown_Metafile();
  Shown_Metafile(const Shown_Metafile&) = delete;
  Shown_Metafile& operator=(const Shown_Metafile&) = delete;

  // A rectangle in device pixels, in longs: a picture zoomed far in may
  // reach past what a RECT holds.
  struct Box {
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
  };
  enum class Outcome {
    kFromKept,  // laid from what the last play made, or nothing to lay
    kPlayed,    // played, kept and laid
    kCannot,    // no pixels to lay on (no surface selected into the DC, memory)
  };
  // Shows `picture` upright, stretched over `box` (device pixels) of the
  // surface selected into `dc`; a box outside the surface shows nothing.
  Outcome show(const Metafile& picture, HDC dc, Box box);

 private:
  class Pixels;
  // Plays the part `part` of the picture at cx x cy (part in the
  // picture's own pixels, from its top-left corner) with the budget of
  // the surface it is shown on.
  bool play(const Metafile& picture, Box part, long cx, long cy, long surface_w, long surface_h);
  // Lays what is kept over `visible`, a part of the surface inside `box`.
  void lay(HDC dc, Box visible, Box box) const;

  long cx_ = 0;
  long cy_ = 0;
  Box part_;
  std::unique_ptr<Pixels> kept_;
};

#pragma once
// Where the dots of a light-guide plate go: rows of equal dots parallel to
// the Y axis, moving away from the light source (x = 0) with sizes and
// spacings graded linearly, each row filled outwards from the plate's
// horizontal centre line until it leaves the plate. Headless: the dialog's
// import and its preview both run it.
#include <cstdint>
#include <functional>
#include <vector>

// The ten design values of the dialog, in millimetres.
struct LightPlateValues {
  double w0 = 0.2;   // dot width at the light source
  double h0 = 0.2;   // dot height at the light source
  double w1 = 0.5;   // dot width far from it
  double h1 = 0.5;   // dot height far from it
  double sx0 = 2.0;  // distance between rows at the light source
  double sx1 = 0.6;  // ... and far from it
  double sy0 = 2.0;  // distance between the dots of a row at the light source
  double sy1 = 0.6;  // ... and far from it
  double W = 60.0;   // plate width along X
  double H = 60.0;   // plate height along Y
};

enum class LightSource { kOneSide = 0, kBothSides = 1, kLShaped = 2 };
enum class RowArrangement { kVertical = 0, kCross = 1 };
enum class PlateShape { kRectangle = 0, kEllipse = 1 };

struct LightPlateChoices {
  LightSource source = LightSource::kOneSide;
  RowArrangement arrangement = RowArrangement::kVertical;
  PlateShape plate = PlateShape::kRectangle;
};

// One dot's box in plate millimetres: x1 < x2, y1 < y2.
struct DotBox {
  double x1, y1, x2, y2;
};

// One row of equal dots.
struct DotRow {
  double x;   // centre
  double hw;  // half width
  double hh;  // half height
  double dy;  // distance between neighbouring dots of the row
  int parity;
};

// Most dots a pattern may have; a larger one is refused before anything is
// made (so that a slip of a digit cannot freeze the program).
inline constexpr std::int32_t kMaxLightPlateDots = 2'000'000;

// Field of the ten values, in the dialog's exchange order.
enum class PlateField { kH0, kW0, kSx0, kSy0, kH1, kW1, kSx1, kSy1, kH, kW };
inline constexpr int kPlateFieldCount = 10;

// The first value that is not above zero (NaN included), in exchange order;
// -1 when every value is usable.
int FirstUnusableValue(const LightPlateValues& v);

enum class PlacementResult {
  kDone,        // every box was handed out
  kUnusable,    // a value is zero or less: nothing placed
  kTooMany,     // more than the limit: placing stopped at the limit
  kEmpty,       // the source lays out rows, but no dot fits on the plate
};

// The least plate width that has a row of dots at all: the mean of the
// initial and final dot widths, twice that with a source on both sides.
double LeastPlateWidth(const LightPlateValues& v, LightSource source);

// Walks the pattern and hands each dot box to `yield`, row by row, inside a
// row step by step, upward box before downward box. Stops after `limit`
// boxes, answering kTooMany when there were more. The L-shaped source
// places nothing by design and answers kDone.
class DotPlacement {
 public:
  DotPlacement(const LightPlateValues& values, const LightPlateChoices& choices)
      : v_(values), c_(choices) {}

  PlacementResult Run(const std::function<void(const DotBox&)>& yield,
                      std::int32_t limit = kMaxLightPlateDots);
  // Every box, in order; `result` says how the walk ended.
  std::vector<DotBox> Boxes(PlacementResult* result = nullptr,
                            std::int32_t limit = kMaxLightPlateDots);

  // The rows the light source lays out, in order (none for kLShaped);
  // false when there would be more rows than the dot limit.
  bool Rows(std::vector<DotRow>& rows) const;

 private:
  // Adds the boxes of one row; false when the limit was passed.
  bool PlaceRow(const DotRow& row);
  bool Outside(double px, double py) const;
  bool Emit(const DotBox& box);

  LightPlateValues v_;
  LightPlateChoices c_;
  const std::function<void(const DotBox&)>* yield_ = nullptr;
  std::int32_t limit_ = 0;
  std::int32_t count_ = 0;
};

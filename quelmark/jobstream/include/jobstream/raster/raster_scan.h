// Raster scanning: pictures and filled groups are burnt line by line. The
// head runs up to engraving speed over a ramp of length G before the first
// burn of a line and brakes over G after the last one; the laser is switched
// on over black runs (pictures) or between paired crossings (fills). Two-way
// scans reverse every other line and shift each line against its direction
// by half the lead compensation, so that the laser's response lag lands the
// burns of both directions on the same spot.
#pragma once

#include <memory>
#include <vector>

#include "cadcore/entities/image.h"
#include "geomkit/values/vectors.h"

class Gk_Void_List;
class JobContext;
struct JobSettings;
struct LayerInfo;

// ---- shared by pictures and fills ----

// Direction codes (ScanDirectionCode of the job preparation): 0 rows from
// the bottom up, 1 rows from the top down, 2 columns from the left, 3
// columns from the right.
inline bool ScanInRows(int d) { return d <= 1; }

// The lead compensation C (mm) of a two-way scan of layer `r`: 0 while the
// engraving speed table is switched off.
double ScanLead(const JobSettings& s, const LayerInfo& r);

// G = (v² − Vs²) / 2a of the raster layer `r`.
double ScanRampLength(const JobSettings& s, const LayerInfo& r);

// The raster layer block (17 with tool kind 1, the raster start speed, the
// acceleration, the layer values in whole percent) and, when the layer has a
// power ramp, its depth and rate. True when the ramp was switched on.
bool WriteRasterLayerBlock(JobContext& ctx, const LayerInfo& r);
// Switches the power ramp off again after the layer's scan lines.
void CloseRasterRamp(JobContext& ctx);

// ---- pictures ----

// A metafile picture has no pixels of its own: for the lifetime of the
// guard it lends the image pixels drawn from the metafile, one per STEP of
// the layer each way, so that it is scanned like any picture (the image
// goes on showing its metafile, and has no pixels again afterwards). The
// pixels are those the image keeps (Dw_Image::metafile_pixels), drawn once
// for every job and save at that step. One that does not draw at that step
// is refused with a message and lent nothing. Raster pictures are left
// alone.
class MetafileScanPixels {
 public:
  MetafileScanPixels(JobContext& ctx, Dw_Image* image, const LayerInfo& r);
  ~MetafileScanPixels();
  MetafileScanPixels(const MetafileScanPixels&) = delete;
  MetafileScanPixels& operator=(const MetafileScanPixels&) = delete;

  bool refused() const { return refused_; }

 private:
  Dw_Image* lent_to_ = nullptr;
  bool refused_ = false;
};

// Mirrors and flips the picture's pixels to the machine's axes for the
// lifetime of the guard and restores them on every way out.
class ScanOrientation {
 public:
  ScanOrientation(CxImage* picture, const JobSettings& s);
  ~ScanOrientation();
  ScanOrientation(const ScanOrientation&) = delete;
  ScanOrientation& operator=(const ScanOrientation&) = delete;

 private:
  CxImage* picture_;
  bool mirrored_;
  bool flipped_;
};

// Column `column` of the picture as scan points from the top of the
// image's box downwards (white pixels on = 1, anything not pure white 0)
// and a closing sentinel; null for a picture without pixels or a column
// outside it. The caller owns the array.
std::unique_ptr<_tagspt[]> GetImageColumn(Dw_Image* image, int column);

// The start point of the first scan line that holds a black pixel: its
// entry ramp point, shifted by −C/2 along the line for a two-way scan.
// 1 found, 0 none (no pixels, no scan line, or no black).
int FindScanStart(JobContext& ctx, Dw_Image* image, int layer, Gk_Pt& start, int direction,
                  int two_way);

// The picture's scan lines, every line in the same direction or every other
// line reversed; position becomes the end of the last line. Always 1.
int EmitScanOneWay(JobContext& ctx, Dw_Image* image, int layer, Gk_Pt& position, int direction);
int EmitScanTwoWay(JobContext& ctx, Dw_Image* image, int layer, Gk_Pt& position, int direction);

// ---- fills ----
// `lines` holds Gk_Pt_Set pointers, one per scan line, each with its
// crossings in order along the line and paired (2j, 2j + 1 bound a burn).
// d 0 and 2 walk the list from the first line, 1 and 3 from the last.

// 0 for an empty list, else 1 with the start point of the first line walked.
int FillScanStart(JobContext& ctx, Gk_Void_List& lines, int layer, Gk_Pt& start, int d,
                  int two_way);
// Each writes the scan lines and leaves position at the end of the last
// one; 0 (nothing written) for an empty list, else 1.
int EmitFillRowsOneWay(JobContext& ctx, Gk_Void_List& lines, int layer, Gk_Pt& position, int d);
int EmitFillColumnsOneWay(JobContext& ctx, Gk_Void_List& lines, int layer, Gk_Pt& position,
                          int d);
int EmitFillRowsTwoWay(JobContext& ctx, Gk_Void_List& lines, int layer, Gk_Pt& position, int d);
int EmitFillColumnsTwoWay(JobContext& ctx, Gk_Void_List& lines, int layer, Gk_Pt& position,
                          int d);

// A burn of signed `length` along the scan axis (x for d 0 and 1, y for 2
// and 3) whose power climbs in COUNT steps over POLEN at the start and falls
// the same way at the end.
void EmitPowerSlope(JobContext& ctx, int layer, double length, int d);

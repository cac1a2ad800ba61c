// Small pictures drawn from text for the raster tests ('#' black, '.'
// white, 'g' mid grey; the first text line is the picture's top row), and
// the laser-on stretches a picture must give, worked out from its pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cadcore/entities/image.h"
#include "job_fixture.h"
#include "job_replay.h"

namespace jobtest {

using PictureText = std::vector<std::string>;

inline CxImage* MakePicture(const PictureText& rows) {
  const auto h = static_cast<DWORD>(rows.size());
  const auto w = static_cast<DWORD>(rows.front().size());
  auto* p = new CxImage();
  p->Create(w, h, 24);
  for (DWORD r = 0; r < h; ++r) {
    for (DWORD c = 0; c < w; ++c) {
      const char k = rows[r][c];
      const BYTE v = k == '#' ? 0 : k == 'g' ? 128 : 255;
      p->SetPixelColor(static_cast<long>(c), static_cast<long>(h - 1 - r), RGBQUAD{v, v, v, 0});
    }
  }
  return p;
}

// Every pixel, row by row from the picture library's row 0.
inline std::vector<std::uint32_t> Pixels(const CxImage& p) {
  std::vector<std::uint32_t> out;
  for (DWORD y = 0; y < p.GetHeight(); ++y) {
    for (DWORD x = 0; x < p.GetWidth(); ++x) {
      const RGBQUAD c = p.GetPixelColor(static_cast<long>(x), static_cast<long>(y), false);
      out.push_back(c.rgbRed << 16 | c.rgbGreen << 8 | c.rgbBlue);
    }
  }
  return out;
}

// A picture entity with its lower left corner at `corner`, `pitch` mm per
// pixel both ways, on bitmap layer `layer` of the fixture.
inline Dw_Image* AddPicture(JobFixture& f, const PictureText& rows, double pitch, Gk_Pt corner,
                            int layer) {
  auto* image = new Dw_Image();
  image->image(MakePicture(rows));
  const double w = pitch * static_cast<double>(rows.front().size());
  const double h = pitch * static_cast<double>(rows.size());
  image->width(w);
  image->height(h);
  image->center(Gk_Pt(corner.x() + w / 2, corner.y() + h / 2, 0.0));
  image->SetColor(layer, false);
  image->build_draw();
  f.drawing.add_tail(image);
  f.ctx.ordered->push_back(image);
  f.layers.m_vUsedLay.emplace_back(layer, kLayerModeBitmap, true);
  return image;
}

// A burn along a scan line: the across coordinate and the two ends along
// it, in the order the head passes them.
struct Burn {
  double across = 0.0;
  double from = 0.0;
  double to = 0.0;
};

inline std::ostream& operator<<(std::ostream& os, const Burn& b) {
  return os << "[" << b.across << ": " << b.from << " -> " << b.to << "]";
}

// The burns a replay shows, for rows (x along) or columns (y along).
inline std::vector<Burn> BurnsOf(const Replay& r, bool rows) {
  std::vector<Burn> out;
  for (const ReplayRun& run : r.runs) {
    const Gk_Pt& a = run.points.front();
    const Gk_Pt& b = run.points.back();
    out.push_back(rows ? Burn{a.y(), a.x(), b.x()} : Burn{a.x(), a.y(), b.y()});
  }
  return out;
}

inline void ExpectSameBurns(const std::vector<Burn>& got, const std::vector<Burn>& want,
                            double tol = 0.0021) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].across, want[i].across, tol) << "burn " << i << " " << got[i] << " vs " << want[i];
    EXPECT_NEAR(got[i].from, want[i].from, tol) << "burn " << i << " " << got[i] << " vs " << want[i];
    EXPECT_NEAR(got[i].to, want[i].to, tol) << "burn " << i << " " << got[i] << " vs " << want[i];
  }
}

}  // namespace jobtest

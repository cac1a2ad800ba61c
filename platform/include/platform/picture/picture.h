#pragma once
// The picture class of the suite: a raster picture held as a packed
// device-independent bitmap (40-byte header, colour table, rows bottom-up and
// padded to 4 bytes), loaded from and saved to files or memory by format,
// with its frames, resolution, pixel access and the edits the suite makes.
//
// Coordinates: x counts columns from the left, y counts rows from the
// bottom row (row 0 is the last row of the picture as it is shown), for every
// pixel call. DrawLine alone takes y counted from the top row, the way the
// line export maps a drawing onto the picture.
//
// Bad input is refused, never trusted: a file that cannot be decoded leaves
// the picture without pixels (IsValid() false, GetLastError() says why), and
// sizes and frame counts are checked against picture_limits() before any
// pixel memory is allocated.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

// Format codes, by file-name extension (0: not known).
enum : DWORD {
  kPictureUnknown = 0,
  kPictureBmp = 1,
  kPictureGif = 2,
  kPictureJpg = 3,
  kPicturePng = 4,
  kPictureIco = 5,
  kPictureTif = 6,
  kPictureTga = 7,
  kPicturePcx = 8,
  kPictureWbmp = 9,
  kPictureWmf = 10,
  kPictureJp2 = 11,
  kPictureJpc = 12,
  kPicturePgx = 13,
  kPicturePnm = 14,
  kPictureRas = 15,
  kPictureMng = 17,
};

// Ceilings for what a file can make the decoders allocate. Tests and the
// fuzzer lower them; whoever changes them restores them.
struct Picture_Limits {
  long max_side = 65535;                   // width or height in pixels
  long long max_pixels = 1LL << 28;        // width × height of one frame
  int max_frames = 1024;                   // frames of one file
  long long max_total_pixels = 1LL << 29;  // all frames of one file together
  long long max_input_bytes = 1LL << 30;   // size of a file read into memory
};
Picture_Limits& picture_limits();

struct Picture_Store;

class CxImage {
 public:
  // An empty picture; `type` is the format Load and Save use by default.
  explicit CxImage(DWORD type = kPictureUnknown);
  // Decodes the file (frame GetFrame() == 0) with that format; 0 guesses the
  // format from the bytes.
  CxImage(const char* file, DWORD type);
  // Decodes `size` bytes of memory.
  CxImage(const BYTE* data, DWORD size, DWORD type);
  // A copy: pixels, alpha channel and frames as asked (the selection of the
  // original interface is not kept, so `copy_selection` has no effect).
  CxImage(const CxImage& src, bool copy_pixels, bool copy_selection, bool copy_alpha);
  CxImage(const CxImage& src);
  CxImage& operator=(const CxImage& src);
  CxImage(CxImage&&) noexcept;
  CxImage& operator=(CxImage&&) noexcept;
  ~CxImage();

  // ---- loading and saving ----------------------------------------------------
  // Loads frame GetFrame() of the file; false (and no pixels) on failure.
  bool Load(const char* file, DWORD type = kPictureUnknown);
  bool Decode(const BYTE* data, std::size_t size, DWORD type);
  // Writes the picture in that format (BMP, JPEG, PNG, TIFF or GIF).
  bool Save(const char* file, DWORD type) const;
  bool Encode(DWORD type, std::vector<BYTE>& out) const;
  // The format guessed from the first bytes; 0 when none matches.
  static DWORD DetectType(const BYTE* data, std::size_t size);
  std::string const& GetLastError() const;

  // ---- frames ----------------------------------------------------------------
  // Frames of the file last loaded (1 for a still picture, 0 before a load).
  long GetNumFrames() const;
  // The frame the next Load decodes.
  void SetFrame(long frame);
  long GetFrame() const;
  // With this on, Load keeps every frame, so that GetFrame(i) answers them
  // without decoding the file again.
  void SetRetrieveAllFrames(bool on);
  CxImage* GetFrame(long i) const;  // null unless retrieved
  void DestroyFrames();

  // ---- size and memory -------------------------------------------------------
  bool IsValid() const;
  DWORD GetWidth() const;
  DWORD GetHeight() const;
  WORD GetBpp() const;  // 1, 4, 8 or 24
  DWORD GetType() const;
  void SetType(DWORD type);
  long GetXDPI() const;  // 0: unknown
  long GetYDPI() const;
  void SetXDPI(long dpi);
  void SetYDPI(long dpi);
  // The packed bitmap: header, colour table, rows. Null without pixels.
  void* GetDIB() const;
  // Bytes of the packed bitmap; 0 without pixels.
  DWORD GetSize() const;
  DWORD GetEffWidth() const;           // bytes of one padded row
  DWORD GetPaletteSize() const;        // bytes of the colour table
  BYTE* GetBits(DWORD row = 0) const;  // first byte of a row counted from the bottom
  // New white-initialised pixels (a grey colour table for 8 bits and less);
  // answers the packed bitmap or null when the size is refused.
  void* Create(DWORD width, DWORD height, DWORD bpp, DWORD type = kPictureUnknown);
  // Takes 24- or 32-bit pixels (blue, green, red order) with `row_bytes` per
  // row; rows run from the top unless `bottom_up`.
  bool CreateFromArray(const BYTE* pixels, DWORD width, DWORD height, DWORD bpp, DWORD row_bytes,
                       bool bottom_up);
  void Destroy();

  // ---- colour table ----------------------------------------------------------
  DWORD GetNumColors() const;  // 0 for 24 bits
  RGBQUAD GetPaletteColor(BYTE index) const;
  void SetPaletteColor(BYTE index, RGBQUAD colour);
  void SetGrayPalette();
  bool IsGrayScale() const;

  // ---- pixels (y from the bottom) -------------------------------------------
  bool IsInside(long x, long y) const;
  // Outside the picture: black. With `get_alpha` the reserved byte carries
  // the alpha value (255 without an alpha channel), else 0.
  RGBQUAD GetPixelColor(long x, long y, bool get_alpha = true) const;
  BYTE GetPixelIndex(long x, long y) const;  // 0 for 24 bits or outside
  void SetPixelColor(long x, long y, RGBQUAD colour, bool set_alpha = false);
  void SetPixelColor(long x, long y, COLORREF colour);
  void SetPixelIndex(long x, long y, BYTE index);
  BYTE GetNearestIndex(RGBQUAD colour) const;
  // Every pixel as 0xAARRGGBB, the top row first, a whole row at a time
  // (alpha 255 without an alpha channel); empty without pixels.
  std::vector<std::uint32_t> ArgbPixels() const;

  // ---- transparency and alpha ------------------------------------------------
  long GetTransIndex() const;  // -1: none
  void SetTransIndex(long index);
  RGBQUAD GetTransColor() const;
  void SetTransColor(RGBQUAD colour);
  bool AlphaIsValid() const;
  bool AlphaCreate();  // opaque
  void AlphaDelete();
  void AlphaSet(BYTE level);
  BYTE AlphaGet(long x, long y) const;
  void AlphaSet(long x, long y, BYTE level);

  // ---- edits -----------------------------------------------------------------
  // A line between two pixel centres in `colour`, y counted from the top.
  void DrawLine(int start_x, int end_x, int start_y, int end_y, COLORREF colour);
  bool RotateLeft();   // a quarter turn counter-clockwise
  bool RotateRight();  // a quarter turn clockwise
  bool Rotate180();
  // Turns counter-clockwise by `degrees` into a picture big enough for the
  // result (or of the same size with `keep_size`). interpolation 0 or 1:
  // nearest pixel, 2 or more: bilinear; pixels from outside the source take
  // `fill` (white when null; transparent in the alpha channel). Right angles
  // use the exact quarter turns when `optimise_right_angles`. `out` null
  // turns this picture.
  bool Rotate2(float degrees, CxImage* out = nullptr, int interpolation = 2, int overflow = 2,
               const RGBQUAD* fill = nullptr, bool optimise_right_angles = true,
               bool keep_size = false);
  bool Mirror();  // left-right
  bool Flip();    // top-bottom
  // 8-bit grey levels (0.299 red, 0.587 green, 0.114 blue).
  bool GrayScale();
  // Black and white (1 bit) by grey level: 0 Floyd-Steinberg, 1 ordered
  // 4x4 Bayer, 2 Burkes, 3 Stucki, 4 Jarvis-Judice-Ninke, 5 Sierra,
  // 6 Stevenson-Arce, 7 ordered 8x8 Bayer.
  bool Dither(long method = 0);
  // Up to 24 bits per pixel, keeping the colours.
  bool IncreaseBpp(DWORD bpp);

  // ---- tone, size and sharpness ---------------------------------------------
  // Every channel value v (the colour table's entries for a palette picture
  // that is not a grey ramp; the pixel indices of an 8-bit grey ramp, so it
  // stays one) becomes
  //   clamp(floor((v - 128) * (100 + contrast) / 100 + 128 + brightness + 0.5), 0, 255).
  // (0, 0) leaves every value as it is. brightness -255..255, contrast
  // -100..100 (outside: refused).
  bool Light(long brightness, long contrast = 0);
  // 255 - v for every channel value, on the same values as Light; twice
  // gives the picture back.
  bool Negative();
  // A smaller picture by box averages: destination pixel (x, y) is the mean,
  // rounded to nearest, of the source columns [x * W / nx, (x + 1) * W / nx)
  // and rows [y * H / ny, (y + 1) * H / ny) (integer division). nx ≤ W and
  // ny ≤ H; the result is 8-bit grey for a grey source, else 24 bits.
  // `out` null shrinks this picture.
  bool QIShrink(long new_width, long new_height, CxImage* out = nullptr);
  // A new size by bilinear interpolation: destination pixel x samples the
  // source at (x + 0.5) * W / nx - 0.5 (likewise y), positions outside the
  // picture repeating its border pixels. Depth as QIShrink. A size beyond
  // picture_limits() is refused. `mode` and `border` are accepted for the
  // calling convention; only bilinear with repeated borders is made.
  bool Resample2(long new_width, long new_height, int mode = 2, int border = 1,
                 CxImage* out = nullptr);
  // Black and white by grey level into an 8-bit grey picture of only 0 and
  // 255. The threshold of a pixel is
  //   balance * G + (1 - balance) * L + bias,
  // G the picture's mean grey level, L the mean grey level of its box (the
  // picture cut into box × box squares from the bottom left, the last ones
  // smaller); a pixel above its threshold becomes 255. Method 0 is the only
  // method; the contrast mask is accepted for the calling convention and not
  // used.
  bool AdaptiveThreshold(long method = 0, long box = 64, CxImage* contrast_mask = nullptr,
                         long bias = 0, float balance = 0.5f);
  // Sharpening: with B the picture blurred by a Gaussian of sigma = radius / 2
  // over round(radius) pixels each side (borders repeated, rows then
  // columns), every channel value v whose |v - B| ≥ threshold becomes
  //   clamp(round(v + amount * (v - B)), 0, 255);
  // a flat picture stays as it is. Palette pictures other than 8-bit grey
  // become 24 bits first.
  bool UnsharpMask(float radius = 5.0f, float amount = 0.5f, int threshold = 0);

  // ---- output to a device context -------------------------------------------
  // Stretches the picture into the rectangle (nearest pixel). `smooth` is
  // accepted and ignored.
  long Draw(HDC dc, const RECT& rect, const RECT* clip = nullptr, bool smooth = false) const;
  long Draw2(HDC dc, long x, long y, long cx, long cy) const;
  long Draw2(HDC dc, const RECT& rect) const;
  // A 32-bit bitmap of the picture's size with its pixels (for a picture
  // control, STM_SETIMAGE); null without pixels. `dc` is accepted for the
  // calling convention. The caller deletes it.
  HBITMAP MakeBitmap(HDC dc = nullptr) const;

  int GetJpegQuality() const;
  void SetJpegQuality(int quality);  // 1..100

 private:
  friend struct Picture_Codec_Access;
  std::unique_ptr<Picture_Store> store_;
};

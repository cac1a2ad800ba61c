#pragma once
// The picture entity: a raster picture or a metafile placed by its centre,
// width and height in drawing units, its engraving rows, and the functions
// that make picture entities from files or memory and render lines into a
// picture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cadcore/entities/packed_picture.h"
#include "cadcore/kernel/drawable.h"
#include "geomkit/lists/void_list.h"
#include "platform/picture/metafile.h"
#include "platform/picture/picture.h"

class Dw_Drawing;
class Dw_Operation;
class Gk_Pt_Set;
class Shown_Metafile;

// One engraving sample.
struct _tagspt {
  double x;
  double y;
  std::int32_t on;  // 1 burn, 0 skip
};

class Dw_Image : public Dw_Drawable {
 public:
  // 100 × 100 at the origin, format 6 (TIFF), no picture.
  Dw_Image();
  // Kills the frame timer and frees picture, frames, row buffer and what
  // was kept of the metafile's plays.
  ~Dw_Image() override;

  Dw_ID object_id() const override { return kImage; }
  Dw_Type object_type() const override { return kPicture; }
  // Kills the frame timer first.
  void lose(Dw_Object_List& list) override;
  // Geometry and attributes only (the picture is not copied): undo snapshots.
  bool copy_to(Dw_Object*& target) override;
  Gk_Pt get_point(int key) override;
  double get_real(int key) override;
  long get_int(int key) override;
  void set_real(long key, double value) override;
  void set_int(long key, long value) override;
  void set_point(long key, Gk_Pt const& value) override;
  void set_string(long key, char const* value) override;
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  void build_draw() override;
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;
  void translate(Gk_Tran const& t, short mode) override;

  // The full duplicate: copy_to and a copy of the picture (a still copy of
  // an animated picture: its first frame) or the same metafile picture,
  // with the pixels kept of it (metafile_pixels).
  bool copy_to_1(Dw_Object*& target);

  // ---- engraving rows (0 or null without pixels) -----------------------------
  long GetBmpWidth() const;
  long GetBmpHeight() const;
  double GetRowVal();
  double GetColVal();
  // Row `row` counted from the bottom of the rectangle: one sample per
  // column and a closing sentinel. The row samples the picture row
  // height − 1 − row. The buffer belongs to the image until the next call.
  _tagspt* GetLineArray(int row);

  // ---- storage ----------------------------------------------------------------
  long GetSize() const;
  char* GetBmpData() const;
  double GetCenter_x() const { return centre_.x(); }
  double GetCenter_y() const { return centre_.y(); }

  // A metafile picture (WMF or EMF): on success its size in hundredths of a
  // millimetre becomes the picture size and the width and height; a file
  // that cannot be read answers false and leaves the image as it was.
  bool LoadPictureFile(char const* file);
  // Renders the metafile picture (source in its HIMETRIC units, y upwards
  // from its bottom edge); false without a DC or a metafile picture.
  bool draw_image(HDC dc, long x, long y, long cx, long cy, long x_src, long y_src, long cx_src,
                  long cy_src) const;

  // The metafile picture drawn into `columns` x `rows` 1-bit pixels, as
  // DrawMetafilePixels draws them, for what stores or engraves it. Playing
  // a heavy metafile takes seconds, so the pixels are kept with the entity
  // (packed, one size at a time) and asked again at that size, as every
  // save and engraving of an unchanged picture at an unchanged step asks,
  // they are not drawn again; another size, or another metafile loaded,
  // lets them go. Null without a metafile picture or when it does not draw
  // at that size (too large, or more work than one play there may do).
  std::shared_ptr<Packed_Picture const> metafile_pixels(long columns, long rows);
  // How many times picture entities have played their metafile, into
  // pixels or onto a view, since the program started.
  static long metafile_plays();

  // ---- accessors --------------------------------------------------------------
  CxImage* image() const { return picture_.get(); }
  Metafile const* ole_picture() const { return ole_picture_.get(); }
  long ole_width() const { return ole_width_; }
  long ole_height() const { return ole_height_; }
  // Takes ownership.
  void image(CxImage* picture) { picture_.reset(picture); }
  CxImage* image_array() { return frames_.empty() ? nullptr : frames_.data(); }
  int array_size() const { return static_cast<int>(frames_.size()); }
  Gk_Pt center() const { return centre_; }
  void center(Gk_Pt p) { centre_ = p; }
  double width() const { return width_; }
  void width(double w) { width_ = w; }
  double height() const { return height_; }
  void height(double h) { height_ = h; }
  double angle() const { return angle_; }
  void angle(double a) { angle_ = a; }
  // The horizontal and vertical scale factors the program's scale commands
  // store (set, not multiplied); the kernel only carries them.
  double scale_x() const { return spare_[0]; }
  double scale_y() const { return spare_[1]; }
  void scale_factors(double sx, double sy) {
    spare_[0] = sx;
    spare_[1] = sy;
  }
  void alpha(unsigned short a) { alpha_ = a; }
  char const* get_filename() const { return filename_.empty() ? nullptr : filename_.c_str(); }
  void set_filename(char const* name) { filename_ = name != nullptr ? name : ""; }
  unsigned short image_format() const { return image_format_; }
  void image_format(unsigned short f) { image_format_ = f; }
  Gk_Void_List& loop_list() { return loop_list_; }
  bool is_clipped() const { return clipped_; }
  void is_clipped(bool on) { clipped_ = on; }
  // The frame the timer shows next.
  int current_frame() const { return current_frame_; }

  Gk_Pt lt() const;
  Gk_Pt rb() const;
  Gk_Pt lb() const;
  Gk_Pt rt() const;

  // Loads a file's frames (GIF): picture and size from the first, every
  // frame kept, and the frame timer started when there are several.
  bool load_frames(char const* file, DWORD type, Gk_Pt centre);
  // One tick of the frame timer: the next frame straight onto the window.
  void show_next_frame(HWND window);

 private:
  void start_timer(unsigned interval_ms);
  void stop_timer();
  void rotate_picture(double angle);
  void draw_frame_outline(HDC dc, Gk_Tran const& t);
  // The metafile over the device rectangle, laid from its last play at
  // that size when there is one (Shown_Metafile).
  void show_metafile(HDC dc, long left, long top, long right, long bottom);

  std::unique_ptr<CxImage> picture_;
  // Never changed once loaded, so duplicates share it.
  std::shared_ptr<Metafile const> ole_picture_;
  long ole_width_ = 0;  // HIMETRIC
  long ole_height_ = 0;
  // What plays of the metafile made: its pixels at a step, its rendering
  // on a view.
  std::shared_ptr<Packed_Picture const> metafile_pixels_;
  std::unique_ptr<Shown_Metafile> shown_;
  std::vector<CxImage> frames_;
  Gk_Pt centre_;
  double height_ = 100.0;
  double width_ = 100.0;
  double angle_ = 0.0;
  std::int32_t value_ = 0;
  unsigned short alpha_ = 0;
  double row_pitch_ = 0.0;
  double column_pitch_ = 0.0;
  std::vector<_tagspt> row_buffer_;
  std::string filename_;
  unsigned short image_format_ = kPictureTif;
  Gk_Void_List loop_list_;
  bool clipped_ = false;
  double spare_[2] = {1.0, 1.0};  // the scale factors; carried by copies
  HWND timer_window_ = nullptr;   // where the frame timer runs; null: none
  int current_frame_ = 0;
};

// The picture format of a file name's extension (any letter case); 0 for an
// extension not listed, -1 when the name has no extension of 3 or 4 letters.
int FindImageType(char const* name);

// Pictures from files into the active drawing. Every creator answers 0 or
// null, and adds nothing, when the file cannot be read or decoded.
// Further frames of an animated file become entities of their own below the
// first, added before it.
long api_dw_create_image(char const* file, Gk_Pt const& pos);
long api_dw_create_image(unsigned char const* data, int size, int type, Gk_Pt const& pos,
                         double height, double width);
Dw_Image* api_dw_create_image(Dw_Operation& op, char const* file, Gk_Pt pos);
Dw_Image* api_dw_create_image(Dw_Drawing& d, char const* file, Gk_Pt pos);
// Mode 1: physical size from the resolution (0 dpi counts as 72); mode 2:
// the given size. Any other mode: a picture no drawing holds (the caller
// owns it).
Dw_Image* api_dw_create_image(Dw_Operation& op, char const* file, Gk_Pt pos, double width,
                              double height, int mode);
// Physical size of a picture file in millimetres; 0 when it cannot be read.
double GetImagePhotoshopWidth(Dw_Operation& op, char const* file, Gk_Pt pt);
double GetImagePhotoshopHeight(Dw_Operation& op, char const* file, Gk_Pt pt);

// Renders the curves of the list into a new JPEG file `rows` pixels high,
// the width following the extents' aspect. False for flat extents, a
// picture of one pixel or less, one that cannot be made, or a failed save.
bool api_out_put_image(char const* file, long, long rows, long, long, Gk_Void_List& entities);
bool api_out_put_image(char const* file, long a, long rows, long c, long d, Dw_Drawing* drawing);
void draw_line_to_image(CxImage* img, Gk_Pt const& a, Gk_Pt const& b, long color, short width);
void draw_ptset_to_image(CxImage* img, Gk_Pt_Set const& set, Gk_Tran const& t, long color,
                         short width);

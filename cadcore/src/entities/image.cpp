// The picture entity: keys, loading, drawing, picking, moving and copying.
#include "cadcore/entities/image.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <set>

#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/editing_context.h"
#include "entities/image_timer.h"
#include "entities/shown_metafile.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/library/library_utils.h"
#include "geomkit/surface/draw_helpers.h"
#include "geomkit/surface/qdc.h"
#include "kernel/active_context.h"
#include "platform/gdi/gdi.h"
#include "platform/picture/metafile_pixels.h"
#include "platform/window/window.h"

namespace {

// Delay between animation frames, used when a multi-frame picture is loaded and when draw restarts
// the timer of an animation that has none.
constexpr unsigned kFrameInterval = 100;  // ms
// Index of the settings value that gives the selection colour. The selected outline here and the
// outline repainted in show_next_frame both read it with get_long_val.
constexpr int kSelectionColour = 3;       // long setting

// Frame colour by colour index; other indexes take the display colour.
COLORREF frame_colour(int index, long display) {
  static constexpr COLORREF kByIndex[] = {0x000000, 0xFF0000, 0x0000FF, 0x00FF00, 0x8000FF,
                                          0x00FFFF, 0x004C00, 0x00004C, 0x004C4C};
  // An index inside the table picks its fixed colour. A negative index or one past the end falls
  // back to the layer's display colour, so any colour index still gives a usable pen.
  if (index >= 0 && index < static_cast<int>(std::size(kByIndex))) return kByIndex[index];
  return static_cast<COLORREF>(display);
}

// Running count of metafile plays across all images, read through metafile_plays. It is raised
// when pixels are drawn for the cache and when a metafile is played onto a surface, whether from
// the kept copy's miss or the direct fallback.
std::atomic<long> g_metafile_plays{0};

}  // namespace

Dw_Image::Dw_Image() = default;

Dw_Image::~Dw_Image() {
  // The timer's tick looks the image up by address, so the registration must go before the object
  // does.
  stop_timer();
}

void Dw_Image::lose(Dw_Object_List& list) {
  // An image taken out of its list stops animating before the base class detaches it.
  stop_timer();
  Dw_Drawable::lose(list);
}

Gk_Pt Dw_Image::lt() const {
  // The corners come from centre and size with y growing upwards, so the left-top corner has the
  // larger y. Centre (10,10) with width 4 and height 2 gives lt (8,11) and rb (12,9).
  return {centre_.x() - width_ / 2, centre_.y() + height_ / 2, 0.0};
}
Gk_Pt Dw_Image::rb() const {
  return {centre_.x() + width_ / 2, centre_.y() - height_ / 2, 0.0};
}
Gk_Pt Dw_Image::lb() const {
  return {centre_.x() - width_ / 2, centre_.y() - height_ / 2, 0.0};
}
Gk_Pt Dw_Image::rt() const {
  return {centre_.x() + width_ / 2, centre_.y() + height_ / 2, 0.0};
}

// ---- keys --------------------------------------------------------------------------

Gk_Pt Dw_Image::get_point(int key) {
  // Only the centre is answered here; every other key goes to the base class.
  switch (key) {
    case kKeyCentre:
      return centre_;
    default:
      return Dw_Drawable::get_point(key);
  }
}

double Dw_Image::get_real(int key) {
  // The angle returned is the stored field: rotate_picture turns the pixels without writing
  // angle_, so setting the angle key does not change what this returns.
  switch (key) {
    case kKeyBoxHeight:
      return height_;
    case kKeyBoxWidth:
      return width_;
    case kKeyAngle:
      return angle_;
    default:
      return Dw_Drawable::get_real(key);
  }
}

long Dw_Image::get_int(int key) {
  // The bitmap sizes are counted in pixels of the raster picture and are 0 when there is none, for
  // example for a metafile-only image.
  switch (key) {
    case kKeyAlpha:
      return alpha_;
    case kKeyBitmapWidth:
      return GetBmpWidth();
    case kKeyBitmapHeight:
      return GetBmpHeight();
    default:
      return Dw_Drawable::get_int(key);
  }
}

void Dw_Image::set_point(long key, Gk_Pt const& value) {
  // Only the insertion key moves the centre, and no other key reaches the base class. The extents
  // in rect() stay as they were until build_draw runs.
  if (key == kKeyInsertion) centre_ = value;
}

void Dw_Image::set_real(long key, double value) {
  // The angle key turns the raster pixels instead of being stored; every other real key goes to
  // the base class.
  if (key == kKeyAngle)
    rotate_picture(value);
  else
    Dw_Drawable::set_real(key, value);
}

void Dw_Image::rotate_picture(double angle) {
  // Angles within resabs of a quarter turn either way use the exact left or right turns. Any other
  // angle is passed to Rotate2 in degrees: pi/4 becomes 45.0.
  if (picture_ == nullptr) return;
  // Only the pixels turn: width, height and angle stay as they were.
  if (std::fabs(angle - std::numbers::pi / 2) < resabs)
    picture_->RotateLeft();
  else if (std::fabs(angle + std::numbers::pi / 2) < resabs)
    picture_->RotateRight();
  else
    picture_->Rotate2(static_cast<float>(angle / std::numbers::pi * 180.0), nullptr, 2, 2, nullptr,
                      true, false);
}

void Dw_Image::set_int(long key, long value) {
  switch (key) {
    case kKeyFrameInterval:
      // A new interval counts only for an animation and only when positive. Zero or a negative
      // value, or a still picture, is dropped without reaching the base class.
      if (!frames_.empty() && value > 0) start_timer(static_cast<unsigned>(value));
      return;
    case kKeyTransparentCorner:
      if (picture_ != nullptr) {
        // The pixel at (0,0) supplies both the transparent index and the transparent colour.
        // Unlike the other two cases, this key also falls through to the base class's set_int.
        picture_->SetTransIndex(picture_->GetPixelIndex(0, 0));
        picture_->SetTransColor(picture_->GetPixelColor(0, 0, true));
      }
      break;
    case kKeyAlpha:
      if (picture_ != nullptr) {
        // An alpha channel is made first when the picture has none. The value is cut to a byte, so
        // 300 becomes 44. alpha_, which get_int reports, is not changed.
        if (!picture_->AlphaIsValid()) picture_->AlphaCreate();
        picture_->AlphaSet(static_cast<BYTE>(value));
      }
      return;
    default:
      break;
  }
  Dw_Drawable::set_int(key, value);
}

void Dw_Image::set_string(long key, char const* value) {
  if (key != kKeyFileName) {
    Dw_Drawable::set_string(key, value);
    return;
  }
  // A new file name first drops the running timer, the picture and all frames. A null name
  // therefore leaves an empty image, and a file that fails to load leaves it empty too.
  stop_timer();
  picture_.reset();
  frames_.clear();
  if (value == nullptr) return;
  // GIF files go through load_frames at the current centre, so an animated file gets its frames
  // and timer.
  if (is_file_ext(value, "gif")) {
    load_frames(value, kPictureGif, centre_);
    return;
  }
  // Other files are decoded by the type that FindImageType gives for the extension. Width and
  // height are not changed by this path.
  auto fresh = std::make_unique<CxImage>(value, static_cast<DWORD>(FindImageType(value)));
  // A file that does not decode leaves the image without a picture.
  if (fresh->IsValid()) picture_ = std::move(fresh);
}

bool Dw_Image::load_frames(char const* file, DWORD type, Gk_Pt centre) {
  // The decoder is asked for every frame. Width and height are taken from the pixel size of the
  // picture as loaded.
  auto first = std::make_unique<CxImage>(type);
  first->SetRetrieveAllFrames(true);
  if (!first->Load(file, type)) return false;
  width_ = first->GetWidth();
  height_ = first->GetHeight();
  centre_ = centre;
  long const n = first->GetNumFrames();
  // With two or more frames, each is copied into frames_ and a null frame becomes an empty
  // picture, so frame indexes still match the file. The decoder's own frames are then destroyed
  // and the animation starts from frame 0.
  if (n >= 2) {
    frames_.reserve(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
      CxImage* frame = first->GetFrame(i);
      frames_.push_back(frame != nullptr ? CxImage(*frame) : CxImage());
    }
    first->DestroyFrames();
    current_frame_ = 0;
    start_timer(kFrameInterval);
  } else {
    first->DestroyFrames();
  }
  // The first picture stays as picture_ in both cases. build_draw then fits the extents to the new
  // size.
  picture_ = std::move(first);
  build_draw();
  return true;
}

bool Dw_Image::LoadPictureFile(char const* file) {
  // On failure nothing is changed. On success the kept pixels and the shown state belong to the
  // old metafile and are dropped, and width and height take the metafile's own units, which
  // api_dw_create_image scales by 0.01.
  auto picture = std::make_shared<Metafile>();
  if (!picture->Load(file)) return false;
  ole_width_ = picture->GetWidth();
  ole_height_ = picture->GetHeight();
  ole_picture_ = std::move(picture);
  metafile_pixels_.reset();
  shown_.reset();
  width_ = static_cast<double>(ole_width_);
  height_ = static_cast<double>(ole_height_);
  return true;
}

bool Dw_Image::draw_image(HDC dc, long x, long y, long cx, long cy, long x_src, long y_src,
                          long cx_src, long cy_src) const {
  // Without a surface or a metafile there is nothing to play. A negative cy, as show_metafile
  // passes, plays the picture upwards from y.
  if (dc == nullptr || ole_picture_ == nullptr) return false;
  ole_picture_->Render(dc, x, y, cx, cy, x_src, y_src, cx_src, cy_src);
  return true;
}

std::shared_ptr<Packed_Picture const> Dw_Image::metafile_pixels(long columns, long rows) {
  if (ole_picture_ == nullptr) return nullptr;
  // The kept pixels are reused only for exactly the same columns and rows. Asking for 200×100
  // twice plays the metafile once, while asking for 200×101 next plays it again.
  if (metafile_pixels_ != nullptr && metafile_pixels_->width() == columns &&
      metafile_pixels_->height() == rows)
    return metafile_pixels_;
  // Those of another size go before the new ones are drawn.
  metafile_pixels_.reset();
  CxImage drawn;
  // The play is counted before it is tried, so a failed draw still counts. A failed or invalid
  // result leaves no kept pixels and returns null.
  ++g_metafile_plays;
  if (!DrawMetafilePixels(*ole_picture_, columns, rows, drawn)) return nullptr;
  auto kept = std::make_shared<Packed_Picture const>(std::move(drawn));
  if (!kept->valid()) return nullptr;
  metafile_pixels_ = kept;
  return kept;
}

long Dw_Image::metafile_plays() {
  return g_metafile_plays.load();
}

// ---- frame timer -----------------------------------------------------------------------

void Dw_Image::start_timer(unsigned interval_ms) {
  // The window already timing this image is preferred, then the active editing context's window.
  HWND window = timer_window_;
  Dw_Editing_Context* context = dw_active_context();
  if (window == nullptr && context != nullptr) window = context->wnd();
  // Stopping first keeps at most one timer per image even when the window changes.
  stop_timer();
  // With no window, timer_window_ stays null, so draw calls this again on its next pass.
  if (window == nullptr) return;
  timer_window_ = window;
  image_timer_start(this, window, interval_ms);
}

void Dw_Image::stop_timer() {
  if (timer_window_ == nullptr) return;
  image_timer_stop(this, timer_window_);
  timer_window_ = nullptr;
}

// Paints straight onto the window's DC, outside the usual off-screen drawing. The frame is placed
// from the centre and the scaled size under the renderer's drawing-to-screen transform.
void Dw_Image::show_next_frame(HWND window) {
  if (frames_.empty()) return;
  Dw_Draw_Render* render = image_timer_render(window);
  if (render == nullptr) return;
  HDC dc = GetDC(window);
  if (dc == nullptr) return;
  Gk_Tran const& t = render->drawing_to_screen();
  Gk_Pt const c = centre_ * t;
  double const s = t.scaling();
  RECT const area{
      static_cast<LONG>(c.x() - s * width_ / 2), static_cast<LONG>(c.y() - s * height_ / 2),
      static_cast<LONG>(c.x() + s * width_ / 2), static_cast<LONG>(c.y() + s * height_ / 2)};
  // An index out of range restarts at frame 0. After the draw the index moves on modulo the count,
  // so three frames run 0, 1, 2, 0.
  if (current_frame_ < 0 || current_frame_ >= static_cast<int>(frames_.size())) current_frame_ = 0;
  frames_[static_cast<std::size_t>(current_frame_)].Draw(dc, area, nullptr, true);
  current_frame_ = (current_frame_ + 1) % static_cast<int>(frames_.size());
  // A frame paints over the outline, so a selected image on no layer gets its rectangle and corner
  // points drawn again in the selection colour.
  if (general().layer() == nullptr && flag() == kSelected) {
    HPEN pen = CreatePen(PS_SOLID, 1,
                         static_cast<COLORREF>(active_settings().get_long_val(kSelectionColour)));
    HGDIOBJ old = SelectObject(dc, pen);
    api_dw_draw_rect(dc, lt() * t, rb() * t, 0.0, 0, 0);
    for (Gk_Pt const& corner : {lt(), lb(), rt(), rb()}) api_dw_draw_point(dc, corner * t, 0, 3, 1);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  ReleaseDC(window, dc);
}

// ---- display -------------------------------------------------------------------------

void Dw_Image::build_draw() {
  // Both the picking and the overall extents are the picture's own rectangle from its corners.
  Gk_Rect box;
  box.set_two_points(lt(), rb());
  rect() = box;
  all_rect() = box;
}

void Dw_Image::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  // Draws to the given DC, or to the off-screen surface's DC when none is given.
  HDC const target = dc != nullptr ? dc : qdc.GetDC();
  if (target == nullptr) return;
  // While rubber-banding, only a NOT-XOR rectangle is drawn, so drawing it again at the same place
  // erases it. The previous raster mode is restored.
  if (g_is_rubbering) {
    int const rop = SetROP2(target, R2_NOTXORPEN);
    HPEN pen = CreatePen(PS_SOLID, 0, 0x00FF00);
    HGDIOBJ old = SelectObject(target, pen);
    api_dw_draw_rect(target, lt() * t, rb() * t, 0.0, 0, 0);
    SelectObject(target, old);
    DeleteObject(pen);
    SetROP2(target, rop);
    return;
  }
  // Animated images draw nothing here, not even the frame outline; the timer paints them.
  if (!frames_.empty()) {
    // The frame timer shows animations; one brought back by undo gets its
    // timer again.
    if (timer_window_ == nullptr) start_timer(kFrameInterval);
    return;
  }
  // The screen rectangle is the centre under t, widened by half the scaled size each way.
  Gk_Pt const c = centre_ * t;
  double const s = t.scaling();
  auto const left = static_cast<long>(c.x() - s * width_ / 2);
  auto const top = static_cast<long>(c.y() - s * height_ / 2);
  auto const right = static_cast<long>(c.x() + s * width_ / 2);
  auto const bottom = static_cast<long>(c.y() + s * height_ / 2);
  if (ole_picture_ != nullptr) {
    // The size from the scale alone: a pan keeps it to the pixel, and so
    // shows what the last play drew rather than playing again.
    auto const cx = static_cast<long>(s * width_ + 0.5);
    auto const cy = static_cast<long>(s * height_ + 0.5);
    show_metafile(qdc.GetDC(), left, top, left + cx, top + cy);
  } else if (picture_ != nullptr) {
    // Without a metafile, the raster picture is stretched to the screen rectangle; with neither,
    // only the outline is drawn.
    picture_->Draw2(target, left, top, right - left, bottom - top);
  }
  draw_frame_outline(qdc.GetDC(), t);
}

void Dw_Image::show_metafile(HDC dc, long left, long top, long right, long bottom) {
  if (dc == nullptr) return;
  // The shown state is made on first use and reset whenever the metafile changes or is copied.
  if (shown_ == nullptr) shown_ = std::make_unique<Shown_Metafile>();
  // A kept result is shown without a play, and only a real play is counted. kCannot falls through
  // to the direct play below.
  switch (shown_->show(*ole_picture_, dc, {left, top, right, bottom})) {
    case Shown_Metafile::Outcome::kFromKept:
      return;
    case Shown_Metafile::Outcome::kPlayed:
      ++g_metafile_plays;
      return;
    case Shown_Metafile::Outcome::kCannot:
      break;
  }
  // Straight onto the surface, from the bottom edge upwards over the source
  // from its origin: upright.
  ++g_metafile_plays;
  // The destination starts at the bottom edge with a negative height, and the source covers the
  // whole metafile from (0,0) to its own width and height.
  draw_image(dc, left, bottom, right - left, -(bottom - top), 0, 0, ole_width_, ole_height_);
}

void Dw_Image::draw_frame_outline(HDC mem, Gk_Tran const& t) {
  if (mem == nullptr) return;
  // A selected image gets a dotted pen in the selection colour and four corner points. Otherwise
  // the frame is solid in frame_colour of its colour index.
  bool const selected = flag() == kSelected;
  COLORREF const colour =
      selected ? static_cast<COLORREF>(active_settings().get_long_val(kSelectionColour))
               : frame_colour(GetColor(), general().display_color());
  HPEN pen = CreatePen(selected ? PS_DOT : PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(mem, pen);
  api_dw_draw_rect(mem, lt() * t, rb() * t, 0.0, 0, 0);
  if (selected)
    for (Gk_Pt const& corner : {lt(), lb(), rt(), rb()})
      api_dw_draw_point(mem, corner * t, 0, 3, 1);
  SelectObject(mem, old);
  DeleteObject(pen);
}

bool Dw_Image::pick(Gk_Pt const& cursor, Gk_Pt_List&, double tolerance, Gk_Pt& hit, int& code,
                    int& index) {
  // Picking works on the stored extents, not on centre_ and the size.
  Gk_Rect const& r = rect();
  Gk_Pt const c = r.lt() + (r.rb() - r.lt()) / 2.0;
  // The centre is tried first, then the right-bottom corner. Both give the same code, but only the
  // centre also sets index.
  if ((cursor - c).len() <= tolerance) {
    hit = c;
    code = 83;
    index = 16;
    return true;
  }
  if ((cursor - r.rb()).len() <= tolerance) {
    hit = r.rb();
    code = 83;
    return true;
  }
  double bottom = r.rb().y() - tolerance, top = r.lt().y() + tolerance;
  // With g_y_dir off and rect's y values the other way round, the band is rebuilt from the other
  // ends. lt y 0 and rb y 10 with tolerance 1 give 9 and 1, which become -1 and 11.
  if (!g_y_dir && bottom > top) {
    bottom = r.lt().y() - tolerance;
    top = r.rb().y() + tolerance;
  }
  // Inside the rectangle grown by the tolerance on every side, the hit is the cursor itself.
  if (cursor.x() < r.lt().x() - tolerance || cursor.x() > r.rb().x() + tolerance ||
      cursor.y() < bottom || cursor.y() > top)
    return false;
  hit = cursor;
  code = 83;
  return true;
}

void Dw_Image::translate(Gk_Tran const& t, short mode) {
  // The base class moves the extents. Centre and size are then read back from them, so a scaling
  // transform also changes width_ and height_.
  Dw_Drawable::translate(t, mode);
  Gk_Rect const& r = rect();
  centre_ = r.lt() + (r.rb() - r.lt()) / 2.0;
  width_ = r.rb().x() - r.lt().x();
  height_ = r.lt().y() - r.rb().y();
}

// ---- copies --------------------------------------------------------------------------

bool Dw_Image::copy_to(Dw_Object*& target) {
  // A null target gets a new image. A target of another kind receives only what the base class
  // copies.
  if (target == nullptr) target = new Dw_Image();
  if (target->object_id() != kImage) return Dw_Drawable::copy_to(target);
  auto* t = static_cast<Dw_Image*>(target);
  // The picture, metafile and file name are not copied here; copy_to_1 adds them.
  t->image_format_ = image_format_;
  t->centre_ = centre_;
  t->height_ = height_;
  t->width_ = width_;
  t->angle_ = angle_;
  t->alpha_ = alpha_;
  bool const ok = Dw_Drawable::copy_to(target);
  // These fields are set after the base copy.
  t->column_pitch_ = column_pitch_;
  t->row_pitch_ = row_pitch_;
  t->ole_width_ = ole_width_;
  t->ole_height_ = ole_height_;
  return ok;
}

bool Dw_Image::copy_to_1(Dw_Object*& target) {
  // Fails unless copy_to left an image in target.
  if (!copy_to(target) || target == nullptr || target->object_id() != kImage) return false;
  auto* t = static_cast<Dw_Image*>(target);
  // The raster picture is copied into a picture of the copy's own.
  t->picture_ =
      picture_ != nullptr ? std::make_unique<CxImage>(*picture_, true, true, true) : nullptr;
  // A duplicate without its metafile would be an empty frame. The same
  // metafile draws the same pixels.
  t->ole_picture_ = ole_picture_;
  // The kept pixels are shared as well, and the shown state starts afresh for the copy.
  t->metafile_pixels_ = metafile_pixels_;
  t->shown_.reset();
  // Only this deep copy carries the file name; copy_to leaves it out.
  t->filename_ = filename_;
  return true;
}

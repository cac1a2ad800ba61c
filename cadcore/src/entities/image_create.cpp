// Making picture entities from files and memory, the physical size of a
// picture file, and rendering curves into a JPEG file.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>

#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/entity_readers.h"
#include "geomkit/library/library_utils.h"
#include "geomkit/lists/point_set.h"
#include "kernel/active_context.h"
#include "platform/dialogs/message_box.h"

namespace {

// One row of the extension table, mapping lower-case extension text to the image type code that
// FindImageType returns.
struct Extension {
  char const* text;
  int code;
};

// Several extensions can share a code, such as jpg and jpeg or wmf and emf. An extension not
// listed here gives 0.
constexpr Extension kExtensions[] = {
    {"bmp", 1},  {"gif", 2},  {"jpg", 3},  {"jpeg", 3}, {"png", 4},  {"ico", 5},
    {"tif", 6},  {"tiff", 6}, {"tga", 7},  {"pcx", 8},  {"wbmp", 9}, {"wmf", 10},
    {"emf", 10}, {"jp2", 11}, {"j2k", 11}, {"jpc", 12}, {"j2c", 12}, {"pgx", 13},
    {"pnm", 14}, {"pgm", 14}, {"ppm", 14}, {"ras", 15}, {"mng", 17}, {"jng", 17},
};

// Compares without regard to case and needs equal length: "jp" against "jpg" stops at the end of
// the first text with '\0' against 'g', giving false.
bool same_text_ignoring_case(char const* a, char const* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// A picture decoded from the file, or null when it cannot be read.
std::unique_ptr<CxImage> load_picture(char const* file, bool all_frames) {
  // A negative type, meaning no usable extension, is passed to the decoder as 0.
  if (file == nullptr) return nullptr;
  int const type = FindImageType(file);
  auto p = std::make_unique<CxImage>(static_cast<DWORD>(type < 0 ? 0 : type));
  // all_frames asks the decoder to keep every frame, which api_dw_create_image from a file uses to
  // split a GIF.
  p->SetRetrieveAllFrames(all_frames);
  if (!p->Load(file, static_cast<DWORD>(type < 0 ? 0 : type))) return nullptr;
  return p;
}

// Resolution for physical sizes: 0 (unknown) counts as 72 dots per inch.
double dpi_or_72(long dpi) {
  // A picture file with 0 dots per inch is measured at 72, so 72 pixels come out at 25.4 mm.
  return dpi > 0 ? static_cast<double>(dpi) : 72.0;
}

int pixel(double v) {
  // Truncated towards zero, kept inside what an int holds.
  return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

bool draws_into_picture(Dw_Object const& o) {
  // Only these curve kinds are drawn by api_out_put_image; every other entity is skipped.
  switch (o.object_id()) {
    case Dw_Object::kArc:
    case Dw_Object::kBspline:
    case Dw_Object::kCircle:
    case Dw_Object::kEllipse:
    case Dw_Object::kEllipseArc:
    case Dw_Object::kLine:
    case Dw_Object::kLines:
    case Dw_Object::kPolyline:
      return true;
    default:
      return false;
  }
}

}  // namespace

int FindImageType(char const* name) {
  // Only an extension of three or four characters is looked at: the dot must sit four or five
  // characters from the end. "a.JPEG" gives 3, "ab.jpeg" finds its dot one place earlier, and
  // "file" gives -1.
  if (name == nullptr) return -1;
  std::size_t const n = std::strlen(name);
  char const* ext = nullptr;
  if (n >= 4 && name[n - 4] == '.')
    ext = name + n - 3;
  else if (n >= 5 && name[n - 5] == '.')
    ext = name + n - 4;
  if (ext == nullptr) return -1;
  for (Extension const& e : kExtensions)
    if (same_text_ignoring_case(ext, e.text)) return e.code;
  // A name with an extension missing from the table gives 0, and a name with no such extension
  // gives -1.
  return 0;
}

long api_dw_create_image(char const* file, Gk_Pt const& pos) {
  // Returns the new entity's address as a long, or 0 when there is no drawing, no name, or the
  // file does not load.
  Dw_Drawing* drawing = active_drawing();
  if (drawing == nullptr || file == nullptr) return 0;
  int const format = FindImageType(file);
  // Metafiles keep their own units scaled by 0.01, so a width of 2000 becomes 20.
  if (is_file_ext(file, "emf") || is_file_ext(file, "wmf")) {
    auto image = std::make_unique<Dw_Image>();
    if (!image->LoadPictureFile(file)) return 0;
    image->image_format(static_cast<unsigned short>(format));
    image->width(image->width() * 0.01);
    image->height(image->height() * 0.01);
    image->center(pos);
    image->set_filename(file);
    image->build_draw();
    Dw_Image* made = image.release();
    drawing->add_object(made);
    return reinterpret_cast<long>(made);
  }
  // Raster files are loaded with all their frames.
  std::unique_ptr<CxImage> picture = load_picture(file, true);
  if (picture == nullptr) return 0;
  double const frame_height = picture->GetHeight();
  // Further frames become pictures of their own, below the first and added
  // before it.
  for (long i = 1; i < picture->GetNumFrames(); ++i) {
    CxImage* frame = picture->GetFrame(i);
    if (frame == nullptr) continue;
    auto* image = new Dw_Image();
    image->set_filename(file);
    image->image_format(static_cast<unsigned short>(format));
    image->width(frame->GetWidth());
    image->height(frame->GetHeight());
    image->center(Gk_Pt(pos.x(), pos.y() - static_cast<double>(i) * frame_height, pos.z()));
    // Each frame entity owns its own copy of the frame. The decoder's frames are destroyed once
    // all have been copied.
    image->image(new CxImage(*frame));
    image->build_draw();
    drawing->add_object(image);
  }
  picture->DestroyFrames();
  // The first frame's entity is added last and is the one whose address is returned.
  auto* image = new Dw_Image();
  image->set_filename(file);
  image->image_format(static_cast<unsigned short>(format));
  image->width(picture->GetWidth());
  image->height(picture->GetHeight());
  image->center(pos);
  image->image(picture.release());
  image->build_draw();
  drawing->add_object(image);
  return reinterpret_cast<long>(image);
}

long api_dw_create_image(unsigned char const* data, int size, int type, Gk_Pt const& pos,
                         double height, double width) {
  Dw_Drawing* drawing = active_drawing();
  // The size in the drawing comes from the caller's height and width rather than the pixel size.
  // The type is passed to the decoder unchecked, and there is no file name.
  if (drawing == nullptr || data == nullptr || size <= 0) return 0;
  auto picture =
      std::make_unique<CxImage>(data, static_cast<DWORD>(size), static_cast<DWORD>(type));
  if (!picture->IsValid()) return 0;
  auto* image = new Dw_Image();
  image->image_format(static_cast<unsigned short>(type));
  image->image(picture.release());
  image->height(height);
  image->width(width);
  image->center(pos);
  image->build_draw();
  drawing->add_object(image);
  return reinterpret_cast<long>(image);
}

namespace {

// A picture entity at its pixel size, or null.
std::unique_ptr<Dw_Image> image_from_file(char const* file, Gk_Pt pos) {
  // Only the first frame is decoded. No extents are built, so callers that need them call
  // build_draw.
  std::unique_ptr<CxImage> picture = load_picture(file, false);
  if (picture == nullptr) return nullptr;
  auto image = std::make_unique<Dw_Image>();
  image->set_filename(file);
  image->image_format(static_cast<unsigned short>(FindImageType(file)));
  image->width(picture->GetWidth());
  image->height(picture->GetHeight());
  image->center(pos);
  image->image(picture.release());
  return image;
}

}  // namespace

Dw_Image* api_dw_create_image(Dw_Operation& op, char const* file, Gk_Pt pos) {
  // The entity is added to the drawing of the operation's context, with extents built.
  Dw_Drawing* drawing = dw_context(&op)->drawing();
  if (drawing == nullptr) return nullptr;
  std::unique_ptr<Dw_Image> image = image_from_file(file, pos);
  if (image == nullptr) return nullptr;
  image->build_draw();
  Dw_Image* made = image.release();
  drawing->add_object(made);
  return made;
}

Dw_Image* api_dw_create_image(Dw_Drawing& d, char const* file, Gk_Pt pos) {
  // Adds the entity without build_draw, leaving its extents as a new image has them.
  std::unique_ptr<Dw_Image> image = image_from_file(file, pos);
  if (image == nullptr) return nullptr;
  Dw_Image* made = image.release();
  d.add_object(made);
  return made;
}

Dw_Image* api_dw_create_image(Dw_Operation& op, char const* file, Gk_Pt pos, double width,
                              double height, int mode) {
  std::unique_ptr<CxImage> picture = load_picture(file, false);
  if (picture == nullptr) return nullptr;
  auto image = std::make_unique<Dw_Image>();
  // Mode 1 gives the physical size in millimetres from the file's resolution, where 0 is set to
  // 72. 720 pixels at 72 dpi become 254 mm.
  if (mode == 1) {
    if (picture->GetXDPI() == 0) picture->SetXDPI(72);
    if (picture->GetYDPI() == 0) picture->SetYDPI(72);
    image->width(picture->GetWidth() * 25.4 / static_cast<double>(picture->GetXDPI()));
    image->height(picture->GetHeight() * 25.4 / static_cast<double>(picture->GetYDPI()));
  } else if (mode == 2) {
    image->width(width);
    image->height(height);
  }
  image->image(picture.release());
  // Any mode other than 1 or 2 returns an image with no size, centre or extents, not added to a
  // drawing; the caller owns it.
  if (mode != 1 && mode != 2) return image.release();  // the caller's
  Dw_Drawing* drawing = dw_context(&op)->drawing();
  // Without a drawing the image is freed and null is returned.
  if (drawing == nullptr) return nullptr;
  image->center(pos);
  image->build_draw();
  Dw_Image* made = image.release();
  drawing->add_object(made);
  return made;
}

double GetImagePhotoshopWidth(Dw_Operation&, char const* file, Gk_Pt) {
  std::unique_ptr<CxImage> picture = load_picture(file, false);
  if (picture == nullptr) return 0.0;
  // Width in millimetres; 300 pixels at 300 dpi gives 25.4. A file that does not load gives 0.
  return picture->GetWidth() * 25.4 / dpi_or_72(picture->GetXDPI());
}

double GetImagePhotoshopHeight(Dw_Operation&, char const* file, Gk_Pt) {
  std::unique_ptr<CxImage> picture = load_picture(file, false);
  if (picture == nullptr) return 0.0;
  return picture->GetHeight() * 25.4 / dpi_or_72(picture->GetYDPI());
}

// ---- curves into a JPEG file -----------------------------------------------------------

void draw_line_to_image(CxImage* img, Gk_Pt const& a, Gk_Pt const& b, long color, short) {
  if (img == nullptr) return;
  // The arguments go to DrawLine as both x coordinates, then both y coordinates. The width
  // argument is not used.
  img->DrawLine(pixel(a.x()), pixel(b.x()), pixel(a.y()), pixel(b.y()),
                static_cast<COLORREF>(color));
}

void draw_ptset_to_image(CxImage* img, Gk_Pt_Set const& set, Gk_Tran const& t, long color,
                         short width) {
  // Joins consecutive points; a set of fewer than two points draws nothing.
  for (int i = 0; i + 1 < set.count(); ++i)
    draw_line_to_image(img, set[i] * t, set[i + 1] * t, color, width);
}

bool api_out_put_image(char const* file, long, long rows, long, long, Gk_Void_List& entities) {
  Gk_Rect extents, overall;
  // The picture covers the entities' extents. A zero-sized box in either direction fails.
  if (!api_dw_get_entity_list_rect(entities, extents, overall)) return false;
  double const W = extents.rb().x() - extents.lt().x();
  double const H = extents.lt().y() - extents.rb().y();
  if (std::fabs(W) < 0.001 || std::fabs(H) < 0.001) return false;
  double const h = static_cast<double>(rows);
  // The column count follows the box's aspect from the requested rows. A 200×100 box at 500 rows
  // gives 1000 columns.
  double const w = h * W / H;
  if (!(w > 1.0 && h > 1.0) || w > 4.0e9) return false;
  CxImage picture;
  if (picture.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24, kPictureJpg) == nullptr ||
      picture.GetDIB() == nullptr) {
    // Shows a message box and fails when the picture cannot be created.
    MessageBox(nullptr, "内存不足", "Tarnivex Error Message", MB_OK);
    return false;
  }
  // For the 200×100 box, s = min(5, 5). The transform moves the box centre to the origin, scales
  // it, flips y for pixel rows, then moves it to the picture centre.
  double const s = std::min(w / W, h / H);
  Gk_Pt const c = extents.center();
  Gk_Tran const t = translate_transf(Gk_Pt() - c) * scale_transf(s) *
                    reflect_transf(Gk_Vec(0.0, 1.0, 0.0)) *
                    translate_transf(Gk_Vec(w / 2, h / 2, 0.0));
  // Entities are drawn through the contour reader. Without that reader, or for a curve whose
  // contour is null, nothing is drawn for it.
  auto const contour = dw_entity_readers().contour;
  for (Gk_Void_Node* n = entities.head(); n != nullptr; n = n->next()) {
    auto* o = static_cast<Dw_Object*>(n->entity());
    if (o == nullptr || !draws_into_picture(*o) || contour == nullptr) continue;
    auto* e = static_cast<Dw_Drawable*>(o);
    if (Gk_Pt_Set const* points = contour(*e))
      draw_ptset_to_image(&picture, *points, t, e->general().color(), 1);
  }
  // A file that could not be written is a failure.
  return picture.Save(file, kPictureJpg);
}

bool api_out_put_image(char const* file, long a, long rows, long c, long d, Dw_Drawing* drawing) {
  if (drawing == nullptr) return false;
  Gk_Void_List entities;
  // Collects every object in the drawing's object list, in list order.
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next())
    entities.add(o);
  return api_out_put_image(file, a, rows, c, d, entities);
}

// The job's picture for the controller's panel: every entity of the drawing,
// every copy of the array machining grid, scaled into the thumbnail.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/module/file_module.h"
#include "geomkit/surface/qdc.h"
#include "jobstream/context/job_context.h"
#include "jobstream/jobfile/job_file.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"

namespace {

struct Extents {
  double left = 0.0;
  double bottom = 0.0;
  double width = 0.0;
  double height = 0.0;
};

// The job frame: the record's, or the whole drawing under continuous cut.
Extents JobExtents(JobContext& ctx) {
  Extents e;
  if (ctx.settings.continuous_cut != 0) {
    Gk_Rect extents;
    Gk_Rect overall;
    if (ctx.drawing != nullptr && api_dw_get_entity_list_rect(*ctx.drawing, extents, overall))
      e = {overall.lt().x(), overall.rb().y(), overall.width(), overall.heigh()};
    return e;
  }
  const _WORK_INFO_V0& info = *ctx.info;
  // Frame fields are scaled by 0.001; width and height are read as unsigned.
  e.left = info.frameOriginXUm * 0.001;
  e.bottom = info.frameOriginYUm * 0.001;
  e.width = static_cast<std::uint32_t>(info.frameWidthUm) * 0.001;
  e.height = static_cast<std::uint32_t>(info.frameHeightUm) * 0.001;
  return e;
}

// The drawing's entities grouped by layer, one list per used layer in the
// used-layer order, blocks in one list after them.
std::vector<std::vector<Dw_Drawable*>> LayerLists(JobContext& ctx) {
  const std::size_t used = ctx.layers != nullptr ? ctx.layers->m_vUsedLay.size() : 0;
  std::vector<std::vector<Dw_Drawable*>> lists(used + 1);
  if (ctx.drawing == nullptr) return lists;
  for (Dw_Object* o = ctx.drawing->get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable()) continue;
    auto* e = static_cast<Dw_Drawable*>(o);
    if (e->object_id() == Dw_Object::kBlockNew) {
      lists.back().push_back(e);
      continue;
    }
    // An entity joins the first list that is empty or whose first entity shares its color, so
    // lists open in the order colors first appear; when every list already holds another color,
    // the entity is left out.
    for (std::size_t i = 0; i < used; ++i) {
      if (lists[i].empty() || lists[i].front()->GetColor() == e->GetColor()) {
        lists[i].push_back(e);
        break;
      }
    }
  }
  return lists;
}

void DrawPicture(const JobSettings& s, Dw_Image& image, HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  CxImage* picture = image.image();
  const bool mirror = picture != nullptr && !s.x_dir;
  const bool flip = picture != nullptr && s.y_dir;
  // Mirrors when x_dir is off and flips when y_dir is on, then undoes both in reverse order so the
  // image is left as it was.
  if (mirror) picture->Mirror();
  if (flip) picture->Flip();
  image.draw(dc, qdc, t);
  if (flip) picture->Flip();
  if (mirror) picture->Mirror();
}

// The groups from `from` to the end of the list, filled as one.
void DrawGroups(const std::vector<Dw_Drawable*>& list, std::size_t from, HDC dc, Gk_Qdc& qdc,
                Gk_Tran& t) {
  Dw_Group all;
  // Only groups are collected; any other entity from `from` on is not drawn.
  for (std::size_t i = from; i < list.size(); ++i) {
    if (list[i]->object_id() != Dw_Object::kGroup) continue;
    Gk_Void_List& members = static_cast<Dw_Group*>(list[i])->object_list();
    for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next()) all.object_list().add(n->entity());
  }
  all.FillDisplay(true);
  all.draw(dc, qdc, t);
  all.object_list().clear();  // the members belong to their groups
}

void DrawList(JobContext& ctx, const std::vector<Dw_Drawable*>& list, HDC dc, Gk_Qdc& qdc,
              Gk_Tran& t) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    Dw_Drawable* e = list[i];
    // The first group hands the rest of the list to DrawGroups and ends the loop.
    if (e->object_id() == Dw_Object::kGroup) {
      DrawGroups(list, i, dc, qdc, t);
      return;
    }
    if (e->object_id() == Dw_Object::kImage)
      DrawPicture(ctx.settings, *static_cast<Dw_Image*>(e), dc, qdc, t);
    else
      e->draw(dc, qdc, t);
  }
}

}  // namespace

void DrawJobThumbnail(JobContext& ctx, HDC dc, int width, int height, int /*reserved*/) {
  const Extents e = JobExtents(ctx);
  double s = 0.01;
  // Fits the frame inside a 2-pixel margin, never below 0.01: a 100 by 50 frame in 288 by 216
  // gives min(2.84, 4.24) = 2.84.
  if (e.width > 0.0 && e.height > 0.0)
    s = std::max(std::min((width - 4) / e.width, (height - 4) / e.height), 0.01);
  // Centres the scaled frame: 2.84 times 100 is 284, so x0 = 144 - 142 = 2; tx and ty then move
  // the frame's corner onto x0, y0.
  const int x0 = width / 2 - static_cast<int>(std::trunc(s * e.width)) / 2;
  const int y0 = height / 2 - static_cast<int>(std::trunc(s * e.height)) / 2;
  const double tx = x0 - std::trunc(s * e.left);
  const double ty = y0 - std::trunc(s * e.bottom);

  Gk_Qdc surface;
  HDC mem = surface.CreateCompatibleDC(dc, width, height, 24);
  // Returns without drawing when no surface can be created.
  if (mem == nullptr) return;
  surface.SetColor(0xFFFFFF, false);
  const RECT all{0, 0, width, height};
  surface.FillRect(&all);
  {
    platform::ScopedPen pen(mem, PS_SOLID, 1, 0);
    const std::vector<std::vector<Dw_Drawable*>> lists = LayerLists(ctx);
    Gk_Rect extents;
    Gk_Rect overall;
    if (ctx.drawing != nullptr) api_dw_get_entity_list_rect(*ctx.drawing, extents, overall);
    const JobSettings& js = ctx.settings;
    // The copy pitch is the drawing's overall size plus the array spacing.
    const double pitch_x = overall.width() + js.array_col_spacing;
    const double pitch_y = overall.heigh() + js.array_row_spacing;
    const int corner = ctx.start_corner;
    // Start corners 2 and 3 run the copies toward negative x, corners 1 and 3 toward negative y.
    const double sx = corner == 2 || corner == 3 ? -1.0 : 1.0;
    const double sy = corner == 1 || corner == 3 ? -1.0 : 1.0;
    for (int c = 0; c < js.array_cols; ++c) {
      for (int r = 0; r < js.array_rows; ++r) {
        // Odd rows shift along x by the row stagger, odd columns along y by the column stagger.
        const double dx = c * pitch_x + (r % 2 == 1 ? js.array_row_stagger : 0.0);
        const double dy = r * pitch_y + (c % 2 == 1 ? js.array_col_stagger : 0.0);
        // The copy's offset goes into the transform: the entities stay put.
        Gk_Tran t(scaling(1.0), Gk_Vec(tx + s * sx * dx, ty + s * sy * dy, 0.0), s, false, false,
                  false);
        // Every layer list is drawn for each copy, the block list last.
        for (const std::vector<Dw_Drawable*>& list : lists) DrawList(ctx, list, mem, surface, t);
      }
    }
  }
  surface.bitblt(dc);
  surface.DeleteDC();
}

// Renders into a 24-bit DIB, then packs one bit per pixel, most significant bit first, set for
// every pixel that is not pure white. bits must hold width * height / 8 bytes; a null bits gives
// -1.
int MakeJobThumbnail(JobContext& ctx, unsigned char* bits, int width, int height, int reserved) {
  if (bits == nullptr) return -1;
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  // A positive height makes the DIB store the bottom row first.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  void* pixels = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, dib);
  SetBkMode(dc, TRANSPARENT);
  DrawJobThumbnail(ctx, dc, width, height, reserved);
  std::memset(bits, 0, static_cast<std::size_t>(width) * height / 8);
  const auto* p = static_cast<const std::uint8_t*>(pixels);
  // Rows are padded to 4 bytes: width 184 gives 552.
  const int stride = ((width * 24 + 31) / 32) * 4;
  for (int r = 0; p != nullptr && r < height; ++r) {
    const std::uint8_t* row = p + static_cast<std::size_t>(height - 1 - r) * stride;  // bottom-up
    for (int i = 0; i < width; ++i) {
      const std::uint8_t* px = row + 3 * i;
      if (px[0] == 0xFF && px[1] == 0xFF && px[2] == 0xFF) continue;
      const int n = r * width + i;
      // Pixel n sets bit 7 - n % 8 of byte n / 8: pixel 10 sets bit 5 of byte 1.
      bits[n / 8] |= static_cast<unsigned char>(1 << (7 - n % 8));
    }
  }
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
  return 1;
}

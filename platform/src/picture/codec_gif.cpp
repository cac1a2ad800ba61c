// GIF through giflib, record by record, so that every frame's size is
// checked before its pixels are decoded. Frames are the logical screen as it
// shows after each image (disposal methods applied), so every frame has the
// screen's size; a file of one image covering the screen keeps its colour
// table (8 bits), animations become 24-bit pictures with an alpha channel
// where nothing was painted. The screen is made when the first image comes,
// and it and every frame count against what the file may ask for.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "picture/picture_store.h"

namespace {

// `pos` never passes `data.size()`, because gif_read advances it only by the bytes it copied.
struct Gif_Input {
  std::span<BYTE const> data;
  std::size_t pos = 0;
};

// Copies what is left when fewer than `n` bytes remain and treats a negative `n` as 0; giflib sees
// the short count as the end of the data.
int gif_read(GifFileType* gif, GifByteType* out, int n) {
  auto* in = static_cast<Gif_Input*>(gif->UserData);
  std::size_t const take =
      std::min<std::size_t>(static_cast<std::size_t>(n < 0 ? 0 : n), in->data.size() - in->pos);
  std::memcpy(out, in->data.data() + in->pos, take);
  in->pos += take;
  return static_cast<int>(take);
}

// Taken from the last graphics control extension; it applies only to the next image, which resets
// it.
struct Gif_Control {
  int disposal = 0;
  int transparent = -1;
};

// White with alpha 0 marks a pixel that no image has painted; `saved` holds the screen only while
// a frame with disposal 3 is pending.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<RGBQUAD> pixels;  // top-down; rgbReserved 0: transparent
  std::vector<RGBQUAD> saved;
  // Clips at the right and bottom edges only; image() refuses negative origins.
  void clear(int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h && y < height; ++y)
      for (int x = x0; x < x0 + w && x < width; ++x)
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)] = RGBQUAD{255, 255, 255, 0};
  }
};

// run() reads records in order: extensions set control_, and image() paints each decoded image
// onto the shared canvas and snapshots the frames asked for. Every buffer is counted with
// job_.take before it is made and returned with give_back when freed.
class Gif_Decoder {
 public:
  Gif_Decoder(GifFileType* gif, Decode_Job& job) : gif_(gif), job_(job) {}
  bool run();

 private:
  bool extension();
  bool image();
  bool skip_image();
  bool read_indices(GifImageDesc const& d, std::vector<BYTE>& out);
  void paint(GifImageDesc const& d, ColorMapObject const& map, std::vector<BYTE> const& idx,
             int transparent);
  bool snapshot(Picture_Store& out);
  bool make_canvas();
  std::uint64_t screen_pixels() const {
    return static_cast<std::uint64_t>(canvas_.width) * static_cast<std::uint64_t>(canvas_.height);
  }
  std::uint64_t canvas_bytes() const { return screen_pixels() * sizeof(RGBQUAD); }
  // A 24-bit store plus one alpha byte per pixel, as snapshot allocates it.
  std::uint64_t snapshot_bytes() const {
    return Picture_Store::bytes_for(canvas_.width, canvas_.height, 24) + screen_pixels();
  }

  GifFileType* gif_;
  Decode_Job& job_;
  Canvas canvas_;
  Gif_Control control_;
  long frames_ = 0;
  long long total_pixels_ = 0;
  // The only image, when it covers the screen: kept as indices.
  std::vector<BYTE> first_indices_;
  bool first_full_ = false;
  int first_transparent_ = -1;
  ColorMapObject const* first_map_ = nullptr;
};

// The screen size is checked before any record is read or any buffer made.
bool Gif_Decoder::run() {
  canvas_.width = gif_->SWidth;
  canvas_.height = gif_->SHeight;
  if (!Picture_Store::size_allowed(canvas_.width, canvas_.height))
    return job_.fail("GIF screen size out of range");
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif_, &type) == GIF_ERROR) return job_.fail("truncated GIF data");
    if (type == TERMINATE_RECORD_TYPE) break;
    bool const ok = type == EXTENSION_RECORD_TYPE    ? extension()
                    : type == IMAGE_DESC_RECORD_TYPE ? image()
                                                     : job_.fail("bad GIF record");
    if (!ok) return false;
  }
  if (frames_ == 0) return job_.fail("GIF without an image");
  job_.frame_count = frames_;
  // Checked only after every record, so frame_count is the file's full count even when the frame
  // does not exist.
  if (job_.want_frame >= frames_) return job_.fail("no such frame");
  // Frame 0 was already snapshotted as 24 bits, once into `picked` and once more into `all` with
  // keep_all. Both snapshots and the canvas are given back before the 8-bit store is allocated.
  if (frames_ == 1 && first_full_ && first_map_ != nullptr) {
    // A still picture keeps its colour table, in place of the frame made of it.
    Picture_Store& p = job_.picked;
    p.clear_pixels();
    job_.give_back(snapshot_bytes());
    if (job_.keep_all) job_.give_back(snapshot_bytes());
    job_.all.clear();
    canvas_.pixels = {};
    job_.give_back(canvas_bytes());
    if (!job_.allocate(p, canvas_.width, canvas_.height, 8)) return false;
    int const n = std::min(first_map_->ColorCount, 256);
    for (int i = 0; i < 256; ++i) {
      GifColorType const c = i < n ? first_map_->Colors[i] : GifColorType{0, 0, 0};
      p.palette()[i] = RGBQUAD{c.Blue, c.Green, c.Red, 0};
    }
    // GIF rows run top-down while the store's row 0 is the bottom row, so rows are flipped.
    for (int y = 0; y < p.height; ++y)
      std::memcpy(
          p.row(p.height - 1 - y),
          first_indices_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width),
          static_cast<std::size_t>(p.width));
    p.trans_index = first_transparent_;
    if (first_transparent_ >= 0) p.trans_color = p.palette()[first_transparent_];
    if (job_.keep_all) {
      if (!job_.take(p.dib.size())) return false;
      job_.all.push_back(p);
    }
  }
  return true;
}

bool Gif_Decoder::extension() {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) return job_.fail("truncated GIF data");
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
    // In the extension block, byte 0 is its length, bits 2..4 of byte 1 hold the disposal method,
    // bit 0 flags transparency, and byte 4 is the transparent index.
    control_.disposal = (block[1] >> 2) & 7;
    control_.transparent = (block[1] & 1) ? block[4] : -1;
  }
  // The remaining sub-blocks are drained so the reader stands at the next record.
  while (block != nullptr)
    if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) return job_.fail("truncated GIF data");
  return true;
}

bool Gif_Decoder::read_indices(GifImageDesc const& d, std::vector<BYTE>& out) {
  std::size_t const w = static_cast<std::size_t>(d.Width);
  out.assign(w * static_cast<std::size_t>(d.Height), 0);
  auto line = [&](int row) {
    return DGifGetLine(gif_, out.data() + static_cast<std::size_t>(row) * w, d.Width) != GIF_ERROR;
  };
  // Interlaced rows arrive in four passes; for a height of 5 the order is 0, 4, 2, 1, 3.
  if (d.Interlace) {
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int row = kStart[pass]; row < d.Height; row += kStep[pass])
        if (!line(row)) return false;
  } else {
    for (int row = 0; row < d.Height; ++row)
      if (!line(row)) return false;
  }
  return true;
}

void Gif_Decoder::paint(GifImageDesc const& d, ColorMapObject const& map,
                        std::vector<BYTE> const& idx, int transparent) {
  for (int y = 0; y < d.Height; ++y) {
    int const cy = d.Top + y;
    if (cy >= canvas_.height) break;
    for (int x = 0; x < d.Width; ++x) {
      int const cx = d.Left + x;
      if (cx >= canvas_.width) break;
      int const i = idx[static_cast<std::size_t>(y) * static_cast<std::size_t>(d.Width) +
                        static_cast<std::size_t>(x)];
      // Transparent pixels and indices beyond the colour table leave the canvas as it was.
      if (i == transparent || i >= map.ColorCount) continue;
      GifColorType const c = map.Colors[i];
      canvas_.pixels[static_cast<std::size_t>(cy) * static_cast<std::size_t>(canvas_.width) +
                     static_cast<std::size_t>(cx)] = RGBQUAD{c.Blue, c.Green, c.Red, 255};
    }
  }
}

// Made once, at the first decoded image; a file whose images are all skipped never pays for it.
bool Gif_Decoder::make_canvas() {
  if (!canvas_.pixels.empty()) return true;
  if (!job_.take(canvas_bytes())) return false;
  canvas_.pixels.assign(screen_pixels(), RGBQUAD{255, 255, 255, 0});
  return true;
}

// The alpha is dropped when every pixel was painted, so fully opaque frames carry none.
bool Gif_Decoder::snapshot(Picture_Store& out) {
  if (!job_.take(screen_pixels()) || !job_.allocate(out, canvas_.width, canvas_.height, 24))
    return false;
  out.alpha.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 255);
  bool any_clear = false;
  for (int y = 0; y < out.height; ++y) {
    int const row = out.height - 1 - y;
    for (int x = 0; x < out.width; ++x) {
      RGBQUAD const c =
          canvas_.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(canvas_.width) +
                         static_cast<std::size_t>(x)];
      out.set_colour(x, y, c);
      out.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                static_cast<std::size_t>(x)] = c.rgbReserved;
      any_clear = any_clear || c.rgbReserved == 0;
    }
  }
  if (!any_clear) out.alpha.clear();
  return true;
}

// Reads the image's LZW blocks without decoding them, keeping the reader in step.
bool Gif_Decoder::skip_image() {
  int size = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif_, &size, &block) == GIF_ERROR) return job_.fail("truncated GIF data");
  while (block != nullptr)
    if (DGifGetCodeNext(gif_, &block) == GIF_ERROR) return job_.fail("truncated GIF data");
  return true;
}

bool Gif_Decoder::image() {
  if (DGifGetImageDesc(gif_) == GIF_ERROR) return job_.fail("truncated GIF data");
  GifImageDesc const d = gif_->Image;
  Picture_Limits const& limits = picture_limits();
  // Skipped frames count toward the frame limit too.
  if (++frames_ > limits.max_frames) return job_.fail("too many GIF frames");
  if (d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0 ||
      d.Left + d.Width > canvas_.width || d.Top + d.Height > canvas_.height)
    return job_.fail("GIF image outside its screen");
  ColorMapObject const* map = d.ColorMap != nullptr ? d.ColorMap : gif_->SColorMap;
  if (map == nullptr) return job_.fail("GIF image without colours");
  long const index = frames_ - 1;
  Gif_Control const control = control_;
  // Consumed even when the image is skipped, so it never leaks onto a later image.
  control_ = Gif_Control{};
  // Frames before the wanted one are always decoded, since each frame is drawn over the canvas the
  // earlier ones left.
  if (index > job_.want_frame && !job_.keep_all) return skip_image();
  // Only the frames decoded count against the memory they take.
  total_pixels_ += static_cast<long long>(canvas_.width) * canvas_.height;
  if (total_pixels_ > limits.max_total_pixels) return job_.fail("GIF frames too large together");

  std::uint64_t const image_bytes =
      static_cast<std::uint64_t>(d.Width) * static_cast<std::uint64_t>(d.Height);
  if (!make_canvas() || !job_.take(image_bytes)) return false;
  std::vector<BYTE> indices;
  if (!read_indices(d, indices)) return job_.fail("truncated GIF data");
  // The screen as it was, only for a frame that restores it afterwards.
  if (control.disposal == 3) {
    if (!job_.take(canvas_bytes())) return false;
    canvas_.saved = canvas_.pixels;
  }
  paint(d, *map, indices, control.transparent);
  if (index == 0)
    first_full_ =
        d.Left == 0 && d.Top == 0 && d.Width == canvas_.width && d.Height == canvas_.height;
  if (index == 0 && first_full_) {
    first_indices_ = std::move(indices);
    // A transparent index outside the colour table counts as none.
    first_transparent_ = control.transparent < map->ColorCount ? control.transparent : -1;
    first_map_ = map;
  } else {
    // Indices not kept are freed at once and their bytes given back.
    indices = {};
    job_.give_back(image_bytes);
  }
  if (index == job_.want_frame && !snapshot(job_.picked)) return false;
  if (job_.keep_all) {
    job_.all.emplace_back();
    if (!snapshot(job_.all.back())) return false;
  }
  // Disposal 2 blanks the image's area only after the snapshot, so it shows from the next frame
  // on.
  if (control.disposal == 2) canvas_.clear(d.Left, d.Top, d.Width, d.Height);
  if (control.disposal == 3) {
    canvas_.pixels.swap(canvas_.saved);
    canvas_.saved = {};
    job_.give_back(canvas_bytes());
  }
  return true;
}

struct Gif_Output {
  std::vector<BYTE>* out = nullptr;
};

// Reports all `n` bytes written, so giflib never sees a short write.
int gif_write(GifFileType* gif, GifByteType const* data, int n) {
  auto* o = static_cast<Gif_Output*>(gif->UserData);
  o->out->insert(o->out->end(), data, data + n);
  return n;
}

// Indices (top-down) and a colour table of 2..256 entries for the picture.
bool gif_indices(Picture_Store const& p, std::vector<BYTE>& idx, ColorMapObject*& map) {
  std::size_t const n = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
  idx.resize(n);
  if (p.bpp <= 8) {
    // At least two entries are written, padded with black, for a one-colour palette.
    int const entries = std::max(2, p.palette_entries());
    map = GifMakeMapObject(entries, nullptr);
    if (map == nullptr) return false;
    for (int i = 0; i < entries; ++i) {
      RGBQUAD const c = i < p.palette_entries() ? p.palette()[i] : RGBQUAD{0, 0, 0, 0};
      map->Colors[i] = GifColorType{c.rgbRed, c.rgbGreen, c.rgbBlue};
    }
    // Indices are written top-down, flipping the store's bottom-up rows.
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        idx[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
            static_cast<std::size_t>(x)] = p.index_at(x, p.height - 1 - y);
    return true;
  }
  std::vector<GifByteType> red(n), green(n), blue(n);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      std::size_t const k = static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                            static_cast<std::size_t>(x);
      RGBQUAD const c = p.colour_at(x, p.height - 1 - y);
      red[k] = c.rgbRed;
      green[k] = c.rgbGreen;
      blue[k] = c.rgbBlue;
    }
  // Other pictures are quantized; the map always has 256 entries, whatever `size` comes back as.
  int size = 256;
  std::vector<GifColorType> colours(256);
  if (GifQuantizeBuffer(static_cast<unsigned>(p.width), static_cast<unsigned>(p.height), &size,
                        red.data(), green.data(), blue.data(), idx.data(),
                        colours.data()) == GIF_ERROR)
    return false;
  map = GifMakeMapObject(256, colours.data());
  return map != nullptr;
}

// Bytes of the colour table a screen or image descriptor's flags announce.
std::size_t gif_table_bytes(BYTE flags) {
  // A table flagged present holds 3 × 2^(N+1) bytes, N being the low three bits: flags 0x87 give
  // 768.
  return (flags & 0x80) != 0 ? std::size_t{3} << ((flags & 7) + 1) : 0;
}

// The bytes a GIF file codes its pictures in: the data of its images'
// sub-blocks before its trailer, where giflib stops reading. Records are
// walked as giflib walks them; a record it would refuse ends the count.
// Extension blocks (comments, application data) and whatever follows the
// trailer code no pixel.
std::uint64_t gif_coding_bytes(std::span<BYTE const> b) {
  std::uint64_t data = 0;
  // The 13-byte header and screen descriptor come first (byte 10 holds the screen's flags), then
  // the global colour table.
  std::size_t at = b.size() >= 13 ? 13 + gif_table_bytes(b[10]) : b.size();
  while (at < b.size()) {
    BYTE const kind = b[at++];
    if (kind == 0x3B) return coding_bytes(data, at);
    bool const image = kind == 0x2C;
    // An image descriptor is 9 bytes, its flags last, followed by an optional local table and the
    // LZW code size byte.
    if (image && b.size() - at >= 9)
      at += 9 + gif_table_bytes(b[at + 8]) + 1;  // descriptor, colours, LZW code size
    else if (kind == 0x21)
      at += 1;  // the extension's label
    else
      break;
    while (at < b.size() && b[at] != 0) {
      // A length byte larger than what remains is clamped to the rest of the data.
      std::size_t const there = std::min<std::size_t>(b[at], b.size() - at - 1);
      if (image) data += there;
      at += 1 + there;
    }
    ++at;  // the blocks' terminator
  }
  return coding_bytes(data, b.size());
}

}  // namespace

bool decode_gif(Decode_Job& job) {
  // Counted before decoding, from the raw bytes, whether or not decoding succeeds.
  job.coding = gif_coding_bytes(job.data);
  Gif_Input in;
  in.data = job.data;
  int error = 0;
  GifFileType* gif = DGifOpen(&in, gif_read, &error);
  if (gif == nullptr) return job.fail("not a GIF file");
  bool const ok = Gif_Decoder(gif, job).run();
  DGifCloseFile(gif, &error);
  // On failure the picked store and all frames are cleared, so no partial frame is left.
  if (!ok) {
    job.picked.clear_pixels();
    job.all.clear();
    return false;
  }
  return true;
}

bool encode_gif(Picture_Store const& p, std::vector<BYTE>& out) {
  // GIF stores sizes in 16-bit fields.
  if (p.width > 65535 || p.height > 65535) return false;
  std::vector<BYTE> idx;
  ColorMapObject* map = nullptr;
  if (!gif_indices(p, idx, map)) {
    GifFreeMapObject(map);
    return false;
  }
  Gif_Output o{&out};
  int error = 0;
  GifFileType* gif = EGifOpen(&o, gif_write, &error);
  bool ok = gif != nullptr;
  // Transparency is written only for an index inside the map, as a GIF89 graphics control
  // extension before the image.
  if (ok && p.trans_index >= 0 && p.trans_index < map->ColorCount) {
    EGifSetGifVersion(gif, true);
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = static_cast<int>(p.trans_index);
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    GifByteType ext[4];
    std::size_t const len = EGifGCBToExtension(&gcb, ext);
    ok = EGifPutScreenDesc(gif, p.width, p.height, 8, 0, map) != GIF_ERROR &&
         EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) != GIF_ERROR;
  } else if (ok) {
    ok = EGifPutScreenDesc(gif, p.width, p.height, 8, 0, map) != GIF_ERROR;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, p.width, p.height, false, nullptr) != GIF_ERROR;
  for (int y = 0; ok && y < p.height; ++y)
    ok = EGifPutLine(gif,
                     idx.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width),
                     p.width) != GIF_ERROR;
  // The file is closed even after a failed write, and a failed close fails the whole encoding.
  if (gif != nullptr && EGifCloseFile(gif, &error) == GIF_ERROR) ok = false;
  GifFreeMapObject(map);
  // Nothing is left in `out` on failure.
  if (!ok) out.clear();
  return ok;
}

#pragma once
// Placeable WMF files written record by record, for the benchmarks that
// play, draw or save metafile pictures.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// A WMF with its placeable header, whose frame is width x height logical
// units at `units_per_inch`, with room for `objects` objects at once.
class WmfBytes {
 public:
  WmfBytes(int width, int height, int units_per_inch, int objects = 4) {
    // The placeable header: key, no handle, the frame, the units, its checksum.
    Words({0xCDD7, 0x9AC6, 0, 0, 0, Word(width), Word(height), Word(units_per_inch), 0, 0});
    std::uint16_t sum = 0;
    for (std::uint16_t w : words_) sum ^= w;
    Words({sum});
    // The header: on disk, 9 words, version 3; sizes later.
    Words({1, 9, 0x0300, 0, 0, Word(objects), 0, 0, 0});
  }
  // A pen (PS_SOLID, PS_NULL, ...) or a solid brush of that colour, made in
  // the next entry and selected.
  void Pen(std::uint32_t colour, std::uint16_t style = 0) {
    Record(0x02FA, {style, 0, 0, Word(colour & 0xFFFF), Word(colour >> 16)});
    Record(0x012D, {objects_++});
  }
  void Brush(std::uint32_t colour) {
    Record(0x02FC, {0, Word(colour & 0xFFFF), Word(colour >> 16), 0});
    Record(0x012D, {objects_++});
  }
  // The window's origin and extent, in logical units.
  void Window(int x, int y, int width, int height) {
    Record(0x020B, {Word(y), Word(x)});
    Record(0x020C, {Word(height), Word(width)});
  }
  void Rectangle(int left, int top, int right, int bottom) {
    Record(0x041B, {Word(bottom), Word(right), Word(top), Word(left)});
  }
  // A font `height` units high of that face, made in the next entry and
  // selected, the letter at (x, y) in it, and the font deleted again.
  void LetterInFont(int height, const std::string& face, char letter, int x, int y) {
    std::vector<std::uint16_t> font = {Word(height), 0, 0, 0, 400, 0, 0, 0, 0};
    std::string name = face;
    name.resize((face.size() + 2) / 2 * 2, '\0');
    for (std::size_t i = 0; i < name.size(); i += 2)
      font.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(name[i]) |
                                                (static_cast<unsigned char>(name[i + 1]) << 8)));
    Record(0x02FB, font);
    Record(0x012D, {objects_});
    Record(0x0521,
           {1, static_cast<std::uint16_t>(static_cast<unsigned char>(letter)), Word(y), Word(x)});
    Record(0x01F0, {objects_});
  }
  // A polyline through the points (x, y pairs).
  void Polyline(const std::vector<std::int16_t>& xy) {
    std::vector<std::uint16_t> params = {Word(static_cast<std::uint32_t>(xy.size() / 2))};
    for (const std::int16_t v : xy) params.push_back(static_cast<std::uint16_t>(v));
    Record(0x0325, params);
  }
  // A comment of `bytes` bytes (rounded up to whole words, at most 65,534),
  // which draws nothing: what an exporting program keeps in a file for itself.
  void Comment(std::size_t bytes) {
    std::vector<std::uint16_t> params = {0x000F, Word(static_cast<std::uint32_t>(bytes))};
    params.resize(2 + (bytes + 1) / 2, 0x2020);
    Record(0x0626, params);
  }
  std::vector<std::uint8_t> Finish() {
    Record(0, {});
    constexpr std::size_t kHeaderAt = 11;  // words of the placeable header
    const auto size = static_cast<std::uint32_t>(words_.size() - kHeaderAt);
    words_[kHeaderAt + 3] = static_cast<std::uint16_t>(size);
    words_[kHeaderAt + 4] = static_cast<std::uint16_t>(size >> 16);
    words_[kHeaderAt + 6] = static_cast<std::uint16_t>(largest_);
    words_[kHeaderAt + 7] = static_cast<std::uint16_t>(largest_ >> 16);
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t w : words_) {
      bytes.push_back(static_cast<std::uint8_t>(w));
      bytes.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return bytes;
  }

 private:
  static std::uint16_t Word(std::uint32_t v) { return static_cast<std::uint16_t>(v); }
  void Words(const std::vector<std::uint16_t>& w) {
    words_.insert(words_.end(), w.begin(), w.end());
  }
  void Record(std::uint16_t function, const std::vector<std::uint16_t>& params) {
    const auto size = static_cast<std::uint32_t>(3 + params.size());
    largest_ = std::max(largest_, size);
    Words({Word(size), Word(size >> 16), function});
    Words(params);
  }
  std::vector<std::uint16_t> words_;
  std::uint32_t largest_ = 3;
  std::uint16_t objects_ = 0;
};

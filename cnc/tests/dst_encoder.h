#pragma once
// A writer of DST embroidery files for the tests (there is no corpus of
// them): the 512-byte header and 3-byte records built from moves, the way
// embroidery programs encode them.
#include <cstdint>
#include <cstdlib>
#include <string>

// The three bytes of a move of dx, dy (0.1 mm units, -121..121 each) with the
// type bits of a stitch (0x03), jump (0x83), colour change (0xC3) or end (0xF3).
inline std::string DstRecordBytes(int dx, int dy, unsigned char type_bits = 0x03) {
  unsigned char b[3] = {0, 0, type_bits};
  // Balanced ternary digits of weights 1, 3, 9, 27, 81 and their bits:
  // {byte, plus bit, minus bit} for x and for y.
  struct Digit {
    int weight, byte, x_plus, x_minus, y_plus, y_minus;
  };
  const Digit digits[] = {{81, 2, 2, 3, 5, 4}, {27, 1, 2, 3, 5, 4}, {9, 0, 2, 3, 5, 4},
                          {3, 1, 0, 1, 7, 6}, {1, 0, 0, 1, 7, 6}};
  int rx = dx;
  int ry = dy;
  for (const Digit& d : digits) {
    // The digit of this weight that leaves a remainder the smaller weights
    // can still make (at most half of this weight's reach).
    const int reach = (d.weight - 1) / 2;
    if (rx > reach) {
      b[d.byte] |= 1u << d.x_plus;
      rx -= d.weight;
    } else if (rx < -reach) {
      b[d.byte] |= 1u << d.x_minus;
      rx += d.weight;
    }
    if (ry > reach) {
      b[d.byte] |= 1u << d.y_plus;
      ry -= d.weight;
    } else if (ry < -reach) {
      b[d.byte] |= 1u << d.y_minus;
      ry += d.weight;
    }
  }
  return std::string(reinterpret_cast<const char*>(b), 3);
}

// A 512-byte header with the usual keys (CR after each value), padded with blanks.
inline std::string DstHeader(const std::string& label = "test", int stitches = 0) {
  std::string h = "LA:" + label + "\r" + "ST:" + std::to_string(stitches) + "\r" +
                  "CO:0\r+X:10\r-X:10\r+Y:10\r-Y:10\rAX:+0\rAY:+0\rMX:+0\rMY:+0\rPD:******\r";
  h.resize(512, ' ');
  return h;
}

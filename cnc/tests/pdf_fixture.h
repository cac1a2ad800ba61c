#pragma once
// PDF-based Illustrator files made in a test: a classic PDF of numbered
// objects with its cross-reference table, one whose private data is a
// single block, and zlib streams of content too large to hold.
#include <zlib.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// A classic PDF of objects 1..n (each text between "obj" and "endobj"),
// its table, "startxref" and "%%EOF".
inline std::string MakePdf(const std::vector<std::string>& objects) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t o : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    pdf += line;
  }
  pdf += "trailer\n<< /Size 9 >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// A PDF whose one private block is the object text `block`.
inline std::string PrivatePdf(const std::string& block) {
  return MakePdf({"<< /Private 2 0 R >>", "<< /AIPrivateData1 3 0 R /NumBlock 1 >>", block});
}

// The zlib stream of `head` followed by `piece` repeated until the content
// is `size` bytes long, made piece by piece so that the content itself is
// never held.
inline std::string DeflatedContent(std::string_view head, std::string_view piece,
                                   std::size_t size) {
  z_stream z{};
  std::string out;
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) return out;
  std::string chunk;
  while (chunk.size() < (std::size_t{1} << 16)) chunk += piece;
  std::vector<unsigned char> block(std::size_t{1} << 16);
  auto feed = [&](std::string_view in, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    do {
      z.next_out = block.data();
      z.avail_out = static_cast<uInt>(block.size());
      deflate(&z, flush);
      out.append(reinterpret_cast<const char*>(block.data()), block.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  feed(head, Z_NO_FLUSH);
  std::size_t made = head.size();
  while (made < size) {
    const std::size_t n = std::min(chunk.size(), size - made);
    feed(std::string_view(chunk).substr(0, n), Z_NO_FLUSH);
    made += n;
  }
  feed({}, Z_FINISH);
  deflateEnd(&z);
  return out;
}

// A PDF-based Illustrator file whose private block is that content,
// Flate-compressed.
inline std::string FlatePdf(std::string_view head, std::string_view piece, std::size_t size) {
  const std::string data = DeflatedContent(head, piece, size);
  return PrivatePdf("<< /Filter /FlateDecode /Length " + std::to_string(data.size()) +
                    " >>\nstream\r\n" + data + "\r\nendstream");
}

#pragma once
// The cross-reference entries of a PDF-based Illustrator file as the private
// data walk keeps them: one per object number of the table's first
// subsection, marked when the object holds a block of private data.
#include <cstdint>
#include <vector>

struct AiobjXref {
  std::int64_t offset = 0;  // the object's byte position in the file
  bool in_use = false;
  bool private_block = false;
  std::int64_t block = 0;  // which private block, when private_block is set
};

struct AiobjXrefTable {
  std::int64_t first = 0;          // object number of entries[0]
  std::vector<AiobjXref> entries;  // objects first .. first + size - 1

  // The entry of an object number; null outside the table (numbers below
  // the first read as objects not in use).
  AiobjXref* find(std::int64_t object) {
    if (object < first || object - first >= static_cast<std::int64_t>(entries.size()))
      return nullptr;
    return &entries[static_cast<std::size_t>(object - first)];
  }
  const AiobjXref* find(std::int64_t object) const {
    return const_cast<AiobjXrefTable*>(this)->find(object);
  }
};

// TEXT and MTEXT (read only with the texts flag).
#include "dxf/dxf_pairs.h"
#include "dxf/dxf_reader.h"

void DxfReader::MtextGroup(const DxfPair& pair) {
  if (pair.code != 3) return;
  const std::size_t room = kDxfMaxTextBytes > mtext_.size() ? kDxfMaxTextBytes - mtext_.size() : 0;
  mtext_.append(pair.value.substr(0, room));
}

void DxfReader::EndText(const Attributes&) {}

void DxfReader::EndMtext(const Attributes&) {
  mtext_.clear();
}

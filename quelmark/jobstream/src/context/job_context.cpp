/*
 * Implements the job context's shared services: messages are recorded and passed to an optional
 * handler, and layer records are looked up by index in the vector or bitmap table. An entity's
 * layer index is found by matching its colour against the used layers.
 */
#include "jobstream/context/job_context.h"

#include <charconv>

#include "cadcore/kernel/drawable.h"
#include "cnc/module/file_module.h"

JobContext::JobContext() : info(&own_info_), ordered(&own_order_) {}

JobContext::~JobContext() = default;

// std::to_chars writes the shortest text that reads back as the same double, which fits the
// 32-byte buffer.
std::string JobNumberText(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string ComposeJobMessage(const std::string& text, const JobMessage& message) {
  if (message.detail.empty()) return text;
  // A text ending in a colon gets a space before the detail: "Layer:" and "3" give "Layer: 3".
  const bool blank = !text.empty() && text.back() == ':';
  return text + (blank ? " " : "") + message.detail;
}

bool IsRasterEntity(const Dw_Drawable& entity) {
  return entity.object_id() == Dw_Object::kImage || entity.object_id() == Dw_Object::kGroup;
}

// Always returns 0, so a caller can report a failure with return ctx.Show(...).
int JobContext::Show(int text_id, std::string detail) {
  messages.push_back({text_id, std::move(detail)});
  if (on_message) on_message(messages.back());
  return 0;
}

namespace {

const LayerInfo* RecordAt(const std::vector<LayerInfo>& table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return nullptr;
  return &table[static_cast<std::size_t>(index)];
}

}  // namespace

const LayerInfo* JobContext::VectorLayer(int index) const {
  return layers != nullptr ? RecordAt(layers->m_vLayInfo, index) : nullptr;
}

const LayerInfo* JobContext::BitmapLayer(int index) const {
  return layers != nullptr ? RecordAt(layers->m_vBmpLayInfo, index) : nullptr;
}

// Returns the table index of the first used layer whose record carries the entity's colour; with
// no layers or no match it returns 0.
int JobContext::LayerIndexOf(const Dw_Drawable& entity) const {
  if (layers == nullptr) return 0;
  const int number = entity.GetColor();
  for (const UsedLayer& used : layers->m_vUsedLay) {
    const LayerInfo* record =
        used.mode == kLayerModeBitmap ? BitmapLayer(used.layer) : VectorLayer(used.layer);
    if (record != nullptr && record->layer == number) return used.layer;
  }
  return 0;
}

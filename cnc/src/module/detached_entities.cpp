/*
 * Holds entities made outside any drawing while command recording is paused, and then either
 * deletes them all or adds them all to the drawing. The constructor pauses recording and keeps the
 * recorder state it returns. Commit drops entities with values that are not finite, resumes
 * recording, and gives each remaining entity to the drawing with a create command, selecting it on
 * request. The destructor deletes whatever is still held and resumes recording if Commit did not.
 */
#include "cnc/module/detached_entities.h"

#include <algorithm>
#include <string>

#include "base/report_texts.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "cnc/base/finite_values.h"
#include "cnc/base/read_report.h"

DetachedEntities::DetachedEntities() : saved_state_(api_rec_cmd_pause()), paused_(true) {}

DetachedEntities::~DetachedEntities() {
  Discard();
  Resume();
}

void DetachedEntities::Resume() {
  // paused_ makes recording resume only once, whether through Commit or the destructor.
  if (!paused_) return;
  api_rec_cmd_continue(saved_state_);
  paused_ = false;
}

void DetachedEntities::Add(Dw_Drawable* entity) {
  if (entity != nullptr) entities_.emplace_back(entity);
}

void DetachedEntities::DeleteLast() {
  if (!entities_.empty()) entities_.pop_back();
}

void DetachedEntities::Append(DetachedEntities& other) {
  // Ownership moves here; other's pause state stays with other.
  for (auto& e : other.entities_) entities_.push_back(std::move(e));
  other.entities_.clear();
}

void DetachedEntities::Discard() {
  entities_.clear();
}

std::size_t DetachedEntities::LeaveOutNotFinite() {
  const auto kept = std::remove_if(entities_.begin(), entities_.end(),
                                   [](const auto& e) { return !EntityFinite(*e); });
  const auto left_out = static_cast<std::size_t>(entities_.end() - kept);
  entities_.erase(kept, entities_.end());  // deleted while the recorder still rests
  return left_out;
}

void DetachedEntities::Commit(Dw_Operation& operation, ReadReport& report, bool select) {
  // Entities are left out before Resume, so their deletion happens while recording still rests.
  ReportNotFinite(report, LeaveOutNotFinite());
  Resume();
  Dw_Drawing* drawing = operation.drawing();
  // With no drawing the entities are deleted after recording has resumed.
  if (drawing == nullptr) {
    Discard();
    return;
  }
  for (auto& e : entities_) {
    // Ownership passes to the drawing; the create command is made before the entity is added.
    Dw_Drawable* entity = e.release();
    entity->create_cmd(nullptr);
    drawing->add_object(entity);
    if (select) operation.add_entity_to_selection_quickly(entity, false);
  }
  entities_.clear();
}

void ReportNotFinite(ReadReport& report, std::size_t count) {
  if (count == 0) return;
  const std::string n = std::to_string(count);
  const std::string log =
      n + " objects left out: a point, place or size beyond the numbers the program works with";
  // A report that has already failed only gains the count in its message, and not even that once
  // aborted. A report that was still good becomes damaged with the count told, for example "3
  // objects left out: …".
  if (!report.ok()) {
    if (report.outcome != ReadOutcome::kAborted)
      report.message += (report.message.empty() ? "" : "; ") + log;
    return;
  }
  report = ReadReport::DamagedAtOffset(-1, log);
  report.Tell(0, report_text::kObjectsOutOfRange, {n});
}

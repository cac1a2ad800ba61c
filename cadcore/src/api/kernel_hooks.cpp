// The one place that fills the lower folders' hook tables with the higher
// folders' functions, run when the library is loaded.
#include "cadcore/api/kernel_hooks.h"

#include "cadcore/annotation/dimension.h"
#include "cadcore/annotation/trace_text.h"
#include "cadcore/curves/geom.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/entities/block.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/insert.h"
#include "cadcore/kernel/block_rules.h"
#include "cadcore/kernel/draw_node.h"
#include "cadcore/kernel/editing_context.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/kernel/style_lookups.h"
#include "cadcore/kernel/undo_hooks.h"
#include "cadcore/operation/operation.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/undo/undo_redo.h"

void dw_install_kernel_hooks() {
  Dw_Entity_Readers& readers = dw_entity_readers();
  readers.container_members = dw_read_container_members;
  readers.block_entities = dw_read_block_entities;
  readers.insert_block = dw_read_insert_block;
  readers.dimension_block = dw_read_dimension_block;
  readers.contour = dw_read_curve_contour;
  readers.dimension_text_mid = dw_read_dimension_text_mid;
  readers.char_positions = dw_read_trace_text_char_positions;

  Dw_Context_Finders& finders = dw_context_finders();
  finders.of_operation = dw_find_operation_context;
  finders.active = dw_find_active_context;
  finders.of_window = dw_find_window_context;

  dw_undo_hooks() = dw_recorder_undo_hooks();
  dw_style_lookups() = dw_text_style_lookups();
  dw_node_builders().dashed_lines = dw_dashed_lines_node;
  dw_block_rules() = dw_entities_block_rules();
}

namespace {

// The library is shared, so this object is always part of it and its
// initialiser runs at load, before any caller can reach a hook. What runs
// earlier (other static initialisers of the library) finds the defaults,
// which match a library without a context or a recorder, as it is then.
[[maybe_unused]] bool const kernel_hooks_installed = (dw_install_kernel_hooks(), true);

}  // namespace

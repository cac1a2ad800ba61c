/*
 * Zooms the view to show the whole drawing through its operation.
 */
#include "shell/state/view_interface.h"

#include "cadcore/operation/operation.h"

void CViewInterface::ZoomToDrawing() {
  Operation().zoom_all();
}

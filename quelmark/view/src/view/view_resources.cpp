/*
 * Collects resource ids: icons 116 and 117, then each layer menu item's icon, and the items'
 * bitmaps in the same order.
 */
#include "view/view/view_resources.h"

#include "view/view/layer_ids.h"

std::vector<int> ViewIcons() {
  std::vector<int> icons = {116, 117};
  for (const LayerMenuItem& item : kLayerMenuItems) icons.push_back(item.icon);
  return icons;
}

std::vector<int> ViewBitmaps() {
  std::vector<int> bitmaps;
  for (const LayerMenuItem& item : kLayerMenuItems) bitmaps.push_back(item.bitmap);
  return bitmaps;
}

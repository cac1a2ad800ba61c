/*
 * Constructs the group that wraps one entity; the base constructor gets that entity and nullptr.
 */
#include "view/layers/layer_group.h"

CLayerGroup::CLayerGroup(Dw_Drawable* entity) : Dw_Group(entity, nullptr) {}

CLayerGroup::~CLayerGroup() = default;

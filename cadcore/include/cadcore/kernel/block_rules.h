#pragma once
// How a drawing works with blocks and groups, filled in by entities/ when the
// library is loaded (api/kernel_hooks.cpp). The defaults are those of a
// kernel without blocks and groups: a block has no entity list, no group
// takes an object, no block is found and there are no blocks to draw.
class Dw_Block;
class Dw_Drawing;
class Dw_Object;
class Dw_Object_List;

struct Dw_Block_Rules {
  // The entity list of a block definition.
  Dw_Object_List* (*entities)(Dw_Block& block) = [](Dw_Block&) -> Dw_Object_List* {
    return nullptr;
  };
  // Puts the object into the drawing's open group, which stays open while its
  // countdown lasts; false when no group took it.
  bool (*add_to_open_group)(Dw_Drawing& drawing, Dw_Object* obj) = [](Dw_Drawing&, Dw_Object*) {
    return false;
  };
  // A block of the drawing by name, ignoring case.
  Dw_Block* (*find)(Dw_Drawing& drawing, char const* name) =
      [](Dw_Drawing&, char const*) -> Dw_Block* { return nullptr; };
  // Builds the display of every block of the drawing.
  void (*build_draws)(Dw_Drawing& drawing) = [](Dw_Drawing&) {};
};

Dw_Block_Rules& dw_block_rules();

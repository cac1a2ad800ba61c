#pragma once
// Moving entities from one drawing into another: what they refer to by
// pointer (layers, line types, the blocks of references) must belong to the
// target afterwards, or the source's end would leave them dangling.
#include <string>
#include <unordered_map>

class Dw_Block;
class Dw_Drawable;
class Dw_Drawing;
class Dw_Layer;
class Dw_Line_Type;
class Dw_Object;
class Dw_Object_List;
class Gk_Void_List;

class Dw_Reference_Adopter {
 public:
  // How blocks that references name are found in the target: by name (the
  // target's block wins, else the source's moves over), or already moved
  // (every source block went over beforehand; references keep theirs).
  enum class Blocks { kByName, kMovedBefore };
  // What becomes of a moved entity's line type: dropped, or adopted as
  // layers are.
  enum class Line_Types { kDrop, kAdopt };

  Dw_Reference_Adopter(Dw_Drawing& source, Dw_Drawing& target, Blocks blocks, Line_Types line_types)
      : source_(source), target_(target), blocks_(blocks), line_types_(line_types) {}

  // The entity's layer and line type, the block of a reference, and the same
  // for the members of a container, at any depth.
  void adopt(Dw_Drawable& e);
  void adopt_list(Dw_Object_List& list);
  // The target's layer of the same name (any case); else the layer record
  // moves from the source's list to the target's. Layers neither drawing
  // holds stay as they are.
  Dw_Layer* layer(Dw_Layer* l);
  Dw_Line_Type* line_type(Dw_Line_Type* t);
  // A block by the block rule; a block moved over has its members adopted.
  Dw_Block* block(Dw_Block* b);

 private:
  void adopt_members(Gk_Void_List& members, int depth);
  void adopt_at(Dw_Drawable& e, int depth);

  Dw_Drawing& source_;
  Dw_Drawing& target_;
  Blocks blocks_;
  Line_Types line_types_;
  std::unordered_map<Dw_Block*, Dw_Block*> blocks_done_;
};

// `name` when the drawing's block list has no block of that name (any case),
// else the first free "name_1", "name_2", ...
std::string dw_unique_block_name(Dw_Drawing& d, char const* name);

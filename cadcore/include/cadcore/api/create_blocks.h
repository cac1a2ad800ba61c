#pragma once
// Creating blocks and block references in the drawing of the active editing
// context, and moving a whole drawing into another as one block. None of
// them opens an undo command.
#include "geomkit/lists/void_list.h"
#include "geomkit/values/vectors.h"

class Dw_Block;
class Dw_Drawing;
class Dw_Insert;

// A new block that becomes the drawing's temporary block: the creators put
// what they make into it until api_dw_end_block.
bool api_dw_create_block(Dw_Block*& out, char const* name, double const* base);
// Closes the temporary block and appends `blk` to the block list.
bool api_dw_end_block(Dw_Block*& blk);
// A block of the entities (copies with `copy`, else the entities themselves,
// which the caller has taken out of their lists), moved so that `base` is
// its origin. In no block list; 0 for no entities.
long api_dw_create_block(char const* name, char const* desc, Gk_Pt const& base,
                         Gk_Void_List& entities, bool copy);
// A reference to the block of that name (an empty block of that name is made
// when there is none).
bool api_dw_create_insert(Dw_Insert*& out, double const* pos, double sx, double sy, double sz,
                          double angle, char const* block);
// The same; without `add` the reference is the caller's and no drawing holds it.
long api_dw_create_insert(char const* block, Gk_Pt const& pos, double sx, double sy, double sz,
                          double angle, bool add);
// Moves the whole source drawing into the target as one block named after
// the source's file name, with a reference to it at the end of the target's
// entity list. Blocks move along; names that clash with the target's get a
// "_n" suffix, and layers and line types the moved entities use become the
// target's (its records of the same name, else the records moved over).
Dw_Insert* api_dw_create_block_by_drawing(Dw_Drawing& source, Dw_Drawing& target);

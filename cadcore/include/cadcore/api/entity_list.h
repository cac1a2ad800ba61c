#pragma once
// Queries over lists of entities: common extents (the kernel's, declared in
// entity_extents.h), the resize handle under the cursor, filling a list by
// selector, a preview on any device context, type names, and deleting one
// entity through an editing context.
#include "cadcore/kernel/entity_extents.h"
#include "geomkit/values/vectors.h"
#include "platform/base/win_types.h"

class Dw_Object;
class Dw_Operation;
class Gk_Void_List;

bool api_dw_delete_entity(Dw_Object* obj, Dw_Operation& op);
// The entities drawn in a solid red pen, fitted into the w × h area centred
// at (x, y) with a margin of 2 pixels, y up. False for no DC, no entities,
// an empty area or entities without any extent.
bool api_dw_draw_object_list_on_dc(HDC dc, Gk_Void_List& list, int x, int y, int w, int h);
// The type name of an object id (UTF-8), cut on a character boundary to fit
// `size` bytes with its terminating zero.
bool api_dw_get_object_type_name(long id, char* out, int size);
// Resize handle of the list's overall box, grown by 4 pixels, within `tol`
// of `pt`: 28 left-top, 31 right-bottom, 29 left-bottom, 30 right-top,
// 23 centre, 26 left, 27 right, 24 top, 25 bottom middle; -1 none.
int api_dw_get_entity_list_rect_relation(Gk_Void_List& list, Gk_Pt const& pt, double tol);
// -1 the entity list (less disabled entities of types 6 to 10), -2 the
// selection, -11 the layers, 0, -3, -4 nothing; any other value is one
// object's address.
void api_dw_get_entity_list_by_obj_id(Gk_Void_List& out, long selector, Dw_Operation& op);

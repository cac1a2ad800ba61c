#pragma once
// Array and layout cells as entities carry them: user-data slot 6 holds the
// array group (above 0 for members of a generated array or layout), slots
// 7 and 8 the row and column of the entity's cell; cell (0, 0) is the
// template.
#include <set>

#include "cadcore/kernel/object.h"

class Dw_Drawing;
class Gk_Void_List;

inline constexpr int kArrayGroupSlot = 6;
inline constexpr int kArrayRowSlot = 7;
inline constexpr int kArrayColumnSlot = 8;

inline int ArrayGroup(const Dw_Object& o) {
  return o.user_value(kArrayGroupSlot);
}
// Outside any array, or the template cell of its array.
inline bool IsTemplateCell(const Dw_Object& o) {
  return ArrayGroup(o) <= 0 || (o.user_value(kArrayRowSlot) == 0 && o.user_value(kArrayColumnSlot) == 0);
}
// Any cell but the template of an array.
inline bool IsOtherCell(const Dw_Object& o) {
  return o.user_value(kArrayRowSlot) > 0 || o.user_value(kArrayColumnSlot) > 0;
}
// The array groups (above 0) of the listed entities.
std::set<int> ArrayGroupsOf(const Gk_Void_List& entities);
// The top-level entities of the drawing that belong to one of the groups,
// in drawing order.
void EntitiesOfGroups(Dw_Drawing& drawing, const std::set<int>& groups, Gk_Void_List& out);

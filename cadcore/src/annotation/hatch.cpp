// The hatch entity: its members, keys, building, picking and copying.
#include "cadcore/annotation/hatch.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "cadcore/kernel/property_keys.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/lists/rect.h"
#include "geomkit/planar/loop.h"

namespace {

// Deletes each entry as a T and then empties the list, so the list must hold only T objects.
template <typename T>
void delete_entries(Gk_Void_List& list) {
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next())
    delete static_cast<T*>(n->entity());
  list.clear();
}

// Appends deep copies made by T's copy constructor and skips null entries. The target is not
// emptied first.
template <typename T>
void copy_entries(Gk_Void_List const& from, Gk_Void_List& to) {
  for (Gk_Void_Node* n = from.head(); n != nullptr; n = n->next())
    if (n->entity() != nullptr) to.add(new T(*static_cast<T const*>(n->entity())));
}

// A copy of the loop vertex by vertex, closed as the source is.
Gk_Loop* copy_of(Gk_Loop const& source) {
  // The walk is bounded by count() as well as by the end of the chain. The bounding rectangle is
  // rebuilt for the new vertices.
  auto* loop = new Gk_Loop;
  Gk_Loop_Node* n = source.head();
  for (long i = 0; n != nullptr && i < source.count(); ++i, n = n->next()) loop->add(n->point());
  loop->closed(source.closed());
  loop->build_rect();
  return loop;
}

// Null stays null; otherwise the terminator is copied too.
std::unique_ptr<char[]> copy_text(char const* text) {
  if (text == nullptr) return nullptr;
  std::size_t const n = std::strlen(text);
  auto out = std::make_unique<char[]>(n + 1);
  std::memcpy(out.get(), text, n + 1);
  return out;
}

// Folds only the ASCII letters a to z, so other bytes must match exactly.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The names a pattern takes as they are: fills and the outline patterns.
bool is_special_name(std::string_view text) {
  // For example, "solid" and "Tarnivex_Loop" match, but "SOLID " with a trailing space does not.
  for (char const* name : {"SOLID", "_SOLID", "TARNIVEX_OFFSET", "TARNIVEX_LOOP"})
    if (same_ignoring_case(text, name)) return true;
  return false;
}

Gk_Loop const* first_loop(Gk_Void_List const& loops) {
  return loops.head() != nullptr ? static_cast<Gk_Loop const*>(loops.head()->entity()) : nullptr;
}

}  // namespace

// The paused recording state is saved and restored, so a pause already in force stays in force.
Dw_Hatch::Dw_Hatch() {
  // The pattern is the hatch's own, not a change of the drawing.
  short const saved = api_rec_cmd_pause();
  pattern_ = std::make_unique<Dw_Hatch_Type>();
  api_rec_cmd_continue(saved);
}

Dw_Hatch::Dw_Hatch(int) : Dw_Hatch() {}

Dw_Hatch::Dw_Hatch(Dw_Hatch const& other) : Dw_Geom() {
  // The curve part (and with it the drawable part); copy_to only writes into
  // its target, it is not const for the overrides.
  Dw_Object* target = this;
  // Copies the curve part first, so copy_members then only adds the hatch's own members.
  const_cast<Dw_Hatch&>(other).Dw_Geom::copy_to(target);
  copy_members(other);
}

Dw_Hatch& Dw_Hatch::operator=(Dw_Hatch const& other) {
  // Without this guard, the lists below would be freed and then copied from themselves.
  if (this == &other) return *this;
  Dw_Object* target = this;
  const_cast<Dw_Hatch&>(other).Dw_Geom::copy_to(target);
  // copy_members appends to the lists, so every owned list is emptied before it runs.
  delete_entries<Gk_Loop>(loop_list_);
  free_lines();
  delete_entries<Gk_Pt_Sets>(further_list_);
  copy_members(other);
  return *this;
}

Dw_Hatch::~Dw_Hatch() {
  delete_entries<Gk_Pt_Sets>(further_list_);
  free_lines();
  delete_entries<Gk_Loop>(loop_list_);
}

// The loop, line and further lists must already be empty, because entries are appended. The
// pattern is replaced outright.
void Dw_Hatch::copy_members(Dw_Hatch const& other) {
  for (Gk_Void_Node* n = other.loop_list_.head(); n != nullptr; n = n->next())
    if (auto const* loop = static_cast<Gk_Loop const*>(n->entity())) loop_list_.add(copy_of(*loop));
  type_ = other.type_;
  solidfill_ = other.solidfill_;
  scale_ = other.scale_;
  angle_ = other.angle_;
  base_pos_ = other.base_pos_;
  pattern_ = std::make_unique<Dw_Hatch_Type>(*other.pattern_);
  copy_entries<Gk_Pt_Sets>(other.ptsets_list_, ptsets_list_);
  copy_entries<Gk_Pt_Sets>(other.lines_, lines_);
  copy_entries<Gk_Pt_Sets>(other.further_list_, further_list_);
  is_gradient_ = other.is_gradient_;
  gradient_color0_ = other.gradient_color0_;
  gradient_color1_ = other.gradient_color1_;
  gradient_angle_ = other.gradient_angle_;
  gradient_name_ = copy_text(other.gradient_name_.get());
  gradient_shift_ = other.gradient_shift_;
}

// ptsets_list_ and lines_ are the two lists that render_loops_to_ptsets_list_My fills, and they
// are freed together.
void Dw_Hatch::free_lines() {
  delete_entries<Gk_Pt_Sets>(ptsets_list_);
  delete_entries<Gk_Pt_Sets>(lines_);
}

// A null target gets a new hatch. A target that is not a hatch gets only the curve part. The
// loops, pattern and fill settings are copied, but the built line lists are not.
bool Dw_Hatch::copy_to(Dw_Object*& target) {
  if (target == nullptr) target = new Dw_Hatch;
  auto* t = dynamic_cast<Dw_Hatch*>(target);
  if (t == nullptr) return Dw_Geom::copy_to(target);
  if (t != this) {
    delete_entries<Gk_Loop>(t->loop_list_);
    for (Gk_Void_Node* n = loop_list_.head(); n != nullptr; n = n->next())
      if (auto const* loop = static_cast<Gk_Loop const*>(n->entity()))
        t->loop_list_.add(copy_of(*loop));
    pattern_->copy_to(t->pattern_.get());
    t->type_ = type_;
    t->scale_ = scale_;
    t->angle_ = angle_;
    // Undo keeps its snapshots as copies: what a copy drops, an undo loses.
    t->solidfill_ = solidfill_;
    t->base_pos_ = base_pos_;
    t->is_gradient_ = is_gradient_;
    t->gradient_color0_ = gradient_color0_;
    t->gradient_color1_ = gradient_color1_;
    t->gradient_angle_ = gradient_angle_;
    t->gradient_name_ = copy_text(gradient_name_.get());
    t->gradient_shift_ = gradient_shift_;
  }
  Dw_Geom::copy_to(target);
  return true;
}

// ---- keys ---------------------------------------------------------------------------

double Dw_Hatch::get_real(int key) {
  // Length and area come from the first loop only, and are 0 when there are no loops.
  Gk_Loop const* first = first_loop(loop_list_);
  switch (key) {
    case kKeyPatternScale:
      return pattern_->scale();
    case kKeyAngle:
      return pattern_->angle();
    case kKeyLength:
      return first != nullptr ? first->length() : 0.0;
    case kKeyArea:
      return first != nullptr ? first->area() : 0.0;
    default:
      return Dw_Drawable::get_real(key);
  }
}

// Keys other than these two are ignored and not passed on to the base class.
void Dw_Hatch::set_real(long key, double value) {
  if (key == kKeyPatternScale)
    pattern_->scale(value);
  else if (key == kKeyAngle)
    pattern_->angle(value);
}

// Returns the pattern type whatever key is asked.
long Dw_Hatch::get_int(int) {
  return pattern_->patterntype();
}

void Dw_Hatch::set_int(long key, long value) {
  if (key == kKeyPatternType)
    pattern_->patterntype(static_cast<std::int32_t>(value));
  else
    Dw_Drawable::set_int(key, value);
}

char const* Dw_Hatch::get_string(int key) {
  if (key == kKeyPatternName) return pattern_->name().ascii();
  // kKeyNoPattern is answered with null instead of being passed to the base class.
  if (key == kKeyNoPattern) return nullptr;
  return Dw_Drawable::get_string(key);
}

// A pattern name is taken only when it is one of the special names. Every non-null value still
// reaches the base class as well.
void Dw_Hatch::set_string(long key, char const* value) {
  if (value == nullptr) return;
  if (key == kKeyPatternName && is_special_name(value)) {
    Dw_String name(value);
    pattern_->name(name);
  } else if (key == kKeyPatternText) {
    set_pattern_text(value);
  }
  Dw_Drawable::set_string(key, value);
}

// Other text names the pattern "user_define" and replaces its definition lines with the pieces
// between semicolons. Empty pieces are skipped: "a;;b" gives "a" then "b", and "a;" gives only
// "a".
void Dw_Hatch::set_pattern_text(char const* text) {
  std::string_view const all(text);
  if (is_special_name(all)) {
    Dw_String name(text);
    pattern_->name(name);
    return;
  }
  Dw_String user("user_define");
  pattern_->name(user);
  Gk_Void_List& lines = pattern_->string_list();
  delete_entries<Dw_String>(lines);
  for (std::size_t from = 0; from <= all.size();) {
    std::size_t const end = std::min(all.find(';', from), all.size());
    if (end > from) {
      std::string const piece(all.substr(from, end - from));
      Dw_String line(piece.c_str());
      pattern_->add_define_string(line);
    }
    // When no ';' remains, end is the string size, so from goes past it and ends the loop.
    from = end + 1;
  }
}

// ---- loops ----------------------------------------------------------------------------

long Dw_Hatch::GetLoopCount() const {
  // Counts vertices over all loops, not the number of loops.
  long count = 0;
  for (Gk_Void_Node* n = loop_list_.head(); n != nullptr; n = n->next())
    if (auto const* loop = static_cast<Gk_Loop const*>(n->entity())) count += loop->count();
  return count;
}

// The vertex count of the last loop in the list, or 0 when the list is empty.
long Dw_Hatch::GetSLoopCount() const {
  auto const* last = loop_list_.tail() != nullptr
                         ? static_cast<Gk_Loop const*>(loop_list_.tail()->entity())
                         : nullptr;
  return last != nullptr ? last->count() : 0;
}

// Returns the first loop that every other non-null loop lies inside, meaning is_in_loop returns 1.
// The check compares every pair of loops, and the result is null when no such loop exists.
Gk_Void_Node* Dw_Hatch::get_max_loop() {
  for (Gk_Void_Node* n = loop_list_.head(); n != nullptr; n = n->next()) {
    auto const* outer = static_cast<Gk_Loop const*>(n->entity());
    if (outer == nullptr) continue;
    bool holds_all = true;
    for (Gk_Void_Node* m = loop_list_.head(); m != nullptr && holds_all; m = m->next())
      if (m != n && m->entity() != nullptr)
        holds_all = static_cast<Gk_Loop const*>(m->entity())->is_in_loop(*outer) == 1;
    if (holds_all) return n;
  }
  return nullptr;
}

// Drops null entries and loops with fewer than two vertices. remove_node returns the node to
// continue from.
void Dw_Hatch::deal_loop_list() {
  for (Gk_Void_Node* n = loop_list_.head(); n != nullptr;) {
    auto* loop = static_cast<Gk_Loop*>(n->entity());
    if (loop != nullptr && loop->count() >= 2) {
      n = n->next();
      continue;
    }
    delete loop;
    n = loop_list_.remove_node(n);
  }
}

void Dw_Hatch::gradient_name(char const* name) {
  if (name != nullptr) gradient_name_ = copy_text(name);
}

// ---- building, picking, moving --------------------------------------------------------

void Dw_Hatch::build_draw() {
  // Loops are cleaned before the emptiness check. Without loops or a pattern name, the old lines
  // and rectangle stay as they are.
  deal_loop_list();
  if (loop_list_.is_empty() || pattern_ == nullptr || pattern_->name().length() == 0) return;
  free_lines();
  pattern_->render_loops_to_ptsets_list_My(loop_list_, ptsets_list_, lines_, type_);
  Gk_Rect box;
  pattern_->get_loops_max_rect(box, loop_list_);
  rect() = box;
  draw_node(nullptr);
}

bool Dw_Hatch::pick(Gk_Pt const& cursor, Gk_Pt_List&, double, Gk_Pt& hit, int& code, int&) {
  for (Gk_Void_Node* n = loop_list_.head(); n != nullptr; n = n->next()) {
    auto const* loop = static_cast<Gk_Loop const*>(n->entity());
    // A cursor inside any loop counts as a hit. The tolerance and the point list are not used.
    if (loop == nullptr || loop->is_pt_in_loop(cursor) <= 0) continue;
    hit = cursor;
    code = 80;
    return true;
  }
  return false;
}

// Loops always move and have their rectangles rebuilt. In mode 1, the built lines move with them.
void Dw_Hatch::translate(Gk_Tran const& t, short mode) {
  for (Gk_Void_Node* n = loop_list_.head(); n != nullptr; n = n->next()) {
    auto* loop = static_cast<Gk_Loop*>(n->entity());
    if (loop == nullptr) continue;
    loop->translate(t);
    loop->build_rect();
  }
  // In mode 0 a build_draw follows and makes the lines again.
  if (mode == 1)
    for (Gk_Void_Node* n = lines_.head(); n != nullptr; n = n->next())
      if (auto* lines = static_cast<Gk_Pt_Sets*>(n->entity())) lines->translate(t);
  Dw_Geom::translate(t, mode);
}

// Writes each loop as "PU" for its first vertex and "PD" for the rest, with three decimals and
// each value followed by a comma. For example, (0,0,0) then (1.5,2,0) gives
// "PU0.000,0.000,0.000,PD1.500,2.000,0.000,". The caller owns the new[] buffer.
char* Dw_Hatch::GetLoopData() {
  std::string text;
  char number[64];
  auto put = [&](double v) {
    auto const [end, error] =
        std::to_chars(number, number + sizeof number, v, std::chars_format::fixed, 3);
    // A failed conversion appends nothing.
    text.append(number, error == std::errc() ? end : number);
  };
  for (Gk_Void_Node* n = loop_list_.head(); n != nullptr; n = n->next()) {
    auto const* loop = static_cast<Gk_Loop const*>(n->entity());
    Gk_Loop_Node* v = loop != nullptr ? loop->head() : nullptr;
    for (long i = 0; v != nullptr && i < loop->count(); ++i, v = v->next()) {
      text += i == 0 ? "PU" : "PD";
      put(v->point().x());
      text += ',';
      put(v->point().y());
      text += ',';
      put(v->point().z());
      text += ',';
    }
  }
  auto* out = new char[text.size() + 1];
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// The shape record, its pen state and the font's shape list. The byte
// program itself is read in shx_interpreter.cpp.
#include <cmath>

#include "geomkit/lists/void_list.h"
#include "geomkit/shx/shx_char.h"

Gk_Shx_Char::Gk_Shx_Char() = default;

// A stroke still open when the record is destroyed belongs to this record, so it is deleted here.
Gk_Shx_Char::~Gk_Shx_Char() {
  delete stroke_;
}

void Gk_Shx_Char::note(const char* text) {
  note_[0] = text != nullptr ? text[0] : '\0';
  note_[1] = '\0';
}

void Gk_Shx_Char::create_buffer(unsigned short n) {
  buffer_ = std::make_unique<unsigned char[]>(n);  // value-initialised: zeros
  size_ = n;
}

// The x extent is widened for every position, with the pen up or down. A point is appended,
// shifted by origin_, only while a stroke exists.
void Gk_Shx_Char::add_pos(double x, double y) {
  pos_[0] = x;
  pos_[1] = y;
  if (x >= max_x_) max_x_ = x;
  if (x <= min_x_) min_x_ = x;
  if (stroke_ != nullptr) stroke_->add_tail(Gk_Pt(x + origin_.x(), y + origin_.y(), 0.0));
}

// The current position becomes the first point of the stroke, so that the next move draws from it.
void Gk_Shx_Char::pen_down() {
  pen_ = true;
  if (stroke_ == nullptr) stroke_ = new Gk_Pt_List;
  add_pos(pos_[0], pos_[1]);
}

// A non-empty stroke is handed to out and is not deleted here. An empty stroke is deleted. In both
// cases this record stops pointing at it.
void Gk_Shx_Char::pen_up(Gk_Void_List& out) {
  if (!pen_) return;
  pen_ = false;
  if (stroke_ == nullptr) return;
  if (stroke_->count() > 0)
    out.add(stroke_);
  else
    delete stroke_;
  stroke_ = nullptr;
}

void Gk_Shx_Char::push_pos() {
  pos_stack_.add_tail(Gk_Pt(pos_[0], pos_[1], 0.0));
}

// A pop on an empty stack leaves the position where it is.
void Gk_Shx_Char::pop_pos() {
  Gk_Pt_Node* top = pos_stack_.tail();
  if (top == nullptr) return;
  pos_[0] = top->point().x();
  pos_[1] = top->point().y();
  pos_stack_.kill_tail();
}

void Gk_Shx_Char::reset() {
  origin_ = Gk_Pt();
  pos_[0] = pos_[1] = 0.0;
  max_x_ = min_x_ = 0.0;
  pen_ = false;
  scale_ = 1.0;
  pos_stack_.kill_all();
  delete stroke_;
  stroke_ = nullptr;
  depth_ = 0;
}

// Resets the nesting depth and the step budget, so each top-level call gets kMaxSteps. Subshapes
// spend from that same budget.
void Gk_Shx_Char::analyze_buffer(std::span<const unsigned char> bytes, Gk_Void_List& out,
                                 const Gk_Shx_Finder& find) {
  depth_ = 0;
  steps_left_ = kMaxSteps;
  run(bytes, out, find);
}

namespace {

// Subshapes by number from the head of a font's list.
Gk_Shx_Finder finder_of(Gk_Shx_Char_List& font) {
  // The finder keeps a reference to font, so it must not outlive the list.
  return [&font](unsigned long number) -> std::span<const unsigned char> {
    const Gk_Shx_Char* c = font.find(number);
    if (c == nullptr || c->buffer() == nullptr) return {};
    return {c->buffer(), c->size()};
  };
}

}  // namespace

void Gk_Shx_Char::analyze_buffer(unsigned char* bytes, int n, Gk_Void_List& out, Gk_Pt&,
                                 Gk_Shx_Char_List& font) {
  if (bytes == nullptr || n <= 0) return;
  analyze_buffer(std::span<const unsigned char>(bytes, static_cast<std::size_t>(n)), out,
                 finder_of(font));
}

// Resets before and after decoding, so no pen, stroke or stack state carries between characters.
// The advance is max_x_, or |min_x_| when max_x_ is 0: a shape that only moves left to −5 advances
// 5.
void Gk_Shx_Char::decode(std::span<const unsigned char> bytes, Gk_Void_List& out, Gk_Pt& advance,
                         const Gk_Shx_Finder& find) {
  reset();
  analyze_buffer(bytes, out, find);
  advance.set_x(max_x_ == 0.0 ? std::fabs(min_x_) : max_x_);
  advance.set_y(origin_.y());
  reset();
}

void Gk_Shx_Char::add_shx_char_to_list(Gk_Void_List& out, Gk_Pt& advance, Gk_Shx_Char_List& font) {
  std::span<const unsigned char> bytes;
  // With no buffer the span stays empty, run stops at once, and the advance comes out as 0.
  if (buffer_ != nullptr) bytes = {buffer_.get(), size_};
  decode(bytes, out, advance, finder_of(font));
}

// ---- the font's list ----------------------------------------------------------

void Gk_Shx_Char_List::add_shx_char(Gk_Shx_Char* c) {
  if (c == nullptr) return;
  // Overwrites c's links, so c must not already sit in a list.
  c->prev(tail_);
  c->next(nullptr);
  if (tail_ != nullptr)
    tail_->next(c);
  else
    head_ = c;
  tail_ = c;
}

// The new record is not added to this list; the caller decides where it goes.
Gk_Shx_Char* Gk_Shx_Char_List::create_shx_char(unsigned long number, unsigned short n) {
  auto* c = new Gk_Shx_Char;
  c->index(number);
  c->create_buffer(n);
  return c;
}

// A linear scan from the head; with duplicate numbers the earliest added wins.
Gk_Shx_Char* Gk_Shx_Char_List::find(unsigned long n) const {
  for (Gk_Shx_Char* c = head_; c != nullptr; c = c->next())
    if (c->index() == n) return c;
  return nullptr;
}

// Every record is deleted, because the list owns what it holds.
void Gk_Shx_Char_List::kill_all() {
  for (Gk_Shx_Char* c = head_; c != nullptr;) {
    Gk_Shx_Char* next = c->next();
    delete c;
    c = next;
  }
  head_ = tail_ = nullptr;
}

bool Gk_Shx_Char_List::save(const char*) const {
  return false;
}

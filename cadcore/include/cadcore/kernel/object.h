#pragma once
// Root of everything the kernel keeps in a drawing: entities, table records
// (on the Dw_Attribute base below) and named views. Objects live in
// intrusive lists (Dw_Object_List); the links are inside the object, so an
// object is in at most one list at a time.
#include <cstdint>
#include <memory>

#include "cadcore/kernel/property_keys.h"
#include "geomkit/values/vectors.h"

class Dw_Object_List;
class Gk_Tran;

// Number of user-data slots of every object; the application sets it before
// the first object exists and never changes it afterwards.
extern int m_iUserCount;
// Colour table indexed by an object's colour index (one entry per layer slot).
// Owned and filled by the import/export library; the kernel only reads it.
extern long* m_lIcolor_List;
// Number of entries the colour table holds; indexes outside it are ignored.
inline constexpr int kColorTableSize = 46;

class Dw_Object {
 public:
  // Class identifiers answered by object_id().
  enum Dw_ID : int {
    kArc = 3,
    kArcText = 4,
    kBlockBegin = 6,
    kBlock = 7,
    kBlockEnd = 8,
    kBlockName = 9,
    kBspline = 10,
    kColor = 13,
    kColorMap = 14,
    kCircle = 18,
    kDimStyle = 21,
    kDimension = 22,
    kEllipse = 27,
    kEllipseArc = 28,
    kEmbed = 30,
    kFontLibrary = 39,  // also every glyph record
    kHatch = 44,
    kInsert = 45,
    kMinsert = 46,
    kImage = 47,
    kLayer = 48,
    kLayerName = 49,
    kLine = 50,
    kLines = 51,
    kXline = 53,
    kRay = 55,
    kLineType = 56,
    kNamedView = 63,
    kPolygon = 69,
    kPolyline = 71,
    kSolid = 79,
    kText = 88,
    kTextStyle = 91,
    kTextStyleName = 92,
    kTraceText = 93,
    kTolerance = 94,
    kMtext = 97,
    kPoint = 98,
    kGroup = 103,
    kGroupAll = 104,
    kBlockNew = 113,
  };
  // Families answered by object_type().
  enum Dw_Type : int {
    kTableRecord = 1,
    kViewRecord = 4,
    kGeometry = 6,
    kTextFamily = 7,
    kPicture = 8,
    kContainer = 9,
    kGroupOfAll = 10,
  };

  Dw_Object();
  explicit Dw_Object(Dw_Object* owner);
  Dw_Object(Dw_Object const&) = delete;
  Dw_Object& operator=(Dw_Object const&) = delete;

  // Virtual slots in their fixed order.
  virtual ~Dw_Object();
  // Takes the object out of the list: while recording into a delete command
  // that owns it from then on, else deleted.
  virtual void lose(Dw_Object_List& list);
  virtual Dw_ID object_id() const = 0;
  virtual Dw_Type object_type() const = 0;
  virtual bool copy_to(Dw_Object*& target);
  virtual Gk_Pt get_point(int key);
  virtual double get_real(int key);
  virtual long get_int(int key);
  virtual char const* get_string(int key);
  virtual void set_real(long key, double value);
  virtual void set_int(long key, long value);
  virtual void set_point(long key, Gk_Pt const& value);
  virtual void set_string(long key, char const* value);

  Dw_Object* next() const { return next_; }
  Dw_Object* prev() const { return prev_; }
  void next(Dw_Object* o) { next_ = o; }
  void prev(Dw_Object* o) { prev_ = o; }
  void set_next(Dw_Object* o) { next_ = o; }
  void set_prev(Dw_Object* o) { prev_ = o; }

  bool is_drawable() const;
  int GetColor() const { return color_index_; }
  void SetColor(int index, bool record);

  // Each records into the open command while recording is on (through the
  // kernel's undo hooks, kernel/undo_hooks.h).
  void bakup();
  void create_cmd(Dw_Object* owner);
  void delete_cmd();
  void modify_point(int key, Gk_Pt value);
  void modify_long(int key, long value);
  void modify_real(int key, double value);
  void modify_string(int key, char const* value);
  void modify_tran(Gk_Tran& undo, Gk_Tran& redo, int tag);

  std::uint8_t user_flag() const { return user_flag_; }
  void user_flag(std::uint8_t v) { user_flag_ = v; }
  std::uint8_t show_direction() const { return show_direction_; }
  void show_direction(std::uint8_t v) { show_direction_ = v; }
  std::uint8_t show_key_points() const { return show_key_points_; }
  void show_key_points(std::uint8_t v) { show_key_points_ = v; }
  std::int32_t obj_tag() const { return obj_tag_; }
  void obj_tag(std::int32_t v) { obj_tag_ = v; }
  std::uint8_t obj_flag() const { return obj_flag_; }
  void obj_flag(std::uint8_t v) { obj_flag_ = v; }
  // m_iUserCount slots (the count when the object was made) owned by the
  // object, each -1 until written; null when the count is 0. Most objects
  // never have a slot written: the array is made when the slots are first
  // asked for to change, and a const read of slots never written sees a
  // shared block of -1.
  std::int32_t* user_data();
  std::int32_t const* user_data() const;
  // Slot i, or -1 when i is outside the slots.
  std::int32_t user_value(int i) const;

  // True while a Dw_Object_List holds the object (set when a list links it,
  // cleared when a list unlinks it; remove_all and destroying a list leave it
  // set, so the answer errs on the side of "still held").
  bool is_linked() const { return list_ != nullptr; }
  // Whether `list` is the list that holds the object (null holds nothing);
  // as fast as is_linked, and with the same leaning towards "held".
  bool is_held_by(Dw_Object_List const* list) const { return list != nullptr && list_ == list; }

 private:
  friend class Dw_Object_List;

  Dw_Object* next_ = nullptr;
  Dw_Object* prev_ = nullptr;
  // The small fields together: an object is made for every stroke of an
  // imported text, and a byte left between two pointers pads to eight.
  std::uint8_t user_flag_ = 0;
  std::uint8_t show_direction_ = 0;
  std::uint8_t show_key_points_ = 0;
  std::uint8_t obj_flag_ = 0;
  std::int32_t obj_tag_ = -1;
  std::unique_ptr<std::int32_t[]> user_data_;
  int user_count_ = 0;  // slots allocated for this object
  std::int32_t color_index_ = 0;
  Dw_Object_List* list_ = nullptr;  // the list holding the object; compared, never followed
};

// Base of the non-drawable records a drawing keeps in its table lists
// (layers, styles, line types, blocks, font libraries).
class Dw_Attribute : public Dw_Object {
 public:
  Dw_Attribute() = default;
  Dw_Type object_type() const override { return kTableRecord; }
  // Records never compare unequal.
  bool operator!=(Dw_Attribute const&) const { return false; }
};

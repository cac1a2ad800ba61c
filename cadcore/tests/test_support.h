#pragma once
// Shared helpers of the kernel suites: an instrumented entity that counts its
// constructions and deletions, and a fixture with one editing context.
#include <gtest/gtest.h>

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "platform/base/scoped_value.h"

// A line-like entity with one value of its own; clones through copy_to.
class TestEntity : public Dw_Drawable {
 public:
  static inline int alive = 0;
  static inline int deleted = 0;

  explicit TestEntity(int v = 0, Dw_Object* owner = nullptr) : Dw_Drawable(owner), value(v) {
    ++alive;
  }
  ~TestEntity() override {
    --alive;
    ++deleted;
  }
  Dw_ID object_id() const override { return kLine; }
  Dw_Type object_type() const override { return kGeometry; }
  bool copy_to(Dw_Object*& target) override {
    if (target == nullptr) target = new TestEntity;
    static_cast<TestEntity*>(target)->value = value;
    return Dw_Drawable::copy_to(target);
  }
  void build_draw() override { ++builds; }

  int value = 0;
  int builds = 0;
};

// A table record that is neither drawable nor clonable.
class TestRecord : public Dw_Attribute {
 public:
  static inline int deleted = 0;
  ~TestRecord() override { ++deleted; }
  Dw_ID object_id() const override { return kColor; }
};

// One editing context with an empty drawing "test" and undo recording on.
class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestEntity::alive = 0;
    TestEntity::deleted = 0;
    TestRecord::deleted = 0;
    op = std::make_unique<Dw_Operation>();
    op->init(nullptr, "test");
  }
  void TearDown() override {
    op.reset();
    g_temp_list.clear();
    EXPECT_EQ(TestEntity::alive, 0) << "entities leaked or freed twice";
  }
  Dw_Drawing& drawing() { return *op->drawing(); }
  Dw_Object_List& entities() { return op->drawing()->object_list(); }
  Dw_Undo_Redo& recorder() { return *op->undo_redo(); }

  // Entities of these tests carry 13 user-data slots.
  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  std::unique_ptr<Dw_Operation> op;
};

// Members of an object list, head to tail.
inline std::vector<Dw_Object*> members(Dw_Object_List const& l) {
  std::vector<Dw_Object*> out;
  for (Dw_Object* o = l.get_head(); o != nullptr; o = o->next()) out.push_back(o);
  return out;
}

inline std::vector<void*> members(Gk_Void_List const& l) {
  std::vector<void*> out;
  for (Gk_Void_Node* n = l.head(); n != nullptr; n = n->next()) out.push_back(n->entity());
  return out;
}

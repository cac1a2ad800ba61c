/*
 * Tests Gk_Void_List, a doubly linked list of untyped pointers, first through fixed edge cases on
 * a fixture holding eight ints to point at, then through a randomised model that repeats each
 * operation on a std::list. The helper contents walks the list from both ends and checks that the
 * count, size, emptiness flags and end links agree before returning the entities in order, so
 * every comparison with it also checks the links. node_at finds the node at an index for the
 * node-based insert and remove calls. The model draws operations, indexes (including out-of-range
 * ones) and entities (including null) from a seeded generator, so a failure is named by its seed
 * and step.
 */
#include "geomkit/lists/void_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <memory>
#include <random>
#include <vector>

namespace {

// Forward and backward walks, count and end links must all agree.
std::vector<void*> contents(const Gk_Void_List& list) {
  std::vector<void*> forward;
  for (const Gk_Void_Node* n = list.head(); n != nullptr; n = n->next())
    forward.push_back(n->entity());
  std::vector<void*> backward;
  for (const Gk_Void_Node* n = list.tail(); n != nullptr; n = n->previous())
    backward.push_back(n->entity());
  // Reversing the backward walk must reproduce the forward walk; a broken previous link shows up
  // here even when the next links are intact.
  EXPECT_EQ(std::vector<void*>(backward.rbegin(), backward.rend()), forward);
  EXPECT_EQ(list.count(), static_cast<int>(forward.size()));
  EXPECT_EQ(list.size(), list.count());
  EXPECT_EQ(list.is_empty(), forward.empty());
  EXPECT_EQ(list.is_enable(), !forward.empty());
  // In a non-empty list the head has no predecessor and the tail no successor; an empty list must
  // also have a null tail.
  if (list.head() != nullptr) {
    EXPECT_EQ(list.head()->previous(), nullptr);
    EXPECT_EQ(list.tail()->next(), nullptr);
  } else {
    EXPECT_EQ(list.tail(), nullptr);
  }
  return forward;
}

Gk_Void_Node* node_at(const Gk_Void_List& list, int i) {
  Gk_Void_Node* n = list.head();
  while (n != nullptr && i-- > 0) n = n->next();
  return n;
}

class GkVoidListEdges : public testing::Test {
 protected:
  void fill(std::initializer_list<int> indexes) {
    for (int i : indexes) list.add(&item[i]);
  }
  std::vector<void*> expect(std::initializer_list<int> indexes) {
    std::vector<void*> v;
    for (int i : indexes) v.push_back(&item[i]);
    return v;
  }

  // The entities are the addresses of these ints; their values are never read, only compared as
  // pointers.
  int item[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  Gk_Void_List list;
};

TEST_F(GkVoidListEdges, InsertByIndex) {
  // insert at index i places the entity before position i; an index at or past the count appends.
  EXPECT_TRUE(list.insert(&item[0], 0));  // empty list: appends
  EXPECT_EQ(contents(list), expect({0}));
  fill({1, 2});
  EXPECT_TRUE(list.insert(&item[7], 7));  // past the end: appends
  EXPECT_EQ(list.get(3), &item[7]);
  EXPECT_TRUE(list.insert(&item[5], 0));
  // Trace: {0,1,2,7}, then 5 at index 0 gives {5,0,1,2,7}, then 6 at index 2 gives {5,0,6,1,2,7}.
  EXPECT_TRUE(list.insert(&item[6], 2));
  EXPECT_EQ(contents(list), expect({5, 0, 6, 1, 2, 7}));
  // A negative index is refused instead of linking a node before the head.
  EXPECT_FALSE(list.insert(&item[4], -1));
  EXPECT_EQ(contents(list), expect({5, 0, 6, 1, 2, 7}));
}

TEST_F(GkVoidListEdges, InsertBeforeNode) {
  fill({1, 2});
  // insert with a node places the entity before that node, so inserting before the tail puts item
  // 3 between 1 and 2; a null node is refused and the count stays 4.
  EXPECT_TRUE(list.insert(&item[0], list.head()));
  EXPECT_TRUE(list.insert(&item[3], list.tail()));
  EXPECT_EQ(contents(list), expect({0, 1, 3, 2}));
  EXPECT_FALSE(list.insert(&item[4], static_cast<Gk_Void_Node*>(nullptr)));
  EXPECT_EQ(list.count(), 4);
}

TEST_F(GkVoidListEdges, IndexesOutsideTheList) {
  fill({0, 1, 2});
  // get returns null for a negative index or one at or past the count.
  EXPECT_EQ(list.get(-1), nullptr);
  EXPECT_EQ(list.get(3), nullptr);
  EXPECT_EQ(list.get(2), &item[2]);
  EXPECT_FALSE(list.removeAt(3));
  EXPECT_FALSE(list.removeAt(-1));
  // put overwrites the entity at an index. A negative index still returns true but changes
  // nothing, and an index at or past the end appends, as the empty list shows.
  EXPECT_TRUE(list.put(&item[5], -1));  // accepted, changes nothing
  EXPECT_EQ(contents(list), expect({0, 1, 2}));

  Gk_Void_List empty;
  EXPECT_EQ(empty.first(), nullptr);
  EXPECT_EQ(empty.last(), nullptr);
  EXPECT_EQ(empty.get(0), nullptr);
  EXPECT_FALSE(empty.removeAt(0));
  EXPECT_TRUE(empty.put(&item[4], 0));  // past the end of an empty list: appends
  EXPECT_EQ(contents(empty), expect({4}));
}

TEST_F(GkVoidListEdges, RemoveValueTakesOnlyTheFirstMatch) {
  fill({1, 2, 1, 3});
  // find returns the index of the first match or -1. removeValue takes only that first match, so
  // the second copy of item 1 moves to index 1.
  EXPECT_EQ(list.find(&item[1]), 0);
  EXPECT_TRUE(list.removeValue(&item[1]));
  EXPECT_EQ(contents(list), expect({2, 1, 3}));
  EXPECT_EQ(list.find(&item[1]), 1);
  EXPECT_FALSE(list.removeValue(&item[7]));
  EXPECT_EQ(list.find(&item[7]), -1);
  // addIfAbsent returns false and adds nothing when the pointer is present; otherwise it appends
  // and returns true.
  EXPECT_FALSE(list.addIfAbsent(&item[3]));
  EXPECT_TRUE(list.addIfAbsent(&item[7]));
  EXPECT_EQ(contents(list), expect({2, 1, 3, 7}));
}

TEST_F(GkVoidListEdges, RemoveNodeReturnsTheFollower) {
  fill({0, 1});
  // remove_node unlinks the node and returns its follower, or null when the removed node was the
  // tail.
  Gk_Void_Node* rest = list.remove_node(list.head());
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest, list.head());
  EXPECT_EQ(rest, list.tail());
  EXPECT_EQ(rest->entity(), &item[1]);
  EXPECT_EQ(list.remove_node(rest), nullptr);  // the only node
  EXPECT_TRUE(contents(list).empty());

  fill({2, 3, 4});
  Gk_Void_Node* after = list.remove_node(list.head()->next());
  EXPECT_EQ(after, list.tail());
  EXPECT_EQ(after->entity(), &item[4]);
  EXPECT_EQ(list.remove_node(list.tail()), nullptr);
  EXPECT_EQ(contents(list), expect({2}));
}

TEST_F(GkVoidListEdges, CopiesShareEntitiesNeverOwnThem) {
  // The unique_ptrs keep ownership of these ints, which the lists below only point at.
  auto owned_a = std::make_unique<int>(11);
  auto owned_b = std::make_unique<int>(22);
  {
    Gk_Void_List source;
    source.add(owned_a.get());
    source.add(owned_b.get());
    fill({5, 6, 7});
    // source.copy(list) replaces list's {5,6,7} with source's two entities.
    source.copy(list);  // discards list's own nodes first
    EXPECT_EQ(contents(list), contents(source));
    const Gk_Void_List copied(source);
    EXPECT_EQ(contents(copied), contents(source));
    // append adds the source's entities after the current ones: two plus two gives four.
    list.append(source);
    EXPECT_EQ(list.count(), 4);
    list.clear();
  }
  // Destroying and clearing lists leaves the pointed-at objects alone.
  EXPECT_EQ(*owned_a, 11);
  EXPECT_EQ(*owned_b, 22);
}

TEST_F(GkVoidListEdges, SelfCopiesKeepTheContents) {
  fill({0, 1, 2});
  Gk_Void_List& same = list;
  list = same;
  EXPECT_EQ(contents(list), expect({0, 1, 2}));
  list.copy(list);
  EXPECT_EQ(contents(list), expect({0, 1, 2}));
  // The three original entries are added once, so the walk must stop at the original tail and not
  // follow the nodes it adds.
  list.append(list);  // doubles instead of running forever
  EXPECT_EQ(contents(list), expect({0, 1, 2, 0, 1, 2}));
}

TEST_F(GkVoidListEdges, ReverseKeepsTheLinksConsistent) {
  // Reversing empty and single-entry lists leaves them as they are; for longer lists contents
  // checks the links from both ends.
  list.reverse();
  EXPECT_TRUE(contents(list).empty());
  fill({0});
  list.reverse();
  EXPECT_EQ(contents(list), expect({0}));
  fill({1, 2, 3});
  list.reverse();
  EXPECT_EQ(contents(list), expect({3, 2, 1, 0}));
  EXPECT_EQ(list.first(), &item[3]);
  EXPECT_EQ(list.last(), &item[0]);
}

// ---------------------------------------------------------------------------
// Randomised model test against std::list.

class VoidListModel {
 public:
  explicit VoidListModel(unsigned seed) : rng_(seed) {}

  void step() {
    const int n = static_cast<int>(model_.size());
    // Keep the list small so that removals meet real hits.
    const int op = pick(0, n > 40 ? 16 : 14);
    void* p = entity();
    switch (op) {
      case 0:
        // add and add_tail are both expected to append; a random choice exercises both.
        ASSERT_TRUE(pick(0, 1) ? list_.add(p) : list_.add_tail(p));
        model_.push_back(p);
        break;
      case 1:
        ASSERT_TRUE(pick(0, 1) ? list_.addHead(p) : list_.add_head(p));
        model_.push_front(p);
        break;
      case 2: {
        // Drawing from -1 to n+2 reaches both the refused index -1 and appends past the end;
        // insert must return true exactly when i is non-negative.
        const int i = pick(-1, n + 2);
        const bool done = list_.insert(p, i);
        ASSERT_EQ(done, i >= 0);
        if (i >= n)
          model_.push_back(p);
        else if (i >= 0)
          model_.insert(std::next(model_.begin(), i), p);
        break;
      }
      case 3:
        if (n > 0) {
          const int i = pick(0, n - 1);
          ASSERT_TRUE(list_.insert(p, node_at(list_, i)));
          model_.insert(std::next(model_.begin(), i), p);
        }
        break;
      case 4: {
        // put at -1 succeeds without change, at n or beyond it appends, otherwise it overwrites.
        const int i = pick(-1, n + 1);
        ASSERT_TRUE(list_.put(p, i));
        if (i >= n)
          model_.push_back(p);
        else if (i >= 0)
          *std::next(model_.begin(), i) = p;
        break;
      }
      case 5:
      case 15: {
        // Only 0 to n-1 are valid; the bounds -1 and n test rejection.
        const int i = pick(-1, n);
        ASSERT_EQ(list_.removeAt(i), i >= 0 && i < n);
        if (i >= 0 && i < n) model_.erase(std::next(model_.begin(), i));
        break;
      }
      case 6:
      case 16: {
        const auto it = std::find(model_.begin(), model_.end(), p);
        ASSERT_EQ(list_.removeValue(p), it != model_.end());
        if (it != model_.end()) model_.erase(it);
        break;
      }
      case 7:
        if (n > 0) {
          const int i = pick(0, n - 1);
          // After removal the follower is whatever now sits at index i, which is null when the
          // tail was removed.
          Gk_Void_Node* follower = list_.remove_node(node_at(list_, i));
          model_.erase(std::next(model_.begin(), i));
          ASSERT_EQ(follower, node_at(list_, i));
        }
        break;
      case 8: {
        const bool absent = std::find(model_.begin(), model_.end(), p) == model_.end();
        if (pick(0, 1))
          ASSERT_EQ(list_.addIfAbsent(p), absent);
        else
          list_.pushIfAbsent(p);
        if (absent) model_.push_back(p);
        break;
      }
      case 9:
        list_.reverse();
        model_.reverse();
        break;
      case 10: {
        // Round trip through another (non-empty) list by copy and assignment.
        Gk_Void_List other;
        other.add(entity());
        // copy writes list_'s entries into other, replacing its single entry, and the construction
        // and assignment bring the same contents back, so the model stays unchanged.
        list_.copy(other);
        Gk_Void_List third(other);
        list_ = third;
        break;
      }
      case 11: {
        Gk_Void_List tail_part;
        const int extra = pick(0, 3);
        for (int k = 0; k < extra; ++k) {
          void* q = entity();
          tail_part.add(q);
          model_.push_back(q);
        }
        list_.append(tail_part);
        break;
      }
      case 12:
        // Emptying is drawn once in 21 tries so the list usually grows past 40 entries.
        if (pick(0, 20) == 0) {
          list_.emptyYourself();
          model_.clear();
        }
        break;
      default:
        break;  // queries only
    }
    check_queries();
  }

  void check_queries() {
    const std::vector<void*> expected(model_.begin(), model_.end());
    ASSERT_EQ(contents(list_), expected);
    const int n = static_cast<int>(expected.size());
    // -1 and n probe get's null result for out-of-range indexes.
    const int i = pick(-1, n);
    ASSERT_EQ(list_.get(i), i >= 0 && i < n ? expected[i] : nullptr);
    ASSERT_EQ(list_.first(), n ? expected.front() : nullptr);
    ASSERT_EQ(list_.last(), n ? expected.back() : nullptr);
    void* p = entity();
    const auto it = std::find(expected.begin(), expected.end(), p);
    ASSERT_EQ(list_.find(p), it == expected.end() ? -1 : static_cast<int>(it - expected.begin()));
    ASSERT_EQ(list_.contains(p), it != expected.end());
  }

 private:
  // Both bounds are inclusive, since uniform_int_distribution draws from a closed range.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // A small pool, null included, so that duplicates and misses are common.
  void* entity() {
    // Nine outcomes, one of them null; with eight addresses, repeats and misses are common.
    const int k = pick(0, 8);
    return k == 8 ? nullptr : &pool_[k];
  }

  std::mt19937 rng_;
  int pool_[8] = {};
  Gk_Void_List list_;
  std::list<void*> model_;
};

TEST(GkVoidListModel, RandomOperationsMatchStdList) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    VoidListModel model(seed);
    for (int step = 0; step < 5000; ++step) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
      model.step();
      // An ASSERT failing inside step returns only from step, so the fatal flag is checked here to
      // stop before later steps run against a model that no longer matches.
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace

/*
 * Tests Gk_Intrusive_List, a view that edits head, tail and count fields stored elsewhere, in its
 * chain, ring and ring-with-unlinked-single shapes. Each List_Model step binds a new view to the
 * same Fields, applies one random edit to both it and a std::list of the same nodes, then checks
 * every link and query against the model. Test_Node records each live node in a static set, so a
 * node deleted twice fails in its destructor and run_model can report leaked nodes once each model
 * is gone. Two fixed tests pin down the links after an unlink and in rings of one node.
 */
#include "geomkit/lists/intrusive_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <random>
#include <set>
#include <vector>

namespace intrusive_list_test {

// A node that counts how many of its kind are alive, so that leaks and
// double deletions show.
struct Test_Node {
  explicit Test_Node(int v) : value(v) { alive().insert(this); }
  // erase returns how many entries it removed, which is 1 only for a node that was made and not
  // yet deleted.
  ~Test_Node() { EXPECT_EQ(alive().erase(this), 1u) << "deleted twice or never made"; }
  Test_Node(Test_Node const&) = delete;
  Test_Node& operator=(Test_Node const&) = delete;

  Test_Node* next() const { return next_; }
  Test_Node* prev() const { return prev_; }
  void next(Test_Node* n) { next_ = n; }
  void prev(Test_Node* n) { prev_ = n; }

  // A function-local static shared by every node in every test, so it must be empty again after
  // each model run.
  static std::set<Test_Node*>& alive() {
    static std::set<Test_Node*> nodes;
    return nodes;
  }

  int value;
  Test_Node* next_ = nullptr;
  Test_Node* prev_ = nullptr;
};

// The fields an owning class keeps, in one place.
struct Fields {
  Test_Node* head = nullptr;
  Test_Node* tail = nullptr;
  long count = 0;
};

using Chain = Gk_Intrusive_List<Test_Node, Gk_List_Shape::kChain, long>;
using Ring = Gk_Intrusive_List<Test_Node, Gk_List_Shape::kRing, long>;
using Open_Ring = Gk_Intrusive_List<Test_Node, Gk_List_Shape::kRingUnlinkedSingle, long>;

// A chain view needs both head and tail, the ring shapes only the head. A null count gives an
// uncounted view that leaves Fields::count untouched.
template <Gk_List_Shape Shape>
auto bind(Fields& f, bool counted) {
  long* count = counted ? &f.count : nullptr;
  if constexpr (Shape == Gk_List_Shape::kChain) {
    return Chain(f.head, f.tail, count);
  } else {
    return Gk_Intrusive_List<Test_Node, Shape, long>(f.head, count);
  }
}

// The list's nodes from the head, checked against every invariant of its
// shape: both walking directions, the end links, the count.
template <Gk_List_Shape Shape>
std::vector<Test_Node*> walk(Fields& f, bool counted) {
  auto list = bind<Shape>(f, counted);
  std::vector<Test_Node*> forward;
  // The forward walk goes through the view's after, so that a ring's return to the head ends it.
  // The 10000 cap stops a broken ring from looping forever.
  for (Test_Node* n = list.head(); n != nullptr; n = list.after(*n)) {
    forward.push_back(n);
    if (forward.size() > 10000) {
      ADD_FAILURE() << "walk does not end";
      return forward;
    }
  }
  EXPECT_EQ(list.walk_count(), forward.size());
  if (counted) {
    EXPECT_EQ(f.count, static_cast<long>(forward.size()));
  }
  EXPECT_EQ(list.empty(), forward.empty());
  // An empty list must have a null tail; otherwise the tail is the last node reached forward.
  EXPECT_EQ(list.tail(), forward.empty() ? nullptr : forward.back());
  if (forward.empty()) return forward;
  std::vector<Test_Node*> backward{list.tail()};
  if constexpr (Shape == Gk_List_Shape::kChain) {
    EXPECT_EQ(f.head->prev(), nullptr);
    EXPECT_EQ(f.tail->next(), nullptr);
    // The chain is walked back through prev until null. The size bound stops a cycle in the prev
    // links from running on.
    for (Test_Node* n = f.tail->prev(); n != nullptr && backward.size() <= forward.size();
         n = n->prev())
      backward.push_back(n);
  } else if (forward.size() == 1 && Shape == Gk_List_Shape::kRingUnlinkedSingle) {
    EXPECT_EQ(f.head->next(), nullptr);
    EXPECT_EQ(f.head->prev(), nullptr);
  } else {
    EXPECT_EQ(forward.back()->next(), f.head);
    EXPECT_EQ(f.head->prev(), forward.back());
    // A ring is walked back from the tail until prev returns to it, which needs head->prev to be
    // the tail.
    for (Test_Node* n = list.tail()->prev(); n != list.tail() && backward.size() <= forward.size();
         n = n->prev())
      backward.push_back(n);
  }
  // The backward walk, turned round, must list the same nodes as the forward walk.
  EXPECT_EQ(std::vector<Test_Node*>(backward.rbegin(), backward.rend()), forward);
  return forward;
}

// Random operations on one list and on a std::list of the same nodes; after
// every step both must hold the same nodes in the same order.
template <Gk_List_Shape Shape>
class List_Model {
 public:
  List_Model(unsigned seed, bool counted) : rng_(seed), counted_(counted) {}
  // Whatever nodes the model still holds are deleted through the list, so the leak check after the
  // run sees an empty set.
  ~List_Model() { bind<Shape>(fields_, counted_).delete_all(); }

  void step() {
    auto list = bind<Shape>(fields_, counted_);
    int const n = static_cast<int>(model_.size());
    // Up to 30 nodes the draw is 0–7: three of eight choices add and one removes. Past 30 the
    // extra choices 8 and 9 also remove, so adds and removes are three each and the list stops
    // growing.
    switch (pick(0, n > 30 ? 9 : 7)) {
      case 0: {
        auto* node = new Test_Node(next_value_++);
        list.push_back(node);
        model_.push_back(node);
        break;
      }
      case 1: {
        auto* node = new Test_Node(next_value_++);
        list.push_front(node);
        model_.push_front(node);
        break;
      }
      case 2: {
        // In front of any member, or (null) at the tail end.
        auto* node = new Test_Node(next_value_++);
        int const i = pick(0, n);
        // Drawing i == n gives a null before, which inserts at the tail end.
        Test_Node* before = i < n ? *std::next(model_.begin(), i) : nullptr;
        list.insert_before(node, before);
        model_.insert(std::next(model_.begin(), i), node);
        break;
      }
      case 3:
      case 8:
      case 9:
        if (n > 0) {
          int const i = pick(0, n - 1);
          auto it = std::next(model_.begin(), i);
          Test_Node* node = *it;
          // The node is taken out of both lists before it is deleted, so no link is left pointing
          // at freed memory.
          list.unlink(node);
          model_.erase(it);
          delete node;
        }
        break;
      case 4:
        // Only a chain is reversed; for the ring shapes this choice does nothing.
        if constexpr (Shape == Gk_List_Shape::kChain) {
          list.reverse();
          model_.reverse();
        }
        break;
      case 5:
        // Clearing happens on about one draw in 31 of this choice, so the list can grow between
        // clears.
        if (pick(0, 30) == 0) {
          list.delete_all();
          model_.clear();
        }
        break;
      default:
        break;  // queries only
    }
    check();
  }

  void check() {
    std::vector<Test_Node*> const expected(model_.begin(), model_.end());
    ASSERT_EQ(walk<Shape>(fields_, counted_), expected);
    auto list = bind<Shape>(fields_, counted_);
    long const n = static_cast<long>(expected.size());
    // The index runs from −1 to n, so both out-of-range ends, which must give null, are drawn as
    // well as every member.
    long const i = pick(-1, static_cast<int>(n));
    ASSERT_EQ(list.at(i), i >= 0 && i < n ? expected[static_cast<size_t>(i)] : nullptr);
    if (n > 0) {
      Test_Node* member = expected[static_cast<size_t>(pick(0, static_cast<int>(n) - 1))];
      auto const at = std::find(expected.begin(), expected.end(), member) - expected.begin();
      ASSERT_EQ(list.index_of(member), at);
      ASSERT_TRUE(list.contains(member));
      int const wanted = member->value;
      ASSERT_EQ(list.find_if([&](Test_Node const& x) { return x.value == wanted; }), member);
    }
    // A node on the stack that is never inserted; it must not be found, and it leaves the alive
    // set when check returns.
    Test_Node stranger(-1);
    ASSERT_EQ(list.index_of(&stranger), -1);
    ASSERT_FALSE(list.contains(&stranger));
    ASSERT_FALSE(list.contains(nullptr));
    std::vector<int> seen;
    list.for_each([&](Test_Node& x) { seen.push_back(x.value); });
    ASSERT_EQ(seen.size(), expected.size());
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  std::mt19937 rng_;
  bool counted_;
  Fields fields_;
  std::list<Test_Node*> model_;
  int next_value_ = 0;
};

template <Gk_List_Shape Shape>
void run_model(char const* shape) {
  // Each shape runs counted and uncounted with seeds 1, 2 and 3, six runs of 4000 steps.
  for (bool counted : {true, false}) {
    for (unsigned seed : {1u, 2u, 3u}) {
      {
        List_Model<Shape> model(seed, counted);
        for (int step = 0; step < 4000; ++step) {
          SCOPED_TRACE(testing::Message() << shape << (counted ? " counted" : " uncounted")
                                          << " seed " << seed << " step " << step);
          model.step();
          // A fatal ASSERT only leaves check, so the run is stopped here instead of going on from
          // a broken state.
          if (testing::Test::HasFatalFailure()) return;
        }
      }
      // The inner block has already destroyed the model, and with it every node, before the alive
      // set is checked.
      EXPECT_TRUE(Test_Node::alive().empty()) << "nodes leaked";
    }
  }
}

TEST(GkIntrusiveListModel, ChainMatchesStdList) {
  run_model<Gk_List_Shape::kChain>("chain");
}

TEST(GkIntrusiveListModel, RingMatchesStdList) {
  run_model<Gk_List_Shape::kRing>("ring");
}

TEST(GkIntrusiveListModel, RingWithUnlinkedSingleMatchesStdList) {
  run_model<Gk_List_Shape::kRingUnlinkedSingle>("ring with unlinked single");
}

// Unlinking leaves the node's own links alone, so that a walk standing on
// the node can step on to the following member.
TEST(GkIntrusiveList, UnlinkedNodeStillPointsOn) {
  Fields f;
  Chain list(f.head, f.tail, &f.count);
  Test_Node a(1), b(2), c(3);
  list.push_back(&a);
  list.push_back(&b);
  list.push_back(&c);
  // Unlinking b relinks a and c around it and drops the count to 2, but b keeps pointing at both
  // neighbours.
  list.unlink(&b);
  EXPECT_EQ(b.next(), &c);
  EXPECT_EQ(b.prev(), &a);
  EXPECT_EQ(a.next(), &c);
  EXPECT_EQ(f.count, 2);
  // clear resets the fields without deleting the nodes; they are stack objects destroyed at the
  // end of the test.
  list.clear();
  EXPECT_EQ(f.head, nullptr);
  EXPECT_EQ(f.tail, nullptr);
  EXPECT_EQ(f.count, 0);
}

// A ring of one: the plain ring links its node to itself, the other kind
// leaves it unlinked; both come back to that form when shrunk to one.
TEST(GkIntrusiveList, RingsOfOneNode) {
  Test_Node a(1), b(2);
  Fields f;
  Ring ring(f.head, &f.count);
  ring.push_back(&a);
  EXPECT_EQ(a.next(), &a);
  EXPECT_EQ(a.prev(), &a);
  ring.push_back(&b);
  // Shrinking back to one node relinks a to itself.
  ring.unlink(&b);
  EXPECT_EQ(a.next(), &a);
  ring.unlink(&a);
  EXPECT_EQ(f.head, nullptr);
  EXPECT_EQ(f.count, 0);

  Fields g;
  // Bound without a count.
  Open_Ring open(g.head);
  open.push_back(&a);
  EXPECT_EQ(a.next(), nullptr);
  EXPECT_EQ(a.prev(), nullptr);
  open.push_back(&b);
  EXPECT_EQ(a.next(), &b);
  EXPECT_EQ(b.next(), &a);
  // Unlinking the head makes b the head, and as the only node left it loses both links.
  open.unlink(&a);
  EXPECT_EQ(g.head, &b);
  EXPECT_EQ(b.next(), nullptr);
  EXPECT_EQ(b.prev(), nullptr);
}

}  // namespace intrusive_list_test

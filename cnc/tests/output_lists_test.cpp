// What one clean-up call hands back: entities added, taken back (before or
// after others were taken back, or moved to the removed list), and removed
// come out in the order a plain list of the adds and removes would give,
// through both the array and the list form of the answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cleanup/made_entities.h"
#include "geomkit/lists/void_list.h"

namespace {

using cleanup::OutputLists;

// One step of a call: 'a' add, 't' take back, 'r' remove, 'm' move every
// listed entity to the removed list; the entity is a letter of "abcdef"
// ('m' takes the letters to move).
struct Step {
  char op;
  std::string what;
};

struct Answer {
  std::string added;
  std::string removed;
};

class Letters {
 public:
  Letters() {
    for (int i = 0; i < 6; ++i) owned_.push_back(std::make_unique<Dw_Lines>());
  }
  Dw_Drawable* at(char c) { return owned_[static_cast<std::size_t>(c - 'a')].get(); }
  char of(const void* e) const {
    for (std::size_t i = 0; i < owned_.size(); ++i)
      if (owned_[i].get() == e) return static_cast<char>('a' + i);
    return '?';
  }

 private:
  std::vector<std::unique_ptr<Dw_Lines>> owned_;
};

void Play(Letters& l, OutputLists& out, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (s.op == 'a') out.add(l.at(s.what[0]));
    if (s.op == 't') out.take_back(l.at(s.what[0]));
    if (s.op == 'r') out.remove(l.at(s.what[0]));
    if (s.op == 'm')
      out.move_to_removed([&](Dw_Drawable* e) { return s.what.find(l.of(e)) != std::string::npos; });
  }
}

// The same steps on plain strings: taking back drops the newest copy.
Answer Model(const std::vector<Step>& steps) {
  Answer a;
  for (const Step& s : steps) {
    if (s.op == 'a') a.added += s.what;
    if (s.op == 'r') a.removed += s.what;
    if (s.op == 't') {
      const auto at = a.added.rfind(s.what[0]);
      if (at != std::string::npos) a.added.erase(at, 1);
    }
    if (s.op == 'm') {
      std::string kept;
      for (char c : a.added) (s.what.find(c) != std::string::npos ? a.removed : kept) += c;
      a.added = kept;
    }
  }
  return a;
}

TEST(OutputLists, HandBackWhatAPlainListOfTheStepsWouldHold) {
  const std::vector<std::vector<Step>> cases = {
      {{'a', "a"}, {'a', "b"}, {'a', "c"}, {'t', "b"}},
      // taken back, then more added and one of those taken back
      {{'a', "a"}, {'a', "b"}, {'t', "a"}, {'a', "c"}, {'a', "d"}, {'t', "c"}, {'a', "e"}},
      // absent, twice, and before anything was added
      {{'t', "f"}, {'a', "a"}, {'t', "f"}, {'a', "b"}, {'t', "b"}, {'t', "b"}},
      // added twice: taking back drops the newer copy only
      {{'a', "a"}, {'a', "b"}, {'a', "a"}, {'t', "a"}, {'a', "c"}},
      // removes keep their order among the moved ones
      {{'r', "f"}, {'a', "a"}, {'a', "b"}, {'a', "c"}, {'a', "d"}, {'r', "e"}, {'m', "bd"}},
      // moved to the removed list, then taken back: nothing more happens
      {{'a', "a"}, {'a', "b"}, {'t', "a"}, {'a', "c"}, {'m', "bc"}, {'t', "c"}, {'a', "d"}},
      {{'a', "a"}, {'m', "a"}, {'t', "a"}, {'a', "b"}, {'t', "b"}},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "case " << k);
    const Answer want = Model(cases[k]);
    Letters l;
    {
      OutputLists out;
      Play(l, out, cases[k]);
      std::vector<Dw_Drawable*> added;
      std::vector<Dw_Drawable*> removed;
      out.finish(added, removed);
      Answer got;
      for (Dw_Drawable* e : added) got.added += l.of(e);
      for (Dw_Drawable* e : removed) got.removed += l.of(e);
      EXPECT_EQ(got.added, want.added);
      EXPECT_EQ(got.removed, want.removed);
    }
    {
      OutputLists out;
      Play(l, out, cases[k]);
      Gk_Void_List added;
      Gk_Void_List removed;
      out.finish(added, removed);
      Answer got;
      for (Gk_Void_Node* n = added.head(); n != nullptr; n = n->next()) got.added += l.of(n->entity());
      for (Gk_Void_Node* n = removed.head(); n != nullptr; n = n->next())
        got.removed += l.of(n->entity());
      EXPECT_EQ(got.added, want.added);
      EXPECT_EQ(got.removed, want.removed);
    }
  }
}

}  // namespace

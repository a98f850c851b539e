// Accent groups: the join rules by word class.
#include <gtest/gtest.h>

#include <string>

#include "lang/italian/joins.h"
#include "prosody_fixture.h"

namespace it_test {
namespace {

class Joins : public ItalianStage3 {
 protected:
  // Two words, "&LA'" of class `first` and "&KA'ZA" of class `second`, then a full stop; the
  // join rules run at the first boundary.
  void Join(uint8_t first, uint8_t second) {
    Feed("&LA'&KA'ZA.");
    nodes_[0]->second = first;
    nodes_[3]->second = second;
    cursor3().firstMasked = nodes_.back();
    cursor3().scan = nodes_[0];
    it::ApplyJoinRules(ctx());
  }
};

TEST_F(Joins, ByClassOfTheNextWord) {
  struct {
    const char* name;
    uint8_t first, second;
    bool question;
    int stress;
    bool flag;
    char boundary;
  } const cases[] = {
      {"class 6 before class 0 joins", 6, 0, false, 0, false, '$'},
      {"class 6 before class 7 does not", 6, 7, false, 2, true, '&'},
      {"class 18 joins keeping its flag", 18, 0, false, 0, true, '$'},
      {"class 18 never joins in a question", 18, 0, true, 2, true, '&'},
      {"class 0 never joins", 0, 0, false, 2, true, '&'},
      {"class 3 (type 100) never joins", 3, 0, false, 2, true, '&'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    nodes_.clear();
    state().yesNoQuestion = c.question ? 1 : 0;
    Join(c.first, c.second);
    EXPECT_EQ(nodes_[2]->Stress(), c.stress);
    EXPECT_EQ((nodes_[2]->flags & vlmr::NODE_MARK_20) != 0, c.flag);
    EXPECT_EQ(nodes_[3]->symbol, c.boundary);
    EXPECT_EQ(nodes_[5]->Stress(), 2);  // the next word keeps its accent
  }
}

TEST_F(Joins, TheLastWordBeforePunctuationKeepsItsAccent) {
  // A word of a joining class has no accent group to join when punctuation or the group's end
  // comes before another word: an adverb, a verb form, an infinitive, a participle, a number word
  // or a pronoun at the end of "Viene domani?", "Lo so.", "Vuoi mangiare?", "... uno, ..." keeps
  // its accent.
  for (const char* text : {"&KA'ZA?", "&KA'ZA.", "&KA'ZA", "&KA'ZA,&LA'."}) {
    for (uint8_t cls : {22, 42, 41, 40, 26, 12, 18, 14, 23, 47}) {
      SCOPED_TRACE(std::string(text) + " class " + std::to_string(cls));
      SetUp();
      nodes_.clear();
      Feed(text);
      nodes_[0]->second = cls;
      cursor3().firstMasked = nodes_.back();
      cursor3().scan = nodes_[0];
      it::ApplyJoinRules(ctx());
      EXPECT_EQ(nodes_[2]->Stress(), 2);
      EXPECT_NE(nodes_[2]->flags & vlmr::NODE_MARK_20, 0);
    }
  }
}

TEST(ClassRanges, OpenRangesAndNegatedLists) {
  // Class 6's list B: 0-10 10-12 ...: both ends are outside.
  EXPECT_FALSE(it::ClassInRanges(0, it::ClassRangesB(6)));
  EXPECT_TRUE(it::ClassInRanges(7, it::ClassRangesB(6)));
  EXPECT_FALSE(it::ClassInRanges(10, it::ClassRangesB(6)));
  EXPECT_FALSE(it::ClassInRanges(25, it::ClassRangesB(6)));
  // Class 12's list B is negated: 0 is in it, 2 and 11 are not.
  EXPECT_TRUE(it::ClassInRanges(0, it::ClassRangesB(12)));
  EXPECT_FALSE(it::ClassInRanges(2, it::ClassRangesB(12)));
  EXPECT_FALSE(it::ClassInRanges(11, it::ClassRangesB(12)));
  EXPECT_TRUE(it::ClassInRanges(20, it::ClassRangesB(12)));
  // No list: never inside.
  EXPECT_FALSE(it::ClassInRanges(5, it::ClassRangesA(6)));
}

TEST_F(Joins, StressWordChain) {
  struct {
    std::vector<uint8_t> classes;
    std::vector<int32_t> entries;
  } const cases[] = {
      {{26, 27}, {3, 2}},  // 1 1: the second joins, the first keeps its accent
      {{30, 34}, {2, 3}},  // 3 3: the last keeps it
      {{28, 26}, {3, 2}},  // 4 1
      {{26, 28}, {2, 3}},  // 1 4
      {{36}, {3}},         // 0 alone: the highest keeps it
      {{30, 28}, {2, 3}},         // 3 4: the lowest (3) is not last and joins
      {{31, 28, 26}, {3, 3, 2}},  // 3 4 1: mixed values, only the 1 joins
  };
  for (const auto& c : cases) {
    SetUp();
    for (int32_t& e : state().joinQueue) e = 0;
    it::StressWordChain(ctx(), static_cast<int>(c.classes.size()), c.classes.data());
    for (size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ(state().joinQueue[i], c.entries[i]) << i;
  }
}

}  // namespace
}  // namespace it_test

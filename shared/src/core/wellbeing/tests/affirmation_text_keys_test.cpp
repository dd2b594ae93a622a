#include "core/wellbeing/affirmation_text_keys.h"

#include <gtest/gtest.h>

namespace qim_app_shared::core::wellbeing {
namespace {

AffirmationConfig with_texts(std::initializer_list<const char*> uuids) {
  AffirmationConfig c;
  for (const char* u : uuids) c.texts.push_back({u, "t", true});
  return c;
}

TEST(WellbeingAffirmationTextKeys, KeysStayNewTextsCountOnAndAResetStartsOver) {
  AffirmationSectionState s;
  assign_affirmation_text_keys(s, with_texts({"b", "a"}));
  EXPECT_EQ(s.text_keys, (std::map<std::string, std::uint64_t>{{"b", 4611686018427387914ull},
                                                                 {"a", 4611686018427387915ull}}));
  // Reloaded with one text removed and one added: the removed one keeps its
  // key, the new one is numbered after all keys held.
  assign_affirmation_text_keys(s, with_texts({"c", "a"}));
  EXPECT_EQ(s.text_keys.at("b"), 4611686018427387914ull);
  EXPECT_EQ(s.text_keys.at("a"), 4611686018427387915ull);
  EXPECT_EQ(s.text_keys.at("c"), 4611686018427387916ull);

  s.view = AffirmationView{};
  s.selection = AffirmationSelection{};
  s.affirmations_dirty = true;
  reset_affirmation_section(s);
  EXPECT_EQ(s, AffirmationSectionState{});
  assign_affirmation_text_keys(s, with_texts({"c"}));
  EXPECT_EQ(s.text_keys.at("c"), 4611686018427387914ull);
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing

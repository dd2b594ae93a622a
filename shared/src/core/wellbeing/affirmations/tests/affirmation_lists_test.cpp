/*
 * Checks the affirmation list edits against a small form that owns a configuration and both
 * selections. A table of cases covers removing and moving texts, including stale and missing
 * selections. Two further tests fill both lists up to and past their limits and repeat weekday
 * toggles.
 */
#include "core/wellbeing/affirmations/affirmation_lists.h"

#include <gtest/gtest.h>

#include <functional>

namespace qim_app_shared::core::wellbeing {
namespace {

// Owns what AffirmationLists only refers to, so a form must outlive the lists it hands out.
struct Form {
  AffirmationConfig config;
  std::optional<std::size_t> text;
  std::optional<std::size_t> reminder;
  AffirmationLists lists() { return {config, text, reminder}; }
};

// Texts get predictable uuids "u0", "u1" and so on, which lets a case state the expected order by
// name.
Form with_texts(std::size_t n, std::optional<std::size_t> selected) {
  Form f;
  for (std::size_t i = 0; i < n; ++i) f.config.texts.push_back({"u" + std::to_string(i), "t" + std::to_string(i), true});
  f.text = selected;
  return f;
}

std::vector<std::string> order(const Form& f) {
  std::vector<std::string> out;
  for (const auto& t : f.config.texts) out.push_back(t.uuid);
  return out;
}

// Each case checks both the order of the texts and the selection after one edit. A stale index
// must come back unchanged, not cleared or clamped: 5 of two texts stays 5.
TEST(AffirmationLists, KeepTheSelectionOnTheItemWorkedOn) {
  struct Case {
    const char* name;
    Form form;
    std::function<void(AffirmationLists)> op;
    std::vector<std::string> texts;
    std::optional<std::size_t> selected;
  };
  const Case cases[] = {
      {"remove the only text", with_texts(1, 0), remove_affirmation_text, {}, std::nullopt},
      {"remove the last of three", with_texts(3, 2), remove_affirmation_text, {"u0", "u1"}, 1},
      {"remove with a stale index", with_texts(2, 5), remove_affirmation_text, {"u0", "u1"}, 5},
      {"remove with none selected", with_texts(2, std::nullopt), remove_affirmation_text, {"u0", "u1"}, std::nullopt},
      {"up from the first", with_texts(3, 0), move_affirmation_text_up, {"u0", "u1", "u2"}, 0},
      {"up from the second", with_texts(3, 1), move_affirmation_text_up, {"u1", "u0", "u2"}, 0},
      {"down from the last", with_texts(3, 2), move_affirmation_text_down, {"u0", "u1", "u2"}, 2},
      {"down from the first", with_texts(3, 0), move_affirmation_text_down, {"u1", "u0", "u2"}, 1},
      {"down with a stale index", with_texts(3, 7), move_affirmation_text_down, {"u0", "u1", "u2"}, 7},
  };
  // Each case is copied because the table is const and the edit changes the form.
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    c.op(c.form.lists());
    EXPECT_EQ(order(c.form), c.texts);
    EXPECT_EQ(c.form.text, c.selected);
  }
}

TEST(AffirmationLists, AddingStopsAtTheLimits) {
  // Starting one below the limit makes the first add succeed and the second one hit the limit.
  Form f = with_texts(kMaxAffirmationTexts - 1, std::nullopt);
  add_affirmation_text(f.lists());
  ASSERT_EQ(f.config.texts.size(), kMaxAffirmationTexts);
  EXPECT_EQ(f.text, kMaxAffirmationTexts - 1);
  EXPECT_TRUE(f.config.texts.back().enabled);
  EXPECT_TRUE(f.config.texts.back().text.empty());
  add_affirmation_text(f.lists());
  EXPECT_EQ(f.config.texts.size(), kMaxAffirmationTexts) << "a 101st text is not added";

  // One add more than the limit, so the last must change neither the list nor the selection.
  for (std::size_t i = 0; i < kMaxAffirmationReminders + 1; ++i) add_delivery_time(f.lists());
  ASSERT_EQ(f.config.reminders.size(), kMaxAffirmationReminders);
  EXPECT_EQ(f.reminder, kMaxAffirmationReminders - 1);
  EXPECT_EQ(f.config.reminders[0].time, "09:00");
  EXPECT_EQ(f.config.reminders[0].weekdays, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_NE(f.config.reminders[0].uuid, f.config.reminders[1].uuid);
}

TEST(AffirmationLists, WeekdayTogglesStayAscendingAndDistinct) {
  Form f;
  add_delivery_time(f.lists());
  // Day 3 goes off, then on twice: it is appended behind 7 and sorted back, and the second "on"
  // must not duplicate it. Index 9 names no delivery and is ignored.
  toggle_delivery_weekday(f.config, 0, 3, false);
  toggle_delivery_weekday(f.config, 0, 3, true);
  toggle_delivery_weekday(f.config, 0, 3, true);
  toggle_delivery_weekday(f.config, 9, 1, false);
  EXPECT_EQ(f.config.reminders[0].weekdays, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7}));
  // Copied by value, as the shuffle overwrites the seed in place.
  const std::string seed = f.config.seed;
  shuffle_again(f.config);
  EXPECT_NE(f.config.seed, seed);
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing

/*
 * Checks that a revision moves exactly when the stored value changes, and that copies of a binding
 * see the same value. The tests go through the free setters rather than the cell's own replace,
 * since those are what keep text and revision in step. The last test breaks the borrow rule on
 * purpose and expects the program to end.
 */
#include "vantrel_widgets/field_binding/field_binding.h"

#include <gtest/gtest.h>

#include <limits>

namespace qim::vantrel_widgets {
namespace {

TEST(FieldBinding, OnlyRealChangesAdvanceTheRevision) {
  struct Step {
    std::string store;
    bool changed;
    std::uint64_t revision;
  } steps[] = {
      {"", false, 0},    // empty over empty
      {"abc", true, 1},
      {"abc", false, 1},
      {"abc ", true, 2},  // no trimming
      {"ABC ", true, 3},  // no case folding
  };
  // One binding runs through every step, so each expected revision builds on the steps before it.
  FieldBinding b;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.store);
    EXPECT_EQ(bound_text_replace(*b.text, *b.revision, s.store), s.changed);
    EXPECT_EQ(*b.revision, s.revision);
    EXPECT_EQ(bound_text_get(*b.text), s.store);
  }
}

// At the maximum the revision stays put, yet both stores must still reach the text.
TEST(FieldBinding, RevisionSaturatesWhileTextStillChanges) {
  FieldBinding b;
  *b.revision = std::numeric_limits<std::uint64_t>::max();
  set_bound_text(*b.text, *b.revision, "x");
  bound_text_set(*b.text, *b.revision, "y");
  EXPECT_EQ(*b.revision, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(bound_text_get(*b.text), "y");
}

TEST(FieldBinding, HoldersShareOneValue) {
  FieldBinding page;
  const std::uint64_t seen = *page.revision;
  // Copying a binding copies its shared pointers, not the text or the counter, so a store through
  // the dialog shows on the page.
  FieldBinding dialog = page;  // the dialog keeps its own references
  set_bound_text(*dialog.text, *dialog.revision, "2026-01-05");
  EXPECT_EQ(bound_text_get(*page.text), "2026-01-05");
  EXPECT_NE(*page.revision, seen);
}

TEST(FieldBinding, FlagAdvancesOnlyOnChange) {
  FlagBinding f;
  EXPECT_FALSE(flag_binding_set(f, false));
  EXPECT_TRUE(flag_binding_set(f, true));
  EXPECT_TRUE(*f.value);
  EXPECT_EQ(*f.revision, 1u);
}

TEST(FieldBindingDeathTest, WritingWhileReadingIsFatal) {
  FieldBinding b;
  EXPECT_DEATH(b.text->read([&](std::string_view) {
    // Comparing "x" with the empty text is a second, permitted read. The replacement that follows
    // finds the outer read still open and ends the program; storing an equal text would not get
    // that far.
    set_bound_text(*b.text, *b.revision, "x");
    return 0;
  }),
               "already borrowed");
}

}  // namespace
}  // namespace qim::vantrel_widgets

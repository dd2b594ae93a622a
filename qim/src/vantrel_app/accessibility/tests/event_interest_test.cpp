/*
 * Checks how event names are normalised, which registered names cover which events, and what
 * removal leaves behind. The first test pins the spelling rules that the other two rely on, since
 * they register in one spelling and ask or remove in another.
 */
#include "vantrel_app/accessibility/event_interest.h"

#include <gtest/gtest.h>

namespace qim::vantrel_app::accessibility {
namespace {

TEST(EventInterest, NamesInEitherSpellingMeanTheSameEvents) {
  EXPECT_EQ(normalised_event("Object:StateChanged:Focused"), "object:state-changed:focused");
  EXPECT_EQ(normalised_event("object:state-changed:focused"), "object:state-changed:focused");
  EXPECT_EQ(normalised_event("Object:PropertyChange:AccessibleName"), "object:property-change:accessible-name");
  EXPECT_EQ(normalised_event("focus:"), "focus");
  EXPECT_EQ(normalised_event("Focus:"), "focus");
}

// One registration and one question: whether an event named `event` is wanted when `registered` is
// the sole entry.
struct InterestCase {
  const char* registered;
  const char* event;
  bool wanted;
};

// Covers an exact match, a sibling, a parent name, a name that merely begins with the same
// letters, and the empty name that matches everything. "Focus:" does not cover the focused state,
// because matching starts at the front of the name.
const InterestCase kInterestCases[] = {
    {"Object:StateChanged:Focused", "object:state-changed:focused", true},
    {"Object:StateChanged:Focused", "object:state-changed:showing", false},
    {"Object:StateChanged", "object:state-changed:showing", true},
    {"object:", "object:text-changed:insert", true},
    {"Object:TextChanged:Insert", "object:text-changed:delete", false},
    {"Object:TextChanged", "object:text-changed-extra", false},
    {"focus:", "focus:", true},
    {"Focus:", "object:state-changed:focused", false},
    {"", "window:activate", true},
};

TEST(EventInterest, AnEventIsWantedUnderAnyRegisteredNameAboveIt) {
  for (const InterestCase& c : kInterestCases) {
    SCOPED_TRACE(std::string(c.registered) + " / " + c.event);
    // A fresh object for each case keeps an earlier registration from answering for a later one.
    EventInterest interest;
    interest.add(":1.3", c.registered);
    EXPECT_EQ(interest.wanted(c.event), c.wanted);
  }
}

TEST(EventInterest, DeregisteringEndsOnlyWhatItNames) {
  EventInterest interest;
  EXPECT_TRUE(interest.empty());
  EXPECT_FALSE(interest.wanted("object:state-changed:focused"));
  interest.add(":1.3", "Object:StateChanged:Focused");
  interest.add(":1.3", "Object:TextChanged:Insert");
  // Both listeners now hold the same event, so the removal below has to match on listener as well
  // as name.
  interest.add(":1.4", "object:text-changed:insert");
  interest.remove(":1.3", "object:text-changed:insert");
  EXPECT_TRUE(interest.wanted("object:text-changed:insert")) << ":1.4 still listens";
  EXPECT_TRUE(interest.wanted("object:state-changed:focused"));
  interest.remove(":1.3", "");
  EXPECT_FALSE(interest.wanted("object:state-changed:focused")) << "an empty name ends all of :1.3's";
  // Added in the hyphenated spelling and removed in the capitalised one; the list ends up empty
  // because both normalise alike.
  interest.remove(":1.4", "Object:TextChanged:Insert");
  EXPECT_TRUE(interest.empty());
}

}  // namespace
}  // namespace qim::vantrel_app::accessibility

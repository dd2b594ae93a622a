/*
 * Checks the texts and row heights of contact entries: subject label and value, detail text,
 * title, state label and the height a row needs. The tests pass literal entries straight to the
 * functions, mostly as tables of cases, and use neither a service nor page state.
 */
#include <gtest/gtest.h>

#include "pages/contacts/contact_texts.h"

namespace qim_app_shared::pages::contacts {
namespace {

// Kinds are matched by exact case, so "User" gets the general label "Subject". For an unknown kind
// the value is the key after its first colon: "a:b:c" gives "b:c", and "plain", having no colon,
// stays whole. A known kind does not fall back to the key: an external_email without an address
// gives an empty value.
TEST(ContactTexts, SubjectLabelAndValueFollowTheKind) {
  struct Case {
    ContactEntry entry;
    std::string label;
    std::string value;
  };
  const Case cases[] = {
      {{.subject_kind = "external_email", .subject_key = "external_email:k@x", .email = "mail@x"}, "Email", "mail@x"},
      {{.subject_kind = "external_email", .subject_key = "external_email:k@x"}, "Email", ""},
      {{.subject_kind = "phone", .phone = "+100"}, "Phone", "+100"},
      {{.subject_kind = "user", .user_id = "u-9"}, "User", "u-9"},
      {{.subject_kind = "x", .subject_key = "a:b:c"}, "Subject", "b:c"},
      {{.subject_kind = "x", .subject_key = "plain"}, "Subject", "plain"},
      {{.subject_kind = "User", .subject_key = "user:u-1", .user_id = "u-1"}, "Subject", "u-1"},
      {{.key = "k"}, "Subject", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.subject_kind + "/" + c.entry.subject_key);
    EXPECT_EQ(subject_kind_label(c.entry.subject_kind), c.label);
    EXPECT_EQ(subject_value(c.entry), c.value);
  }
}

// Notes of blanks alone are left out, but notes with content keep their outer spaces. Tags are
// left out only when empty or exactly "[]", so " [] " is printed as it stands.
TEST(ContactTexts, DetailTextAddsNotesAndTagsOnlyWhenThereAreAny) {
  struct Case {
    std::string notes;
    std::string tags;
    std::string tail;
  };
  const Case cases[] = {
      {"", "[]", ""},
      {"   ", "", ""},
      {" met ", " [] ", "\nNotes:  met \nTags:  [] "},
      {"", "[\"work\"]", "\nTags: [\"work\"]"},
  };
  for (const auto& c : cases) {
    const auto detail = contact_detail_text({.subject_kind = "user", .user_id = "u-1", .state = "accepted",
                                             .block = "blocked", .notes = c.notes, .tags = c.tags});
    EXPECT_EQ(detail, "User: u-1\nAccepted  Blocked" + c.tail);
  }
  // An empty entry gives an empty text, without a stray label or line break.
  EXPECT_EQ(contact_detail_text({}), "");
}

// A user id that is a UUID is not shown, and "none" adds no word for block or mute. The first
// entry therefore shrinks to "Invited", with no empty line before it.
TEST(ContactTexts, RecordIdsAndStatesThatDoNotHoldStayOffTheCard) {
  const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
  EXPECT_EQ(contact_detail_text({.subject_kind = "user", .subject_key = "user:" + id, .user_id = id, .state = "invited",
                                 .block = "none", .mute = "none"}),
            "Invited");
  EXPECT_EQ(contact_detail_text({.subject_kind = "email", .email = "a@b.c", .mute = "muted"}), "Email: a@b.c\nMuted");
  ContactEntry entry{.subject_kind = "user", .subject_key = "user:" + id, .user_id = id};
  // With only a record id to go by, the title is the general word instead of the id.
  EXPECT_EQ(contact_title(entry), "Contact");
  entry.display_name = "Ann";
  EXPECT_EQ(contact_title(entry), "Ann");
}

// The title takes the first name that is not blank, trimmed: the person's display name, then the
// entry's own, then the email address. The steps below add them from the last to the first, so
// each new name replaces the title before it.
TEST(ContactTexts, TitlesLabelsAndStates) {
  ContactEntry entry{.subject_key = "email:z@x", .email = " z@x ", .phone = "+1"};
  entry.person.display_name = "  ";
  EXPECT_EQ(contact_title(entry), "z@x");
  entry.display_name = " Zed ";
  EXPECT_EQ(contact_title(entry), "Zed");
  entry.person.display_name = " Zoe ";
  EXPECT_EQ(contact_title(entry), "Zoe");
  // An entry with nothing in it has an empty title, unlike one that has a record id.
  EXPECT_EQ(contact_title(ContactEntry{}), "");

  EXPECT_EQ(contact_display_label({"", " "}), "Contact");
  EXPECT_EQ(contact_display_label({" u-1 "}), "u-1");
  EXPECT_EQ(contact_display_label({"u-1", " Ann "}), "Ann");

  // A state without a label comes back unchanged, and case counts: "blocked" becomes "Blocked",
  // while "BLOCKED" and "pending" stay as they are.
  const std::pair<const char*, const char*> states[] = {
      {"", "None"}, {"none", "None"}, {"contact", "Contact"}, {"blocked", "Blocked"}, {"BLOCKED", "BLOCKED"},
      {"invited", "Invited"}, {"pending", "pending"}};
  for (const auto& [state, label] : states) EXPECT_EQ(relationship_state_label(state), label) << state;
}

// Measures with a fixed line count make the expected heights exact and independent of fonts: at a
// line height of 16 they give 16 and 80.
float one_line(std::string_view, float, float, float line_px) { return line_px; }
float five_lines(std::string_view, float, float, float line_px) { return 5 * line_px; }

// With one line of text the buttons decide: two need a row of 104, four need 162. With five lines
// beside one button the text decides, and a detail of 80 makes a row of 130. Changing the scale
// alone leaves the heights as they were.
TEST(ContactTexts, RowHeightsTakeTheTallerOfTextAndButtons) {
  struct Case {
    float (*measure)(std::string_view, float, float, float);
    float width;
    std::uint64_t buttons;
    float scale;
    float row;
    float detail;
  };
  const Case cases[] = {
      {one_line, 400, 2, 1, 104, 16},
      {one_line, 400, 2, 2, 104, 16},
      {five_lines, 400, 1, 1, 130, 80},
      {five_lines, 400, 1, 1.5f, 130, 80},
      {one_line, 400, 4, 1, 162, 16},
  };
  for (const auto& c : cases) {
    const auto heights = contact_row_heights("detail", c.measure, c.width, c.buttons, c.scale);
    EXPECT_FLOAT_EQ(heights.row, c.row) << c.buttons << " " << c.scale;
    EXPECT_FLOAT_EQ(heights.detail, c.detail);
  }
  // Laid out for real, one short line beside two buttons.
  const auto laid_out = contact_row_heights("User: u-1", contact_detail_layout_height, 400, 2, 1);
  EXPECT_FLOAT_EQ(laid_out.detail, 16);
  EXPECT_FLOAT_EQ(laid_out.row, 104);
  // Two words of 400 letters cannot share one line at width 200. How many lines they take depends
  // on the font, so the check asks only for more than one line's height.
  const auto wrapped = contact_row_heights(std::string(400, 'w') + " " + std::string(400, 'w'),
                                           contact_detail_layout_height, 200, 1, 1);
  EXPECT_GT(wrapped.detail, 16);
}

}  // namespace
}  // namespace qim_app_shared::pages::contacts

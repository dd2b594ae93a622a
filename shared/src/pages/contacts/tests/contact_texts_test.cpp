#include <gtest/gtest.h>

#include "pages/contacts/contact_texts.h"

namespace qim_app_shared::pages::contacts {
namespace {

// Columns 2..15 of a relationship entry, by index.
Texts columns(std::initializer_list<std::pair<std::size_t, std::string>> set) {
  Texts out(20);
  for (const auto& [i, text] : set) out[i] = text;
  return out;
}

TEST(ContactTexts, SubjectLabelAndValueFollowTheKind) {
  struct Case {
    Texts columns;
    std::string label;
    std::string value;
  };
  const Case cases[] = {
      {columns({{2, "external_email"}, {3, "external_email:k@x"}, {5, "mail@x"}}), "Email", "mail@x"},
      {columns({{2, "external_email"}, {3, "external_email:k@x"}}), "Email", ""},
      {columns({{2, "phone"}, {6, "+100"}}), "Phone", "+100"},
      {columns({{2, "user"}, {4, "u-9"}}), "User", "u-9"},
      {columns({{2, "x"}, {3, "a:b:c"}}), "Subject", "b:c"},
      {columns({{2, "x"}, {3, "plain"}}), "Subject", "plain"},
      {columns({{2, "User"}, {3, "user:u-1"}, {4, "u-1"}}), "Subject", "u-1"},
      {Texts{"k", "o"}, "Subject", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text_at(c.columns, 2) + "/" + text_at(c.columns, 3));
    EXPECT_EQ(subject_kind_label(text_at(c.columns, 2)), c.label);
    EXPECT_EQ(subject_value(c.columns), c.value);
  }
}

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
    const auto detail = contact_detail_text(
        columns({{2, "user"}, {4, "u-1"}, {8, "accepted"}, {9, "blocked"}, {14, c.notes}, {15, c.tags}}));
    EXPECT_EQ(detail, "User: u-1\nAccepted  Blocked" + c.tail);
  }
  EXPECT_EQ(contact_detail_text({}), "");
}

TEST(ContactTexts, RecordIdsAndStatesThatDoNotHoldStayOffTheCard) {
  const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
  EXPECT_EQ(contact_detail_text(columns({{2, "user"}, {3, "user:" + id}, {4, id}, {8, "invited"}, {9, "none"},
                                         {10, "none"}})),
            "Invited");
  EXPECT_EQ(contact_detail_text(columns({{2, "email"}, {5, "a@b.c"}, {10, "muted"}})), "Email: a@b.c\nMuted");
  ContactEntry entry;
  entry.columns = columns({{2, "user"}, {3, "user:" + id}, {4, id}});
  EXPECT_EQ(contact_title(entry), "Contact");
  entry.columns[7] = "Ann";
  EXPECT_EQ(contact_title(entry), "Ann");
}

TEST(ContactTexts, TitlesLabelsAndStates) {
  ContactEntry entry;
  entry.profile[1] = "  ";
  entry.columns = columns({{3, "email:z@x"}, {5, " z@x "}, {6, "+1"}});
  EXPECT_EQ(contact_title(entry), "z@x");
  entry.columns[7] = " Zed ";
  EXPECT_EQ(contact_title(entry), "Zed");
  entry.profile[1] = " Zoe ";
  EXPECT_EQ(contact_title(entry), "Zoe");
  EXPECT_EQ(contact_title(contact_entry_from_row(Texts(14))), "");

  EXPECT_EQ(contact_display_label({"", " "}), "Contact");
  EXPECT_EQ(contact_display_label({" u-1 "}), "u-1");
  EXPECT_EQ(contact_display_label({"u-1", " Ann "}), "Ann");

  const std::pair<const char*, const char*> states[] = {
      {"", "None"}, {"none", "None"}, {"contact", "Contact"}, {"blocked", "Blocked"}, {"BLOCKED", "BLOCKED"},
      {"invited", "Invited"}, {"pending", "pending"}};
  for (const auto& [state, label] : states) EXPECT_EQ(relationship_state_label(state), label) << state;
}

float one_line(std::string_view, float, float, float line_px) { return line_px; }
float five_lines(std::string_view, float, float, float line_px) { return 5 * line_px; }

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
  const auto wrapped = contact_row_heights(std::string(400, 'w') + " " + std::string(400, 'w'),
                                           contact_detail_layout_height, 200, 1, 1);
  EXPECT_GT(wrapped.detail, 16);
}

}  // namespace
}  // namespace qim_app_shared::pages::contacts

/*
 * Calls the contacts page's text, list and form helpers directly, with no window and no service.
 * Small builders make entries and people, and most tests run a table of inputs against exact
 * texts, item kinds or signatures. Signatures are compared only with each other, so their format
 * is free to change. Expected texts are English, which makes the frame language shared state: the
 * test that walks through the languages has to put English back at its end.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "languages/language.h"
#include "languages/ui_text.h"
#include "pages/contacts_view/contact_form.h"
#include "pages/contacts_view/contacts_list_items.h"
#include "pages/contacts_view/page_texts.h"
#include "pages/contacts_view/peer_profile_opener.h"
#include "pages/contacts_view/safety_row.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::contacts {
namespace {

// Only the key is set, for tests that count entries or tell them apart and look at nothing else.
ContactEntry keyed(std::string key) { return ContactEntry{.key = std::move(key)}; }

// An accepted user with the given block and mute states and mute end.
ContactEntry relationship(std::string block, std::string mute, std::string until = "0") {
  // The default mute end "0" means no end: a muted entry built with it reads "Muted indefinitely".
  return ContactEntry{.key = "k", .subject_kind = "user", .subject_key = "user:x", .user_id = "x", .display_name = "X",
                      .state = "accepted", .block = std::move(block), .mute = std::move(mute),
                      .mute_until = std::move(until)};
}

// The picture and its pending flag stay at their defaults, so a test that sets one of them changes
// nothing else.
ContactNameRecord person(std::string id, std::string name) {
  ContactNameRecord r;
  r.person = {std::move(id), std::move(name), "detail"};
  return r;
}

// Fields simply joined by a separator would lose their borders: "a:b" with "c" and "a" with "b:c"
// both give "a:b:c". Two such lists would then pass for the same list, so the signature has to
// keep where each field ends.
TEST(ContactsSignatures, SeparatorsInsideNamesNeverMakeDifferentListsEqual) {
  struct Case {
    const char* what;
    ContactLists a, b;
  };
  ContactLists split, joined, pictured, pending;
  split.accepted = {person("a:b", "c"), person("d", "e")};
  joined.accepted = {person("a", "b:c"), person("d", "e")};
  // Both lists start from the same person. One then gets picture bytes and the other the pending
  // flag, so a signature that ran these two fields together could mix them up.
  pictured.accepted = pending.accepted = {person("a", "b")};
  pictured.accepted[0].picture = std::string("xyz");
  pending.accepted[0].picture_pending = true;
  ContactLists bar_a, bar_b;
  bar_a.accepted = {person("a|b", "c")};
  bar_b.accepted = {person("a", "b|c")};
  ContactLists saved_a, saved_b;
  saved_a.address_book = {ContactEntry{.key = "1:x", .subject_kind = "email", .subject_key = "y"}};
  saved_b.address_book = {ContactEntry{.key = "1", .subject_kind = "email", .subject_key = "x:y"}};
  const Case cases[] = {
      {"colon moved between names", split, joined},
      {"bar moved between names", bar_a, bar_b},
      {"picture bytes against pending flag", pictured, pending},
      {"saved contact fields", saved_a, saved_b},
      {"accepted against saved", split, [&] { ContactLists l; l.address_book = {keyed("a:b")}; return l; }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(contacts_list_signature(c.a), contacts_list_signature(c.b));
  }
  // A clone holds the same values in other memory, so the signature may depend on contents only,
  // never on addresses.
  EXPECT_EQ(contacts_list_signature(split), contacts_list_signature(contact_lists_clone(split)));
}

// Requests and safety signatures take the width, while the contacts one has no such parameter. The
// width is rounded first: 400.2 and 399.8 both give 400 and match, 400 and 401 differ. Without
// rounding, a layout shift of a fraction would count as a change.
TEST(ContactsSignatures, OnlyRequestsAndSafetyFollowTheRoundedWidth) {
  ContactLists lists;
  lists.incoming = {keyed("r1")};
  lists.relationships = {relationship("blocked", "none")};
  const auto safety = safety_entries_filter(lists.relationships);
  EXPECT_EQ(requests_list_signature(lists, 400.2f), requests_list_signature(lists, 399.8f));
  EXPECT_NE(requests_list_signature(lists, 400.0f), requests_list_signature(lists, 401.0f));
  EXPECT_NE(safety_list_signature(safety, 400.0f), safety_list_signature(safety, 520.0f));
  // Converting NaN or a float beyond the integer's range is undefined in C++, so both need an
  // answer of their own: 0 for NaN, the largest value for 1e30.
  EXPECT_EQ(signature_width(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(signature_width(1e30f), std::numeric_limits<std::int64_t>::max());
}

// States match exactly, case included: "Blocked" is neither listed nor given a chip. A mute end of
// "0", an empty one and one left unset all read as indefinite, a date is trimmed before it is
// shown, and two chips are joined by two spaces.
TEST(ContactsSafety, ListsExactStatesAndShowsTheirChips) {
  struct Case {
    ContactEntry e;
    bool listed;
    std::string chips;
  } cases[] = {
      {relationship("Blocked", "none"), false, ""},
      {{.subject_kind = "user", .block = "blocked"}, true, "Blocked"},
      {{.subject_kind = "user", .block = "none", .mute = "muted"}, true, "Muted indefinitely"},
      {relationship("none", "muted", "0"), true, "Muted indefinitely"},
      {relationship("none", "muted", " 2027-05-01 "), true, "Muted until 2027-05-01"},
      {relationship("blocked", "muted", ""), true, "Blocked  Muted indefinitely"},
      {{.subject_kind = "user"}, false, ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // The entry goes in alone, so the filtered size is 1 when it is listed and 0 when it is not.
    EXPECT_EQ(safety_entries_filter({cases[i].e}).size(), cases[i].listed ? 1u : 0u);
    EXPECT_EQ(safety_state_chips(cases[i].e), cases[i].chips);
  }
}

// A safety card names each state once, in the page's language: its chips
// say blocked and muted, and the lines below them say the relationship's
// own state, never the block or mute again nor the "Block" action's word.
TEST(ContactsSafety, TheCardSaysEachStateOnceInEveryLanguage) {
  // Counts matches that do not overlap, inside longer words too. The word must not be empty: the
  // search would then find the same place again and never end.
  const auto count = [](const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
    return n;
  };
  const ContactEntry both = relationship("blocked", "muted");
  for (int index = 0; index < languages::kLanguageCount; ++index) {
    const languages::Language language = *languages::language_from_index(index);
    SCOPED_TRACE(index);
    // Set before any text is made, because the detail and the expected words must come from the
    // same language for the counts to mean anything.
    languages::set_frame_language(language);
    const std::string detail = safety_detail_text(both);
    const std::string blocked = languages::ui_text(texts::program::blocked);
    const std::string muted = languages::ui_text(texts::program::muted_indefinitely);
    const std::string accepted = languages::ui_text(texts::program::accepted);
    EXPECT_EQ(count(detail, blocked), 1u) << detail;
    EXPECT_EQ(count(detail, muted), 1u) << detail;
    EXPECT_EQ(count(detail, accepted), 1u) << detail;
    if (language == languages::Language::en) continue;
    // Every word of it is the language's own: no state is left in English.
    std::istringstream words(detail);
    // Compares whole words split at white space, so a longer word that merely contains "Block"
    // does not count as left in English.
    for (std::string word; words >> word;) {
      for (const char* english : {"Blocked", "Muted", "Accepted", "Block"}) EXPECT_NE(word, english) << detail;
    }
  }
  // The language outlives this test, and other tests here compare with English texts.
  languages::set_frame_language(languages::Language::en);
}

// Accepted and saved contacts are added up on both sides: 50 + 3 shown against 120 + 3 in total
// gives 53/123. Requests count both directions, 1 + 2. Safety counts only entries with a block or
// mute, so the none/none relationship drops out and 2 remain.
TEST(ContactsItems, TitlesCountWhatIsShownAgainstTheTotals) {
  ContactLists lists;
  for (int i = 0; i < 50; ++i) lists.accepted.push_back(person("u" + std::to_string(i), "N"));
  for (int i = 0; i < 3; ++i) lists.address_book.push_back(keyed("s" + std::to_string(i)));
  lists.accepted_total = 120;
  lists.address_book_total = 3;
  lists.incoming = {keyed("i")};
  lists.outgoing = {keyed("o1"), keyed("o2")};
  lists.relationships = {relationship("blocked", "none"), relationship("none", "none"), relationship("none", "muted")};
  EXPECT_EQ(contacts_tab_titles(lists),
            (std::array<std::string, 3>{"Contacts (53/123)", "Contact Requests (3)", "Blocked And Muted (2)"}));
  EXPECT_EQ(contacts_tab_titles({}), (std::array<std::string, 3>{"Contacts (0/0)", "Contact Requests (0)",
                                                                  "Blocked And Muted (0)"}));
  // Values go in from left to right. A placeholder without a value stays as it is, and a value
  // without a placeholder is dropped.
  EXPECT_EQ(fill_placeholders("Contacts ({}/{})", {"3"}), "Contacts (3/{})");
  // The "{}" put in as a value is not filled in turn: "x" goes to the second placeholder of the
  // pattern, and "y" is left over.
  EXPECT_EQ(fill_placeholders("{} and {}", {"{}", "x", "y"}), "{} and x");
}

TEST(ContactsItems, HeadingsOnlyWhereTheySeparateSomething) {
  using Kind = ContactsListItem::Kind;
  // Reduces items to kind and text. Person and request rows carry no text of their own here, so
  // only headings and empty notes show any.
  auto kinds = [](const std::vector<ContactsListItem>& items) {
    std::vector<std::pair<Kind, std::string>> out;
    for (const auto& item : items) out.emplace_back(item.kind, item.text);
    return out;
  };
  ContactLists saved_only;
  saved_only.address_book = {keyed("s")};
  ContactLists both = saved_only;
  both.accepted = {person("a", "A")};
  ContactLists requests;
  requests.outgoing = {keyed("o")};
  using Items = std::vector<std::pair<Kind, std::string>>;
  EXPECT_EQ(kinds(contacts_list_items({})), (Items{{Kind::Empty, "No contacts yet."}}));
  EXPECT_EQ(kinds(contacts_list_items(saved_only)), (Items{{Kind::Saved, ""}}));
  // The heading stands between the two groups, so saved contacts alone get none. Requests differ:
  // a single direction keeps its heading, since it tells which way the requests went.
  EXPECT_EQ(kinds(contacts_list_items(both)), (Items{{Kind::Accepted, ""}, {Kind::Heading, "Saved contacts"}, {Kind::Saved, ""}}));
  EXPECT_EQ(kinds(requests_list_items({})), (Items{{Kind::Empty, "No pending contact requests."}}));
  EXPECT_EQ(kinds(requests_list_items(requests)), (Items{{Kind::Heading, "Outgoing"}, {Kind::Request, ""}}));
  EXPECT_EQ(kinds(safety_list_items({})),
            (Items{{Kind::Empty, "No blocked or muted relationships are currently recorded."}}));
}

TEST(ContactForm, TagsMustBeBlankOrOneJsonArray) {
  struct Case {
    std::string tags;
    std::optional<std::string> problem_prefix;
  } cases[] = {
      {"", std::nullopt},
      {"  ", std::nullopt},
      {" [] ", std::nullopt},
      {R"([1, "two", {"three": 3}])", std::nullopt},
      {"{}", "Tags JSON must be an array, for example []."},
      {"\"tag\"", "Tags JSON must be an array, for example []."},
      {"[", "Tags JSON is invalid: parse error"},
      {"[] x", "Tags JSON is invalid: parse error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tags);
    const auto problem = contact_tags_problem(c.tags);
    // An assertion, because the block below reads the expected prefix whenever a problem was
    // found, and that prefix must exist by then.
    ASSERT_EQ(problem.has_value(), c.problem_prefix.has_value());
    if (problem) {
      // A find from the end limited to position 0 is a "starts with" check. The parser's own
      // wording follows the prefix and is left open, but its exception tag must not reach the
      // user.
      EXPECT_EQ(problem->rfind(*c.problem_prefix, 0), 0u) << *problem;
      EXPECT_EQ(problem->find("[json.exception"), std::string::npos);
    }
  }
}

// Kinds match exactly. "User" with a capital and the empty kind both fall through to the e-mail
// placeholder.
TEST(ContactForm, SubjectPlaceholderFollowsTheKind) {
  const std::pair<const char*, const char*> cases[] = {
      {"user", "User UUID"},          {"phone", "Phone number"}, {"external_phone", "Phone number"},
      {"external_email", "Email address"}, {"User", "Email address"}, {"", "Email address"},
  };
  for (const auto& [kind, placeholder] : cases) EXPECT_EQ(subject_placeholder_text(kind), placeholder) << kind;
}

// A user id that is blank after trimming gives no request at all, even with a name present. The
// token's header name is filled in even when the token is empty, as the "u2" case shows.
TEST(PeerProfile, RequestTrimsTheNamesAndNeedsAUserId) {
  EXPECT_FALSE(peer_profile_request_from({}));
  EXPECT_FALSE(peer_profile_request_from({"  ", "Name"}));
  const core::relationships::ContactPerson ann{" u1 ", " Ann ", "", "https://media/p.png", " tok "};
  EXPECT_EQ(peer_profile_request_from(ann),
            (PeerProfileRequest{"u1", "Ann", "", "https://media/p.png", "tok", "x-tavik-token"}));
  EXPECT_EQ(peer_profile_request_from({"u2"}), (PeerProfileRequest{"u2", "", "", "", "", "x-tavik-token"}));
}

}  // namespace
}  // namespace qim_app_shared::pages::contacts

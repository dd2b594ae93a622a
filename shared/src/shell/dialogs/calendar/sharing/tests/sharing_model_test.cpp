/*
 * Checks the sharing model alone, without service, tasks or widgets. A snapshot of loaded grants
 * is the baseline from which the editable rows are made; staging changes the rows and leaves the
 * baseline as it was. The change set compares the two, so it needs a snapshot to exist. Further
 * pages extend baseline and rows together, and paging is worked out from the loaded entries and
 * the total.
 */
#include <gtest/gtest.h>

#include "shell/dialogs/calendar/sharing/sharing_model.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {
namespace {

// The defaults, kind "user" and source "direct", are the combination that becomes a row; tests
// override them to get a grant that must be left out.
AccessGrant entry(std::string permission, std::string subject, std::string kind = "user",
                  std::string source = "direct") {
  return AccessGrant{"Name of " + subject, "", "", std::move(permission), std::move(kind), subject, std::move(source)};
}

AccessSnapshot snapshot_of(std::vector<AccessGrant> entries, std::uint64_t total = 0) {
  AccessSnapshot s;
  // The size is read before the next line moves the entries away. A total of 0 stands for "as many
  // as given".
  s.entries_total = total ? total : entries.size();
  s.entries = std::move(entries);
  return s;
}

AcceptedContact contact(std::string id) { return AcceptedContact{{std::move(id), "Someone"}, std::nullopt}; }

// Ends each sent text with "|", so the number of texts stays visible: "revoke|user|a||" has four,
// the last one empty, and "grant|user|b||reader|" has five.
std::vector<std::string> wire(const std::vector<AccessMutation>& changes) {
  std::vector<std::string> out;
  for (const auto& c : changes) {
    std::string line;
    for (const auto& t : access_mutation_row(c)) line += t + "|";
    out.push_back(line);
  }
  return out;
}

TEST(SharingModel, RowsComeOnlyFromDirectUserGrantsWithASubject) {
  SharingModelState model;
  // Of five grants two become rows: subject and permission are trimmed, and kind and source match
  // in any case. The group, the inherited grant and the blank subject are left out.
  sharing_model_apply_snapshot(model, snapshot_of({entry(" writer ", " a "), entry("reader", "b", "USER", "Direct"),
                                                   entry("reader", "c", "group"), entry("reader", "d", "user", "inherited"),
                                                   entry("reader", "  ")}));
  ASSERT_EQ(model.rows.size(), 2u);
  EXPECT_EQ(model.rows[0].subject_id, "a");
  EXPECT_EQ(model.rows[0].permission, "writer");
  EXPECT_EQ(model.rows[1].subject_id, "b");
  EXPECT_TRUE(model.rows_changed);
}

TEST(SharingModel, ChangeSetsSendRevokesFirstAndOnlyWhatDiffers) {
  struct Case {
    const char* name;
    std::vector<AccessGrant> loaded;
    std::function<void(SharingModelState&)> edit;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"unchanged", {entry("reader", "a")}, [](auto&) {}, {}},
      {"grant and revoke of different people: revoke first",
       {entry("reader", "a")},
       [](auto& m) {
         sharing_stage_removal(m, "a");
         sharing_add_contacts(m, {contact("b")});
       },
       {"revoke|user|a||", "grant|user|b||reader|"}},
      {"a subject twice in the baseline and gone: two revokes",
       {entry("reader", "a"), entry("writer", "a")},
       [](auto& m) { sharing_stage_removal(m, "a"); },
       {"revoke|user|a||", "revoke|user|a||"}},
      {"Reader loaded, set to Writer and back: one grant",
       {entry("Reader", "a")},
       [](auto& m) {
         // Staging back stores "reader", while the baseline still says "Reader". The texts are
         // compared with case, so one grant remains; in the next case both are "reader" and
         // nothing is sent.
         sharing_stage_permission(m, "a", "writer");
         sharing_stage_permission(m, "a", "reader");
       },
       {"grant|user|a||reader|"}},
      {"reader set to writer and back: nothing", {entry("reader", "a")},
       [](auto& m) {
         sharing_stage_permission(m, "a", "writer");
         sharing_stage_permission(m, "a", "reader");
       },
       {}},
      {"a blank permission is a four-text grant", {}, [](auto& m) {
         sharing_add_contacts(m, {contact("b")});
         // Set directly on the row, because a picked contact starts as reader. A blank permission
         // leaves out the fifth text.
         m.rows.back().permission = " ";
       },
       {"grant|user|b||"}},
      {"a loaded grant with a blank subject is never revoked", {entry("reader", " "), entry("reader", "a")},
       [](auto&) {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SharingModelState model;
    sharing_model_apply_snapshot(model, snapshot_of(c.loaded));
    c.edit(model);
    const auto changes = sharing_change_set(model);
    // An empty list means nothing to change; no value at all means there is no baseline to compare
    // with.
    ASSERT_TRUE(changes.has_value());
    EXPECT_EQ(wire(*changes), c.want);
  }
}

TEST(SharingModel, NothingIsSavedWithoutTheLoadedGrants) {
  SharingModelState model;
  sharing_add_contacts(model, {contact("b")});
  // Without loaded grants the model cannot tell a new person from one who already has access, so
  // it gives no change set even though a row was added.
  EXPECT_FALSE(sharing_change_set(model).has_value());
}

TEST(SharingModel, StagingEditsRowsAndNotices) {
  SharingModelState model;
  // "a" occurs twice, to show that a permission change touches its first row while a removal takes
  // both.
  sharing_model_apply_snapshot(model, snapshot_of({entry(" reader", "a"), entry("writer", "b"), entry("admin", "a")}));
  model.rows_changed = false;
  model.notice = "before";

  // The loaded " reader" was trimmed, so this is no change: false comes back and the notice stays.
  // An unknown subject is refused too.
  EXPECT_FALSE(sharing_stage_permission(model, "a", "reader"));
  EXPECT_EQ(model.notice, "before");
  EXPECT_FALSE(sharing_stage_permission(model, "gone", "admin"));

  EXPECT_TRUE(sharing_stage_permission(model, "a", "freebusy"));
  EXPECT_EQ(model.rows[0].permission, "freebusy");
  EXPECT_EQ(model.rows[2].permission, "admin");
  // The flag tells that rows were added or removed; a new permission on an existing row does not
  // set it.
  EXPECT_FALSE(model.rows_changed);
  EXPECT_NE(model.notice, "before");

  sharing_stage_removal(model, "a");
  ASSERT_EQ(model.rows.size(), 1u);
  EXPECT_EQ(model.rows[0].subject_id, "b");
  EXPECT_TRUE(model.rows_changed);
}

TEST(SharingModel, PickedContactsJoinOnceAndNeverBlank) {
  SharingModelState model;
  sharing_model_apply_snapshot(model, snapshot_of({entry("writer", "a")}));
  // Five picks add one row: " a " is there already once trimmed, " b" repeats "b", and two have
  // blank ids.
  sharing_add_contacts(model, {contact(" a "), contact("b"), contact(" b"), contact("  "), AcceptedContact{}});
  ASSERT_EQ(model.rows.size(), 2u);
  EXPECT_EQ(model.rows[1].subject_id, "b");
  EXPECT_EQ(model.rows[1].permission, "reader");
  ASSERT_TRUE(model.rows[1].contact.has_value());
  EXPECT_EQ(model.rows[1].contact->person.display_name, "Someone");
}

TEST(SharingModel, FurtherPagesAddTheirOwnPeopleAndKeepRemovals) {
  SharingModelState model;
  sharing_model_apply_snapshot(model, snapshot_of({entry("reader", "a"), entry("reader", "b")}, 5));
  // The offset counts loaded entries, not rows, so staging a removal does not shift the next page.
  EXPECT_EQ(sharing_paging(model).offset, 2u);
  EXPECT_TRUE(sharing_paging(model).more);
  sharing_stage_removal(model, "a");
  model.rows_changed = false;

  // The page repeats "a", which was loaded and then removed by the user; it must not come back as
  // a row. "c" is the one new row.
  sharing_apply_page(model, {entry("reader", "a"), entry("writer", "c"), entry("reader", "d", "group"), entry("x", " ")},
                     4);
  std::vector<std::string> ids;
  for (const auto& r : model.rows) ids.push_back(r.subject_id);
  EXPECT_EQ(ids, (std::vector<std::string>{"b", "c"}));
  EXPECT_TRUE(model.rows_changed);
  // Two entries were loaded and two are added, which meets the new total of 4, so paging ends.
  EXPECT_EQ(model.snapshot->entries.size(), 4u);
  EXPECT_FALSE(sharing_paging(model).more);
}

TEST(SharingModel, PagingAsksForTheNextOffsetOnlyWhileEntriesAreMissing) {
  struct Case {
    std::size_t loaded;
    std::uint64_t total;
    bool more;
  };
  for (const Case c : {Case{50, 51, true}, Case{50, 50, false}, Case{0, 0, false}}) {
    SharingModelState model;
    std::vector<AccessGrant> entries;
    for (std::size_t i = 0; i < c.loaded; ++i) entries.push_back(entry("reader", "u" + std::to_string(i)));
    sharing_model_apply_snapshot(model, snapshot_of(entries, c.total));
    model.snapshot->entries_total = c.total;
    EXPECT_EQ(sharing_paging(model).more, c.more) << c.loaded << " of " << c.total;
    EXPECT_EQ(sharing_paging(model).offset, c.loaded);
  }
  // With no snapshot there is nothing to continue from.
  EXPECT_FALSE(sharing_paging(SharingModelState{}).more);
}

TEST(SharingModel, RowKeysAreFnv1a64) {
  // An empty text leaves the FNV offset basis unchanged. Each byte is then XORed in before the
  // multiplication, which makes the key depend on byte order.
  EXPECT_EQ(row_key(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(row_key("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_NE(row_key("ab"), row_key("ba"));
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::calendar_sharing

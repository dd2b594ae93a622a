/*
 * Tests the on-disk wellbeing cache against a real SQLite store: where it lives, who may read it,
 * how a model is split into rows and joined again, and which stored rows make a load fail. The
 * fixture's helpers open a connection of their own on every call, so a test reads what has been
 * committed and not what a writer still holds. The usual path is to save a sample model, change
 * either the model in memory or the table through raw SQL, and then compare the load's result or a
 * text dump of the rows.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/wellbeing/cache_store.h"
#include "core/wellbeing/snapshot_store.h"
#include "core/wellbeing/tests/cache_samples.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using testing::sample_model;

class WellbeingCacheStore : public ::testing::Test {
 protected:
  // Dereferences the result unchecked, so it is only for names that give a path. The blank-name
  // test calls wellbeing_database_path itself to see the error.
  std::filesystem::path path(const std::string& account = "user-1") { return *wellbeing_database_path(account); }

  // Gives the first column of the first row. A statement that fails or finds no row fails the
  // test, but the test carries on.
  std::string query_one(const std::string& sql) {
    auto db = snapshot_store_open(path());
    auto stmt = db->prepare(sql);
    EXPECT_TRUE(stmt && stmt->step().value_or(false)) << sql;
    return stmt ? stmt->column_text(0) : "";
  }
  // Dumps the whole table as view=generation=payload joined by '|', for example
  // collection:ab/y=g=[1]. The inner query sorts by view so that two dumps can be compared as
  // plain text.
  std::string rows_text() {
    auto db = snapshot_store_open(path());
    auto stmt = db->prepare("SELECT group_concat(view || '=' || generation || '=' || payload, '|') FROM (SELECT * FROM snapshot ORDER BY view)");
    EXPECT_TRUE(stmt->step().value_or(false)) << "an aggregate always gives one row";
    return stmt->column_text(0);
  }
  // Opens the file without going through snapshot_store_open, so the SQL meets the table as it is.
  // The older-table test depends on this to create its table before the store's own opening code
  // runs. ASSERT_TRUE leaves only this helper, so the calling test goes on after a failure.
  void exec(const std::string& sql) {
    auto db = SqliteConnection::open(path());
    ASSERT_TRUE(db->exec(sql)) << sql;
  }

  testing::TempDataDir data;
};

TEST_F(WellbeingCacheStore, PathIsPerAccountAndRefusesBlankNames) {
  // A leading space gives another account and another file: names are not trimmed, only wholly
  // blank ones are refused.
  EXPECT_NE(path("user-1"), path(" user-1"));
  EXPECT_EQ(path("user-1").parent_path(), data.path() / "tavikcal-desktop" / "wellbeing");
  EXPECT_EQ(path("user-1").filename().string().size(), 64u + 8u);
  // The last one is the UTF-8 form of U+2003, an em space, so blank takes in Unicode white space
  // and not just ASCII.
  for (const char* blank : {"", " \t", "\xe2\x80\x83"}) {
    SCOPED_TRACE(blank);
    EXPECT_EQ(wellbeing_database_path(blank).error(), "account");
  }
}

TEST_F(WellbeingCacheStore, OpensPrivateInWalMode) {
  ASSERT_TRUE(snapshot_store_open(path()));
  EXPECT_EQ(query_one("PRAGMA journal_mode"), "wal");
  struct stat file{}, dir{};
  ASSERT_EQ(::stat(path().c_str(), &file), 0);
  ASSERT_EQ(::stat(path().parent_path().c_str(), &dir), 0);
  // The mask keeps the nine permission bits and drops the file type, which st_mode also carries.
  // The folder needs the execute bit as well, or its owner could not enter it.
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  EXPECT_EQ(dir.st_mode & 0777, 0700u);
}

// Every folder from the data folder down to the store's is checked: one
// higher up that is a link, or that others may write to, is refused as the
// store's own folder would be, and nothing is written through it.
TEST_F(WellbeingCacheStore, AFolderAboveTheStoresThatIsNotPrivateIsRefused) {
  namespace fs = std::filesystem;
  const fs::path middle = data.path() / "tavikcal-desktop";
  const fs::path elsewhere = data.path() / "elsewhere";
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a link", [&] {
         // Both folders behind the link are made owner-only, which leaves the link itself as the
         // reason for the refusal.
         fs::create_directories(elsewhere / "wellbeing");
         fs::permissions(elsewhere, fs::perms::owner_all);
         fs::permissions(elsewhere / "wellbeing", fs::perms::owner_all);
         fs::create_directory_symlink(elsewhere, middle);
       }},
      {"written by others", [&] {
         // The store's own folder is private here and only its parent is open, so a check of the
         // last folder alone would let this case pass.
         fs::create_directories(middle / "wellbeing");
         fs::permissions(middle / "wellbeing", fs::perms::owner_all);
         fs::permissions(middle, fs::perms::all);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // On a link, remove_all takes away the link and not what it points to, so the target is
    // cleared separately.
    fs::remove_all(middle);
    fs::remove_all(elsewhere);
    c.make();
    EXPECT_FALSE(snapshot_store_open(path()));
    // exists follows links, so in the first case this looks inside the link's target.
    EXPECT_FALSE(fs::exists(middle / "wellbeing" / path().filename())) << "a store was made through the folder";
  }
}

TEST_F(WellbeingCacheStore, SavedViewReadsBackEqual) {
  const auto model = sample_model();
  ASSERT_TRUE(save_wellbeing_cache(path(), "today", model));
  // The result has two layers: the outer one tells whether the read worked, the inner one whether
  // the view was stored. A view that was never saved is an empty optional and no error.
  auto loaded = load_wellbeing_cache(path(), "today");
  ASSERT_TRUE(loaded) << loaded.error();
  ASSERT_TRUE(*loaded);
  EXPECT_EQ(**loaded, model);
  // Another view of the same account is not there.
  EXPECT_EQ(load_wellbeing_cache(path(), "week").value(), std::nullopt);
}

TEST_F(WellbeingCacheStore, SavesOnlyWhatChanged) {
  auto model = sample_model();
  // A save returns how many rows it wrote or deleted, which is what lets this test see that
  // unchanged rows are left alone.
  auto first = save_wellbeing_cache(path(), "today", model);
  ASSERT_TRUE(first);
  // meta, three records, cells of two habits over two months, one period month.
  EXPECT_EQ(*first, 1 + 3 + 3 + 1);
  EXPECT_EQ(save_wellbeing_cache(path(), "today", model).value(), 0);
  // Cells share one row per habit and month. This was the last cell of its row, so the row is
  // deleted and the count is 1, leaving 7 of the 8 rows.
  model.cells.edit().erase({testing::kHabitB, "2024-03-01"});
  EXPECT_EQ(save_wellbeing_cache(path(), "today", model).value(), 1) << "only the emptied month row goes";
  model.cells.edit()[{testing::kHabitA, "2024-03-01"}].value = "2";
  EXPECT_EQ(save_wellbeing_cache(path(), "today", model).value(), 1) << "only that habit's month is rewritten";
  model.generation = "gen-2";
  // Each row carries the generation, so a new one rewrites all that are left: 8 saved at first,
  // less the emptied month, is 7.
  EXPECT_EQ(save_wellbeing_cache(path(), "today", model).value(), 7);
  // Saving a second view must leave the rows of the first as they were, which the load of "today"
  // then confirms.
  ASSERT_TRUE(save_wellbeing_cache(path(), "week", model));
  EXPECT_EQ(**load_wellbeing_cache(path(), "today"), model);
}

// Cells are grouped by the first seven bytes of their date, so "2024-0" with its six has no month
// to go under. The save is all or nothing: the new generation would have rewritten every row, so
// an unchanged dump shows that no part of the failed save was kept.
TEST_F(WellbeingCacheStore, ASixByteCellKeyFailsTheSaveAndChangesNothing) {
  ASSERT_TRUE(save_wellbeing_cache(path(), "today", sample_model()));
  const auto before = rows_text();
  auto model = sample_model();
  model.cells.edit()[{testing::kHabitA, "2024-0"}] = testing::sample_cell(testing::kHabitA, "2024-0");
  model.generation = "gen-2";
  EXPECT_EQ(save_wellbeing_cache(path(), "today", model).error(), "storage");
  EXPECT_EQ(rows_text(), before);
  // Exactly seven bytes is a month key of its own.
  model.cells.edit().erase({testing::kHabitA, "2024-0"});
  model.cells.edit()[{testing::kHabitA, "2024-03"}] = testing::sample_cell(testing::kHabitA, "2024-03");
  ASSERT_TRUE(save_wellbeing_cache(path(), "today", model));
  EXPECT_EQ(**load_wellbeing_cache(path(), "today"), model);
}

TEST_F(WellbeingCacheStore, WrittenCacheIsOrderedByMemberName) {
  const std::string json = wellbeing_cache_to_json(sample_model());
  EXPECT_TRUE(json.starts_with(R"({"catalogue_complete":)"));
  EXPECT_TRUE(json.ends_with(R"("to_date":"2024-03-03"})"));
  ASSERT_TRUE(save_wellbeing_cache(path(), "today", sample_model()));
  // The meta row keeps "cells" as an empty list, because the cells are stored in rows of their
  // own.
  EXPECT_TRUE(query_one("SELECT payload FROM snapshot WHERE view='collection:today/meta'")
                  .starts_with(R"({"catalogue_complete":true,"catalogue_cursor":"","cells":[],)"));
}

TEST_F(WellbeingCacheStore, OlderOneRowTableBecomesLegacyAndStillLoads) {
  // The folder is made by hand because the table is created before snapshot_store_open, which
  // would otherwise make it, has run on this path.
  std::filesystem::create_directories(path().parent_path());
  const std::string cache = wellbeing_cache_to_json(sample_model());
  // This table has no view column; the view is named inside the payload. The second row is not
  // JSON, and after the load a single row called "legacy" is left, the one that could be read.
  exec("CREATE TABLE snapshot (generation TEXT NOT NULL, payload BLOB NOT NULL);"
       "INSERT INTO snapshot VALUES ('gen-1', '{\"version\":1,\"view\":\"today\",\"cache\":" + cache + "}');"
       "INSERT INTO snapshot VALUES ('gen-x', 'x');");
  auto loaded = load_wellbeing_cache(path(), "today");
  ASSERT_TRUE(loaded && *loaded);
  EXPECT_EQ(**loaded, sample_model());
  EXPECT_EQ(query_one("SELECT group_concat(view) FROM snapshot"), "legacy");
  EXPECT_EQ(load_wellbeing_cache(path(), "month").value(), std::nullopt) << "the legacy view names today";
}

TEST_F(WellbeingCacheStore, CollectionWriterTouchesOnlyItsOwnRows) {
  auto db = snapshot_store_open(path());
  ASSERT_TRUE(db);
  ASSERT_TRUE(write_snapshot_collection(*db, "a/b", "g", R"({"x":{"n":1}})"));
  ASSERT_TRUE(write_snapshot_collection(*db, "ab", "g", R"({"y":[1]})"));
  struct Case {
    const char* name;
    std::string payload;
    bool ok;
    std::string rows_after;
  };
  // Top-level text is stored without its quotes and true shows as 1, while arrays stay JSON text.
  const Case cases[] = {
      // "a/b" continues "a" with a slash, so its rows fall under "a"; "ab" does not.
      {"members", R"({"k":"text","n":2,"t":true})", true,
       "collection:a/k=g=text|collection:a/n=g=2|collection:a/t=g=1|collection:ab/y=g=[1]"},
      {"a member that is null", R"({"k":"text","z":null})", false, ""},
      {"an empty payload", "", false, ""},
      {"an empty object", "{}", true, "collection:ab/y=g=[1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases build on each other's rows. The two refused payloads must leave the four rows of
    // the first case in place, and the empty object then removes those under "a" but not the one
    // under "ab".
    const auto before = rows_text();
    EXPECT_EQ(write_snapshot_collection(*db, "a", "g", c.payload).has_value(), c.ok);
    EXPECT_EQ(rows_text(), c.ok ? c.rows_after : before);
  }
}

TEST_F(WellbeingCacheStore, OneRowSnapshotVersions) {
  std::filesystem::create_directories(path().parent_path());
  const std::string cache = wellbeing_cache_to_json(sample_model());
  // Opening the store first creates the present three-column table that the inserts below rely on.
  ASSERT_TRUE(snapshot_store_open(path()));
  struct Case {
    const char* name;
    std::string payload;
    bool storage_error;
  };
  // A well-formed snapshot of another version or generation counts as nothing stored, whereas one
  // that cannot be read as a snapshot is a storage error. Version 300 falls in the second group
  // although version 2 falls in the first.
  const Case cases[] = {
      {"version 2", R"({"version":2,"view":"today","cache":)" + cache + "}", false},
      {"version 300", R"({"version":300,"view":"today","cache":)" + cache + "}", true},
      {"view twice", R"({"version":1,"view":"today","view":"today","cache":)" + cache + "}", true},
      {"array form of another generation", R"([1,"today",)" + cache + "]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the array case has a name that begins with 'a', so it alone is stored under "gen-0".
    // Renaming a case can therefore change what it tests.
    exec("DELETE FROM snapshot; INSERT INTO snapshot VALUES ('today', '" +
         std::string(c.name[0] == 'a' ? "gen-0" : "gen-1") + "', '" + c.payload + "')");
    auto loaded = load_wellbeing_cache(path(), "today");
    if (c.storage_error) {
      EXPECT_EQ(loaded.error(), "storage");
    } else {
      ASSERT_TRUE(loaded);
      EXPECT_EQ(*loaded, std::nullopt);
    }
  }
}

TEST_F(WellbeingCacheStore, UnreadableRowsFailWithStorage) {
  struct Case {
    const char* name;
    std::string sql;
  };
  // Each statement damages one thing in a good store. Without its meta row a view is an error and
  // not an absent view, because its other rows are still there.
  const Case cases[] = {
      {"no meta row", "DELETE FROM snapshot WHERE view='collection:today/meta'"},
      {"row of another generation",
       "UPDATE snapshot SET generation='gen-0' WHERE view LIKE 'collection:today/records/%'"},
      {"unknown member", "INSERT INTO snapshot VALUES ('collection:today/notes/x', 'gen-1', '[]')"},
      {"member repeated in a stored record",
       "UPDATE snapshot SET payload=replace(payload, '\"kind\":\"habit\"', '\"kind\":\"habit\",\"kind\":\"habit\"')"
       " WHERE view LIKE 'collection:today/records/habit/%'"},
      {"row that is no array", "UPDATE snapshot SET payload='{}' WHERE view LIKE 'collection:today/cells/%'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder goes too, so each case damages a newly written store and not what the case before
    // left behind.
    std::filesystem::remove_all(path().parent_path());
    ASSERT_TRUE(save_wellbeing_cache(path(), "today", sample_model()));
    exec(c.sql);
    EXPECT_EQ(load_wellbeing_cache(path(), "today").error(), "storage");
  }
}

TEST_F(WellbeingCacheStore, TasksReportThroughTheSlot) {
  auto slot = std::make_shared<CacheSlot>();
  auto generation = slot->start("");
  // The task is called directly, so its result is in the slot when it returns. A save that worked
  // reports an empty optional, since it has no model to hand over.
  save_wellbeing_cache_task(slot, *generation, "user-1", "today", sample_model());
  ASSERT_TRUE(slot->result());
  EXPECT_EQ(slot->take_result()->value(), std::nullopt);
  generation = slot->start("");
  load_wellbeing_cache_task(slot, *generation, "user-1", "today");
  EXPECT_EQ(slot->take_result()->value(), sample_model());
  generation = slot->start("");
  load_wellbeing_cache_task(slot, *generation, "  ", "today");
  EXPECT_EQ(slot->take_result()->error(), "account");
  // A task the controller moved past leaves nothing.
  generation = slot->start("");
  slot->reset();
  load_wellbeing_cache_task(slot, *generation, "user-1", "today");
  EXPECT_FALSE(slot->has_result());
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing

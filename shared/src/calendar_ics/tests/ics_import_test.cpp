// A calendar file through the plan and the import's own upload to the
// loopback calendar service; the same file imported again adds nothing, and
// neither does the calendar's own export imported back into it.
// And the files the reader refuses or the events it leaves out, each with
// the line or the reason the user reads.

#include <gtest/gtest.h>

#include <set>

#include "calendar_ics/ics_export.h"
#include "calendar_ics/ics_exported_present.h"
#include "calendar_ics/ics_plan.h"
#include "calendar_ics/ics_reader.h"
#include "calendar_ics/ics_writer.h"
#include "calendar_import/import_job.h"
#include "calendar_import/imported_ids.h"
#include "calendar_import/tests/upload_fixture.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::calendar_ics {
namespace {

using calendar_import::test::kTarget;

std::string calendar(const std::string& events) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n" + events + "END:VCALENDAR\r\n";
}

const std::string kFile = calendar(
    "BEGIN:VEVENT\r\nUID:a@example.org\r\nDTSTART;TZID=Europe/Berlin:20260105T100000\r\n"
    "DTEND;TZID=Europe/Berlin:20260105T110000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:Weekly\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:a@example.org\r\nRECURRENCE-ID;TZID=Europe/Berlin:20260112T100000\r\n"
    "DTSTART;TZID=Europe/Berlin:20260112T120000\r\nDTEND;TZID=Europe/Berlin:20260112T130000\r\nSUMMARY:Moved\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:b@example.org\r\nDTSTART;VALUE=DATE:20260301\r\nSUMMARY:Day off\r\nEND:VEVENT\r\n");

class IcsImport : public calendar_import::test::UploadFixture {
 protected:
  // The plan of `file` into `calendar`, with what that calendar holds.
  IcsImportPlan plan(const std::string& file = kFile, const std::string& calendar = kTarget) {
    auto read = read_ics(file, "Europe/Berlin");
    EXPECT_TRUE(read);
    IcsTargetHoldings holdings;
    auto imported = calendar_import::load_imported_ids("u1", calendar);
    EXPECT_TRUE(imported);
    holdings.imported_ids = std::move(*imported);
    auto exported = exported_events_present(client(), calendar, *read);
    EXPECT_TRUE(exported) << exported.error().message;
    holdings.exported_ids = std::move(*exported);
    auto planned = plan_ics_import(std::move(*read), holdings);
    EXPECT_TRUE(planned);
    return std::move(*planned);
  }

  calendar_import::ImportJobOutcome import(const IcsImportPlan& p) {
    calendar_import::ImportJobRequest r;
    r.session = core::kd_core::current_session_snapshot();
    r.prepared = calendar_import::PreparedImportSource{calendar_import::kFileSourceKind, "week.ics", p.accepted};
    r.target = core::horlane::Calendar{};
    r.target->id = kTarget;
    r.target->workspace = "ws-1";
    r.working_zone = "Europe/Berlin";
    return calendar_import::calendar_import_outcome(std::move(r));
  }
};

TEST_F(IcsImport, AFileImportsOnceAndTheSameFileAgainAddsNothing) {
  const IcsImportPlan first = plan();
  EXPECT_EQ(first.accepted.size(), 3u);
  EXPECT_TRUE(first.skipped.empty());
  const auto outcome = import(first);
  ASSERT_TRUE(std::holds_alternative<calendar_import::ImportImported>(outcome))
      << (std::holds_alternative<calendar_import::ImportFailed>(outcome)
              ? std::get<calendar_import::ImportFailed>(outcome).message
              : "");
  EXPECT_EQ(std::get<calendar_import::ImportImported>(outcome).job.imported_count, 3u);
  EXPECT_EQ(imports->documents().size(), 3u);

  const IcsImportPlan second = plan();
  EXPECT_TRUE(second.accepted.empty());
  ASSERT_EQ(second.skipped.size(), 2u);
  for (const auto& s : second.skipped) EXPECT_EQ(s.reason, IcsSkipReason::AlreadyImported);
  EXPECT_EQ(imports->documents().size(), 3u);
}

// Exported, every event (the series once, with its moved occurrence under
// its UID) carries the service's id in its UID: imported back into the
// calendar it came from, the plan finds each of them there; into another
// calendar it adds them all.
TEST_F(IcsImport, ACalendarsExportImportedBackIntoItAddsNothingAndIntoAnotherCalendarAddsAll) {
  const auto outcome = import(plan());
  ASSERT_TRUE(std::holds_alternative<calendar_import::ImportImported>(outcome));
  auto events = list_calendar_events(client(), kTarget, 1'767'225'600'000, 1'775'001'600'000);  // 2026-01 to 2026-04
  ASSERT_TRUE(events) << events.error().message;
  // The series, its moved occurrence and the day off.
  ASSERT_EQ(events->size(), 3u);
  const std::string exported = write_ics(*events, 0);

  const IcsImportPlan back = plan(exported);
  EXPECT_TRUE(back.accepted.empty());
  ASSERT_EQ(back.skipped.size(), 2u);  // the series with its moved occurrence, and the day off
  for (const auto& s : back.skipped) EXPECT_EQ(s.reason, IcsSkipReason::AlreadyImported) << s.title;

  const std::string other = "0c9e8d7f-6a5b-4c3d-2e1f-0a9b8c7d6e5f";
  tavik::testing::FakeTexts own(23);
  own[0] = other;
  service.add_calendar("u1", own);
  const IcsImportPlan elsewhere = plan(exported, other);
  EXPECT_EQ(elsewhere.accepted.size(), 3u);
  EXPECT_TRUE(elsewhere.skipped.empty());
}

// An exported event the user moved far from the file's dates since is
// still found in the calendar, before the dates or after them, and left
// out; one deleted since is added again.
TEST_F(IcsImport, AnExportedEventMovedFarFromTheFilesDatesIsStillLeftOutAndADeletedOneIsAddedAgain) {
  constexpr std::int64_t kHour = 3'600'000, kDay = 24 * kHour;
  constexpr std::int64_t kJanuary5 = 1'767'607'200'000;  // 2026-01-05T10:00:00Z
  const auto put = [&](const std::string& id, const std::string& title, std::int64_t start_ms) {
    tavik::testing::FakeTexts row(36);
    row[0] = id;
    row[1] = kTarget;
    row[4] = "confirmed";
    row[5] = "default";
    row[6] = title;
    row[9] = std::to_string(start_ms);
    row[10] = std::to_string(start_ms + kHour);
    row[23] = "1";
    service.add_event(std::move(row));
  };
  put("ev-later", "Moved later", kJanuary5);
  put("ev-earlier", "Moved earlier", kJanuary5 + 7 * kDay);
  put("ev-gone", "Deleted", kJanuary5 + 14 * kDay);
  put("ev-stays", "Stays", kJanuary5 + 21 * kDay);
  auto events = list_calendar_events(client(), kTarget, kJanuary5 - kDay, kJanuary5 + 28 * kDay);
  ASSERT_TRUE(events) << events.error().message;
  ASSERT_EQ(events->size(), 4u);
  const std::string exported = write_ics(*events, 0);

  put("ev-later", "Moved later", kJanuary5 + 3 * 365 * kDay);
  put("ev-earlier", "Moved earlier", kJanuary5 - 2 * 365 * kDay);
  ASSERT_TRUE(core::horlane::horlane_call(client(), "HAPI_DeleteEvent", {"ev-gone", kTarget, "delete-1", ""}, {}, {}));

  const IcsImportPlan back = plan(exported);
  ASSERT_EQ(back.accepted.size(), 1u);
  EXPECT_EQ(back.accepted[0].title, "Deleted");
  std::multiset<std::string> left_out;
  for (const auto& s : back.skipped) {
    EXPECT_EQ(s.reason, IcsSkipReason::AlreadyImported) << s.title;
    left_out.insert(s.title);
  }
  EXPECT_EQ(left_out, (std::multiset<std::string>{"Moved earlier", "Moved later", "Stays"}));
}

struct Refused {
  const char* name;
  std::string text;
  IcsRefusal::Kind kind;
  std::size_t line;
};

TEST(IcsReader, AFileItCannotReadFailsAsAWholeNamingTheLine) {
  using Kind = IcsRefusal::Kind;
  const std::vector<Refused> cases = {
      {"unclosed", calendar("BEGIN:VEVENT\r\nUID:x\r\n"), Kind::BadLine, 6},
      {"mismatched end", calendar("BEGIN:VEVENT\r\nUID:x\r\nEND:VTODO\r\n"), Kind::BadLine, 6},
      {"not UTF-8", calendar("BEGIN:VEVENT\r\nUID:x\r\nSUMMARY:\xff\xfe\r\nEND:VEVENT\r\n"), Kind::BadLine, 6},
      {"not a calendar", "Subject: hello\r\n\r\nBEGIN:VEVENT\r\n", Kind::NotCalendar, 0},
      {"empty", "", Kind::NotCalendar, 0},
  };
  for (const auto& c : cases) {
    auto read = read_ics(c.text, "Europe/Berlin");
    ASSERT_FALSE(read) << c.name;
    EXPECT_EQ(read.error().kind, c.kind) << c.name;
    EXPECT_EQ(read.error().line, c.line) << c.name;
  }
}

TEST(IcsReader, EventsTheCalendarCannotHoldAreSkippedWithTheirReason) {
  const std::string file = calendar(
      "BEGIN:VEVENT\r\nUID:no-start\r\nSUMMARY:No start\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:zone\r\nDTSTART;TZID=Nowhere/Land:20260105T100000\r\nRRULE:FREQ=DAILY\r\n"
      "SUMMARY:Unknown zone\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:rule\r\nDTSTART:20260105T100000Z\r\nDTEND:20260105T101000Z\r\n"
      "RRULE:FREQ=MINUTELY;INTERVAL=5\r\nSUMMARY:Too often\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:off\r\nDTSTART;VALUE=DATE:20260105\r\nSTATUS:CANCELLED\r\nSUMMARY:Called off\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:orphan\r\nRECURRENCE-ID:20260105T100000Z\r\nDTSTART:20260106T100000Z\r\n"
      "DTEND:20260106T110000Z\r\nSUMMARY:Lost occurrence\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:ok\r\nDTSTART;VALUE=DATE:20260105\r\nSUMMARY:Kept\r\nEND:VEVENT\r\n");
  auto read = read_ics(file, "Europe/Berlin");
  ASSERT_TRUE(read) << read.error().detail;
  ASSERT_EQ(read->events.size(), 1u);
  EXPECT_EQ(read->events[0].record.title, "Kept");
  const std::vector<IcsSkippedEvent> expected = {
      {"No start", "", IcsSkipReason::NoStart, 4},
      {"Unknown zone", "2026-01-05T10:00:00 (Nowhere/Land)", IcsSkipReason::UnknownZone, 8},
      {"Too often", "2026-01-05T10:00:00+00:00", IcsSkipReason::UnsupportedRule, 14},
      {"Called off", "2026-01-05", IcsSkipReason::Cancelled, 21},
      {"Lost occurrence", "2026-01-06T10:00:00+00:00", IcsSkipReason::SeriesMissing, 27},
  };
  EXPECT_EQ(read->skipped, expected);
  EXPECT_EQ(skip_reason_text(IcsSkipReason::UnsupportedRule), "The event’s repeat rule cannot be kept in the calendar.");
}

// An event the file gives no title takes the name the pages show an
// untitled event by, in the user's language: the services keep no event
// without a title. Written out, it carries that name, and reads back the same.
TEST(IcsReader, AnEventWithoutATitleTakesTheUntitledNameOfTheUsersLanguage) {
  using languages::Language;
  const std::string file = calendar(
      "BEGIN:VEVENT\r\nUID:nameless@example.org\r\nDTSTART;VALUE=DATE:20260105\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:timed@example.org\r\nDTSTART;TZID=Europe/Berlin:20260105T100000\r\n"
      "DTEND;TZID=Europe/Berlin:20260105T110000\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:skipped@example.org\r\nEND:VEVENT\r\n");
  for (const Language language : {Language::en, Language::de, Language::uk}) {
    SCOPED_TRACE(static_cast<int>(language));
    languages::set_frame_language(language);
    const std::string untitled(languages::translate(language, texts::event::untitled_event));
    auto read = read_ics(file, "Europe/Berlin");
    ASSERT_TRUE(read) << read.error().detail;
    ASSERT_EQ(read->events.size(), 2u);
    for (const auto& e : read->events) EXPECT_EQ(e.record.title, untitled);
    ASSERT_EQ(read->skipped.size(), 1u);
    EXPECT_EQ(read->skipped[0].title, untitled) << "the review names the left-out event otherwise";

    auto again = read_ics(write_ics(read->events, 1'767'225'600'000), "Europe/Berlin");
    ASSERT_TRUE(again) << again.error().detail;
    ASSERT_EQ(again->events.size(), 2u);
    for (const auto& e : again->events) EXPECT_EQ(e.record.title, untitled);
  }
  EXPECT_NE(std::string(languages::translate(Language::de, texts::event::untitled_event)), "Untitled event");
  languages::set_frame_language(Language::en);
}

}  // namespace
}  // namespace qim_app_shared::calendar_ics

// Calendar files shaped as other programs write them (tests/corpus/programs:
// a Google Calendar export, Exchange and Outlook with their own zones, a
// Notes zone of its own name, Apple, khal, calcurse, python icalendar,
// vobject) read into the import's records, expanded as the calendar expands
// them, and compared occurrence by occurrence with an outside reader
// (python3-icalendar and dateutil, ics_file_occurrences.py) over a window.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <date/tz.h>

#include "calendar_ics/ics_plan.h"
#include "calendar_ics/ics_reader.h"
#include "calendar_import/import_review.h"
#include "core/civil_time/civil_text.h"
#include "core/civil_time/zone_time.h"
#include "core/horlane/rrule_text/recurrence_rule.h"
#include "core/horlane/rrule_text/rule_expansion.h"

namespace qim_app_shared::calendar_ics {
namespace program_files_test {
namespace {

namespace fs = std::filesystem;
namespace ct = core::civil_time;
namespace rrule = core::horlane::rrule_text;
using calendar_import::DateOnly;
using calendar_import::ImportSourceEvent;
using calendar_import::ImportSourceKind;
using calendar_import::ImportSourceTime;
using calendar_import::LocalTime;

const fs::path kFolder = fs::path(TAVIK_SOURCE_DIR) / "shared/src/calendar_ics/tests/corpus/programs";
const fs::path kOutsideReader = fs::path(TAVIK_SOURCE_DIR) / "shared/src/calendar_ics/tests/ics_file_occurrences.py";
constexpr const char* kWindowStart = "20240101T000000Z";
constexpr const char* kWindowEnd = "20260101T000000Z";
const date::sys_seconds kFirst = date::sys_days{date::year{2024} / 1 / 1};
const date::sys_seconds kLast = date::sys_days{date::year{2026} / 1 / 1} - std::chrono::seconds{1};
// Floating times are read in UTC on both sides.
constexpr const char* kWorkingZone = "UTC";

std::string utc_text(date::sys_seconds at) { return date::format("%Y-%m-%dT%H:%M:%SZ", at); }

std::string bound_text(const ImportSourceTime& t) {
  if (const auto* day = std::get_if<DateOnly>(&t)) return day->date;
  const auto ms = calendar_import::resolve_source_time_ms(t);
  EXPECT_TRUE(ms);
  return utc_text(date::sys_seconds{std::chrono::seconds{ms ? *ms / 1000 : 0}});
}

date::local_seconds wall_of(const ImportSourceTime& t) {
  const bool day = std::holds_alternative<DateOnly>(t);
  auto wall = ct::parse_civil(day ? std::get<DateOnly>(t).date : std::get<LocalTime>(t).local,
                              day ? ct::CivilPattern::Date : ct::CivilPattern::DateTime);
  EXPECT_TRUE(wall);
  return wall ? *wall : date::local_seconds{};
}

// The occurrences the calendar makes of the records: a series by its rule,
// its extra and excluded dates and its length on the wall clock, as the
// service expands a master; each moved occurrence by its own bounds.
std::set<std::string> expanded(const std::vector<ImportSourceEvent>& records) {
  std::set<std::string> out;
  std::set<std::pair<std::string, std::string>> moved;
  for (const auto& r : records) {
    if (r.kind == ImportSourceKind::Exception) moved.emplace(r.master_source_id, r.recurrence_original_local);
  }
  auto add = [&](const std::string& title, const std::string& start, const std::string& end) {
    out.insert(title + "|" + start + "|" + end);
  };
  for (const auto& r : records) {
    if (r.kind != ImportSourceKind::Master) {
      add(r.title, bound_text(r.start), bound_text(r.end));
      continue;
    }
    const bool day = std::holds_alternative<DateOnly>(r.start);
    const date::time_zone* zone = ct::find_zone(day ? "UTC" : std::get<LocalTime>(r.start).time_zone);
    EXPECT_NE(zone, nullptr) << r.title;
    if (!zone) continue;
    const date::local_seconds start = wall_of(r.start);
    const auto length = wall_of(r.end) - start;
    std::set<date::local_seconds> walls;
    if (!r.rrule.empty()) {
      auto rule = rrule::read_recurrence_rule(r.rrule);
      auto checked = rule ? rrule::validate_recurrence_rule(*rule, start) : rule;
      auto found = checked ? rrule::expand_recurrence_rule(*checked, start, *zone, std::nullopt, std::nullopt, 10'000)
                           : tl::unexpected(checked.error());
      EXPECT_TRUE(found) << r.rrule;
      if (found) walls.insert(found->walls.begin(), found->walls.end());
    }
    walls.insert(start);
    for (const auto& extra : r.rdates) walls.insert(wall_of(day ? ImportSourceTime{DateOnly{extra}} : LocalTime{extra, ""}));
    for (const auto& gone : r.exdates) walls.erase(wall_of(day ? ImportSourceTime{DateOnly{gone}} : LocalTime{gone, ""}));
    for (const date::local_seconds wall : walls) {
      const std::string key = day ? ct::civil_date_text(wall) : ct::civil_date_time_text(wall);
      if (moved.count({r.source_id, key})) continue;
      if (day) {
        add(r.title, key, ct::civil_date_text(wall + length));
      } else {
        add(r.title, utc_text(rrule::occurrence_instant(wall, *zone)),
            utc_text(rrule::occurrence_instant(wall + length, *zone)));
      }
    }
  }
  // The window the outside reader prints: occurrences starting within it.
  std::set<std::string> kept;
  for (const auto& line : out) {
    const std::string start = line.substr(line.find('|') + 1, line.rfind('|') - line.find('|') - 1);
    const std::string first = start.size() == 10 ? start + "T00:00:00Z" : start;
    if (first >= utc_text(kFirst) && first <= utc_text(kLast)) kept.insert(line);
  }
  return kept;
}

std::string outside_python() {
  // The system's python3 carries the distribution's modules even where
  // another python3 comes first on the PATH.
  for (const char* candidate : {"/usr/bin/python3", "python3"}) {
    const std::string probe = std::string(candidate) + " -c 'import icalendar, dateutil, pytz' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return candidate;
  }
  return {};
}

std::set<std::string> outside_occurrences(const std::string& python, const fs::path& file) {
  const std::string command =
      python + " " + kOutsideReader.string() + " " + file.string() + " " + kWindowStart + " " + kWindowEnd;
  FILE* pipe = ::popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  if (!pipe) return {};
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0) << file << "\n" << output;
  std::set<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    // A timed event that ends at its start comes in a minute long: the
    // calendar holds no event of no length.
    const auto bar = line.find('|');
    const std::string start = line.substr(bar + 1, line.rfind('|') - bar - 1);
    if (start.size() > 10 && line.substr(line.rfind('|') + 1) == start) {
      auto at = ct::parse_civil(start.substr(0, 19), ct::CivilPattern::DateTime);
      EXPECT_TRUE(at);
      line = line.substr(0, line.rfind('|') + 1) +
             utc_text(date::sys_seconds{(*at + std::chrono::minutes{1}).time_since_epoch()});
    }
    lines.insert(line);
  }
  return lines;
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(IcsProgramFiles, EveryOccurrenceMatchesAnOutsideReader) {
  const std::string python = outside_python();
  if (python.empty()) GTEST_SKIP() << "python3 with the icalendar, dateutil and pytz modules is not installed";
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(kFolder)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    ++files;
    auto read = read_ics(file_text(entry.path()), kWorkingZone);
    ASSERT_TRUE(read) << read.error().detail;
    EXPECT_EQ(read->skipped, std::vector<IcsSkippedEvent>{}) << "every event of these files can be kept";
    auto plan = plan_ics_import(std::move(*read), IcsTargetHoldings{});
    ASSERT_TRUE(plan) << plan.error().message;
    EXPECT_EQ(plan->excluded, std::vector<calendar_import::ExcludedImportRecord>{});
    const auto ours = expanded(plan->accepted);
    const auto theirs = outside_occurrences(python, entry.path());
    EXPECT_FALSE(theirs.empty());
    EXPECT_EQ(ours, theirs);
  }
  EXPECT_EQ(files, 9u);
}

}  // namespace
}  // namespace program_files_test
}  // namespace qim_app_shared::calendar_ics

/*
 * Draws event items from a seeded random engine until enough have been collected, mixing single
 * events, all-day events, clock-change cases and series with exceptions. Every choice comes from
 * the one engine in program order, so adding, removing or reordering a draw changes all that
 * follows for the same seed. Items are returned as JSON texts, with a series placed directly
 * before its own occurrences.
 */
#include "testing/fake_google/fake_google_import_generator.h"

#include <cstdio>
#include <random>

#include <nlohmann/json.hpp>

namespace tavik::testing {
namespace {

using nlohmann::json;

struct Zone {
  const char* name;
  const char* offset;     // winter offset as written in dateTime
  const char* dst_day;    // a day the clocks move (compact)
  const char* dst_dashed; // the same, with dashes
};

// Five zones, each with one of its transition days.
constexpr Zone kZones[] = {
    {"Europe/Berlin", "+01:00", "20240331", "2024-03-31"},
    {"America/New_York", "-05:00", "20241103", "2024-11-03"},
    {"Australia/Sydney", "+10:00", "20240407", "2024-04-07"},
    {"Europe/London", "+00:00", "20241027", "2024-10-27"},
    {"America/Santiago", "-04:00", "20240407", "2024-04-07"},
};

// Callers pass 1 to 28, which fits the buffer with room to spare.
std::string two(int v) {
  char b[4];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

}  // namespace

std::vector<std::string> generate_import_events(std::uint64_t seed, std::size_t count) {
  std::mt19937_64 random(seed);
  // The engine's sequence is fixed by the C++ standard, whereas the results of the standard
  // distributions are left to each library; the plain remainder keeps items equal across
  // platforms. n must be above zero.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
  std::vector<std::string> out;
  int serial = 0;
  // The size is checked between rounds, and one round can add a series plus three occurrences, so
  // the result may exceed count by up to three. A count of 0 gives an empty list.
  while (out.size() < count) {
    const std::string id = "g" + std::to_string(serial++);
    const int month = 1 + pick(12);
    // Stopping at 27 keeps day + 1 a real date in any month, February included.
    const int day = 1 + pick(27);
    const std::string date = "2025-" + two(month) + "-" + two(day);
    const std::string compact = "2025" + two(month) + two(day);
    const int hour = 8 + pick(10);
    // Values 3, 4 and 5 fall to the default, so about half the rounds make a series.
    switch (pick(6)) {
      case 0: {  // an instant single with attendees
        json e{{"id", id},
               {"summary", "Meeting " + id},
               {"start", {{"dateTime", date + "T" + two(hour) + ":00:00Z"}}},
               {"end", {{"dateTime", date + "T" + two(hour + 1) + ":30:00Z"}}}};
        for (int a = 0, n = pick(4); a < n; ++a) {
          e["attendees"].push_back({{"email", "p" + std::to_string(a) + "@example.com"}, {"responseStatus", "accepted"}});
        }
        out.push_back(e.dump());
        break;
      }
      case 1:  // an all-day single
        // The end date is exclusive, so the following day makes this a one-day event.
        out.push_back(json{{"id", id}, {"summary", "Day " + id}, {"start", {{"date", date}}},
                           {"end", {{"date", "2025-" + two(month) + "-" + two(day + 1)}}}}
                          .dump());
        break;
      case 2: {  // a timed event on a transition day, at a time that may not exist
        // The 5 must match the length of kZones. On the listed days 02:30 is skipped in Berlin,
        // happens twice in Sydney and is an ordinary time in the other three zones. The times
        // carry no offset, so the reader has to resolve them from timeZone.
        const Zone& z = kZones[pick(5)];
        out.push_back(json{{"id", id},
                           {"summary", "Clock change " + id},
                           {"start", {{"dateTime", std::string(z.dst_dashed) + "T02:30:00"}, {"timeZone", z.name}}},
                           {"end", {{"dateTime", std::string(z.dst_dashed) + "T04:00:00"}, {"timeZone", z.name}}}}
                          .dump());
        break;
      }
      default: {  // a series with its occurrences
        const Zone& z = kZones[pick(5)];
        const Zone& other = kZones[pick(5)];
        json recurrence = json::array({"RRULE:FREQ=WEEKLY;COUNT=" + std::to_string(4 + pick(20))});
        // This names the start's hour in UTC, so it hits the first occurrence just for a zone
        // written with +00:00. With Berlin and hour 9 the series starts at 08:00 UTC and the date
        // excludes nothing.
        recurrence.push_back("EXDATE:" + compact + "T" + two(hour) + "0000Z");
        recurrence.push_back(std::string("RDATE;TZID=") + other.name + ":" + compact + "T120000");
        // The transition days lie in 2024, before any series starts, so this removes no occurrence
        // but still has to be read and converted.
        recurrence.push_back(std::string("EXDATE;TZID=") + z.name + ":" + z.dst_day + "T023000");
        // The 28th is later than any start day drawn above. The length runs from PT1H0M to
        // PT1H59M, and its draw is made just when the line is added.
        if (pick(2) == 0) recurrence.push_back("RDATE:2025" + two(month) + "28T150000/PT1H" + std::to_string(pick(60)) + "M");
        out.push_back(json{{"id", id},
                           {"summary", "Series " + id},
                           {"start", {{"dateTime", date + "T" + two(hour) + ":00:00" + z.offset}, {"timeZone", z.name}}},
                           {"end", {{"dateTime", date + "T" + two(hour + 1) + ":00:00" + z.offset}, {"timeZone", z.name}}},
                           {"recurrence", recurrence}}
                          .dump());
        for (int week = 1, n = pick(4); week <= n; ++week) {
          const std::string slot_day = "2025-" + two(month) + "-" + two(day) ;
          json occurrence{{"id", id + "_" + std::to_string(week)},
                          {"recurringEventId", id},
                          {"originalStartTime", {{"dateTime", slot_day + "T" + two(hour) + ":0" + std::to_string(week) +
                                                                  ":00" + z.offset}}}};
          // A cancelled occurrence has no start or end, just the original time that identifies it.
          if (pick(2) == 0) {
            occurrence["status"] = "cancelled";
          } else {
            occurrence["summary"] = "Moved " + id;
            occurrence["start"] = {{"dateTime", slot_day + "T19:00:00Z"}};
            occurrence["end"] = {{"dateTime", slot_day + "T20:00:00Z"}};
          }
          out.push_back(occurrence.dump());
        }
      }
    }
  }
  return out;
}

}  // namespace tavik::testing

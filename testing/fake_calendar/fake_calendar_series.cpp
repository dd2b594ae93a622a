/*
 * Answers requests about repeating events and reminders from two sources: details stored here by
 * event id, and the event rows held by the service. The constructor installs three scripts that
 * share their state with this object; each checks the session, takes what it needs as a copy and
 * builds its reply from that. Stored recurrence details win over those worked out from a master's
 * rule. The state's own mutex guards the two maps and is not held while the service is called.
 */
#include "testing/fake_calendar/fake_calendar_series.h"

#include <algorithm>

#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/fake_calendar/fake_series_expansion.h"

namespace tavik::testing {
namespace {

const std::string& text(const FakeTexts& t, std::size_t i) {
  static const std::string empty;
  return i < t.size() ? t[i] : empty;
}

std::size_t count_or(const std::string& s, std::size_t fallback) {
  // Nine digits always fit an unsigned long, so stoul cannot throw: "100" gives 100, while "-1" or
  // a ten-digit text gives the fallback.
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 9)
    return fallback;
  return static_cast<std::size_t>(std::stoul(s));
}

HttpReply reply(const FakeEnvelope& e, int status = 200) { return HttpReply::json(e.to_json(), status); }

}  // namespace

// The recurrence details given with the series, else those of its master's
// rule as it stands; empty when the id names no series.
FakeTexts FakeCalendarSeries::details_of(const State& state, const std::map<std::string, FakeTexts>& events,
                                         const std::string& series_id) {
  {
    std::lock_guard lock(state.mutex);
    auto found = state.recurrence.find(series_id);
    if (found != state.recurrence.end()) return found->second;
  }
  // No lock is needed from here on, as `events` is the caller's own snapshot.
  auto master = events.find(series_id);
  if (master == events.end() || !is_series_master(master->second)) return {};
  return recurrence_set_of(master->second);
}

FakeCalendarSeries::FakeCalendarSeries(FakeCalendarService& service)
    : m_service(service), m_state(std::make_shared<State>()) {
  // The scripts hold the service's address and a share of the state, not `this`, so they still
  // work once this object is gone.
  FakeCalendarService* svc = &m_service;
  m_service.script("HAPI_GetEventEditContext", [svc, state = m_state](const FakeEnvelope& r) {
    const std::string op = "HAPI_GetEventEditContext";
    if (!svc->accepts(r.p1, r.p2)) return reply(FakeEnvelope::failure(op, "200003"), 401);
    const auto events = svc->events();
    const std::string& id = text(r.p3, 0);
    const std::string& key = text(r.p3, 1);
    const std::string& scope = text(r.p3, 2);
    auto master = events.find(id);
    if (master == events.end() || (scope != "all" && scope != "occurrence"))
      return reply(FakeEnvelope::failure(op, "404001"), 404);
    FakeRows occurrence;
    std::vector<FakeRows> details;
    // An event that is no series leaves `details` empty, and then no occurrence is looked for
    // either.
    if (FakeTexts set = details_of(*state, events, id); !set.empty()) details.push_back({std::move(set)});
    if (!details.empty() && !key.empty()) {
      // The slot's exception or clone; the master only for its own slot.
      for (const auto& [event_id, row] : events) {
        // Rows come in id order: the first match is taken and a later one replaces it unless it is
        // the master. With master "ev-1" and exception "ev-2" on the same key, "ev-2" is answered.
        if (text(row, event_column::series_id) == id && text(row, event_column::occurrence_key) == key &&
            (occurrence.empty() || event_id != id))
          occurrence = {row};
      }
    }
    return reply(FakeEnvelope::success(op, master->second, std::move(occurrence), std::move(details)));
  });
  m_service.script("HAPI_GetEventRecurrenceSet", [svc, state = m_state](const FakeEnvelope& r) {
    const std::string op = "HAPI_GetEventRecurrenceSet";
    if (!svc->accepts(r.p1, r.p2)) return reply(FakeEnvelope::failure(op, "200003"), 401);
    FakeTexts set = details_of(*state, svc->events(), text(r.p3, 0));
    if (set.empty()) return reply(FakeEnvelope::failure(op, "404001"));
    return reply(FakeEnvelope::success(op, std::move(set)));
  });
  m_service.script("HAPI_ListEventReminderDefinitions", [svc, state = m_state](const FakeEnvelope& r) {
    const std::string op = "HAPI_ListEventReminderDefinitions";
    if (!svc->accepts(r.p1, r.p2)) return reply(FakeEnvelope::failure(op, "200003"), 401);
    FakeRows all;
    {
      std::lock_guard lock(state->mutex);
      auto found = state->reminders.find(text(r.p3, 0));
      if (found != state->reminders.end()) all = found->second;
    }
    const std::size_t offset = count_or(text(r.p3, 1), 0);
    const std::size_t limit = count_or(text(r.p3, 2), 100);
    FakeRows page;
    // With five stored rows, offset "3" and limit "10" this gives rows 3 and 4, and the reply
    // still names the total "5". An offset past the end gives an empty page.
    for (std::size_t i = offset; i < all.size() && page.size() < limit; ++i) page.push_back(all[i]);
    return reply(FakeEnvelope::success(op, {std::to_string(all.size())}, std::move(page)));
  });
}

void FakeCalendarSeries::add_series(FakeTexts master, FakeTexts recurrence) {
  {
    // The details are stored before the master is moved away, since its id is read here, and
    // before the service can show the series. `at` throws on a row without an id column.
    std::lock_guard lock(m_state->mutex);
    m_state->recurrence[master.at(event_column::id)] = std::move(recurrence);
  }
  m_service.add_event(std::move(master));
}

void FakeCalendarSeries::add_occurrence(FakeTexts row) { m_service.add_event(std::move(row)); }

void FakeCalendarSeries::set_reminder_definitions(const std::string& event_id, FakeRows rows) {
  std::lock_guard lock(m_state->mutex);
  m_state->reminders[event_id] = std::move(rows);
}

FakeRows FakeCalendarSeries::reminder_definitions(const std::string& event_id) const {
  std::lock_guard lock(m_state->mutex);
  auto found = m_state->reminders.find(event_id);
  return found == m_state->reminders.end() ? FakeRows{} : found->second;
}

std::map<std::string, FakeRows> FakeCalendarSeries::all_reminder_definitions() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->reminders;
}

// Gives stored details only; a series known just by its rule is empty here, though the recurrence
// request answers it.
FakeTexts FakeCalendarSeries::recurrence(const std::string& series_id) const {
  std::lock_guard lock(m_state->mutex);
  auto found = m_state->recurrence.find(series_id);
  return found == m_state->recurrence.end() ? FakeTexts{} : found->second;
}

}  // namespace tavik::testing

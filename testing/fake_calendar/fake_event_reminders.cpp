/*
 * Installs one operation that checks the session, the event and its version, then rebuilds the
 * event's reminder list from the stored rows the caller may not replace plus the sent ones. Denied
 * users and the id counter sit in shared state behind a mutex; definitions live in the series
 * model and event rows in the service. Both are held as plain pointers and must be alive when a
 * request is handled.
 */
#include "testing/fake_calendar/fake_event_reminders.h"

#include "testing/fake_calendar/fake_event_rows.h"
#include "testing/fake_calendar/fake_row_columns.h"

namespace tavik::testing {
namespace {

const std::string& text(const FakeTexts& t, std::size_t i) {
  static const std::string empty;
  return i < t.size() ? t[i] : empty;
}

HttpReply reply(const FakeEnvelope& e, int status = 200) { return HttpReply::json(e.to_json(), status); }

}  // namespace

FakeEventReminders::FakeEventReminders(FakeCalendarService& service, FakeCalendarSeries& series)
    : m_state(std::make_shared<State>()) {
  FakeCalendarService* svc = &service;
  FakeCalendarSeries* model = &series;
  service.script("HAPI_SetEventReminders", [svc, model, state = m_state](const FakeEnvelope& r) {
    const std::string op = "HAPI_SetEventReminders";
    if (!svc->accepts(r.p1, r.p2)) return reply(FakeEnvelope::failure(op, "200003"), 401);
    const std::string& id = text(r.p3, 0);
    auto events = svc->events();
    auto found = events.find(id);
    if (found == events.end()) return reply(FakeEnvelope::failure(op, "404001"));
    FakeTexts row = found->second;
    // The call replaces a whole set, so a caller with an old version could otherwise wipe out
    // reminders it has not seen.
    if (text(r.p3, 1) != text(row, event_column::version)) return reply(FakeEnvelope::failure(op, "409001"));
    bool manages_group = false;
    std::size_t first_id = 0;
    {
      std::lock_guard lock(state->mutex);
      manages_group = !state->denied.count(r.p1);
      first_id = state->next_id;
      // Reserves one id per sent row, even for rows skipped below: from 5, three rows with the
      // second skipped get rem-5 and rem-7.
      state->next_id += r.p4.size();
    }
    FakeRows kept;
    for (const auto& stored : model->reminder_definitions(id)) {
      const bool own_personal = text(stored, 2) == "personal" && text(stored, 8) == r.p1;
      const bool group = text(stored, 2) == "group";
      if (!own_personal && !(group && manages_group)) kept.push_back(stored);
    }
    FakeRows saved;
    for (std::size_t i = 0; i < r.p4.size(); ++i) {
      const FakeTexts& sent = r.p4[i];
      // Skipped without failing the call; the count in the answer shows how many were saved.
      if (text(sent, 0) == "group" && !manages_group) continue;
      FakeTexts stored(12);
      stored[0] = "rem-" + std::to_string(first_id + i);
      stored[1] = id;
      // Sent columns 0 to 5 land in 2 to 7, and column 8 names the caller. The keep test above
      // reads columns 2 and 8 on the next call.
      for (std::size_t c = 0; c < 6; ++c) stored[c + 2] = text(sent, c);
      stored[8] = r.p1;
      saved.push_back(stored);
      kept.push_back(std::move(stored));
    }
    model->set_reminder_definitions(id, std::move(kept));
    // The row is a copy, so the new version counts only once add_event is given it.
    raise_event_version(row);
    svc->add_event(std::move(row));
    return reply(FakeEnvelope::success(op, {std::to_string(saved.size())}, std::move(saved)));
  });
}

void FakeEventReminders::deny_group_reminders(const std::string& user_id) {
  std::lock_guard lock(m_state->mutex);
  m_state->denied.insert(user_id);
}

}  // namespace tavik::testing

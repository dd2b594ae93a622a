/*
 * Installs one scripted operation that joins the rows added for a user with those the row source
 * works out, keeps the ones firing in the window and cuts a page from them. The script holds its
 * own share of the state, so the state outlives this object if the script does. The service is
 * held as a plain pointer and must be alive when a request is handled. Every access to the state's
 * members takes its mutex.
 */
#include "testing/fake_calendar/fake_effective_reminders.h"
#include "testing/fake_calendar/fake_row_columns.h"

#include <cstdio>

namespace tavik::testing {
namespace {

const std::string& text(const FakeTexts& t, std::size_t i) {
  static const std::string empty;
  return i < t.size() ? t[i] : empty;
}

std::int64_t number(const std::string& s, std::int64_t fallback) {
  try {
    std::size_t used = 0;
    // The used count rejects trailing text: "12x" parses as 12 but uses two of three characters,
    // so the fallback is returned. Empty or overflowing text throws and ends there too.
    const long long v = std::stoll(s, &used);
    return used == s.size() ? v : fallback;
  } catch (...) {
    return fallback;
  }
}

// Kind fills the first group and n the last, so a schedule and a subject with the same n still
// differ: n 1 with kind 0x5c4ed gives 0005c4ed-0000-7000-8000-000000000001.
std::string uuid_of(std::size_t n, unsigned kind) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%08x-0000-7000-8000-%012zx", kind, n);
  return buffer;
}

HttpReply reply(const FakeEnvelope& e, int status = 200) { return HttpReply::json(e.to_json(), status); }

}  // namespace

FakeEffectiveReminders::FakeEffectiveReminders(FakeCalendarService& service) : m_state(std::make_shared<State>()) {
  FakeCalendarService* svc = &service;
  service.script("HAPI_ListMyEffectiveReminders", [svc, state = m_state](const FakeEnvelope& r) {
    const std::string op = "HAPI_ListMyEffectiveReminders";
    if (!svc->accepts(r.p1, r.p2)) return reply(FakeEnvelope::failure(op, "200003"), 401);
    const std::int64_t start = number(text(r.p3, 0), 0);
    const std::int64_t end = number(text(r.p3, 1), 0);
    const auto offset = static_cast<std::size_t>(number(text(r.p3, 2), 0));
    const auto limit = static_cast<std::size_t>(number(text(r.p3, 3), 50));
    RowSource source;
    {
      std::lock_guard lock(state->mutex);
      source = state->source;
    }
    // Worked out outside the lock: the source reads other services.
    const FakeRows worked_out = source ? source(r.p1) : FakeRows{};
    std::lock_guard lock(state->mutex);
    // A copy, so the worked-out rows never enter the stored ones. Indexing adds an empty list for
    // an unknown user, which is a write and needs the lock.
    FakeRows listed = state->rows[r.p1];
    listed.insert(listed.end(), worked_out.begin(), worked_out.end());
    FakeRows window;
    for (const auto& row : listed) {
      const std::int64_t fire = number(row[effective_reminder_column::fire_at], 0);
      // The end is exclusive, so two windows that meet do not both list a reminder.
      if (fire >= start && fire < end) window.push_back(row);
    }
    std::size_t total = window.size();
    // Compared before the count is raised: with change_after 2, the first two answers give the
    // true total and the third is one higher. The rows themselves do not change.
    if (state->change_after && state->answered >= *state->change_after) ++total;
    ++state->answered;
    FakeRows page;
    // An offset past the window gives an empty page, still with the total.
    for (std::size_t i = offset; i < window.size() && page.size() < limit; ++i) page.push_back(window[i]);
    return reply(FakeEnvelope::success(op, {std::to_string(total), std::to_string(offset), std::to_string(limit)},
                                       std::move(page)));
  });
}

void FakeEffectiveReminders::add_reminders(const std::string& user, std::size_t count, std::int64_t first_fire_ms) {
  std::lock_guard lock(m_state->mutex);
  for (std::size_t i = 0; i < count; ++i) {
    // The counter is shared by all users and calls, so ids do not repeat.
    const std::size_t n = m_state->next_id++;
    const std::int64_t fire = first_fire_ms + static_cast<std::int64_t>(i) * 60'000;
    FakeTexts row(15);
    row[effective_reminder_column::schedule_id] = uuid_of(n, 0x5c4ed);
    row[effective_reminder_column::text_1] = "Reminder " + std::to_string(n);
    row[effective_reminder_column::subject_id] = uuid_of(n, 0xe7e47);
    row[effective_reminder_column::calendar_id] = "cal-1";
    row[effective_reminder_column::event_id] = "ev-" + std::to_string(n);
    row[effective_reminder_column::delivery] = "notification";
    row[effective_reminder_column::revision] = "1";
    row[effective_reminder_column::fire_at] = std::to_string(fire);
    // The occurrence starts ten minutes after its reminder fires.
    row[effective_reminder_column::occurrence_start] = std::to_string(fire + 600'000);
    row[effective_reminder_column::number_13] = "0";
    row[effective_reminder_column::audience] = "personal";
    m_state->rows[user].push_back(std::move(row));
  }
}

void FakeEffectiveReminders::set_row_source(RowSource source) {
  std::lock_guard lock(m_state->mutex);
  m_state->source = std::move(source);
}

void FakeEffectiveReminders::change_total_after(std::size_t pages) {
  std::lock_guard lock(m_state->mutex);
  m_state->change_after = pages;
  // Starts the count again, so pages answered before this call do not matter.
  m_state->answered = 0;
}

}  // namespace tavik::testing

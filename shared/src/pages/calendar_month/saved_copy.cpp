#include "pages/calendar_month/saved_copy.h"

#include <future>
#include <memory>
#include <mutex>
#include <utility>

#include "core/calendar_copy/copy_capture.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/shown_dates.h"

namespace qim_app_shared::pages::calendar_month {

namespace {

namespace copy = core::calendar_copy;
// A read copy; null when the account has none (or it could not be read).
using ReadCopy = std::shared_ptr<const copy::CalendarCopy>;

ReadCopy read_copy(const std::string& account) {
  auto path = copy::calendar_copy_path(account);
  if (!path) return nullptr;
  auto read = copy::load_calendar_copy(*path);
  if (!read || !*read) return nullptr;
  return std::make_shared<const copy::CalendarCopy>(std::move(**read));
}

// The copy read ahead of the pages, kept apart from the page state an
// account change clears, so the reset at the restored session's sign-in
// does not throw it away.
struct ReadAhead {
  std::mutex mutex;
  std::string account;
  std::shared_future<ReadCopy> read;
};

ReadAhead& read_ahead() {
  static ReadAhead slot;
  return slot;
}

// What was read ahead for `account`; `keep` leaves it for a later show.
// Another account's read is dropped.
std::shared_future<ReadCopy> read_ahead_for(const std::string& account, bool keep) {
  auto& slot = read_ahead();
  std::lock_guard lock(slot.mutex);
  if (!slot.read.valid()) return {};
  if (slot.account != account) {
    slot.read = {};
    return {};
  }
  return keep ? slot.read : std::exchange(slot.read, {});
}

// Puts `read` into the page's store unless the pages moved on to another
// account meanwhile or the store holds the service's rows.
void show_read_copy(CalendarHandle store, const Cell<std::optional<UtcTime>>& shown,
                    const Cell<std::optional<std::string>>& owner, const std::string& account, const ReadCopy& read) {
  if (!read || owner->get() != account) return;
  if (!copy::show_calendar_copy(store, *read)) return;
  shown->set(UtcTime(std::chrono::milliseconds(read->saved_at_ms)));
  core::kd_sockets::wake_ui();
}

}  // namespace

void read_saved_copy_ahead(const std::string& account) {
  if (account.empty()) return;
  std::packaged_task<ReadCopy()> task([account] { return read_copy(account); });
  {
    auto& slot = read_ahead();
    std::lock_guard lock(slot.mutex);
    slot.account = account;
    slot.read = task.get_future().share();
  }
  core::kd_sockets::spawn_task([task = std::make_shared<decltype(task)>(std::move(task))] { (*task)(); });
}

std::string saved_copy_read_ahead_account() {
  auto& slot = read_ahead();
  std::lock_guard lock(slot.mutex);
  return slot.read.valid() ? slot.account : std::string();
}

void show_saved_copy(CalendarContext& context, const std::string& account, bool restoring) {
  if (account.empty()) {
    // Signed out with nothing being restored: what was read ahead has no use.
    (void)read_ahead_for(account, false);
    return;
  }
  if (context.copy_account->get() == account) return;
  context.copy_account->set(account);
  auto ahead = read_ahead_for(account, restoring);
  if (ahead.valid() && ahead.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    show_read_copy(context.store, context.copy_shown_since, context.copy_account, account, ahead.get());
    return;
  }
  core::kd_sockets::spawn_task([store = context.store, shown = context.copy_shown_since, owner = context.copy_account,
                                account, ahead]() mutable {
    // The account may have changed while the file was read.
    show_read_copy(store, shown, owner, account, ahead.valid() ? ahead.get() : read_copy(account));
  });
}

std::optional<UtcTime> saved_copy_shown_since(const CalendarContext& context) {
  return context.copy_shown_since->get();
}

std::string saved_copy_time_text(const CalendarContext& context, languages::Language language) {
  auto since = saved_copy_shown_since(context);
  if (!since) since = context.served_at->get();
  if (!since) return {};
  return updated_time_text(context, *since, language);
}

std::string updated_time_text(const CalendarContext& context, UtcTime since, languages::Language language) {
  namespace db = qim_app_shared::core::calendar_store;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since.time_since_epoch()).count();
  const auto zone = context.store.time_zone();
  const auto date = qim::calendar_time::local_date_in_zone(zone, ms);
  const auto seconds = qim::calendar_time::local_seconds_of_day(zone, ms);
  if (!date || !seconds) return {};
  qim::date_pattern::DateTimeParts parts;
  parts.date = *date;
  parts.time_of_day = std::chrono::seconds(*seconds);
  // The reminders' skeleton: the language's date with the one 24-hour clock
  // the program's times keep.
  return languages::format_shown(language, "yMMMdHHmm", parts);
}

}  // namespace qim_app_shared::pages::calendar_month

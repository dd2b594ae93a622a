/*
 * Runs one export from request to written file, blocking its caller throughout. The range,
 * calendars, fetch windows and account are checked first, so a refused request starts no work.
 * Then the document is made in parallel with the save dialog, and the two meet again once a path
 * is chosen. Filtering, limiting and sorting the items are separate steps that work on the list in
 * place and must run in that order.
 */
#include "calendar_export/export_task.h"

#include <algorithm>
#include <future>
#include <set>

#include "calendar_export/export_range.h"
#include "calendar_export/export_document.h"
#include "file_dialog/save_file.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::calendar_export {

namespace {

using namespace std::chrono;

constexpr std::int64_t kDayMs = 86'400'000;

// The get() blocks until the work has ended and rethrows what it threw, which is why callers may
// capture their locals by reference.
template <class F>
auto off_thread(F&& work) {
  // The blocking pool of the export: one thread per blocking step, awaited.
  return std::async(std::launch::async, std::forward<F>(work)).get();
}

}  // namespace

// Every window is paired with every id list, so 450 service calendars over 40 days give 3 lists
// times 2 windows, 6 queries. With external calendars alone there are no lists and the result is
// empty, though the windows are still checked.
qim::Result<std::vector<FetchQuery>> plan_fetch_queries(const ExportRequest& request) {
  std::vector<std::shared_ptr<const std::vector<std::string>>> lists;
  std::vector<std::string> current;
  for (const ExportCalendar& c : request.calendars) {
    if (c.id.rfind("external:", 0) == 0) continue;
    current.push_back(c.id);
    // The clear() puts the moved-from vector back into a known empty state before the next id goes
    // in.
    if (current.size() == 200) lists.push_back(std::make_shared<const std::vector<std::string>>(std::move(current))), current.clear();
  }
  if (!current.empty()) lists.push_back(std::make_shared<const std::vector<std::string>>(std::move(current)));
  std::vector<FetchQuery> queries;
  const sys_days after_end = sys_days{request.options.end} + days{1};
  for (sys_days first = sys_days{request.options.start}; first < after_end; first += days{31}) {
    // The last window is cut at the day after the end: January 1 to February 10 gives January 1 to
    // February 1, then February 1 to February 11, ends excluded.
    const sys_days next = std::min(first + days{31}, after_end);
    // The limit is applied before the margin is taken off, so the earliest possible start lies one
    // day before kLowestWindowStart. The end below mirrors this.
    const std::int64_t start =
        std::max(instant_ms(local_day_start(Date{first}, request.options.time_zone)), kLowestWindowStart) - kDayMs;
    const std::int64_t end =
        std::min(instant_ms(local_day_start(Date{next}, request.options.time_zone)), kHighestWindowEnd) + kDayMs;
    // The limits can turn a window inside out when its dates lie far outside the supported years;
    // that fails the whole plan.
    if (start >= end) return qim::fail("Export range is outside the supported calendar dates");
    for (const auto& list : lists) queries.push_back(FetchQuery{list, start, end});
  }
  return queries;
}

void filter_export_items(std::vector<ExportItem>& items, const ExportRequest& request) {
  std::set<std::string> ids;
  for (const auto& c : request.calendars) ids.insert(c.id);
  std::set<std::pair<std::string, std::string>> seen;
  const Date start = request.options.start;
  const Date after_end{sys_days{request.options.end} + days{1}};
  // The duplicate test comes last because it records the pair: an item dropped for its calendar or
  // dates must not claim the place of a later one that belongs.
  std::erase_if(items, [&](const ExportItem& item) {
    if (!ids.count(item.calendar_id)) return true;
    if (!(item.local_start.date < after_end)) return true;
    // An end on the start day counts only past midnight: 00:30 keeps the item, 00:00 means it
    // finished with the day before.
    if (!(item.local_end.date > start || (item.local_end.date == start && !item.local_end.at_midnight()))) return true;
    return !seen.emplace(item.calendar_id, item.event_id).second;
  });
}

void export_items_sort(std::vector<ExportItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const ExportItem& a, const ExportItem& b) {
    if (a.local_start != b.local_start) return a.local_start < b.local_start;
    if (a.all_day != b.all_day) return a.all_day;
    // Items equal in all three keys, such as one event id in two calendars, keep their gathered
    // order.
    return a.event_id < b.event_id;
  });
}

qim::Result<void> prepare_export_items(std::vector<ExportItem>& items, const ExportRequest& request) {
  filter_export_items(items, request);
  // Counted after filtering, so duplicates and items outside the range don't use up the limit;
  // exactly kMaxExportItems still passes.
  if (items.size() > kMaxExportItems) return qim::fail("Too many events for one PDF; choose a shorter date range.");
  export_items_sort(items);
  return {};
}

client_task::TaskResult<ExportOutcome> run_export(const ExportRequest& request, const ExportServices& services) {
  const ExportOptions& options = request.options;
  if (auto problem = check_export_range(options.start, options.end, options.language))
    return tl::unexpected(*problem);
  if (request.calendars.empty())
    return tl::unexpected(
        std::string(languages::translate(options.language, texts::calendar_export::tick_at_least_one)));
  auto queries = plan_fetch_queries(request);
  if (!queries) return tl::unexpected(queries.error().message);

  GatherInput input;
  input.queries = std::move(*queries);
  // Must leave out the same ids as plan_fetch_queries, so that this list and the queries name the
  // same calendars.
  for (const auto& c : request.calendars)
    if (c.id.rfind("external:", 0) != 0) input.service_calendar_ids.push_back(c.id);
  input.client = core::horlane::HorlaneClient{request.session, std::nullopt,
                                              services.config ? services.config : core::kd_sockets::backend_config()};
  input.options = options;
  input.day_after_end = Date{sys_days{options.end} + days{1}};
  input.external_calendars = request.external_calendars;
  input.google = services.google;

  // The account is checked before the save dialog opens and again before
  // the file is written: a PDF made for one account never lands for another.
  const auto same_account = [&] {
    // A missing callback or nobody signed in counts as a changed account.
    const auto account = services.signed_in_account ? services.signed_in_account() : std::nullopt;
    return account && *account == request.session.user_uuid;
  };
  const auto account_changed = [] { return tl::unexpected(std::string("Account changed; export cancelled.")); };
  if (!same_account()) return account_changed();
  // Tested before the document starts, so this return leaves no background work to abandon.
  if (!services.dialogs) return tl::unexpected(std::string("Could not open the save dialog"));

  // A year's document takes seconds to make: it is made while the user
  // chooses where it goes, so the dialog opens at once.
  const auto document = ExportDocument::start(std::move(input), request);
  if (request.status) set_export_status(*request.status,
                      std::string(languages::translate(options.language, texts::program::choose_where_to_save)));
  const auto choice = off_thread([&] {
    return file_dialog::choose_save_file(
        *services.dialogs, std::string(languages::translate(options.language, texts::calendar_export::export_pdf)),
        request.file_name, "application/pdf");
  });
  // No path means either a cancelled dialog or one that failed; the outcome's kind tells them
  // apart once the document has stopped.
  if (!choice.path) {
    // The making stops at its next step; it is awaited, so that nothing of
    // a cancelled export still runs (or reaches the network) once it ended.
    document->abandon();
    (void)document->wait();
    if (choice.outcome.kind == file_dialog::SaveOutcome::Kind::WriteFailed) return tl::unexpected(choice.outcome.error);
    return ExportOutcome{};  // cancelled
  }
  // Skipped when the document was finished while the dialog was open, as there is nothing left to
  // wait for.
  if (request.status && !document->ready())
    set_export_status(*request.status, std::string(languages::translate(
                                           options.language, texts::calendar_export::preparing_pdf_and_opening)));
  const auto pdf = document->wait();
  // A failure in making the document surfaces only here, after the user has chosen a path; a
  // cancelled export discards it.
  if (!pdf) return tl::unexpected(pdf.error().message);
  // Has to follow the wait, during which the user may have signed out or switched accounts.
  if (!same_account()) return account_changed();

  const auto saved = off_thread([&] { return file_dialog::write_saved_file(*choice.path, *pdf); });
  if (saved.kind == file_dialog::SaveOutcome::Kind::WriteFailed) return tl::unexpected(saved.error);
  // The user may have typed another name: name the file actually written.
  return ExportOutcome{saved.path.filename().string()};
}

void run_export_task(ExportSlot& slot, const ExportRequest& request, std::uint64_t generation,
                     const ExportServices& services) {
  // Errors, cancellations and successes all reach the slot through this one call, tagged with the
  // generation that asked for them.
  slot.finish(generation, run_export(request, services));
}

}  // namespace qim_app_shared::calendar_export

#include "pages/import_dialog/calendar_file_tasks.h"

#include "calendar_ics/ics_exported_present.h"
#include "calendar_ics/ics_file.h"
#include "calendar_ics/ics_plan.h"
#include "calendar_ics/ics_reader.h"
#include "calendar_import/import_error.h"
#include "calendar_import/imported_ids.h"
#include "core/horlane/calendar.h"
#include "core/horlane/client.h"
#include "languages/ui_text.h"
#include "pages/import_dialog/calendar_file_refusal.h"
#include "pages/import_dialog/import_preview.h"
#include "pages/import_dialog/import_tasks.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

namespace ci = calendar_import;
namespace ics = calendar_ics;

// The events the plan leaves out, as the review lists them: the reader's
// and the already imported ones first, by their place in the file.
std::vector<ci::ExcludedImportRecord> left_out(const ics::IcsImportPlan& plan) {
  std::vector<ci::ExcludedImportRecord> out;
  for (const auto& s : plan.skipped) {
    out.push_back(ci::ExcludedImportRecord{"line " + std::to_string(s.line), s.title, s.start_label, std::string(),
                                           ics::skip_reason_text(s.reason)});
  }
  out.insert(out.end(), plan.excluded.begin(), plan.excluded.end());
  return out;
}

}  // namespace

ImportDialogResult read_calendar_file(const std::filesystem::path& path, const std::string& working_zone,
                                      std::stop_token stop) {
  auto bytes = ics::read_calendar_file_bytes(path);
  if (!bytes) return ImportFailure{bytes.error().message};
  if (stop.stop_requested()) return ImportFailure{};
  auto contents = ics::read_ics(*bytes, working_zone, stop);
  if (stop.stop_requested()) return ImportFailure{};
  if (!contents) return ImportFailure{calendar_file_refusal_text(contents.error())};
  return ChosenCalendarFile{path.filename().string(), std::make_shared<const ics::IcsContents>(std::move(*contents))};
}

ImportDialogResult calendar_file_choice_task(std::shared_ptr<file_dialog::FileDialogs> dialogs,
                                             std::string working_zone, std::stop_token stop) {
  auto chosen = dialogs->choose_open_path(languages::ui_text(texts::calendar_import::import_calendar),
                                          file_dialog::save_filter_for("text/calendar"));
  if (!chosen) return ImportFailure{chosen.error().message};
  if (!*chosen) return ImportFailure{};
  return read_calendar_file(**chosen, working_zone, std::move(stop));
}

ImportDialogResult calendar_file_import_task(ci::ImportJobRequest request, ChosenCalendarFile file) {
  const std::string owner = request.session.user_uuid;
  ics::IcsTargetHoldings holdings;
  if (request.target) {
    const std::string& calendar_id = request.target->id;
    auto imported = ci::load_imported_ids(owner, calendar_id);
    if (!imported) return import_failure(owner, ci::import_error_text(imported.error()));
    holdings.imported_ids = std::move(*imported);
    auto exported =
        ics::exported_events_present(core::horlane::horlane_client(request.session), calendar_id, *file.contents);
    if (!exported) return import_failure(owner, ci::import_error_text(exported.error()));
    holdings.exported_ids = std::move(*exported);
  }
  auto plan = ics::plan_ics_import(*file.contents, holdings);
  if (request.cancel->load()) return ImportCancelled{};
  if (!plan) return import_failure(owner, ci::import_error_text(plan.error()));
  auto shown = left_out(*plan);
  if (!request.confirmed_exclusions || ci::exclusions_differ(request.confirmed_exclusions, shown)) {
    // Counted as the result counts them: a series and each of its moved
    // occurrences are records of their own; the list names each series once.
    return ImportNeedsReview{std::move(shown), plan->accepted.size(),
                             import_preview(plan->accepted, request.working_zone, languages::frame_language())};
  }
  request.prepared = ci::PreparedImportSource{ci::kFileSourceKind, file.name, std::move(plan->accepted)};
  // The user saw the review's exclusions; the job's own review finds none in what is left.
  request.confirmed_exclusions = std::move(plan->excluded);
  return import_job_task(std::move(request));
}

}  // namespace qim_app_shared::pages::import_dialog

/*
 * Makes the export's PDF on a background task and hands the result to whoever waits for it.
 * start() spawns the task, which gathers, prepares and renders, then stores the bytes or the error
 * through finish(). The mutex guards that result, while the abandon flag is a separate atomic.
 */
#include "calendar_export/export_document.h"

#include "calendar_export/export_task.h"
#include "calendar_export/render_export_pdf.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::calendar_export {

namespace {

qim::Result<std::string> make_document(const GatherInput& input, const ExportRequest& request,
                                       const std::atomic<bool>& abandoned) {
  auto gathered = gather_export_items(input);
  if (!gathered) return tl::unexpected(gathered.error());
  std::vector<ExportItem> items = std::move(gathered->service);
  for (auto& item : gathered->google) items.push_back(std::move(item));
  if (auto prepared = prepare_export_items(items, request); !prepared) return tl::unexpected(prepared.error());
  // The last look at the flag: rendering is not given it and runs to its end once begun.
  if (abandoned) return qim::fail("export abandoned");
  return render_export_pdf(request.calendars, items, request.options);
}

}  // namespace

std::shared_ptr<ExportDocument> ExportDocument::start(GatherInput input, const ExportRequest& request) {
  std::shared_ptr<ExportDocument> document(new ExportDocument());
  // The task keeps what it reads: the export may end (a cancelled save)
  // before the document is made.
  ExportRequest own = request;
  own.status = nullptr;
  // A raw pointer is enough because the task's own shared_ptr keeps the document alive while it
  // gathers. This replaces any callback the caller had set.
  input.cancelled = [raw = document.get()] { return raw->m_abandoned.load(); };
  core::kd_sockets::spawn_task([document, input = std::move(input), request = std::move(own)] {
    document->finish(make_document(input, request, document->m_abandoned));
  });
  return document;
}

bool ExportDocument::ready() const {
  std::lock_guard lock(m_mutex);
  return m_made.has_value();
}

qim::Result<std::string> ExportDocument::wait() {
  std::unique_lock lock(m_mutex);
  m_done.wait(lock, [this] { return m_made.has_value(); });
  // Moves the result out, so it can be taken once; ready() stays true afterwards.
  return std::move(*m_made);
}

void ExportDocument::finish(qim::Result<std::string> made) {
  {
    std::lock_guard lock(m_mutex);
    m_made = std::move(made);
  }
  m_done.notify_all();
}

}  // namespace qim_app_shared::calendar_export

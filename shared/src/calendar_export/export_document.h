#pragma once
// The PDF of an export, made beside the save dialog: the events gathered,
// prepared and rendered on a task of its own from the moment the export
// starts, so that the dialog asks where to save at once and the document is
// mostly done by the time the user has chosen. A cancelled save abandons it.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/error.h"
#include "calendar_export/export_gather.h"

namespace qim_app_shared::calendar_export {

class ExportDocument {
 public:
  /// Starts making the document of `request`'s calendars and options from
  /// what `input` gathers.
  static std::shared_ptr<ExportDocument> start(GatherInput input, const ExportRequest& request);
  /// Whether the document, or why it could not be made, is there.
  bool ready() const;
  /// The document's bytes once made.
  qim::Result<std::string> wait();
  /// Nobody waits for it any more: the making stops at its next step.
  void abandon() { m_abandoned = true; }

 private:
  ExportDocument() = default;
  void finish(qim::Result<std::string> made);

  mutable std::mutex m_mutex;
  std::condition_variable m_done;
  std::optional<qim::Result<std::string>> m_made;
  std::atomic<bool> m_abandoned{false};
};

}  // namespace qim_app_shared::calendar_export

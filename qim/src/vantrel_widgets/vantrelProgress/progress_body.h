#pragma once
// The body of a progress dialog: a busy spinner above a message. The caller
// keeps the message cell and may change it from any thread; the body reads it
// once a frame on the UI thread.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_widgets::vantrel_progress {

struct ProgressMessage {
  std::string text;  // UTF-8
  bool busy = true;  // the spinner is shown exactly while set
};

/// Shared between the caller and the open dialog.
struct ProgressMessageCell {
  std::mutex lock;
  ProgressMessage message;
};

class ProgressBody {
 public:
  /// Mounts a column holding a spinner and a text under `parent` in `rect`.
  ProgressBody(vantrel_controller::VantrelController& c, std::optional<WidgetId> parent, Rect rect,
               std::shared_ptr<ProgressMessageCell> cell, std::function<void()> tick = {});

  /// Once a frame: runs the tick callback, then shows the spinner while busy and
  /// takes a changed message into the text.
  void update(vantrel_controller::VantrelController& c);

  WidgetId column() const { return m_column; }
  WidgetId spinner() const { return m_spinner; }
  WidgetId text() const { return m_text; }

 private:
  std::shared_ptr<ProgressMessageCell> m_cell;
  std::function<void()> m_tick;
  WidgetId m_column = 0, m_spinner = 0, m_text = 0;
};

}  // namespace qim::vantrel_widgets::vantrel_progress

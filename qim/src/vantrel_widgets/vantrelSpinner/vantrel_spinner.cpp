#include "vantrel_widgets/vantrelSpinner/vantrel_spinner.h"

#include "vantrel_widgets/limits/widget_limits.h"

namespace qim::vantrel_widgets::vantrel_spinner {

std::optional<Instant> VantrelSpinner::next_deadline() const {
  return saturating_deadline(clock(), redraw_interval(style.period), "qim::vantrel_widgets::vantrel_spinner");
}

std::chrono::nanoseconds VantrelSpinner::redraw_interval(std::chrono::nanoseconds period) {
  using namespace std::chrono;
  const auto p = duration_cast<milliseconds>(period);
  const milliseconds q = p / 3;
  if (q < milliseconds(9) && p < milliseconds(3000)) return nanoseconds(8'333'333);
  return q;
}

}  // namespace qim::vantrel_widgets::vantrel_spinner

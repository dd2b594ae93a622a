#include "vantrel_widgets/vantrelSpinner/vantrel_spinner.h"

#include <algorithm>

#include "base/outside_dialog.h"
#include "vantrel_widgets/limits/widget_limits.h"

namespace qim::vantrel_widgets::vantrel_spinner {

std::optional<Instant> VantrelSpinner::next_deadline() const {
  const auto interval =
      base::outside_dialog_open() ? waiting_redraw_interval(style.period) : redraw_interval(style.period);
  return saturating_deadline(clock(), interval, "qim::vantrel_widgets::vantrel_spinner");
}

std::chrono::nanoseconds VantrelSpinner::redraw_interval(std::chrono::nanoseconds period) {
  using namespace std::chrono;
  const auto p = duration_cast<milliseconds>(period);
  const milliseconds q = p / 3;
  if (q < milliseconds(9) && p < milliseconds(3000)) return nanoseconds(8'333'333);
  return q;
}

std::chrono::nanoseconds VantrelSpinner::waiting_redraw_interval(std::chrono::nanoseconds period) {
  // Whole steps, so the head moves the same number of dots each time.
  constexpr std::chrono::nanoseconds kSlowest{125'000'000};  // 8 a second
  if (period <= std::chrono::nanoseconds::zero()) return kSlowest;
  if (period >= kSlowest) return period;
  return period * ((kSlowest.count() + period.count() - 1) / period.count());
}

}  // namespace qim::vantrel_widgets::vantrel_spinner

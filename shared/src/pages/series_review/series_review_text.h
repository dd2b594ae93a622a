#pragma once
// What the review of an unfinished series change says: which change, where
// it stands on Google, why it stopped and what the user may do.

#include <cstdint>
#include <string>

#include "external_calendars/google_series/split_checkpoint.h"
#include "languages/language.h"

namespace qim_app_shared::pages::series_review {

struct SeriesReviewTexts {
  std::string title;
  /// The action, event, calendar, account and start lines.
  std::string details;
  std::string message;
  /// "Try again" is offered only when no newer Google edit stopped the change.
  bool offers_retry = false;
  std::string stop_label;
  std::string confirm_title;
  std::string confirm_message;
};

/// `conflict`: the change stopped because someone edited the series on
/// Google meanwhile. `calendar_name` is the cached calendar's name, or empty.
SeriesReviewTexts series_review_texts(const external_calendars::google_series::Operation& operation, bool conflict,
                                      const std::string& calendar_name, languages::Language language);

}  // namespace qim_app_shared::pages::series_review

#include "pages/series_review/series_review_text.h"

#include "languages/translate.h"
#include "pages/event_editor/date_field_label.h"

namespace qim_app_shared::pages::series_review {
namespace {

using nlohmann::json;
using core::horlane::rrule_text::LocalDateTime;

std::string replace_all(std::string text, const std::string& placeholder, const std::string& value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

std::optional<int> number(const std::string& s, std::size_t at, std::size_t width) {
  if (at + width > s.size()) return std::nullopt;
  int v = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// The boundary's wall date (and time, in its own offset) and whether it is
// a date only.
std::optional<std::pair<LocalDateTime, bool>> boundary_wall(const json& boundary) {
  if (!boundary.is_object()) return std::nullopt;
  const bool date_only = boundary.contains("date") && boundary["date"].is_string();
  const char* member = date_only ? "date" : "dateTime";
  if (!boundary.contains(member) || !boundary[member].is_string()) return std::nullopt;
  const std::string text = boundary[member].get<std::string>();
  const auto y = number(text, 0, 4), mo = number(text, 5, 2), d = number(text, 8, 2);
  if (!y || !mo || !d || text[4] != '-' || text[7] != '-') return std::nullopt;
  LocalDateTime t{*y, *mo, *d, 0, 0};
  if (!date_only) {
    const auto h = number(text, 11, 2), mi = number(text, 14, 2);
    if (!h || !mi) return std::nullopt;
    t.hour = *h;
    t.minute = *mi;
  }
  if (date_only ? !core::horlane::rrule_text::is_valid_date(t) : !core::horlane::rrule_text::is_valid(t))
    return std::nullopt;
  return std::pair{t, date_only};
}

}  // namespace

SeriesReviewTexts series_review_texts(const external_calendars::google_series::Operation& op, bool conflict,
                                      const std::string& calendar_name, languages::Language language) {
  const auto text = [language](std::uint32_t section, std::uint32_t id) {
    return std::string(languages::translate(language, section, id));
  };
  const bool edit = op.successor_body.has_value();
  const std::string event = op.original_summary.empty() ? op.summary : op.original_summary;

  SeriesReviewTexts out;
  out.title = text(20, edit ? 85 : 84);
  std::string details = text(20, 113);
  details = replace_all(details, "{action}", text(20, edit ? 73 : 72));
  details = replace_all(details, "{event}", event);
  details = replace_all(details, "{calendar}", calendar_name.empty() ? text(18, 29) : calendar_name);
  details = replace_all(details, "{account}", op.account);
  if (const auto from = boundary_wall(op.boundary))
    details += replace_all(text(20, 114), "{from}", event_editor::format_date_time_label(from->first, from->second));
  if (edit && op.summary != event) details += replace_all(text(20, 115), "{title}", op.summary);
  out.details = details;

  const std::string state = op.trimmed ? text(20, edit ? 75 : 74) : op.successor ? text(20, 76) : text(20, 77);
  const std::string cause = text(20, conflict ? 78 : 79);
  const std::string advice = text(20, conflict ? 80 : 81);
  out.message = details + "\n\n" + cause + "\n\n" + state + "\n\n" + advice;
  out.offers_retry = !conflict;
  out.stop_label = text(20, edit ? 83 : 82);
  out.confirm_title = text(20, edit ? 87 : 86);
  out.confirm_message = replace_all(text(20, 116), "{context}", details);
  return out;
}

}  // namespace qim_app_shared::pages::series_review

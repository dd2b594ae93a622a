#pragma once
// The records every step of the PDF export passes around: the calendars of an
// export, the request with its options, the status text the dialog shows
// while the task runs, and the fetch queries of the calendar service.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <date/tz.h>

#include "core/kdCore/signed_in_session.h"
#include "languages/language.h"

namespace qim_app_shared::calendar_export {

using Date = std::chrono::year_month_day;
using Zone = const date::time_zone*;

/// One calendar of an export; `colour` is normally "#" and six hex digits.
struct ExportCalendar {
  std::string id;
  std::string name;
  std::string colour;
  bool operator==(const ExportCalendar&) const = default;
};

/// A Google (kind 0) or device (any other kind) calendar among the visible
/// external calendars; `id` begins "external:".
struct ExportExternalCalendar {
  std::string id;
  std::string name;
  std::string colour;
  std::string account;
  std::string remote_id;
  std::uint8_t kind = 0;
  bool operator==(const ExportExternalCalendar&) const = default;
};

enum class ExportLayout : std::uint8_t { Month = 0, Agenda = 1 };
enum class EventBoxStyle : std::uint8_t { Colour = 0, ColourOutline = 1, Greyscale = 2, GreyOutline = 3 };

/// "agenda" gives the agenda; any other text the month grid.
ExportLayout export_layout_from_text(const std::string& text);
/// "colour_outline", "greyscale", "grey_outline"; any other text colour.
EventBoxStyle event_box_style_from_text(const std::string& text);

/// What the gathering, the text drawing and the renderer read of a request.
struct ExportOptions {
  Date start;
  Date end;  // inclusive
  Zone time_zone = nullptr;
  ExportLayout layout = ExportLayout::Month;
  EventBoxStyle box_style = EventBoxStyle::Colour;
  languages::Language language = languages::Language::en;
};

/// The status text shared by the export task and its dialog.
class ExportStatusCell {
 public:
  explicit ExportStatusCell(std::string text);
  /// Stores `text` and requests a frame, unless it is the stored text and the
  /// change is still unread.
  void set(const std::string& text);
  std::string text() const;
  /// Whether the text changed since the last call, clearing the mark.
  bool take_changed();

 private:
  mutable std::mutex m_mutex;
  std::string m_text;
  bool m_changed = true;
};

void set_export_status(ExportStatusCell& cell, const std::string& text);

struct ExportRequest {
  core::kd_core::SessionSnapshot session;
  std::vector<ExportCalendar> calendars;
  std::vector<ExportExternalCalendar> external_calendars;
  std::string file_name;
  ExportOptions options;
  std::shared_ptr<ExportStatusCell> status;
};

/// One calendar-service listing: at most 200 calendar ids over [start_ms, end_ms).
struct FetchQuery {
  std::shared_ptr<const std::vector<std::string>> calendar_ids;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
};

/// YYYY-MM-DD.
std::string format_iso_date(const Date& date);
/// "Tavik-" start "-" end ".pdf".
std::string export_file_name(const Date& start, const Date& end);

}  // namespace qim_app_shared::calendar_export

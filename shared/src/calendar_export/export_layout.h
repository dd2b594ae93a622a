#pragma once
// What both page layouts share: the SVG head and footer, the page heads, the
// event box colours, the calendar index and the page limit.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/error.h"
#include "calendar_export/export_item.h"
#include "calendar_export/export_page.h"
#include "languages/language.h"

namespace qim_app_shared::calendar_export {

struct EventBoxColours {
  std::string fill;
  std::string stroke;
  std::string text;
  bool operator==(const EventBoxColours&) const = default;
};

using CalendarIndex = std::unordered_map<std::string, ExportCalendar>;

inline constexpr std::size_t kMaxExportPages = 1000;

/// Calendar id → calendar; a later equal id replaces the earlier one.
CalendarIndex calendar_index_insert(const std::vector<ExportCalendar>& calendars);
EventBoxColours event_box_colours(const std::string& colour, EventBoxStyle style);
/// 1.2 for the outline styles, 0.6 for the filled ones.
float event_box_stroke_width(EventBoxStyle style);

/// The months of [start, end], each cut to the range: (first, last) day pairs
/// in order; one pair for a range within a month.
std::vector<std::pair<Date, Date>> export_month_pieces(const Date& start, const Date& end);
/// A month page showing `first`..`last` of the range: titled "%B %Y" when
/// they share a month, else "Calendar"; the range line names the whole export.
ExportPage begin_month_page(const ExportOptions& options, std::uint64_t calendar_count, ExportFontSet& fonts,
                            const Date& first, const Date& last);
ExportPage begin_agenda_page(const ExportOptions& options, std::uint64_t calendar_count, ExportFontSet& fonts);
/// Draws the footer with "n / count" and closes the SVG.
void finish_export_page(ExportPage& page, std::uint64_t number, std::uint64_t count);

/// Moves `page` into `pages`, failing with the page-limit text when it is
/// the 1000th and a further page is about to begin.
qim::Result<void> complete_page_for_next(std::vector<ExportPage>& pages, ExportPage& page, languages::Language language);

/// Whether an item belongs to [start, end]: starts on or before `end`, ends
/// after `start` begins.
bool item_in_range(const ExportItem& item, const Date& start, const Date& end);

/// The agenda: days with their event boxes on portrait pages.
qim::Result<std::vector<ExportPage>> layout_agenda_pages(const ExportOptions& options,
                                                         const std::vector<ExportCalendar>& calendars,
                                                         const CalendarIndex& index,
                                                         const std::vector<ExportItem>& items, ExportFontSet& fonts);

}  // namespace qim_app_shared::calendar_export

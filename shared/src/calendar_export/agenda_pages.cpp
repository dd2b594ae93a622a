// The agenda layout: each day with events under its heading, each event in a
// box of wrapped lines that continues on the next page when it runs out.

#include <algorithm>
#include <map>

#include "calendar_export/export_dates.h"
#include "calendar_export/export_layout.h"
#include "calendar_export/export_number.h"
#include "calendar_export/export_text.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::calendar_export {

namespace {

using namespace std::chrono;

// Spare bytes reserved on each new page beyond the longest page text so far.
constexpr std::size_t kFooterRoom = 64 * 1024;

// Words an event's time for the day it is listed under. The cases run from special to plain, and
// the order matters: all-day events never reach the clock formats, and events begun before the
// listed day are handled before the check for a later end.
std::string when_text(const ExportItem& item, const Date& listed, languages::Language language) {
  if (item.all_day) {
    const std::string all_day(languages::translate(language, texts::calendar_views::all_day));
    // The end date of an all-day event is exclusive: 10 March to 11 March is one day and needs no
    // dates, while 10 to 13 March prints the 10th to the 12th.
    if (sys_days{item.local_end.date} <= sys_days{item.local_start.date} + days{1}) return all_day;
    const Date last{sys_days{item.local_end.date} - days{1}};
    return all_day + ", " + format_export_date(item.local_start.date, "ddMMM", language) + " - " +
           format_export_date(last, "ddMMM", language);
  }
  // The event began before the listed day, so a bare start time would read as a time on that day;
  // both ends get their date.
  if (item.local_start.date < listed)
    return format_export_date_time(item.local_start, language) + " - " + format_export_date_time(item.local_end, language);
  // An end at exactly midnight skips this case, so an event from 22:00 to midnight shows just two
  // times.
  if (item.local_end.date > item.local_start.date && !item.local_end.at_midnight())
    return format_export_local(item.local_start, "HHmm", language) + " - " +
           format_export_date_time(item.local_end, language);
  return format_export_local(item.local_start, "HHmm", language) + " - " +
         format_export_local(item.local_end, "HHmm", language);
}

void append_lines(std::vector<std::string>& out, std::vector<std::string> lines) {
  for (auto& line : lines) out.push_back(std::move(line));
}

}  // namespace

// Groups the items by listed day, then flows them down the pages with y as the top of the free
// space. An error from finishing a page, or an item whose calendar is not in the index, ends the
// whole layout without pages. The day lists point into items, which must stay unchanged meanwhile.
qim::Result<std::vector<ExportPage>> layout_agenda_pages(const ExportOptions& options,
                                                         const std::vector<ExportCalendar>& calendars,
                                                         const CalendarIndex& index,
                                                         const std::vector<ExportItem>& items, ExportFontSet& fonts) {
  std::map<Date, std::vector<const ExportItem*>> days_map;
  for (const ExportItem& item : items) {
    if (!item_in_range(item, options.start, options.end)) continue;
    // An event that began before the range is listed under the range's first day, and each event
    // is listed once, however many days it spans. The map keeps the days in date order.
    days_map[std::max(item.local_start.date, options.start)].push_back(&item);
  }
  for (auto& [day, list] : days_map) {
    std::stable_sort(list.begin(), list.end(), [](const ExportItem* a, const ExportItem* b) {
      // Events with the same start are ordered by id, so the output does not depend on the order
      // of the input.
      if (a->local_start != b->local_start) return a->local_start < b->local_start;
      return a->event_id < b->event_id;
    });
  }

  const languages::Language language = options.language;
  const float stroke_width = event_box_stroke_width(options.box_style);
  std::vector<ExportPage> pages;
  ExportPage page = begin_agenda_page(options, calendars.size(), fonts);
  std::size_t fullest = 0;  // the longest page text so far
  auto next_page = [&]() -> qim::Result<void> {
    // Measured before the page is handed on and replaced.
    fullest = std::max(fullest, page.svg.size());
    if (auto done = complete_page_for_next(pages, page, language); !done) return done;
    page = begin_agenda_page(options, calendars.size(), fonts);
    // Pages fill alike: room for the fullest so far and a footer, so a page's
    // text is not copied over and over as it grows.
    page.svg.reserve(fullest + kFooterRoom);
    return {};
  };
  if (days_map.empty())
    draw_export_text(page, 28, 93, 11, std::string(languages::translate(language, texts::calendar::no_events)),
                     "#536170");

  float y = 78;
  for (const auto& [day, list] : days_map) {
    // A heading takes 25 units, so it moves to a new page when too little would be left below it
    // for a box.
    if (y > 740) {
      if (auto moved = next_page(); !moved) return tl::unexpected(moved.error());
      y = 78;
    }
    const std::string heading = format_export_date(day, "yMMMMEEEEdd", language);
    draw_export_text(page, 28, y + 13, 12, heading, "#172638");
    y += 25;
    for (const ExportItem* item : list) {
      const auto found = index.find(item->calendar_id);
      if (found == index.end()) return qim::fail("Export calendar missing");
      const EventBoxColours colours = event_box_colours(found->second.colour, options.box_style);
      std::vector<std::string> lines = wrap_agenda_text(fonts, item->title);
      append_lines(lines, wrap_agenda_text(fonts, when_text(*item, day, language) + "  |  " + found->second.name));
      if (!item->location.empty()) append_lines(lines, wrap_agenda_text(fonts, item->location));
      std::size_t drawn = 0;
      while (drawn < lines.size()) {
        const std::size_t remaining = lines.size() - drawn;
        // Lines that fit above 795 with 12 units of padding: y = 765 gives 18 / 14, so 1. Below
        // the limit the quotient is negative and must be clamped before the cast to an unsigned
        // type.
        std::size_t capacity = std::size_t(std::max(0.0f, std::floor((795.0f - y - 12.0f) / 14.0f)));
        // A box is not started for fewer than three lines unless fewer remain. As remaining is at
        // least 1 here, a capacity of 0 always moves to a new page and the loop cannot stall.
        if (capacity < std::min<std::size_t>(remaining, 3)) {
          if (auto moved = next_page(); !moved) return tl::unexpected(moved.error());
          // The day's heading is repeated so a continued day stays recognisable. The box then
          // starts at 103, where (795 - 103 - 12) / 14 gives the capacity of 48.
          draw_export_text(page, 28, 91, 12, heading, "#172638");
          capacity = 48;
          y = 103;
        }
        const std::size_t n = std::min(remaining, capacity);
        page.svg += "<rect x=\"28\" y=\"";
        append_export_number(page.svg, y);
        page.svg += "\" width=\"539\" height=\"";
        append_export_number(page.svg, float(n) * 14.0f + 12.0f);
        page.svg += "\" rx=\"2\" fill=\"" + colours.fill + "\" stroke=\"" + colours.stroke + "\" stroke-width=\"";
        append_export_number(page.svg, stroke_width);
        page.svg += "\"/>";
        for (std::size_t k = 0; k < n; ++k)
          draw_export_text(page, 39, y + 16.0f + 14.0f * float(k), 10, lines[drawn + k], colours.text);
        // Box height plus a gap of 7: three lines advance y by 42 + 12 + 7 = 61.
        y += float(n) * 14.0f + 12.0f + 7.0f;
        drawn += n;
      }
    }
    y += 10;
  }
  // The last page is added directly, without complete_page_for_next, as no page follows it. The
  // result therefore holds at least one page, even with no events.
  pages.push_back(std::move(page));
  return pages;
}

}  // namespace qim_app_shared::calendar_export

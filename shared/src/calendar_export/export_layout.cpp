/*
 * Builds the frame of the export's pages as SVG text and holds the date and colour rules for what
 * goes on them. A begin function opens the svg element and draws the heading, and content is
 * appended to the same string. finish_export_page adds the footer and closes the element, so it
 * must come last. Helpers split a range into months, test whether an item falls in it and pick the
 * colours of event boxes.
 */
#include "calendar_export/export_layout.h"

#include <algorithm>
#include <cmath>

#include "calendar_export/export_dates.h"
#include "calendar_export/export_number.h"
#include "calendar_export/export_text.h"
#include "languages/calendar_texts.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_colour/hex_colour.h"
#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"

namespace qim_app_shared::calendar_export {

namespace {

// Turns an sRGB channel from 0 to 1 into linear light, the form that the luminance weights and the
// contrast test below work on.
float decode_channel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

ExportPage begin_page(float width, float height, ExportFontSet& fonts) {
  // The page keeps a pointer to the font set, so the set must outlive the page.
  ExportPage page{{}, &fonts, width, height};
  page.svg.reserve(16 * 1024);
  page.svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  append_export_number(page.svg, width);
  page.svg += "\" height=\"";
  append_export_number(page.svg, height);
  page.svg += "\" viewBox=\"0 0 ";
  append_export_number(page.svg, width);
  page.svg += ' ';
  append_export_number(page.svg, height);
  page.svg += "\"><rect width=\"100%\" height=\"100%\" fill=\"white\"/>";
  return page;
}

void draw_head(ExportPage& page, const ExportOptions& options, std::uint64_t count, const std::string& title) {
  draw_export_text(page, 28, 35, 19, title, "#172638");
  draw_export_text(page, 28, 53, 8.5f, format_export_range_line(options, count), "#536170");
}

}  // namespace

CalendarIndex calendar_index_insert(const std::vector<ExportCalendar>& calendars) {
  CalendarIndex index;
  // If an id occurs twice, the later calendar replaces the earlier one.
  for (const ExportCalendar& c : calendars) index[c.id] = c;
  return index;
}

EventBoxColours event_box_colours(const std::string& colour, EventBoxStyle style) {
  const auto parsed = qim::vantrel_colour::parse_hex_colour(colour);
  // A colour that does not parse falls back to a fixed blue, so a box can always be drawn.
  std::array<std::uint8_t, 3> rgb = parsed ? *parsed : std::array<std::uint8_t, 3>{70, 105, 148};
  const bool grey = style == EventBoxStyle::Greyscale || style == EventBoxStyle::GreyOutline;
  const bool outline = style == EventBoxStyle::ColourOutline || style == EventBoxStyle::GreyOutline;
  if (grey) {
    // Grey follows perceived brightness instead of a plain average. Pure red has luminance 0.2126,
    // which encodes back to about 0.498 and, cut to a whole number, gives grey level 127.
    const float y = std::clamp(0.2126f * decode_channel(rgb[0] / 255.0f) + 0.7152f * decode_channel(rgb[1] / 255.0f) +
                                   0.0722f * decode_channel(rgb[2] / 255.0f),
                               0.0f, 1.0f);
    const float encoded = y <= 0.0031308f ? 12.92f * y : 1.055f * std::pow(y, 1.0f / 2.4f) - 0.055f;
    const auto g = std::uint8_t(std::clamp(encoded * 255.0f, 0.0f, 255.0f));
    rgb = {g, g, g};
  }
  EventBoxColours colours;
  colours.stroke = format_hex_colour(rgb[0], rgb[1], rgb[2]);
  colours.fill = outline ? "#ffffff" : colours.stroke;
  // The text must contrast with what lies behind it: white for outline styles, whatever the
  // event's colour, and otherwise the fill, already turned grey where the style asks for it.
  const std::array<float, 3> background =
      outline ? std::array<float, 3>{1, 1, 1}
              : std::array<float, 3>{decode_channel(rgb[0] / 255.0f), decode_channel(rgb[1] / 255.0f),
                                     decode_channel(rgb[2] / 255.0f)};
  const bool black = qim::vantrel_widgets::vantrel_calendar::contrast_text_colour(background) ==
                     qim::vantrel_widgets::vantrel_calendar::kBlackText;
  colours.text = black ? "#000000" : "#ffffff";
  return colours;
}

float event_box_stroke_width(EventBoxStyle style) {
  return style == EventBoxStyle::ColourOutline || style == EventBoxStyle::GreyOutline ? 1.2f : 0.6f;
}

// Cuts an inclusive range at month ends: 15 January to 10 March 2025 becomes 15 to 31 January, 1
// to 28 February and 1 to 10 March.
std::vector<std::pair<Date, Date>> export_month_pieces(const Date& start, const Date& end) {
  using namespace std::chrono;
  std::vector<std::pair<Date, Date>> pieces;
  Date first = start;
  while (first <= end) {
    const Date last_of_month{year_month_day_last{first.year(), month_day_last{first.month()}}};
    const Date last = std::min(last_of_month, end);
    pieces.emplace_back(first, last);
    first = Date{sys_days{last} + days{1}};
  }
  // Reached only when start lies after end; the reversed pair is returned as it is, so callers
  // always get at least one piece.
  if (pieces.empty()) pieces.emplace_back(start, end);
  return pieces;
}

ExportPage begin_month_page(const ExportOptions& options, std::uint64_t calendar_count, ExportFontSet& fonts,
                            const Date& first, const Date& last) {
  ExportPage page = begin_page(842, 595, fonts);
  // The year has to match too, or March 2025 to March 2026 would be titled as a single month.
  const bool one_month = first.year() == last.year() && first.month() == last.month();
  draw_head(page, options, calendar_count,
            one_month ? format_export_date(first, "yMMMM", options.language)
                      : std::string(languages::translate(options.language, texts::calendar_views::calendar)));
  const auto texts = languages::calendar_texts_load(options.language);
  for (int i = 0; i < 7; ++i)
    draw_export_text(page, 33.0f + float(i) * (786.0f / 7.0f), 78, 9, texts.short_weekday_names[i], "#536170");
  return page;
}

ExportPage begin_agenda_page(const ExportOptions& options, std::uint64_t calendar_count, ExportFontSet& fonts) {
  ExportPage page = begin_page(595, 842, fonts);
  draw_head(page, options, calendar_count,
            std::string(languages::translate(options.language, texts::calendar_views::agenda)));
  return page;
}

// Needs the total page count, so pages stay open until all of them have been laid out. The
// baseline follows the height: 578 on a month page, 825 on an agenda page.
void finish_export_page(ExportPage& page, std::uint64_t number, std::uint64_t count) {
  const float y = page.height - 17;
  draw_export_text(
      page, 28, y, 8,
      std::string(languages::ui_text(texts::program::generated_by_tavik_cal)) + TAVIK_EXPORT_WEB_ADDRESS,
      "#536170");
  draw_export_text(page, page.width - 95, y, 8, std::to_string(number) + " / " + std::to_string(count), "#536170");
  page.svg += "</svg>";
}

qim::Result<void> complete_page_for_next(std::vector<ExportPage>& pages, ExportPage& page, languages::Language language) {
  // Counts the current page with the stored ones and refuses when they already fill the limit,
  // since the caller wants yet another. On failure the page is left where it was; on success it
  // has been moved away and the caller must begin a new one.
  if (pages.size() + 1 >= kMaxExportPages)
    return qim::fail(std::string(languages::translate(language, texts::calendar_export::pdf_exceeds_1000_pages)));
  pages.push_back(std::move(page));
  return {};
}

bool item_in_range(const ExportItem& item, const Date& start, const Date& end) {
  if (item.local_start.date > end) return false;
  // The range includes both its days, while an item's end is exclusive. For a range starting on 10
  // March, an item ending that day at 00:00 is out and one ending at 00:30 is in.
  return item.local_end.date > start || (item.local_end.date == start && !item.local_end.at_midnight());
}

}  // namespace qim_app_shared::calendar_export

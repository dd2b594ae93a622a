#include "calendar_export/month_pages.h"

#include <algorithm>
#include <cmath>

#include "calendar_export/export_dates.h"
#include "calendar_export/export_number.h"
#include "calendar_export/export_text.h"
#include "core/horlane/calendar.h"
#include "core/horlane/event.h"
#include "vantrel_widgets/vantrelCalendar/event_lanes/event_lanes.h"
#include "widget_adapters/calendar_day_source/store_day_source.h"

namespace qim_app_shared::calendar_export {

namespace {

using namespace std::chrono;
namespace vc = qim::vantrel_widgets::vantrel_calendar;
namespace db = qim_app_shared::core::calendar_store;
namespace hl = core::horlane;

constexpr float kColumn = 786.0f / 7.0f;

qim::Result<std::int64_t> item_instant(const ExportItem& item, bool start, Zone zone) {
  const LocalDateTime& local = start ? item.local_start : item.local_end;
  if (item.all_day) return instant_ms(local);
  if (item.instants) return start ? item.instants->start_ms : item.instants->end_ms;
  if (auto ms = local_to_instant_ms(local, zone)) return *ms;
  return qim::fail(start ? "Invalid export start" : "Invalid export end");
}

void append_number(std::string& svg, float v) { append_export_number(svg, v); }

// One line of a bar's title; an all-day bar's title is underlined.
void draw_title_line(ExportPage& page, const std::string& line, float x, float baseline, float size, float avail,
                     const std::string& colour, bool underline) {
  draw_export_text(page, x, baseline, size, line, colour);
  if (!underline) return;
  const float width = export_text_width(*page.fonts, line, size);
  page.svg += "<path d=\"M";
  append_number(page.svg, x);
  page.svg += ' ';
  append_number(page.svg, baseline + 1);
  page.svg += " h";
  append_number(page.svg, std::min(width, avail));
  page.svg += "\" stroke=\"" + colour + "\" stroke-width=\"0.6\"/>";
}

// A title that fits one line at the smallest size is drawn as large as its
// bar allows (8 to 14). A longer one takes two lines at a smaller size, the
// second ending in "…" when even that falls short: clipping it mid-word hid
// what the event was.
void draw_bar_title(ExportPage& page, const std::string& title, float x, float top, float avail,
                    const std::string& colour, bool underline) {
  constexpr float kSmallest = 8.0f, kLargest = 14.0f, kTwoLineSize = 7.0f, kTwoLinePitch = 8.0f;
  const float w1 = export_text_width(*page.fonts, title, 1.0f);
  if (w1 * kSmallest <= avail || avail <= 0.0f) {
    const float size = std::clamp(avail / std::max(w1, 1.0f), kSmallest, kLargest);
    draw_title_line(page, title, x, top + (18 - size) * 0.5f + size * 0.8f, size, avail, colour, underline);
    return;
  }
  std::vector<std::string> lines = wrap_export_text(*page.fonts, title, kTwoLineSize, avail);
  if (lines.size() == 1) {
    draw_title_line(page, fit_export_text(*page.fonts, lines[0], kTwoLineSize, avail), x,
                    top + (18 - kTwoLineSize) * 0.5f + kTwoLineSize * 0.8f, kTwoLineSize, avail, colour, underline);
    return;
  }
  std::string rest = lines[1];
  for (std::size_t i = 2; i < lines.size(); ++i) rest += " " + lines[i];
  const float first = top + (18 - kTwoLineSize - kTwoLinePitch) * 0.5f + kTwoLineSize * 0.8f;
  draw_title_line(page, lines[0], x, first, kTwoLineSize, avail, colour, underline);
  draw_title_line(page, fit_export_text(*page.fonts, rest, kTwoLineSize, avail), x, first + kTwoLinePitch,
                  kTwoLineSize, avail, colour, underline);
}

// The least height of a week row of one month. Rows are 76 high when the
// month's weeks fit on one page so; when their lanes need more, the rows
// with few lanes give up their empty space (down to the day label) so that
// the month stays on one page. A month that does not fit even then keeps
// the full rows and flows onto the next page, hiding no event.
float month_min_row_height(const std::vector<vc::EventLaneLayout>& weeks) {
  constexpr float kFull = 76.0f, kLabelOnly = 30.0f, kAvailable = 558.0f - 86.0f;
  auto total = [&](float min_row) {
    float sum = 0;
    for (const auto& lanes : weeks) sum += std::max(min_row, float(lanes.size()) * 20.0f + 30.0f);
    return sum;
  };
  for (float min_row = kFull; min_row >= kLabelOnly; min_row -= 1.0f)
    if (total(min_row) <= kAvailable) return min_row;
  return kFull;
}

// Fills a private store with the calendars and the items in range; column 0
// of each row is the item's position in `items`.
qim::Result<db::CalendarHandle> fill_store(const ExportOptions& options, const std::vector<ExportCalendar>& calendars,
                                           const std::vector<ExportItem>& items) {
  std::vector<hl::Calendar> held;
  for (const ExportCalendar& c : calendars) held.push_back(hl::owned_calendar(c.id, c.name));
  const CalendarIndex index = calendar_index_insert(calendars);
  std::vector<db::EventRow> rows;
  Date first = options.start;
  Date last = options.end;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ExportItem& item = items[i];
    if (!item_in_range(item, options.start, options.end)) continue;
    // The store would drop the row of an unknown calendar without a word.
    if (!index.count(item.calendar_id)) return qim::fail("Export calendar missing");
    const auto start = item_instant(item, true, options.time_zone);
    if (!start) return tl::unexpected(start.error());
    const auto end = item_instant(item, false, options.time_zone);
    if (!end) return tl::unexpected(end.error());
    // An all-day event is placed by its local days, never by instants that
    // would draw it from some hour of one day into the next.
    const bool special = item.all_day;
    hl::Event event;
    event.id = std::to_string(i);
    event.calendar_id = item.calendar_id;
    event.kind = special ? "special_day" : "default";
    event.title = item.title;
    event.start_ms = *start;
    event.end_ms = *end;
    event.all_day = item.all_day;
    if (special) {
      event.first_date = item.local_start.date;
      event.end_date = item.local_end.date;
    }
    first = std::min(first, item.local_start.date);
    last = std::max(last, item.local_end.date);
    rows.push_back(db::make_event_row(hl::encode_event(event)));
  }
  db::CalendarHandle store = db::CalendarHandle::create();
  store.apply_bootstrap_calendars(export_zone_name(options.time_zone), held, std::move(rows),
                               Date{sys_days{first} - days{7}}, Date{sys_days{last} + days{7}}, {}, {}, "current");
  return store;
}

}  // namespace

qim::Result<std::vector<ExportPage>> layout_month_pages(const ExportOptions& options,
                                                        const std::vector<ExportCalendar>& calendars,
                                                        const CalendarIndex& index,
                                                        const std::vector<ExportItem>& items, ExportFontSet& fonts) {
  auto filled = fill_store(options, calendars, items);
  if (!filled) return tl::unexpected(filled.error());
  const db::CalendarHandle& store = *filled;
  const languages::Language language = options.language;
  const float stroke_width = event_box_stroke_width(options.box_style);

  // Each month of the range gets pages of its own, titled with the month, as
  // a printed calendar has; a range of one month is one such piece.
  const std::vector<std::pair<Date, Date>> pieces = export_month_pieces(options.start, options.end);
  std::vector<ExportPage> pages;
  ExportPage page = begin_month_page(options, calendars.size(), fonts, pieces.front().first, pieces.front().second);
  std::size_t piece = 0;
  auto next_page = [&]() -> qim::Result<void> {
    if (auto done = complete_page_for_next(pages, page, language); !done) return done;
    page = begin_month_page(options, calendars.size(), fonts, pieces[piece].first, pieces[piece].second);
    return {};
  };

  for (; piece < pieces.size(); ++piece) {
    if (piece > 0) {
      if (auto moved = next_page(); !moved) return tl::unexpected(moved.error());
    }
    const sys_days start_day{pieces[piece].first};
    const sys_days end_day{pieces[piece].second};
    const sys_days first_monday = start_day - days{(weekday{start_day}.iso_encoding() - 1)};
    std::vector<vc::EventLaneLayout> week_lanes;
    {
      vc::LaneContinuationHint memory;
      const widget_adapters::StoreDaySource source(store);
      for (sys_days monday = first_monday; monday <= end_day; monday += days{7}) {
        const sys_days last_day = std::min(monday + days{6}, end_day);
        week_lanes.push_back(vc::layout_event_lanes(source, Date{monday}, Date{last_day}, memory));
        memory = vc::lane_continuation_hint(week_lanes.back());
      }
    }
    const float min_row = month_min_row_height(week_lanes);
    float y = 86;
    sys_days monday = first_monday;
    for (std::size_t week = 0; week < week_lanes.size(); ++week, monday += days{7}) {
      const vc::EventLaneLayout& lanes = week_lanes[week];
      const std::size_t lane_count = lanes.size();
      std::size_t drawn = 0;
      float h = min_row;
      const int c0 = int(std::clamp<std::int64_t>((start_day - monday).count(), 0, 6));
      const int c1 = int(std::clamp<std::int64_t>((end_day - monday).count(), 0, 6));
      while (true) {
        const std::size_t remaining = lane_count - drawn;
        if (y > 86 && y + std::max(min_row, float(remaining) * 20.0f + 30.0f) > 558) {
          if (auto moved = next_page(); !moved) return tl::unexpected(moved.error());
          y = 86;
        }
        const std::size_t fit = std::size_t(std::max(0.0f, std::floor((558.0f - y - 26.0f - 4.0f) / 20.0f)));
        const std::size_t n = std::min(fit, remaining);
        h = std::max(min_row, float(n) * 20.0f + 30.0f);
        for (int i = 0; i < 7; ++i) {
          const sys_days day = monday + days{i};
          const bool in_range = day >= start_day && day <= end_day;
          const float x = 28.0f + float(i) * kColumn;
          page.svg += "<rect x=\"";
          append_number(page.svg, x);
          page.svg += "\" y=\"";
          append_number(page.svg, y);
          page.svg += "\" width=\"112.28571\" height=\"";
          append_number(page.svg, h);
          page.svg += in_range ? "\" rx=\"2\" fill=\"#ffffff\"" : "\" rx=\"2\" fill=\"#f1f3f5\"";
          page.svg += " stroke=\"#ccd2d8\" stroke-width=\"0.6\"/>";
          std::string label = format_export_date(Date{day}, "ddMMM", language);
          if (drawn > 0) label += " \xE2\x80\xA6";
          draw_export_text(page, x + 5, y + 15, 9, label, in_range ? "#172638" : "#858f99");
        }
        for (std::size_t k = 0; k < n; ++k) {
          const float top = y + 26.0f + 20.0f * float(k);
          for (const vc::EventSegment& segment : lanes[drawn + k]) {
            const std::string* id = segment.key.event_id();
            if (!id) continue;
            const std::size_t position = std::strtoull(id->c_str(), nullptr, 10);
            if (position >= items.size()) continue;
            const ExportItem& item = items[position];
            const auto found = index.find(item.calendar_id);
            if (found == index.end()) return qim::fail("Export calendar missing");
            const EventBoxColours colours = event_box_colours(found->second.colour, options.box_style);
            const int first = int(segment.first);
            const int last = int(segment.last);
            if (last < c0 || first > c1) continue;
            const bool left_cut = first < c0 || segment.continues_before;
            const bool right_cut = last > c1 || segment.continues_after;
            // Bars fill whole day columns: a page cannot show part of a day,
            // and a bar cut to the hours of a short first or last day was a
            // sliver too narrow for its title. The bar's text gives the time.
            const float left = float(std::max(first, c0)) * kColumn + 28.0f + 1.0f;
            const float right = (float(std::min(last, c1)) + 1.0f) * kColumn + 28.0f - 1.0f;
            const float notch = std::min((right - left) * 0.4f, 9.0f);
            const float ln = left_cut ? notch : 0.0f;
            const float rn = right_cut ? notch : 0.0f;
            const std::string paint = "fill=\"" + colours.fill + "\" stroke=\"" + colours.stroke + "\" stroke-width=\"" +
                                      format_export_number(stroke_width) + "\"/>";
            if (!left_cut && !right_cut) {
              page.svg += "<rect x=\"";
              append_number(page.svg, left);
              page.svg += "\" y=\"";
              append_number(page.svg, top);
              page.svg += "\" width=\"";
              append_number(page.svg, right - left);
              page.svg += "\" height=\"18\" rx=\"2\" " + paint;
            } else {
              auto point = [&](const char* op, float px, float py) {
                page.svg += op;
                append_number(page.svg, px);
                page.svg += ' ';
                append_number(page.svg, py);
              };
              page.svg += "<path data-continuation=\"true\" d=\"";
              point("M", left + ln, top);
              point(" L", right - rn, top);
              point(" L", right, top + 9);
              point(" L", right - rn, top + 18);
              point(" L", left + ln, top + 18);
              point(" L", left, top + 9);
              page.svg += " Z\" " + paint;
            }
            const float tx = left + ln + 3;
            const float avail = std::max(0.0f, right - rn - 3 - tx);
            const std::string clip = "event-" + std::to_string(page.svg.size());
            page.svg += "<defs><clipPath id=\"" + clip + "\"><rect x=\"";
            append_number(page.svg, tx);
            page.svg += "\" y=\"";
            append_number(page.svg, top);
            page.svg += "\" width=\"";
            append_number(page.svg, avail);
            page.svg += "\" height=\"18\"/></clipPath></defs><g clip-path=\"url(#" + clip + ")\">";
            // A timed event's bar says when it starts, where it starts; the
            // bar's width alone cannot tell 08:00 from 15:00.
            const bool starts_here = !item.all_day && !left_cut;
            const std::string label =
                starts_here ? format_export_local(item.local_start, "HHmm", language) + " " + item.title : item.title;
            draw_bar_title(page, label, tx, top, avail, colours.text, segment.all_day);
            page.svg += "</g>";
          }
        }
        drawn += n;
        if (drawn >= lane_count) break;
        if (auto moved = next_page(); !moved) return tl::unexpected(moved.error());
        y = 86;
      }
      y += h;
    }
  }
  pages.push_back(std::move(page));
  return pages;
}

}  // namespace qim_app_shared::calendar_export

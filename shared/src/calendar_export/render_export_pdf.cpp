#include "calendar_export/render_export_pdf.h"

#include <algorithm>
#include <optional>

#include <libxml/parser.h>

#include "base/usable_cores.h"
#include "calendar_export/export_layout.h"
#include "calendar_export/export_number.h"
#include "calendar_export/export_range.h"
#include "calendar_export/month_pages.h"
#include "calendar_export/ordered_fan_out.h"
#include "calendar_export/svg_to_pdf.h"

namespace qim_app_shared::calendar_export {

namespace {

// Pages converted at once: enough to share the parsing and compressing of a
// year's pages out, few enough to leave the machine to the rest of the app.
constexpr std::size_t kConversionThreads = 4;

}  // namespace

qim::Result<std::string> render_export_pdf(const std::vector<ExportCalendar>& calendars,
                                           const std::vector<ExportItem>& items, const ExportOptions& options) {
  if (auto problem = check_export_range(options.start, options.end, options.language)) return qim::fail(*problem);
  ExportFontSet fonts;
  const CalendarIndex index = calendar_index_insert(calendars);
  auto laid_out = options.layout == ExportLayout::Agenda
                      ? layout_agenda_pages(options, calendars, index, items, fonts)
                      : layout_month_pages(options, calendars, index, items, fonts);
  if (!laid_out) return tl::unexpected(laid_out.error());
  std::vector<ExportPage>& pages = *laid_out;

  // The footers are drawn first, one page after another (the fonts serve one
  // thread); the pages are then converted side by side, each on its own, and
  // written in order, so the document is the same however the work was split.
  for (std::size_t n = 0; n < pages.size(); ++n) finish_export_page(pages[n], n + 1, pages.size());
  xmlInitParser();
  const std::size_t helpers = std::clamp<std::size_t>(qim::base::usable_cores(), 1, kConversionThreads);
  auto fragments = ordered_fan_out<PdfFragment>(
      pages.size(), helpers, [&](std::size_t n, const std::atomic<bool>&) -> qim::Result<PdfFragment> {
        auto fragment = convert_svg_page(pages[n].svg);
        pages[n].svg = {};  // its text is no longer needed
        return fragment;
      });
  if (!fragments) {
    const std::string& message = fragments.error().message;
    if (message.rfind("SVG data parsing failed", 0) == 0) return tl::unexpected(fragments.error());
    return qim::fail("Could not render PDF: " + message);
  }

  PdfWriter writer;
  // The streams and about a hundred bytes of dictionary for each object.
  std::size_t document_bytes = 4096;
  for (const PdfFragment& fragment : *fragments)
    for (const PdfObject& object : fragment.objects) document_bytes += 128 + (object.stream ? object.stream->size() : 0);
  writer.reserve(document_bytes);
  PdfObject catalog;
  catalog.entries = {{"/Type", "/Catalog"}, {"/Pages", "2 0 R"}};
  writer.write(1, catalog);
  std::uint32_t counter = 3;
  std::string kids;
  for (std::size_t n = 0; n < pages.size(); ++n) {
    const ExportPage& page = pages[n];
    const PdfFragment* fragment = &(*fragments)[n];
    // Numbers: the fragment first, then the page and its content stream;
    // bytes: the page, its content, then the fragment.
    // The fragment's form is the first object the renumbering meets.
    std::uint32_t fragment_counter = counter;
    const std::uint32_t form_number = counter;
    counter += std::uint32_t(fragment->objects.size());
    const std::uint32_t p = counter++;
    const std::uint32_t contents = counter++;
    const std::string w = format_export_number(page.width), h = format_export_number(page.height);
    PdfObject page_object;
    page_object.entries = {{"/Type", "/Page"},
                           {"/MediaBox", "[0 0 " + w + " " + h + "]"},
                           {"/Parent", "2 0 R"},
                           {"/Contents", std::to_string(contents) + " 0 R"},
                           {"/Resources", "<< /XObject << /Calendar " + std::to_string(form_number) + " 0 R >> >>"}};
    writer.write(p, page_object);
    PdfObject content;
    content.stream = w + " 0 0 " + h + " 0 0 cm\n/Calendar Do";
    writer.write(contents, content);
    const std::uint32_t written_form = writer.write_fragment(*fragment, fragment_counter);
    if (written_form != form_number) return qim::fail("Could not render PDF: fragment numbering");
    kids += (n ? " " : "") + std::to_string(p) + " 0 R";
    (*fragments)[n] = {};  // written: one page's objects less held
  }
  PdfObject tree;
  tree.entries = {{"/Type", "/Pages"}, {"/Kids", "[" + kids + "]"}, {"/Count", std::to_string(pages.size())}};
  writer.write(2, tree);
  return writer.finish(1);
}

}  // namespace qim_app_shared::calendar_export

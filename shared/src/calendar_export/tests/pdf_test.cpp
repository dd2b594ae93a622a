/*
 * Renders exports and small hand-written pages to PDF and judges the results from outside the
 * renderer. The fixture tests get the document as bytes in memory; where a command-line tool has
 * to read it, it is first written to a directory made for that test and removed after it. qpdf and
 * pdffonts judge the structure, pdftotext the words, pdftoppm the ink, and the object layout is
 * matched in the bytes themselves. The last two tests need no directory: they hold the SVG
 * converter and the stream compressor against a reference built in the test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include <zlib.h>

#include "calendar_export/pdf_writer.h"
#include "calendar_export/render_export_pdf.h"
#include "calendar_export/svg_to_pdf.h"
#include "calendar_export/tests/export_fixture.h"
#include "calendar_export/tests/pdf_tools.h"

namespace qim_app_shared::calendar_export {
namespace {

using namespace testing;

const std::vector<ExportCalendar> kCalendars{{"c1", "Work", "#d81b60"}, {"c2", "Home", "#1F7A8C"}};

class ExportPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, and the test name keeps
    // the tests of one process apart.
    m_dir = std::filesystem::temp_directory_path() /
            ("export_pdf_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // The stream is a temporary, destroyed at the end of its statement, so the file is flushed and
  // closed before a tool opens it by the returned path.
  std::string write(const std::string& bytes, const std::string& name) {
    const auto path = (m_dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path m_dir;
};

// Titles in the scripts the carried faces cover, one with an emoji.
std::vector<ExportItem> script_items() {
  const char* titles[] = {"Latin review", "\xD8\xA7\xD8\xAC\xD8\xAA\xD9\x85\xD8\xA7\xD8\xB9",  // Arabic
                          "\xD7\xA4\xD7\x92\xD7\x99\xD7\xA9\xD7\x94",                          // Hebrew
                          "\xE0\xA4\xAC\xE0\xA5\x88\xE0\xA4\xA0\xE0\xA4\x95",                  // Devanagari
                          "\xE0\xA6\xB8\xE0\xA6\xAD\xE0\xA6\xBE",                              // Bengali
                          "\xE4\xBC\x9A\xE8\xAD\xB0",                                          // CJK
                          "Party \xF0\x9F\x8E\x89"};
  std::vector<ExportItem> items;
  // The bound must match the number of titles above. Each event gets its own day, 4 to 10 March,
  // and odd indexes go to c2, so both calendars have events.
  for (int i = 0; i < 7; ++i)
    items.push_back(timed("e" + std::to_string(i), ymd(2024, 3, 4 + i), 9 * 3600, ymd(2024, 3, 4 + i), 10 * 3600,
                          titles[i], i % 2 ? "c2" : "c1"));
  return items;
}

TEST_F(ExportPdfTest, YearOfBothLayoutsPassesTheCheckers) {
  for (const ExportLayout layout : {ExportLayout::Month, ExportLayout::Agenda}) {
    const auto pdf = render_export_pdf(kCalendars, script_items(), options_for(ymd(2024, 1, 1), ymd(2024, 12, 31), layout));
    ASSERT_TRUE(pdf) << pdf.error().message;
    const std::string path = write(*pdf, layout == ExportLayout::Month ? "month.pdf" : "agenda.pdf");
    const Tool check = run("qpdf --check " + path);
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;

    const Tool fonts = run("pdffonts " + path);
    ASSERT_EQ(fonts.status, 0) << fonts.out;
    // Header, rule, then one line per font: only Type 3 fonts with a
    // ToUnicode map (the emoji, and the invisible layer of the words); the
    // letters themselves are outlines.
    const std::regex type3("Type 3 +Custom +yes +no +yes");
    std::size_t font_lines = 0;
    // The inner find stops at the end of the header and the outer one at the end of the rule, so
    // at + 1 is where the first font line begins. The size test ends the loop at the final
    // newline.
    for (std::size_t at = fonts.out.find('\n', fonts.out.find('\n') + 1); at != std::string::npos && at + 1 < fonts.out.size();
         at = fonts.out.find('\n', at + 1)) {
      const std::string line = fonts.out.substr(at + 1, fonts.out.find('\n', at + 1) - at - 1);
      if (line.empty()) continue;
      ++font_lines;
      EXPECT_TRUE(std::regex_search(line, type3)) << line;
    }
    EXPECT_GE(font_lines, 2u) << fonts.out;

    const Tool text = run("pdftotext " + path + " -");
    EXPECT_NE(text.out.find("\xF0\x9F\x8E\x89"), std::string::npos) << "the emoji reads back";
    // Every title reads back in its own script, the emoji once.
    for (const ExportItem& item : script_items()) {
      // Cuts the emoji off: "Party" is left of the last title. A title without a space before an
      // F0 byte gives npos, and substr then keeps it whole.
      const std::string words = item.title.substr(0, item.title.find(" \xF0"));
      EXPECT_NE(text.out.find(words), std::string::npos) << words << "\n" << text.out;
    }
    EXPECT_EQ(count_of(text.out, "\xF0\x9F\x8E\x89"), 1u) << text.out;
    // The emoji reads as part of its title, not as a larger text beside it.
    EXPECT_NE(text.out.find("Party \xF0\x9F\x8E\x89"), std::string::npos) << text.out;
  }
}

TEST_F(ExportPdfTest, DocumentFrame) {
  const auto pdf = render_export_pdf(kCalendars, {}, options_for(ymd(2024, 2, 1), ymd(2024, 2, 29), ExportLayout::Agenda));
  ASSERT_TRUE(pdf);
  const std::string& bytes = *pdf;
  // rfind from position 0 can match nowhere but at the very start, so this pins the first bytes of
  // the file without searching the rest.
  EXPECT_EQ(bytes.rfind("%PDF-1.7\n%\x80\x80\x80\x80\n\n1 0 obj\n<<\n  /Type /Catalog\n  /Pages 2 0 R\n>>\nendobj\n", 0), 0u);
  // One page: the fragment from object 3 on (its form first), then the page
  // and its content stream, the highest numbers.
  std::smatch page;
  // The match keeps iterators into the searched string, so it has to run on bytes, which outlives
  // it. Group 1 is the page's object number, group 2 that of its content stream.
  ASSERT_TRUE(std::regex_search(bytes, page,
                                std::regex("\n(\\d+) 0 obj\n<<\n  /Type /Page\n  /MediaBox \\[0 0 595 842\\]\n"
                                           "  /Parent 2 0 R\n  /Contents (\\d+) 0 R\n"
                                           "  /Resources << /XObject << /Calendar 3 0 R >> >>\n>>")));
  const int p = std::stoi(page[1]);
  EXPECT_EQ(std::stoi(page[2]), p + 1);
  EXPECT_NE(bytes.find("3 0 obj\n<<\n  /Type /XObject\n  /Subtype /Form\n  /BBox [0 0 1 1]\n"), std::string::npos);
  // The form's box is one unit square, and the matrix stretches it to the page. Length 31 is 18
  // characters of matrix line, its newline and 12 of "/Calendar Do"; the newline before endstream
  // is not counted.
  EXPECT_NE(bytes.find(std::to_string(p + 1) + " 0 obj\n<<\n  /Length 31\n>>\nstream\n595 0 0 842 0 0 cm\n/Calendar Do\nendstream"),
            std::string::npos);
  EXPECT_NE(bytes.find("/Kids [" + std::to_string(p) + " 0 R]\n  /Count 1\n"), std::string::npos);
  // Size is one more than the highest object number, here the content stream's p + 1, because
  // object 0 counts too.
  EXPECT_NE(bytes.find("trailer\n<<\n  /Size " + std::to_string(p + 2) + "\n  /Root 1 0 R\n>>\nstartxref\n"),
            std::string::npos);

  const auto month = render_export_pdf(kCalendars, {}, options_for(ymd(2024, 2, 1), ymd(2024, 2, 29), ExportLayout::Month));
  ASSERT_TRUE(month);
  EXPECT_NE(month->find("/MediaBox [0 0 842 595]"), std::string::npos);
  EXPECT_NE(month->find("842 0 0 595 0 0 cm\n/Calendar Do"), std::string::npos);
}

TEST_F(ExportPdfTest, RangeChecks) {
  // The first range has 367 days, both ends included, as 2024 is a leap year. The second also
  // starts before 2000 but must report the order of its dates, so that check comes before the one
  // on years. The last two step over either end of the allowed years by one day.
  const struct {
    Date start, end;
    const char* error;
  } cases[] = {
      {ymd(2024, 1, 1), ymd(2025, 1, 1), "Export up to 366 days at a time."},
      {ymd(1999, 6, 2), ymd(1999, 6, 1), "End date must be on or after start date."},
      {ymd(2099, 12, 1), ymd(2100, 1, 1), "Choose dates between 2000 and 2099."},
      {ymd(1999, 12, 31), ymd(2000, 1, 1), "Choose dates between 2000 and 2099."},
  };
  for (const auto& c : cases) {
    const auto pdf = render_export_pdf(kCalendars, {}, options_for(c.start, c.end, ExportLayout::Month));
    ASSERT_FALSE(pdf);
    EXPECT_EQ(pdf.error().message, c.error);
  }
  EXPECT_TRUE(render_export_pdf(kCalendars, {}, options_for(ymd(2099, 1, 1), ymd(2099, 12, 31), ExportLayout::Agenda)));
}

TEST_F(ExportPdfTest, InkInEveryScriptAndCalendarColourInBars) {
  // The same one-event month page with and without a title: the title's
  // outlines change white pixels in its bar for every script.
  auto page = [&](const std::string& title, const std::string& name) {
    const std::vector<ExportItem> items{timed("e", ymd(2024, 3, 4), 9 * 3600, ymd(2024, 3, 4), 10 * 3600, title)};
    const auto pdf = render_export_pdf(kCalendars, items, options_for(ymd(2024, 3, 1), ymd(2024, 3, 31), ExportLayout::Month));
    // An ASSERT cannot be used in a lambda that returns a value. After a failure here an empty
    // file is written, and when pdftoppm rejects it the raster stays empty, which the size
    // assertions below catch.
    EXPECT_TRUE(pdf);
    return rasterise(write(pdf ? *pdf : std::string(), name + ".pdf"), (m_dir / name).string());
  };
  const Raster blank = page("", "blank");
  ASSERT_GT(blank.width, 0);
  // The calendar colour #d81b60 fills the bar.
  EXPECT_GT(blank.count(0xd8, 0x1b, 0x60, 8), 200u);
  int k = 0;
  for (const ExportItem& item : script_items()) {
    const Raster titled = page(item.title, "t" + std::to_string(k++));
    // The loop below indexes both rasters by one counter, so their sizes must agree first.
    ASSERT_EQ(titled.rgb.size(), blank.rgb.size());
    std::size_t changed = 0;
    // This counts colour bytes, three to a pixel, so more than 30 means at least 11 changed
    // pixels.
    for (std::size_t i = 0; i < blank.rgb.size(); ++i) changed += blank.rgb[i] != titled.rgb[i];
    EXPECT_GT(changed, 30u) << item.title;
  }
}

TEST(ExportSvgPage, AGlyphDefinedOnceAndPlacedByUseConvertsAsItsOutlineWrittenAtEachPlace) {
  // The pages write each glyph's outline once and place it by reference;
  // the page must come out as it did with the outline at every place.
  const std::string a = "M0 0 L10 0 L10 10 Z", b = "M0 0 Q5 5 10 0 Z";
  const auto at = [](int x) { return "translate(" + std::to_string(x) + " 7) scale(0.5 -0.5)"; };
  const std::string head = "<svg width=\"100\" height=\"50\">";
  const std::string inline_paths = head + "<path fill=\"#172638\" transform=\"" + at(1) + "\" d=\"" + a + "\"/>" +
                                   "<path fill=\"#d81b60\" transform=\"" + at(2) + "\" d=\"" + b + "\"/>" +
                                   "<path fill=\"#172638\" transform=\"" + at(3) + "\" d=\"" + a + "\"/></svg>";
  // The second outline is defined between two uses, so a definition need not stand at the head of
  // the page, just before its first use. The last use names an id without a definition and must
  // add nothing to the output.
  const std::string by_use = head + "<defs><path id=\"g0\" d=\"" + a + "\"/></defs>" + "<use fill=\"#172638\" href=\"#g0\" transform=\"" +
                             at(1) + "\"/>" + "<defs><path id=\"g1\" d=\"" + b + "\"/></defs>" +
                             "<use fill=\"#d81b60\" href=\"#g1\" transform=\"" + at(2) + "\"/>" +
                             "<use fill=\"#172638\" href=\"#g0\" transform=\"" + at(3) + "\"/>" +
                             "<use fill=\"#172638\" href=\"#g9\" transform=\"" + at(4) + "\"/></svg>";  // nothing defined
  const auto expected = convert_svg_page(inline_paths);
  const auto placed = convert_svg_page(by_use);
  ASSERT_TRUE(expected && placed) << (expected ? placed.error().message : expected.error().message);
  ASSERT_EQ(placed->objects.size(), expected->objects.size());
  EXPECT_EQ(placed->objects.size(), 3u) << "the page's form and one form per distinct outline";
  for (std::size_t i = 0; i < expected->objects.size(); ++i) {
    EXPECT_EQ(placed->objects[i].entries, expected->objects[i].entries) << i;
    EXPECT_EQ(placed->objects[i].stream, expected->objects[i].stream) << i;
  }
}

TEST(ExportDeflate, EachStreamIsWhatAFreshCompressorWrites) {
  // Streams one after another, long and short, from several threads: each
  // must be the bytes zlib's one-shot compressor writes at the same level,
  // so documents stay identical however their streams were made.
  auto one_shot = [](const std::string& data) {
    // compressBound gives the worst case; compress2 then sets size to the length really written,
    // and the resize cuts the string to it.
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              uLong(data.size()), Z_BEST_SPEED);
    out.resize(size);
    return out;
  };
  // The repeated short input at the end shows whether a long stream leaves anything behind in a
  // compressor that is used again.
  std::vector<std::string> inputs = {"", "q 1 0 0 1 2 3 cm /G0 Do Q\n", std::string(300000, 'x')};
  std::string mixed;
  for (int i = 0; i < 50000; ++i) mixed += std::to_string(i * 7919 % 1000) + (i % 3 ? " l " : " m ");
  inputs.push_back(mixed);
  inputs.push_back(inputs[1]);  // again after a long one
  auto check = [&] {
    for (const auto& data : inputs) EXPECT_EQ(pdf_deflate(data), one_shot(data)) << data.size();
  };
  check();
  // The closure refers to inputs and one_shot on this stack, so the thread must be joined before
  // they go. The inputs are no longer changed by now, so both threads may read them without a
  // lock.
  std::thread other(check);
  check();
  other.join();
}

}  // namespace
}  // namespace qim_app_shared::calendar_export

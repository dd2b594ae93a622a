/*
 * Checks which stretches of text count as links, which of them a click opens, and how the target
 * reaches an outside program. Detection is tested on bare strings first, by table and with random
 * lines. The click tests then mount an editor, compare the target and pointer shape at a point,
 * and read what the recording opener or the link callback was given. Reporting a target and
 * opening it are separate decisions, so several cases expect the first without the second.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "base/utf8.h"
#include "vantrel_widgets/vantrelEditor/editor_links.h"
#include "vantrel_widgets/vantrelEditor/html_layout_view.h"
#include "vantrel_widgets/vantrelEditor/tests/editor_input_fixture.h"
#include "vantrel_widgets/vantrelEditor/url_detection.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// Ranges are half-open byte offsets, so each address is the `e - s` bytes from `s`.
std::vector<std::string> addresses(std::string_view line) {
  std::vector<std::string> out;
  for (const auto& [s, e] : detect_url_ranges(line)) out.emplace_back(line.substr(s, e - s));
  return out;
}

TEST(UrlDetection, AddressesInALine) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"see https://x.org/a.", {"https://x.org/a"}},
      {"(www.x.org)", {"www.x.org"}},
      {"a http://x/y?q=1&r=2, then ftp://f.x/z!", {"http://x/y?q=1&r=2", "ftp://f.x/z"}},
      {"ahttps://x.org 9www.x.org /https://x.org =www.x.org", {}},
      {"say \"https://x.org/a\"b and 'www.x.org'c", {"https://x.org/a", "www.x.org"}},
      {"https://x.org/\\u00e9t\\u00e and more", {"https://x.org/\\u00e9t"}},
      {"\"https://x.org/a\\\"b\"", {"https://x.org/a"}},
      {"https://x.org/<b> https://y.org/`c` https://z.org/d\te", {"https://x.org/", "https://y.org/", "https://z.org/d"}},
      {"https://ex\xC3\xA4mple.org", {"https://ex"}},
      {"www.", {"www"}},
      {"https://...!", {"https://"}},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(addresses(line), expected) << line;
}

// The fixed seed makes each run try the same 2000 lines of 0 to 13 fragments. Ranges must be
// non-empty, inside the line and not overlapping, and must not split the two-byte é.
TEST(UrlDetection, RandomLinesYieldOrderedRangesOnCharacterBoundaries) {
  const std::vector<std::string> fragments = {"https://", "http://", "ftp://", "www.", "x", ".", "/", "\"", "'", "(", ")",
                                           " ",        "\\u00e9", "\\",     "\xC3\xA9", "=", "?", "!", "\t", "a"};
  std::mt19937 random(57);
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    const int n = static_cast<int>(random() % 14);
    for (int i = 0; i < n; ++i) line += fragments[random() % fragments.size()];
    std::size_t last_end = 0;
    for (const auto& [s, e] : detect_url_ranges(line)) {
      ASSERT_LT(s, e) << line;
      ASSERT_LE(e, line.size()) << line;
      ASSERT_GE(s, last_end) << line;
      // Rounding down to a character boundary leaves an offset unchanged only if it already is
      // one.
      ASSERT_EQ(utf8::floor_char_boundary(line, s), s) << line;
      ASSERT_EQ(utf8::floor_char_boundary(line, e), e) << line;
      last_end = e;
    }
  }
}

TEST(EditorLinks, PlainTextClicksOpenWebAddressesOnlyAndShowAHand) {
  struct Case {
    std::string text;
    float x;  // px into the first row
    std::optional<std::string> target;
    std::vector<std::string> opened;  // without a link callback
  };
  const std::vector<Case> cases = {
      {"go (www.x.org) now", 6 * 8, "https://www.x.org", {"https://www.x.org"}},
      {"see https://x.org/a. ok", 10 * 8, "https://x.org/a", {"https://x.org/a"}},
      {"see https://x.org/a. ok", 19 * 8 + 2, std::nullopt, {}},
      {"get ftp://f.x/z here", 6 * 8, "ftp://f.x/z", {}},
      {"plain words", 3 * 8, std::nullopt, {}},
  };
  for (const Case& k : cases) {
    MountedEditor m(k.text);
    const auto p = m.cell(k.x, 0);
    EXPECT_EQ(link_target_at_point(*m.editor, p[0], p[1], m.local, m.ctx), k.target) << k.text;
    EXPECT_EQ(vantrel_controller::controller_pointer_move(*m.c, p),
              k.target ? CursorKind::Hand : CursorKind::Text)
        << k.text;
    m.click(p);
    EXPECT_EQ(m.opener->opened, k.opened) << k.text;
    std::vector<std::string> told;
    // A callback takes over completely: it is told of the ftp target as well, and the opener gets
    // nothing. The point from the first editor can be reused because both are mounted alike with
    // the same text.
    MountedEditor with_callback(k.text, [&](VantrelEditor& e) { e.on_link = [&](std::string t) { told.push_back(t); }; });
    with_callback.click(p);
    EXPECT_EQ(told, k.target ? std::vector<std::string>{*k.target} : std::vector<std::string>{}) << k.text;
    EXPECT_TRUE(with_callback.opener->opened.empty());
  }
}

TEST(EditorLinks, DocumentLinksKeepTheirCaseAndOnlyWebAndMailTargetsCount) {
  struct Case {
    std::string href;
    std::optional<std::string> target;
    std::vector<std::string> opened;
  };
  // Case is kept as written. A space or control character in the target still shows the hand but
  // stops it from opening, while a relative path is no target at all.
  const std::vector<Case> cases = {
      {"HTTPS://X/Y", "HTTPS://X/Y", {"HTTPS://X/Y"}},
      {"mailto:a@x.org", "mailto:a@x.org", {"mailto:a@x.org"}},
      {"https://x.org/a b", "https://x.org/a b", {}},
      {"https://x.org/a\x01", "https://x.org/a\x01", {}},
      {"docs/page.html", std::nullopt, {}},
  };
  for (const Case& k : cases) {
    MountedEditor m("", [&](VantrelEditor& e) { e.set_html("<p>text <a href=\"" + k.href + "\">link</a></p>"); });
    // Rendering comes first because the layout snapshot read below is needed to find the link's
    // place.
    DisplayList list;
    m.editor->render(list, m.local, m.ctx);
    // The middle of the "i" of "link" (byte 6), wherever the document's margins put it.
    const auto snapshot = *m.editor->html_layout.read();
    const CaretGeometry g = html_caret_geometry(m.editor->engine(), *snapshot, 6);
    ASSERT_TRUE(g.found);
    const auto p = m.at(g.x + 4, g.y + g.height / 2);
    EXPECT_EQ(link_target_at_point(*m.editor, p[0], p[1], m.local, m.ctx), k.target) << k.href;
    EXPECT_EQ(vantrel_controller::controller_pointer_move(*m.c, p),
              k.target ? CursorKind::Hand : CursorKind::Arrow)
        << "a read-only document shows an arrow off links: " << k.href;
    m.click(p);
    EXPECT_EQ(m.opener->opened, k.opened) << k.href;
    const auto below = m.at(2 * 8, 300);
    EXPECT_EQ(link_target_at_point(*m.editor, below[0], below[1], m.local, m.ctx), std::nullopt)
        << "empty space below the document is no link";
    const auto beside = m.at(40 * 8, g.y + g.height / 2);
    EXPECT_EQ(link_target_at_point(*m.editor, beside[0], beside[1], m.local, m.ctx), std::nullopt)
        << "nor is the space right of the line";
  }
}

TEST(EditorLinks, TheDesktopHandlerGetsTheTargetAsItsOnlyArgument) {
  // The process id keeps runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("editor-opener-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto script = dir / "opener";
  const auto out = dir / "seen";
  {
    // The inner block closes the script before it is run, so its content is flushed and it is no
    // longer open for writing.
    std::ofstream s(script);
    // The script records its argument count and first argument. It writes to a side file and
    // renames it, so the polling loop cannot read half a result.
    s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << ".part' && mv '" << out.string()
      << ".part' '" << out.string() << "'\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  // The address holds characters a shell would act on, & and $(id). Getting them back unchanged,
  // with a count of 1, shows that the target was passed as one plain argument.
  MountedEditor m("see https://x.org/?a=1&b=$(id)x ok",
                  [&](VantrelEditor& e) { e.link_opener = program_link_opener(script.string()); });
  m.click(m.cell(8 * 8, 0));
  std::string seen;
  const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The program runs on its own time, so the result is polled for. After 30 seconds `seen` is
  // still empty and the comparison fails instead of hanging.
  while (seen.empty() && std::chrono::steady_clock::now() < wait_end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::getline(in, seen, '\0');
  }
  EXPECT_EQ(seen, "1|https://x.org/?a=1&b=$(id)x");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor

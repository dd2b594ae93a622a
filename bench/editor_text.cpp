// Editing a large text in the editor's rope and reading a document in the
// editor's HTML subset; both must stay interactive for large inputs.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "vantrel_widgets/vantrelEditor/editorhtml/parse_html_document.h"
#include "vantrel_widgets/vantrelEditor/text_rope/text_rope.h"

namespace {

using qim::vantrel_widgets::vantrel_editor::TextRope;

// Appends whole lines until the target is reached, so the result may run over by up to 38 bytes: a
// request for 65,536 gives 1,681 lines, 65,559 bytes. In UTF-8 a line takes 39 bytes for 35 code
// points, so byte and character positions drift apart.
std::string sample_text(std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += "A line of text with \u00E9 and \U0001F600 in it.\n";
  return text;
}

void BM_RopeInsertRemove(benchmark::State& state) {
  TextRope rope(sample_text(static_cast<std::size_t>(state.range(0))));
  // The fixed seed repeats the same positions in each run.
  std::mt19937 rng(7);
  for (auto _ : state) {
    const std::size_t at = rng() % rope.char_count();
    rope.insert(at, "typed");
    // The five characters inserted are removed at once, so the rope keeps its length and text
    // between iterations.
    rope.remove(at, at + 5);
  }
}
BENCHMARK(BM_RopeInsertRemove)->Arg(64 << 10)->Arg(4 << 20);

void BM_RopeLineLookup(benchmark::State& state) {
  const TextRope rope(sample_text(static_cast<std::size_t>(state.range(0))));
  std::mt19937 rng(7);
  for (auto _ : state) {
    // Stays below the number of line breaks, so the empty line after the final newline is not
    // picked.
    const std::size_t line = rng() % rope.line_break_count();
    benchmark::DoNotOptimize(rope.byte_to_char(rope.line_to_byte(line)));
  }
}
BENCHMARK(BM_RopeLineLookup)->Arg(64 << 10)->Arg(4 << 20);

void BM_ParseHtmlDocument(benchmark::State& state) {
  // Mixes child and descendant selectors, quoted and unquoted attributes and an entity, so that
  // the parser's different paths are used. The text is built once, outside the timing.
  std::string source = "<style>p { margin: 0 auto } .note b { color: #333 } ul > li { font-size: 90% }</style><body>";
  for (int i = 0; i < 200; ++i) {
    source += "<h2>Section</h2><p class=note>Some <b>bold</b> and <a href='/x'>linked</a> text &amp; more.</p>"
              "<ul><li>one</li><li>two</li></ul>";
  }
  for (auto _ : state) benchmark::DoNotOptimize(qim::vantrel_widgets::vantrel_editor::editorhtml::parse_html_document(source));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(source.size()));
}
BENCHMARK(BM_ParseHtmlDocument);

}  // namespace

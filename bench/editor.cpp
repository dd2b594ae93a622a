// The editor's view must keep typing and first frames interactive: a keystroke
// in a long soft-wrapped document re-shapes only the edited paragraph, and a
// long licence text shows its first frame without measuring every line.

#include <benchmark/benchmark.h>

#include <string>

#include "vantrelGlyph/text_measure.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace {

using qim::vantrel_widgets::DisplayList;
using qim::vantrel_widgets::LayoutContext;
using qim::vantrel_widgets::Rect;
using qim::vantrel_widgets::vantrel_editor::TextRope;
using qim::vantrel_widgets::vantrel_editor::VantrelEditor;

const LayoutContext kViewport{1280, 800, 1};
const Rect kWidget{0, 0, 2, 2};

// Joins paragraphs with single newlines and adds none at the end, so `count` is also the number of
// lines. The word index runs on across paragraphs: with 100 words each, the second starts at word
// 100 % 8 = 4, "shared".
std::string paragraphs(int count, int words_each) {
  static const char* const kWords[] = {"calendar", "event", "reminder", "week", "shared", "meeting", "note", "day"};
  std::string text;
  int w = 0;
  for (int p = 0; p < count; ++p) {
    if (p) text += '\n';
    for (int i = 0; i < words_each; ++i, ++w) {
      if (i) text += ' ';
      text += kWords[w % 8];
    }
  }
  return text;
}

void BM_EditorTyping10kWords(benchmark::State& state) {
  VantrelEditor editor;
  editor.rope = TextRope(paragraphs(100, 100));
  editor.soft_wrap = 1;
  editor.wrap_words = 1;
  editor.focused = 1;
  // Paragraph 50 is 664 bytes long, so 300 bytes in is well inside it, and the text is plain
  // ASCII, so no character is split.
  editor.cursor = editor.rope.line_to_byte(50) + 300;
  DisplayList warm;
  // Shapes what the first frame needs before the counter is read, which keeps that work out of the
  // per-keystroke figure.
  editor.render(warm, kWidget, kViewport);
  const std::uint64_t shaped_before = qim::vantrel_glyph::text_measure_stats().layouts;
  for (auto _ : state) {
    // The letters are never taken out again, so the text grows by one byte per iteration.
    editor.insert_text("x");
    DisplayList frame;
    editor.render(frame, kWidget, kViewport);
    benchmark::DoNotOptimize(frame);
  }
  const std::uint64_t shaped = qim::vantrel_glyph::text_measure_stats().layouts - shaped_before;
  // Divided by the iteration count, this gives the layouts made per keystroke.
  state.counters["paragraphs_shaped"] =
      benchmark::Counter(static_cast<double>(shaped), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EditorTyping10kWords)->Unit(benchmark::kMicrosecond);

void BM_EditorLicenceFirstFrame(benchmark::State& state) {
  std::string licence;
  for (int i = 0; i < 20000; ++i)
    licence += "Permission is hereby granted to use, copy and share this software, line " + std::to_string(i) + ".\n";
  for (auto _ : state) {
    // A new editor each time, so nothing measured for an earlier frame can be reused. Filling the
    // rope is therefore part of the time.
    VantrelEditor editor;
    editor.rope = TextRope(licence);
    editor.soft_wrap = 1;
    editor.wrap_words = 1;
    editor.read_only = 1;
    editor.show_gutter = 0;
    DisplayList frame;
    editor.render(frame, kWidget, kViewport);
    benchmark::DoNotOptimize(frame);
  }
  // Counts the full text for each frame, not just the part that is drawn.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(licence.size()));
}
BENCHMARK(BM_EditorLicenceFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

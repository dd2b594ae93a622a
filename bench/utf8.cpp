/*
 * Times UTF-8 validation and the lookup of a character's byte offset over generated text that
 * mixes sequences of one to four bytes.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "base/utf8.h"

namespace {

std::string mixed_text(std::size_t words) {
  std::string s;
  const char* samples[] = {"calendar ", "\xC3\xA9t\xC3\xA9 ", "\xE6\x97\xA5\xE6\x9C\xAC ", "\xF0\x9F\x98\x80 "};
  for (std::size_t i = 0; i < words; ++i) s += samples[i % 4];
  return s;
}

void BM_Utf8Validate(benchmark::State& state) {
  const std::string s = mixed_text(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qim::utf8::is_valid(s));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_Utf8Validate)->Arg(1000)->Arg(100000);

void BM_Utf8CharOffset(benchmark::State& state) {
  const std::string s = mixed_text(1000);
  // Four words hold 18 code points in 27 bytes, so the text has 4,500 and index 2500 falls past
  // its middle.
  for (auto _ : state) benchmark::DoNotOptimize(qim::utf8::byte_offset_of_char(s, 2500));
}
BENCHMARK(BM_Utf8CharOffset);

}  // namespace

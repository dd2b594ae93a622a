/*
 * Checks how renderer settings are read from text: tables feed each parser a string, or no value
 * for an unset variable, with the result it must give. Text that a parser can't use gives the
 * default passed in, or a fixed one: 2 for the quantum and off for metrics. The last test goes
 * through the environment, where the getter keeps its first reading.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vantrel_renderer/runtime_renderer_settings.h"

namespace qim::vantrel_renderer::settings {
namespace {

TEST(RendererSettings, WholeNumbersFallBackOnAnythingButAPositiveDecimal) {
  // Surrounding space is ignored, including the non-breaking space, whose bytes are a separate
  // literal so that the escape doesn't swallow the digits 12. Twenty nines exceed 64 bits and fall
  // back rather than wrap.
  struct Case {
    std::optional<std::string_view> text;
    std::uint64_t want;
  } cases[] = {
      {std::nullopt, 4096}, {"0", 4096},       {"-5", 4096},  {"12abc", 4096},
      {"+", 4096},          {"-", 4096},       {"", 4096},    {"99999999999999999999", 4096},
      {"+8192", 8192},      {"  +8192 ", 8192}, {"007", 7},   {"\xc2\xa0" "12\t", 12},
      {"\xff", 4096},       {"1 2", 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? std::string(*c.text) : "unset");
    EXPECT_EQ(parse_u64(c.text, 4096), c.want);
  }
}

TEST(RendererSettings, MillisecondThresholdsSplitIntoSecondsAndNanoseconds) {
  // 1500 ms is one whole second with 500 ms left over.
  auto d = parse_millis("1500", 50);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(d).count(), 1);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::nanoseconds>(d % std::chrono::seconds(1)).count(), 500'000'000);
  EXPECT_EQ(parse_millis("0", 50), std::chrono::milliseconds(50));
}

TEST(RendererSettings, OnOffWordsKeepTheDefaultForUnknownWords) {
  struct Case {
    std::optional<std::string_view> text;
    bool fallback, want;
  } cases[] = {
      {"OFF", true, false}, {"  no ", true, false}, {"maybe", true, true}, {"", true, true},
      {"Yes", false, true}, {"1", false, true},     {"TRUE", false, true}, {std::nullopt, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? std::string(*c.text) : "unset");
    EXPECT_EQ(parse_flag(c.text, c.fallback), c.want);
  }
}

TEST(RendererSettings, MetricsNeedAnExplicitYes) {
  EXPECT_TRUE(parse_metrics("YES"));
  EXPECT_TRUE(parse_metrics(" on "));
  EXPECT_FALSE(parse_metrics("enabled"));
  EXPECT_FALSE(parse_metrics("2"));
  EXPECT_FALSE(parse_metrics(std::nullopt));
}

TEST(RendererSettings, QuantumAcceptsOnlyFiniteNormalPositiveValues) {
  // 1e-40 is below the smallest normal float and 1e39 above the largest, so both give 2.
  struct Case {
    std::string_view text;
    float want;
  } cases[] = {{"0", 2.0f},   {"-1", 2.0f},  {"inf", 2.0f}, {"nan", 2.0f}, {"abc", 2.0f},
               {"-0", 2.0f},  {"1e-40", 2.0f}, {"1.5", 1.5f}, {" 0.25 ", 0.25f}, {"+3", 3.0f}, {"1e39", 2.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(parse_quantum(c.text), c.want);
  }
}

TEST(RendererSettings, GettersReadTheEnvironmentOnlyOnce) {
  setenv("QIM_GPU_IMAGE_CACHE_SOFT_LIMIT", "12", 1);
  const auto first = gpu_image_cache_soft_limit();
  setenv("QIM_GPU_IMAGE_CACHE_SOFT_LIMIT", "99", 1);
  // Compared with the first reading and not with 12, as something else in the process may have
  // read the setting earlier.
  EXPECT_EQ(gpu_image_cache_soft_limit(), first);
  unsetenv("QIM_GPU_IMAGE_CACHE_SOFT_LIMIT");
}

}  // namespace
}  // namespace qim::vantrel_renderer::settings

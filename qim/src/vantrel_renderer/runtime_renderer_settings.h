#pragma once
// Renderer tuning from QIM_ environment variables. Each getter reads its
// variable once per process (thread-safe) and keeps the value for good; an
// unset, malformed, zero or out-of-range value silently gives the default.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qim::vantrel_renderer::settings {

// Parsers, exposed for their own tests; `value` is the raw variable (absent when unset).
std::uint64_t parse_u64(std::optional<std::string_view> value, std::uint64_t fallback);
bool parse_flag(std::optional<std::string_view> value, bool fallback);
bool parse_metrics(std::optional<std::string_view> value);
float parse_quantum(std::optional<std::string_view> value);
std::chrono::milliseconds parse_millis(std::optional<std::string_view> value, std::uint64_t fallback_ms);

bool metrics_enabled();                              // QIM_ENABLE_METRICS
std::uint64_t text_layout_cache_soft_limit();        // QIM_TEXT_LAYOUT_CACHE_SOFT_LIMIT, 1024
std::uint64_t text_layout_cache_retention_epochs();  // QIM_TEXT_LAYOUT_CACHE_RETENTION_EPOCHS, 16
float text_layout_cache_quantum_physical();          // QIM_TEXT_LAYOUT_CACHE_QUANTUM_PHYSICAL, 2.0
std::uint64_t gpu_glyph_cache_soft_limit();          // QIM_GPU_GLYPH_CACHE_SOFT_LIMIT, 4096
std::uint64_t gpu_glyph_cache_retention_epochs();    // QIM_GPU_GLYPH_CACHE_RETENTION_EPOCHS, 180
std::uint64_t gpu_image_cache_soft_limit();          // QIM_GPU_IMAGE_CACHE_SOFT_LIMIT, 256
std::uint64_t gpu_image_cache_retention_epochs();    // QIM_GPU_IMAGE_CACHE_RETENTION_EPOCHS, 1200
std::uint64_t render_resource_drain_polls();         // QIM_RENDER_RESOURCE_DRAIN_POLLS, 2
bool render_resource_cleanup_poll();                 // QIM_RENDER_RESOURCE_CLEANUP_POLL, on
bool render_slow_submit_poll();                      // QIM_RENDER_SLOW_SUBMIT_POLL, off
std::chrono::milliseconds render_slow_submit_poll_threshold();  // QIM_RENDER_SLOW_SUBMIT_POLL_MS, 8 ms
bool render_poll_probe();                                       // QIM_RENDER_POLL_PROBE, off
std::chrono::milliseconds render_phase_log_threshold();         // QIM_RENDER_PHASE_LOG_MS, 50 ms
std::chrono::milliseconds text_prepare_batch_log_threshold();   // QIM_TEXT_PREPARE_BATCH_LOG_MS, 10 ms

}  // namespace qim::vantrel_renderer::settings

/*
 * Runs a pass's bands inline or on a lazily created worker pool, whose fixed callback reaches each
 * run's function through m_draw.
 */
#include "vantrel_renderer/soft/pass_bands.h"

#include <algorithm>

#include "base/row_workers.h"
#include "base/usable_cores.h"

namespace qim::vantrel_renderer::soft {

PassBands::PassBands(unsigned threads)
    : m_threads(threads ? threads : std::clamp(base::usable_cores(), 1u, 8u)) {}

// Defined here, where RowWorkers is complete, as unique_ptr's deleter requires.
PassBands::~PassBands() = default;

void PassBands::run(std::uint32_t count, const std::function<void(std::uint32_t)>& draw_band) {
  if (count == 0) return;
  if (m_threads <= 1 || count == 1) {
    for (std::uint32_t i = 0; i < count; ++i) draw_band(i);
    return;
  }
  if (!m_workers) {
    // The caller counts as one thread: 4 threads make 3 helpers.
    m_workers = std::make_unique<base::RowWorkers>(m_threads - 1,
                                                  [this](std::uint32_t band, unsigned) { (*m_draw)(band); });
  }
  // Set before the round starts, whose lock hands it to the helpers.
  m_draw = &draw_band;
  m_workers->start(count);
  // draw_band is only borrowed, so every band must finish before returning.
  m_workers->wait();
  m_draw = nullptr;
}

}  // namespace qim::vantrel_renderer::soft

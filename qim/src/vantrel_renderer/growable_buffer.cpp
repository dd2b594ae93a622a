#include "vantrel_renderer/growable_buffer.h"

#include <bit>

namespace qim::vantrel_renderer {

GrowableBuffer::GrowableBuffer(gpu::Device& device, std::string label, std::uint64_t element_size,
                               std::uint32_t usage, bool even)
    : m_label(std::move(label)), m_element_size(element_size), m_usage(usage), m_even(even) {
  replace(device, even ? 2 : 1);
}

void GrowableBuffer::replace(gpu::Device& device, std::uint64_t capacity) {
  if (m_even) capacity += capacity & 1;
  m_buffer = device.create_buffer({m_label, (capacity * m_element_size + 3) / 4 * 4, m_usage});
  m_capacity = capacity;
  m_small_runs = 0;
}

bool GrowableBuffer::reserve(gpu::Device& device, std::uint64_t count, std::uint32_t shrink_after) {
  std::uint64_t need = std::max<std::uint64_t>(count, 1);
  if (m_even) need += need & 1;
  const std::uint64_t wanted = std::bit_ceil(need);
  if (need > m_capacity) {
    replace(device, wanted);
    return true;
  }
  if (m_capacity > 256 && m_capacity > 4 * wanted) {
    if (++m_small_runs >= shrink_after) {  // the run must be unbroken
      replace(device, wanted);
      ++m_shrinks;
      return true;
    }
  } else {
    m_small_runs = 0;
  }
  return false;
}

}  // namespace qim::vantrel_renderer

#include "vantrel_renderer/growable_buffer.h"

#include <bit>

namespace qim::vantrel_renderer {

GrowableBuffer::GrowableBuffer(gpu::Device& device, std::string label, std::uint64_t element_size,
                               std::uint32_t usage)
    : m_label(std::move(label)), m_element_size(element_size), m_usage(usage) {
  replace(device, 1);
}

void GrowableBuffer::replace(gpu::Device& device, std::uint64_t capacity) {
  m_buffer = device.create_buffer({m_label, capacity * m_element_size, m_usage});
  m_capacity = capacity;
  m_small_runs = 0;
}

bool GrowableBuffer::reserve(gpu::Device& device, std::uint64_t count, std::uint32_t shrink_after) {
  const std::uint64_t wanted = std::bit_ceil(std::max<std::uint64_t>(count, 1));
  if (count > m_capacity) {
    replace(device, wanted);
    return true;
  }
  if (m_capacity > 256 && m_capacity > 4 * count) {
    if (++m_small_runs >= shrink_after) {
      replace(device, wanted);
      return true;
    }
  } else {
    m_small_runs = 0;
  }
  return false;
}

}  // namespace qim::vantrel_renderer

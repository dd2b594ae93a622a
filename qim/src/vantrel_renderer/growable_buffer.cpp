#include "vantrel_renderer/growable_buffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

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
  m_contents.clear();
}

namespace {

constexpr std::size_t kBlock = 256;  // compared with memcmp first, bytes only inside a differing block

/// The first index in [0, n) where a and b differ, or n.
std::size_t first_difference(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  std::size_t at = 0;
  while (at + kBlock <= n && std::memcmp(a + at, b + at, kBlock) == 0) at += kBlock;
  while (at < n && a[at] == b[at]) ++at;
  return at;
}

/// One past the last index in [from, n) where a and b differ, or from.
std::size_t last_difference(const std::uint8_t* a, const std::uint8_t* b, std::size_t from, std::size_t n) {
  std::size_t end = n;
  while (end >= from + kBlock && std::memcmp(a + end - kBlock, b + end - kBlock, kBlock) == 0) end -= kBlock;
  while (end > from && a[end - 1] == b[end - 1]) --end;
  return end;
}

}  // namespace

std::uint64_t GrowableBuffer::write_changed(gpu::Device& device, std::span<const std::uint8_t> bytes) {
  const std::size_t n = std::min<std::size_t>(bytes.size(), m_capacity * m_element_size);
  const std::size_t common = std::min(n, m_contents.size());
  std::size_t first = first_difference(bytes.data(), m_contents.data(), common);
  // Nothing new past the old contents: the write ends at the last difference.
  std::size_t end = n <= m_contents.size() ? last_difference(bytes.data(), m_contents.data(), first, n) : n;
  if (first >= end) return 0;
  first &= ~std::size_t{3};                        // queue writes start on 4-byte boundaries
  end = std::min(n, (end + 3) & ~std::size_t{3});  // and end on one where the data allows
  device.queue().write_buffer(*m_buffer, first, bytes.subspan(first, end - first));
  if (m_contents.size() < n) m_contents.resize(n);
  std::memcpy(m_contents.data() + first, bytes.data() + first, end - first);
  return end - first;
}

std::uint64_t GrowableBuffer::write_at(gpu::Device& device, std::uint64_t first, std::span<const std::uint8_t> bytes) {
  const std::size_t offset = first * m_element_size;
  if (bytes.empty() || offset + bytes.size() > m_capacity * m_element_size) return 0;
  device.queue().write_buffer(*m_buffer, offset, bytes);
  if (m_contents.size() < offset + bytes.size()) m_contents.resize(offset + bytes.size());
  std::memcpy(m_contents.data() + offset, bytes.data(), bytes.size());
  return bytes.size();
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

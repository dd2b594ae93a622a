#pragma once
// A GPU buffer of fixed-size elements that grows by replacement to the next
// power of two and shrinks only after a run of builds needing far less.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>
#include <string>

#include "gpu/gpu.h"

namespace qim::vantrel_renderer {

class GrowableBuffer {
 public:
  GrowableBuffer() = default;
  /// Creates the first buffer with room for one element.
  /// Index buffers (`even` set) count in pairs, so their byte size stays a multiple of 4.
  GrowableBuffer(gpu::Device& device, std::string label, std::uint64_t element_size, std::uint32_t usage,
                 bool even = false);

  /// Makes room for `count` elements; true when the buffer was replaced (its
  /// contents are then gone). `shrink_after` consecutive builds needing less
  /// than a quarter of a capacity above 256 shrink it.
  bool reserve(gpu::Device& device, std::uint64_t count, std::uint32_t shrink_after);

  /// Writes `bytes` from offset 0, sending only the range that differs from
  /// what the buffer already holds (everything after a replacement).
  /// Returns the bytes sent.
  std::uint64_t write_changed(gpu::Device& device, std::span<const std::uint8_t> bytes);

  /// Writes `bytes` at element `first`, all of them, for a caller that knows
  /// what changed; they must fit the capacity. Returns the bytes sent.
  std::uint64_t write_at(gpu::Device& device, std::uint64_t first, std::span<const std::uint8_t> bytes);

  const std::shared_ptr<gpu::Buffer>& buffer() const { return m_buffer; }
  std::uint64_t capacity() const { return m_capacity; }
  std::uint64_t element_size() const { return m_element_size; }
  /// How many times `reserve` recreated the buffer smaller.
  std::uint64_t shrinks() const { return m_shrinks; }

 private:
  void replace(gpu::Device& device, std::uint64_t capacity);

  std::shared_ptr<gpu::Buffer> m_buffer;
  std::vector<std::uint8_t> m_contents;  // what the GPU copy holds, as far as it was written
  std::string m_label;
  std::uint64_t m_element_size = 1;
  std::uint32_t m_usage = 0;
  std::uint64_t m_capacity = 0;
  std::uint32_t m_small_runs = 0;
  std::uint64_t m_shrinks = 0;
  bool m_even = false;
};

}  // namespace qim::vantrel_renderer

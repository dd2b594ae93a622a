/*
 * Keeps a CPU copy of the transform entries and mirrors it into a uniform buffer, one aligned
 * stride per slot. An upload compares the new entries with the copy, replaces the copy, then sends
 * the changed slots, with neighbouring ones merged into one write.
 */
#include "vantrel_renderer/transform_table.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/fatal.h"

namespace qim::vantrel_renderer {

std::uint32_t transform_stride_for(std::uint32_t alignment) {
  // Zero alignment counts as 1, which avoids a division by zero. An entry of 300 bytes at
  // alignment 256 would take a stride of 512.
  const std::uint32_t a = std::max(alignment, 1u);
  return (static_cast<std::uint32_t>(sizeof(MeshTransform)) + a - 1) / a * a;
}

TransformTable::TransformTable(gpu::Device& device, std::shared_ptr<gpu::BindGroupLayout> layout)
    : m_layout(std::move(layout)), m_stride(transform_stride_for(device.limits().min_uniform_buffer_offset_alignment)) {
  m_buffer = device.create_buffer(
      {"qim retained transform table", m_stride, gpu::usage::kUniform | gpu::usage::kCopyDst});
  m_capacity = 1;
  m_bind_group = device.create_bind_group(
      {"qim retained transform table bind group", m_layout, {{0, m_buffer, 0, sizeof(MeshTransform)}}});
}

// Gives access to the CPU copy alone: an edited slot must then go through write_slots, because a
// later upload compares against this copy and takes an equal entry as already sent.
MeshTransform& TransformTable::entry(std::uint32_t slot) {
  if (slot >= m_entries.size()) qim::fatal("transform slot beyond the table");
  return m_entries[slot];
}

std::size_t TransformTable::upload(gpu::Device& device, std::span<const MeshTransform> entries) {
  bool all = false;
  if (entries.size() > m_capacity) {
    // Capacity grows to a power of two, 5 entries giving 8, and never shrinks; the bind group is
    // remade too, as it refers to the old buffer.
    m_capacity = std::bit_ceil(entries.size());
    m_buffer = device.create_buffer(
        {"qim retained transform table", m_capacity * m_stride, gpu::usage::kUniform | gpu::usage::kCopyDst});
    m_bind_group = device.create_bind_group(
        {"qim retained transform table bind group", m_layout, {{0, m_buffer, 0, sizeof(MeshTransform)}}});
    all = true;  // a new buffer holds nothing yet
  }
  std::vector<std::uint32_t> changed;
  for (std::uint32_t slot = 0; slot < entries.size(); ++slot)
    if (all || slot >= m_entries.size() || std::memcmp(&m_entries[slot], &entries[slot], sizeof(MeshTransform)) != 0)
      changed.push_back(slot);
  // The copy is replaced before write_slots runs, since that reads the entries from it.
  m_entries.assign(entries.begin(), entries.end());
  std::size_t writes = 0;
  for (std::size_t i = 0; i < changed.size(); ++i)
    if (i == 0 || changed[i] != changed[i - 1] + 1) ++writes;
  write_slots(device, changed);
  return writes;
}

std::uint64_t TransformTable::write_slots(gpu::Device& device, std::span<const std::uint32_t> slots) {
  m_staging.assign(slots.size() * m_stride, 0);
  for (std::size_t n = 0; n < slots.size(); ++n) {
    if (slots[n] >= m_entries.size()) qim::fatal("transform slot beyond the table");
    std::memcpy(m_staging.data() + n * m_stride, &m_entries[slots[n]], sizeof(MeshTransform));
  }
  std::uint64_t bytes = 0;
  std::size_t run_start = 0;
  // One step past the last slot closes the final run: slots 2, 3, 7 give a write of two strides at
  // slot 2 and one stride at slot 7. An empty list writes nothing.
  for (std::size_t n = 1; n <= slots.size(); ++n) {
    if (n == slots.size() || slots[n] != slots[n - 1] + 1) {
      const std::size_t length = (n - run_start) * m_stride;
      device.queue().write_buffer(*m_buffer, std::uint64_t{slots[run_start]} * m_stride,
                                  std::span<const std::uint8_t>(m_staging.data() + run_start * m_stride, length));
      bytes += length;
      run_start = n;
    }
  }
  return bytes;
}

}  // namespace qim::vantrel_renderer

#pragma once
// The retained transform table: one uniform buffer of MeshTransform entries
// at a fixed stride, bound once and selected per draw by a dynamic offset.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gpu/gpu.h"
#include "vantrel_renderer/gpu_records.h"

namespace qim::vantrel_renderer {

/// 80 bytes rounded up to the device's uniform offset alignment.
std::uint32_t transform_stride_for(std::uint32_t min_uniform_offset_alignment);

class TransformTable {
 public:
  TransformTable(gpu::Device& device, std::shared_ptr<gpu::BindGroupLayout> layout);

  std::uint32_t stride() const { return m_stride; }
  std::uint64_t capacity() const { return m_capacity; }
  const std::shared_ptr<gpu::Buffer>& buffer() const { return m_buffer; }
  const std::shared_ptr<gpu::BindGroup>& bind_group() const { return m_bind_group; }
  /// Entries as last uploaded, by slot.
  const std::vector<MeshTransform>& entries() const { return m_entries; }

  /// Replaces the whole table with `entries`, growing the buffer when needed,
  /// and uploads only the runs of slots whose bytes changed. Returns the
  /// number of queue writes.
  std::size_t upload(gpu::Device& device, std::span<const MeshTransform> entries);
  /// Rewrites the given slots (ascending, unique), one queue write per run of
  /// consecutive slots. Returns the bytes written.
  std::uint64_t write_slots(gpu::Device& device, std::span<const std::uint32_t> slots);
  MeshTransform& entry(std::uint32_t slot);

 private:
  std::shared_ptr<gpu::BindGroupLayout> m_layout;
  std::uint32_t m_stride;
  std::uint64_t m_capacity = 0;
  std::shared_ptr<gpu::Buffer> m_buffer;
  std::shared_ptr<gpu::BindGroup> m_bind_group;
  std::vector<MeshTransform> m_entries;
  std::vector<std::uint8_t> m_staging;
};

}  // namespace qim::vantrel_renderer

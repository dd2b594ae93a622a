#pragma once
// Storage for shaped data that is built, dropped and built again: a released
// block goes back to its thread's short list of free blocks, and the next
// block of about that size reuses it, so rebuilding writes to memory the
// process has already touched instead of faulting in fresh pages. The list is
// bounded; larger blocks and the overflow go back to the system.

#include <cstddef>

namespace qim::vantrel_glyph {

class RecycledBlock {
 public:
  RecycledBlock() = default;
  /// At least `bytes` bytes, aligned for any scalar; contents unspecified.
  explicit RecycledBlock(std::size_t bytes);
  ~RecycledBlock();
  RecycledBlock(RecycledBlock&& other) noexcept;
  RecycledBlock& operator=(RecycledBlock&& other) noexcept;
  RecycledBlock(const RecycledBlock&) = delete;
  RecycledBlock& operator=(const RecycledBlock&) = delete;

  std::byte* data() const { return m_data; }
  std::size_t capacity() const { return m_capacity; }

 private:
  std::byte* m_data = nullptr;
  std::size_t m_capacity = 0;
};

/// Bytes this thread holds in free blocks (for tests and diagnostics).
std::size_t recycled_block_free_bytes();

/// Gives this thread's free blocks back to the system, leaving its list empty:
/// for a thread done with large text for a long while, and for tests that
/// need to know what the list holds.
void recycled_block_trim();

/// The free list itself: at least `bytes` bytes (`capacity` says how many),
/// and their return. `bytes` given back may be less than the capacity.
void* recycled_allocate(std::size_t bytes, std::size_t& capacity);
void recycled_release(void* data, std::size_t bytes);

}  // namespace qim::vantrel_glyph

#pragma once
// A standard allocator over the per-thread free list of large blocks, for
// lists that are rebuilt often at about the same size (laid-out glyphs).

#include <cstddef>
#include <new>

#include "vantrelGlyph/recycled_block.h"

namespace qim::vantrel_glyph {

template <typename T>
struct RecyclingAllocator {
  using value_type = T;

  RecyclingAllocator() = default;
  template <typename U>
  RecyclingAllocator(const RecyclingAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    std::size_t capacity = 0;
    return static_cast<T*>(recycled_allocate(n * sizeof(T), capacity));
  }
  void deallocate(T* p, std::size_t n) { recycled_release(p, n * sizeof(T)); }

  template <typename U>
  bool operator==(const RecyclingAllocator<U>&) const {
    return true;
  }
};

}  // namespace qim::vantrel_glyph

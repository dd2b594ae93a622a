#pragma once
// Indexing the renderer's own records: an index beyond its list is a broken
// invariant, so it ends the process instead of reading out of bounds.

#include <cstdint>

#include "base/fatal.h"

namespace qim::vantrel_renderer {

template <class List>
const auto& checked_at(const List& list, std::uint64_t index) {
  if (index >= list.size()) qim::fatal("renderer record index out of range");
  return list[static_cast<typename List::size_type>(index)];
}

}  // namespace qim::vantrel_renderer

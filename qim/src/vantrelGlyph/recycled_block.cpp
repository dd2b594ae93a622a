#include "vantrelGlyph/recycled_block.h"

#include <new>
#include <utility>
#include <vector>

namespace qim::vantrel_glyph {
namespace {

// Small blocks are the system allocator's business; only the large lists
// that fault in pages when fresh are worth keeping.
constexpr std::size_t kMinKeptBlock = 16384;
constexpr std::size_t kMaxKeptBlock = 8388608;
constexpr std::size_t kMaxKeptBytes = 16777216;
constexpr std::size_t kMaxKeptBlocks = 8;

struct FreeBlocks {
  std::vector<std::pair<std::byte*, std::size_t>> blocks;
  std::size_t bytes = 0;
};

// Plain pointers stay readable while the thread's other objects are torn
// down, so a block released after the list is gone is simply freed.
thread_local FreeBlocks* t_free = nullptr;
thread_local bool t_gone = false;

struct FreeBlocksOwner {
  ~FreeBlocksOwner() {
    if (!t_free) return;
    recycled_block_trim();
    delete t_free;
    t_free = nullptr;
    t_gone = true;
  }
};
thread_local FreeBlocksOwner t_owner;

FreeBlocks* free_blocks() {
  if (t_gone) return nullptr;
  if (!t_free) {
    (void)&t_owner;  // registers the owner's teardown for this thread
    t_free = new FreeBlocks;
  }
  return t_free;
}

}  // namespace

void* recycled_allocate(std::size_t bytes, std::size_t& capacity) {
  if (bytes >= kMinKeptBlock) {
    if (FreeBlocks* list = free_blocks()) {
      // The smallest free block that fits and wastes at most half of itself.
      std::size_t best = list->blocks.size();
      for (std::size_t i = 0; i < list->blocks.size(); ++i) {
        const std::size_t size = list->blocks[i].second;
        if (size >= bytes && size / 2 <= bytes && (best == list->blocks.size() || size < list->blocks[best].second))
          best = i;
      }
      if (best < list->blocks.size()) {
        std::byte* data = list->blocks[best].first;
        capacity = list->blocks[best].second;
        list->blocks.erase(list->blocks.begin() + std::ptrdiff_t(best));
        list->bytes -= capacity;
        return data;
      }
    }
  }
  capacity = bytes;
  return ::operator new(bytes);
}

void recycled_release(void* data, std::size_t bytes) {
  if (!data) return;
  FreeBlocks* list = bytes >= kMinKeptBlock && bytes <= kMaxKeptBlock ? free_blocks() : nullptr;
  if (list && list->blocks.size() < kMaxKeptBlocks && list->bytes + bytes <= kMaxKeptBytes) {
    list->blocks.emplace_back(static_cast<std::byte*>(data), bytes);
    list->bytes += bytes;
  } else {
    ::operator delete(data);
  }
}

RecycledBlock::RecycledBlock(std::size_t bytes) {
  if (bytes == 0) return;
  m_data = static_cast<std::byte*>(recycled_allocate(bytes, m_capacity));
}

RecycledBlock::~RecycledBlock() { recycled_release(m_data, m_capacity); }

RecycledBlock::RecycledBlock(RecycledBlock&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_capacity(std::exchange(other.m_capacity, 0)) {}

RecycledBlock& RecycledBlock::operator=(RecycledBlock&& other) noexcept {
  if (this != &other) {
    recycled_release(m_data, m_capacity);
    m_data = std::exchange(other.m_data, nullptr);
    m_capacity = std::exchange(other.m_capacity, 0);
  }
  return *this;
}

std::size_t recycled_block_free_bytes() { return t_free ? t_free->bytes : 0; }

void recycled_block_trim() {
  if (!t_free) return;
  for (auto& [data, size] : t_free->blocks) ::operator delete(data);
  t_free->blocks.clear();
  t_free->bytes = 0;
}

}  // namespace qim::vantrel_glyph

#pragma once
// A hash map split into a fixed number of shards, each an immutable table
// shared between copies. Copying the map copies the shard pointers only;
// writing a key copies the one shard it falls in, the first time only, so a
// state built from another pays for what it changes, not for what it holds.
// A copy is written by one thread at a time; the shards it shares are never
// written.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace qim_app_shared::core::calendar_store {

template <class Key, class Value, std::size_t kShards = 512>
class ShardedMap {
  using Shard = std::unordered_map<Key, Value>;

 public:
  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  std::size_t count(const Key& key) const { return find(key) ? 1 : 0; }

  /// The value of `key`, or nullptr.
  const Value* find(const Key& key) const {
    const auto& shard = m_shards[shard_of(key)];
    if (!shard) return nullptr;
    auto it = shard->find(key);
    return it == shard->end() ? nullptr : &it->second;
  }
  const Value& at(const Key& key) const {
    if (const Value* v = find(key)) return *v;
    throw std::out_of_range("ShardedMap::at");
  }

  /// The value of `key` for writing, made (value-initialised) when absent.
  Value& operator[](const Key& key) {
    Shard& shard = writable(shard_of(key));
    auto [it, inserted] = shard.try_emplace(key);
    if (inserted) ++m_size;
    return it->second;
  }
  void set(const Key& key, Value value) { (*this)[key] = std::move(value); }
  void erase(const Key& key) {
    const std::size_t s = shard_of(key);
    if (!m_shards[s] || m_shards[s]->count(key) == 0) return;
    writable(s).erase(key);
    --m_size;
  }
  void clear() {
    m_shards = {};
    m_size = 0;
  }

  /// Calls `f(key, value)` for every entry, in no particular order.
  template <class F>
  void for_each(F&& f) const {
    for (const auto& shard : m_shards) {
      if (!shard) continue;
      for (const auto& [k, v] : *shard) f(k, v);
    }
  }

  bool operator==(const ShardedMap& other) const {
    if (m_size != other.m_size) return false;
    for (std::size_t s = 0; s < kShards; ++s) {
      if (m_shards[s] == other.m_shards[s]) continue;
      const bool a = m_shards[s] && !m_shards[s]->empty();
      const bool b = other.m_shards[s] && !other.m_shards[s]->empty();
      if (!a && !b) continue;
      if (a != b || *m_shards[s] != *other.m_shards[s]) return false;
    }
    return true;
  }

 private:
  static std::size_t shard_of(const Key& key) {
    // Spread neighbouring keys (consecutive days) over different shards.
    const std::size_t h = std::hash<Key>{}(key);
    return (h ^ (h >> 17) ^ (h >> 31)) % kShards;
  }
  Shard& writable(std::size_t s) {
    auto& shard = m_shards[s];
    if (!shard) {
      shard = std::make_shared<Shard>();
    } else if (shard.use_count() > 1) {
      shard = std::make_shared<Shard>(*shard);
    }
    return *shard;
  }

  std::array<std::shared_ptr<Shard>, kShards> m_shards{};
  std::size_t m_size = 0;
};

}  // namespace qim_app_shared::core::calendar_store

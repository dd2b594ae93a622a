/*
 * Keeps the uuids of applied operations in a std::set in memory, so adding one twice changes
 * nothing and each newly made object starts empty.
 */
#include "testing/fake_calendar/fake_seen_operations.h"

#include <set>

namespace tavik::testing {
namespace {

class MemorySeenOperations : public SeenOperations {
 public:
  bool contains(const std::string& uuid) const override { return m_seen.count(uuid) > 0; }
  void add(const std::string& uuid) override { m_seen.insert(uuid); }

 private:
  std::set<std::string> m_seen;
};

}  // namespace

std::shared_ptr<SeenOperations> make_memory_seen_operations() { return std::make_shared<MemorySeenOperations>(); }

}  // namespace tavik::testing

#pragma once
// The operation and batch item uuids the wellbeing service has applied. A
// repeat of one of them is answered "replayed" and not applied again, also
// after the service restarted when the set is kept in a database.

#include <memory>
#include <string>

namespace tavik::testing {

class SeenOperations {
 public:
  virtual ~SeenOperations() = default;
  virtual bool contains(const std::string& uuid) const = 0;
  virtual void add(const std::string& uuid) = 0;
};

/// A set that lives as long as the service.
std::shared_ptr<SeenOperations> make_memory_seen_operations();

}  // namespace tavik::testing

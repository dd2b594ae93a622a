#pragma once
// A map that copies of a model share until one of them changes it: the
// changing holder first takes a private copy, so a copy handed to a
// background task (a cache save) never sees later changes.

#include <memory>

namespace qim_app_shared::core::wellbeing {

template <class Map>
class SharedMap {
 public:
  SharedMap() : m_map(std::make_shared<Map>()) {}
  explicit SharedMap(Map map) : m_map(std::make_shared<Map>(std::move(map))) {}

  const Map& get() const { return *m_map; }
  const Map* operator->() const { return m_map.get(); }
  /// The map for changing, copied first while another holder shares it.
  Map& edit() {
    if (m_map.use_count() > 1) m_map = std::make_shared<Map>(*m_map);
    return *m_map;
  }
  bool operator==(const SharedMap& other) const { return m_map == other.m_map || *m_map == *other.m_map; }

 private:
  std::shared_ptr<Map> m_map;
};

}  // namespace qim_app_shared::core::wellbeing

#pragma once
// Icons drawn from paths in the tests: a filled square that always renders,
// and one whose drawing never parses.

#include <string_view>
#include <vector>

#include "vantrel_icon/icon_source.h"

namespace qim::vantrel_widgets::vantrel_calendar::testing {

inline const vantrel_icon::IconSource& square_icon() {
  using vantrel_icon::IconCommandTag;
  static const vantrel_icon::IconSource icon{
      "test-square",
      std::vector<vantrel_icon::IconPath>{{{IconCommandTag::MoveTo, {2, 2}},
                                           {IconCommandTag::LineTo, {22, 2}},
                                           {IconCommandTag::LineTo, {22, 22}},
                                           {IconCommandTag::LineTo, {2, 22}},
                                           {IconCommandTag::Close, {}}}},
      {24, 24}};
  return icon;
}

inline const vantrel_icon::IconSource& broken_icon() {
  static const vantrel_icon::IconSource icon{"test-broken", std::string_view("<svg"), false};
  return icon;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar::testing

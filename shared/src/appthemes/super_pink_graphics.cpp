/*
 * Holds the pink theme's drawings as SVG text and hands them out by name as icon sources. The
 * first lookup turns the whole table into IconSource objects; every later one searches that same
 * set, so a name gives the same pointer each time. Callers borrow the pointers and must not delete
 * them.
 */
#include "appthemes/super_pink_graphics.h"

#include <array>

namespace qim_app_shared::appthemes {
namespace {

using qim::vantrel_icon::IconSource;

// Drawn in white: the theme tints them when it places them.
constexpr std::string_view kMenuScrollwork =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="320" height="210" viewBox="0 0 320 210">)"
    R"(<g fill="none" stroke="#fff" stroke-width="3" stroke-linecap="round">)"
    R"(<path d="M20 30 C70 -10 120 70 160 30 C200 -10 250 70 300 30"/>)"
    R"(<path d="M40 60 C80 30 120 90 160 60 C200 30 240 90 280 60"/>)"
    R"(<circle cx="160" cy="30" r="8"/><circle cx="20" cy="30" r="5"/><circle cx="300" cy="30" r="5"/></g></svg>)";
// The stems start near the lower right corner of the box and curl up and to the left, so the
// drawing is not symmetrical and suits one corner.
constexpr std::string_view kMenuFlourish =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="140" height="180" viewBox="0 0 140 180">)"
    R"(<g fill="none" stroke="#fff" stroke-width="3" stroke-linecap="round">)"
    R"(<path d="M130 170 C60 160 30 110 60 70 C80 45 120 60 105 85 C95 100 75 95 80 80"/>)"
    R"(<path d="M130 120 C100 110 95 80 115 70"/></g></svg>)";
// The small closed diamond is centred on (160, 40), the point where the two halves of the upper
// wave meet.
constexpr std::string_view kCalendarScrollwork =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="320" height="210" viewBox="0 0 320 210">)"
    R"(<g fill="none" stroke="#fff" stroke-width="3" stroke-linecap="round">)"
    R"(<path d="M10 40 C60 0 110 80 160 40 C210 0 260 80 310 40"/>)"
    R"(<path d="M60 90 C100 60 130 110 160 90 C190 70 220 120 260 90"/>)"
    R"(<path d="M150 40 l10 -12 l10 12 l-10 12 z"/></g></svg>)";
// The circle sits at (140, 105), exactly where the large curl ends; move both together.
constexpr std::string_view kCalendarFlourish =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="260" viewBox="0 0 240 260">)"
    R"(<g fill="none" stroke="#fff" stroke-width="3" stroke-linecap="round">)"
    R"(<path d="M230 250 C120 240 60 170 100 100 C130 50 200 70 180 110 C165 140 130 130 140 105"/>)"
    R"(<path d="M230 180 C190 170 175 130 200 110"/><circle cx="140" cy="105" r="4"/></g></svg>)";
// The path uses a 24-unit box but the drawing is 6 wide, so one path unit is a quarter of a
// drawing unit.
constexpr std::string_view kRangeHeart =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="6" height="6" viewBox="0 0 24 24">)"
    R"(<path fill="#fff" d="M12 21 C5 15 1 11 1 7 C1 3.5 4 1 7 1 C9.2 1 11 2.3 12 4 C13 2.3 14.8 1 17 1 C20 1 23 3.5 23 7 C23 11 19 15 12 21 Z"/></svg>)";
constexpr std::string_view kRangeSparkle =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="6" height="6" viewBox="0 0 24 24">)"
    R"(<path fill="#fff" d="M12 0 L14.5 9.5 L24 12 L14.5 14.5 L12 24 L9.5 14.5 L0 12 L9.5 9.5 Z"/></svg>)";
// Unlike the heart and the sparkle, this one is as large as its view box, so its path units are
// drawn one to one.
constexpr std::string_view kRangeStar =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<path fill="#fff" d="M12 1 L15.1 8.3 L23 9 L17 14.2 L18.8 22 L12 17.9 L5.2 22 L7 14.2 L1 9 L8.9 8.3 Z"/></svg>)";

// Ties a lookup name to its SVG text; both views point at string literals and so never dangle.
struct Named {
  std::string_view name;
  std::string_view svg;
};
// The names are the keys that callers pass as plain strings, so renaming one here makes their
// lookups return null. The array's size also sets how many sources are built.
constexpr std::array<Named, 7> kDrawings{{
    {"super-pink-menu-scrollwork", kMenuScrollwork},
    {"super-pink-menu-flourish", kMenuFlourish},
    {"super-pink-calendar-scrollwork", kCalendarScrollwork},
    {"super-pink-calendar-flourish", kCalendarFlourish},
    {"super-pink-range-heart", kRangeHeart},
    {"super-pink-range-sparkle", kRangeSparkle},
    {"super-pink-range-star", kRangeStar},
}};

}  // namespace

const IconSource* super_pink_graphic(std::string_view name) {
  // Built on first use and kept for the run: theme records point at them.
  static const auto* sources = [] {
    // Neither the array nor its sources are ever deleted, so the pointers stay valid even while
    // static objects are destroyed at exit. Initialising the local static runs this once, also
    // when several threads arrive together.
    auto* built = new std::array<const IconSource*, kDrawings.size()>{};
    for (std::size_t i = 0; i < kDrawings.size(); ++i) {
      (*built)[i] = new IconSource(kDrawings[i].name, kDrawings[i].svg, true);
    }
    return built;
  }();
  // A linear search is enough for seven entries. Names must match exactly, including case.
  for (const IconSource* source : *sources) {
    if (source->name() == name) return source;
  }
  return nullptr;
}

}  // namespace qim_app_shared::appthemes

/*
 * Builds the request for a chunk of calendars and turns the reply into density windows, refusing
 * it whole on the first mismatch. Selectors are checked before sending, then the reply's header
 * must echo the request, and after that each answer is matched to the selector at the same
 * position. Runs are read by one helper that keeps them ordered and inside the window. No state is
 * kept between calls.
 */
#include "core/horlane/density.h"

#include <cstdio>
#include <unordered_set>

namespace qim_app_shared::core::horlane {
namespace {

constexpr std::string_view kMismatch = "density response window/version mismatch";
constexpr std::string_view kBounds = "invalid density run bounds";

// A row of a density reply: one run of equal days.
namespace run_column {
inline constexpr std::size_t start = 0;
inline constexpr std::size_t length = 1;
inline constexpr std::size_t count = 2;
inline constexpr std::size_t all_day = 3;
}  // namespace run_column

bool is_density_role(std::string_view role) {
  return role == "owner" || role == "admin" || role == "writer" || role == "reader" ||
         role == "freebusy";
}

// The end is exclusive: 2024-01-01 to 2024-02-01 gives 31. Both dates must be real ones, as day
// arithmetic on an invalid date has no useful result.
std::optional<std::int64_t> span_days(const DensityChunk& chunk) {
  if (!chunk.start.ok() || !chunk.end.ok()) return std::nullopt;
  return (std::chrono::sys_days(chunk.end) - std::chrono::sys_days(chunk.start)).count();
}

tl::unexpected<qim::Error> refuse(std::string_view text) {
  return tl::unexpected(qim::Error(std::string(text)));
}

// When `error` is set, `value` is only a placeholder 0 and must not be used.
struct RunField {
  std::uint64_t value = 0;
  std::optional<std::string_view> error;
};

RunField read_run_field(std::string_view text, std::uint64_t max) {
  const UnsignedRead read = read_unsigned_detailed(text, max);
  if (!read.value) return {0, integer_error_text(read.error)};
  return {*read.value, std::nullopt};
}

// Reads the runs of one calendar, which must ascend without overlapping but may leave gaps. With
// `availability_only` a run may say no more than that its days are busy, so count must be 1 and
// the flag 0.
qim::Result<std::vector<DensityRun>> read_runs(const Rows& rows, std::int64_t span,
                                               bool availability_only) {
  std::vector<DensityRun> runs;
  runs.reserve(rows.size());
  // End of the previous run, exclusive. After start 0 and length 3 it is 3, so a next run starting
  // at 2 is refused and one starting at 3 is accepted.
  std::uint32_t cursor = 0;
  for (const auto& row : rows) {
    if (row.size() != 4) return refuse("invalid density run");
    const RunField start = read_run_field(row[run_column::start], UINT16_MAX);
    if (start.error) return refuse(*start.error);
    const RunField length = read_run_field(row[run_column::length], UINT16_MAX);
    if (length.error) return refuse(*length.error);
    const RunField count = read_run_field(row[run_column::count], UINT32_MAX);
    if (count.error) return refuse(*count.error);
    const RunField flag = read_run_field(row[run_column::all_day], UINT8_MAX);
    if (flag.error) return refuse(*flag.error);

    // All four numbers are parsed before this test, so an unreadable number is reported ahead of
    // bad bounds.
    if (start.value < cursor || length.value < 1 || count.value < 1) return refuse(kBounds);
    // Start and length are each at most 65535, so the sum is at most 131070 and fits; a 16-bit
    // cursor would wrap and let a run past the span check.
    cursor = static_cast<std::uint32_t>(start.value + length.value);
    if (static_cast<std::int64_t>(cursor) > span || flag.value > 1) return refuse(kBounds);
    if (availability_only && (count.value != 1 || flag.value != 0)) {
      return refuse("invalid availability density");
    }
    // The narrowing casts lose nothing, because each value was read with the maximum of its target
    // type.
    runs.push_back({static_cast<std::uint32_t>(count.value), static_cast<std::uint16_t>(start.value),
                    static_cast<std::uint16_t>(length.value), static_cast<std::uint8_t>(flag.value)});
  }
  return runs;
}

}  // namespace

std::string format_iso_date(std::chrono::year_month_day date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

Texts density_request_fields(const DensityChunk& chunk) {
  return {format_iso_date(chunk.start), format_iso_date(chunk.end), chunk.zone_name};
}

Rows density_request_rows(const DensityChunk& chunk) {
  Rows rows;
  rows.reserve(chunk.selectors.size());
  for (const auto& selector : chunk.selectors) {
    // A selector may consist of the id alone, since check_density_selectors demands no second
    // text; the row sent has two texts either way.
    rows.push_back({text_at(selector, 0), text_at(selector, 1)});
  }
  return rows;
}

qim::Result<void> check_density_selectors(const DensityChunk& chunk) {
  const auto& selectors = chunk.selectors;
  if (selectors.empty() || selectors.size() > kDensityMaxSelectors) {
    return refuse("invalid density selectors");
  }
  for (const auto& selector : selectors) {
    if (selector.empty() || selector[0].empty()) return refuse("invalid density selectors");
  }
  // Runs after the test for empty ids, so two empty ids are reported as invalid rather than as
  // duplicates.
  std::unordered_set<std::string> ids;
  for (const auto& selector : selectors) {
    if (!ids.insert(selector[0]).second) return refuse("duplicate density selector");
  }
  return {};
}

qim::Result<DensityChunkResult> check_density_reply(const DensityChunk& chunk, const RObj& reply) {
  // Repeated here because this function can be called without the loader, and the code below
  // indexes selector[0] without a further check.
  if (auto selectors = check_density_selectors(chunk); !selectors) {
    return tl::unexpected(selectors.error());
  }
  const auto span = span_days(chunk);
  // The test for a missing span must come before the ones that dereference it.
  if (reply.p1 != "Success" || !span || *span < kDensityMinSpanDays ||
      *span > kDensityMaxSpanDays || reply.p3.size() != 7) {
    return refuse(kMismatch);
  }
  // The service must echo the window, zone and day count exactly; for 2024-01-01 to 2024-02-01 the
  // fourth text must be "31". The last three texts are literals, so changing the limits in the
  // header does not change them.
  const Texts expected{format_iso_date(chunk.start), format_iso_date(chunk.end), chunk.zone_name,
                       decimal(*span), "1", "1096", "200"};
  if (reply.p3 != expected) return refuse(kMismatch);
  if (reply.p6.size() != chunk.selectors.size()) return refuse("incomplete density snapshot");

  DensityChunkResult result;
  for (std::size_t i = 0; i < reply.p6.size(); ++i) {
    const RObj& answer = reply.p6[i];
    // Answers are matched by position, and the id is compared as well, so a reply in another order
    // is refused instead of being assigned to the wrong calendar.
    const DensitySelector& selector = chunk.selectors[i];
    if (answer.p1 != "Success" || answer.p3.size() != 4 || answer.p3[0] != selector[0]) {
      return refuse("density calendar mismatch");
    }
    const std::string& authority = answer.p3[1];
    const std::string& token = answer.p3[2];
    const std::string& role = answer.p3[3];
    if (authority == "replace") {
      if (token.size() < 3 || token.compare(0, 3, "d1:") != 0 || !is_density_role(role)) {
        return refuse("invalid density authority");
      }
      // A "freebusy" role may not learn how many events a day holds, so its runs are held to the
      // availability form.
      auto runs = read_runs(answer.p4, *span, role == "freebusy");
      if (!runs) return tl::unexpected(runs.error());
      result.windows.push_back({selector[0], chunk.zone_name, token, role, std::move(*runs),
                                chunk.start, chunk.end});
    } else if (authority == "forbidden") {
      // A forbidden calendar must come with no token, role or runs; leftover data would contradict
      // the refusal of access.
      if (!token.empty() || !role.empty() || !answer.p4.empty()) {
        return refuse("invalid forbidden density");
      }
      result.forbidden.push_back(selector[0]);
    } else if (authority == "reuse") {
      if (!answer.p4.empty() || !is_density_role(role)) {
        return refuse("invalid density reuse authority/data");
      }
      if (selector.size() < 2 || selector[1].empty() || selector[1] != token) {
        return refuse("invalid density reuse token");
      }
    } else {
      return refuse("incomplete density window");
    }
  }
  return result;
}

qim::Result<DensityChunkResult> horlane_load_density_chunk(const HorlaneClient& client,
                                                           const DensityChunk& chunk) {
  // An empty or repeated id would make the service's per-calendar answers
  // ambiguous; refuse before sending instead of after.
  if (auto selectors = check_density_selectors(chunk); !selectors) {
    return tl::unexpected(selectors.error());
  }
  auto reply = horlane_call(client, "HAPI_LoadHorlaneDensityWindows", density_request_fields(chunk),
                            density_request_rows(chunk), {});
  if (!reply) return tl::unexpected(reply.error());
  return check_density_reply(chunk, *reply);
}

}  // namespace qim_app_shared::core::horlane

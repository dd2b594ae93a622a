#include <algorithm>

#include "testing/fake_google/fake_google_model.h"

namespace tavik::testing {

using google_model::json;

// Listing every stored event of a calendar as an import reads it: no time
// window, series not expanded, deleted items included, paged like the other
// listings ("page-N" tokens, the same repeat switch).
std::optional<HttpReply> answer_import_listing(FakeGoogleModel& model, const HttpRequestRecord& request,
                                               const std::string& account, const std::string& calendar_id) {
  const auto query = google_model::form_pairs(
      request.target.find('?') == std::string::npos ? std::string() : request.target.substr(request.target.find('?') + 1));
  if (google_model::pair_value(query, "singleEvents") != "false" || google_model::pair_value(query, "timeMin")) {
    return std::nullopt;
  }
  std::size_t offset = 0;
  if (auto token = google_model::pair_value(query, "pageToken")) {
    if (token->rfind("page-", 0) != 0) return google_model::model_error(400, "Invalid page token");
    offset = std::stoul(token->substr(5));
  }
  std::size_t size = model.page_size;
  if (auto max = google_model::pair_value(query, "maxResults")) size = std::min<std::size_t>(size, std::stoul(*max));
  const auto& all = model.events[{account, calendar_id}];
  json body = {{"kind", "calendar#events"}, {"items", json::array()}};
  const std::size_t end = std::min(all.size(), offset + size);
  for (std::size_t i = offset; i < end; ++i) body["items"].push_back(all[i]);
  if (model.repeat_tokens["events"]) {
    body["nextPageToken"] = "page-" + std::to_string(offset);
  } else if (end < all.size()) {
    body["nextPageToken"] = "page-" + std::to_string(end);
  } else {
    body["nextSyncToken"] = "sync-" + std::to_string(++model.next_sync);
  }
  return HttpReply::json(body.dump());
}

}  // namespace tavik::testing

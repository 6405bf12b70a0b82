/*
 * Builds the GET request for a server's model list and reads the ids out of its JSON answer, which
 * is expected to be an object whose data array holds objects with a string id.
 */
#include "tray/model_list.h"

#include <nlohmann/json.hpp>

#include "backends/openai_api.h"

namespace tray {
namespace {

// A list a person can choose from; anything beyond is not a model id anyone types.
constexpr std::size_t kMaxModels = 500;
constexpr std::size_t kMaxIdBytes = 200;

// Rejects empty ids, ids over 200 bytes and any with an ASCII control byte; bytes of 0x80 and up,
// as in UTF-8 text, pass.
bool Listable(const std::string& id) {
  if (id.empty() || id.size() > kMaxIdBytes) return false;
  for (char c : id) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace

gateway::UpstreamRequest ModelListRequest(const std::string& endpoint, const std::string& key) {
  std::string base = endpoint.empty() ? gateway::openai::kDefaultEndpoint : endpoint;
  while (!base.empty() && base.back() == '/') base.pop_back();
  const std::string v1 = "/v1";
  // Example: "host/v1/" loses its slash and then "/v1", giving the url "host/v1/models".
  if (base.size() >= v1.size() && base.compare(base.size() - v1.size(), v1.size(), v1) == 0) {
    base.resize(base.size() - v1.size());
  }
  gateway::UpstreamRequest request;
  request.method = "GET";
  request.url = base + "/v1/models";
  if (!key.empty()) request.headers.emplace_back("Authorization", "Bearer " + key);
  return request;
}

std::vector<std::string> ModelIds(const gateway::UpstreamResponse& response) {
  std::vector<std::string> ids;
  if (response.transport != gateway::TransportStatus::kAnswered || response.status != 200) return ids;
  // With exceptions off, bad JSON parses to a discarded value, which is not an object, so the
  // empty list is returned.
  const nlohmann::json root = nlohmann::json::parse(response.body, nullptr, false);
  if (!root.is_object()) return ids;
  const auto data = root.find("data");
  if (data == root.end() || !data->is_array()) return ids;
  for (const nlohmann::json& model : *data) {
    if (!model.is_object()) continue;
    const auto id = model.find("id");
    if (id == model.end() || !id->is_string()) continue;
    const std::string& name = id->get_ref<const std::string&>();
    if (Listable(name)) ids.push_back(name);
    if (ids.size() == kMaxModels) break;
  }
  return ids;
}

}  // namespace tray

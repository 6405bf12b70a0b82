#pragma once
// An OpenAI-compatible chat-completions server (a local model server or a hosted one):
// the translation prompt and the reading of the model's answer, with no network.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/backend.h"
#include "backends/language_table.h"

namespace gateway::openai {

constexpr const char* kDefaultEndpoint = "https://api.openai.com";

// The ceiling of a reply's tokens unless the configuration sets one.
constexpr int kDefaultMaxTokens = 4096;

struct Model {
  std::string endpoint;  // empty: the public endpoint; a trailing "/v1" is accepted
  std::string key;       // empty: no Authorization header (local servers)
  std::string model;
  int maxTokens = kDefaultMaxTokens;  // the ceiling of a reply's tokens
  std::string extra;     // a JSON object whose members are added to the request; "": none
};

// The request members the configuration's extra table may not set: the gateway's own.
bool IsReservedMember(std::string_view name);

// The token limit for a reply to text: room for any translation of it (a token per byte
// four times over, plus room for a short text's reasoning), at most ceiling.
int MaxTokensFor(std::string_view text, int ceiling);

// source and target are language names; an empty source leaves it to the model.
UpstreamRequest BuildRequest(const Model& model, std::string_view source,
                             std::string_view target, std::string_view text);

// GET /v1/models, and the ids of its answer ({"data":[{"id":...}]}); nullopt when the
// answer is no such list.
UpstreamRequest BuildModelsRequest(const Model& model);
std::optional<std::vector<std::string>> ReadModels(std::string_view body);

// sourceText decides whether quotes around the answer are the model's or the text's own.
// Reasoning in "reasoning_content" or "reasoning" is left out; a reply of reasoning alone
// is a failure.
TranslationResult ReadAnswer(const UpstreamResponse& answer, std::string_view sourceText);

// The translation in a model's reply: "<think>…</think>" blocks removed, surrounding
// white space trimmed, and one pair of quotes around the whole removed unless the source
// text was quoted too. nullopt when the reply ends inside a think block.
std::optional<std::string> TranslationIn(std::string_view content, std::string_view sourceText);

}  // namespace gateway::openai

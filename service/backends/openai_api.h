#pragma once
// An OpenAI-compatible chat-completions server (a local model server or a hosted one):
// the translation prompt and the reading of the model's answer, with no network.
#include <optional>
#include <string>
#include <string_view>

#include "backends/backend.h"
#include "backends/language_table.h"

namespace gateway::openai {

constexpr const char* kDefaultEndpoint = "https://api.openai.com";

// The languages by their English names, which is what the prompt tells the model.
const LanguagePairs& DefaultLanguages();

struct Model {
  std::string endpoint;  // empty: the public endpoint; a trailing "/v1" is accepted
  std::string key;       // empty: no Authorization header (local servers)
  std::string model;
};

// source and target are language names; an empty source leaves it to the model.
UpstreamRequest BuildRequest(const Model& model, std::string_view source,
                             std::string_view target, std::string_view text);

// sourceText decides whether quotes around the answer are the model's or the text's own.
TranslationResult ReadAnswer(const UpstreamResponse& answer, std::string_view sourceText);

// The translation in a model's reply: "<think>…</think>" blocks removed, surrounding
// white space trimmed, and one pair of quotes around the whole removed unless the source
// text was quoted too. nullopt when the reply ends inside a think block.
std::optional<std::string> TranslationIn(std::string_view content, std::string_view sourceText);

}  // namespace gateway::openai

#pragma once
// Handlers that answer as each provider's documented API does: its request shape, its
// key check, its answer and its error bodies and statuses. A mock "translates" a text T
// into "[mock TO] T", TO being the provider's target code (the model for a chat server).
#include <string>
#include <string_view>
#include <vector>

#include "service/support/mock_server.h"

namespace mock {

std::string MockTranslation(std::string_view to, std::string_view text);

// Azure AI Translator V3: POST /translate?api-version=3.0&from=&to=.
Handler AzureProvider(std::string key);

// DeepL API: POST /v2/translate with a JSON body.
Handler DeepLProvider(std::string key);

struct LibreTranslateOptions {
  std::string key;           // empty: the server asks for none
  bool olderNames = false;   // a server before 1.7: "zh" and "zt" instead of zh-Hans, zh-Hant
  // The codes it serves, each into every other; empty: a usual set.
  std::vector<std::string> languages = {};
};

// LibreTranslate: POST /translate and GET /languages.
Handler LibreTranslateProvider(LibreTranslateOptions options);

struct ChatOptions {
  std::string key;                  // empty: the server asks for none
  std::vector<std::string> models;  // the models it serves and lists
  bool listsModels = true;          // false: GET /v1/models is not found, as on a server
                                    // that has not loaded yet
};

// An OpenAI-compatible server: POST /v1/chat/completions and GET /v1/models.
Handler ChatServer(ChatOptions options);
// One that serves and lists one model.
Handler ChatProvider(std::string key, std::string model);

}  // namespace mock

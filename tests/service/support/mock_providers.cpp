/*
 * Builds request handlers that imitate four providers: Azure, DeepL, LibreTranslate and an
 * OpenAI-style chat server. Each handler checks method and path, then the key, then the
 * parameters. It answers with that provider's JSON error shape, or with a success whose text comes
 * from MockTranslation. Bodies are parsed without exceptions, so malformed JSON fails the shape
 * checks and gets the provider's 400 or 404. Keys, models and languages are captured by value when
 * a handler is built, and no handler changes state between requests.
 */
#include "service/support/mock_providers.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

namespace mock {
namespace {

using Json = nlohmann::json;

// With exceptions off, bad JSON gives a discarded value that is neither object nor array, so every
// later shape check refuses it.
Json ParsedBody(const RecordedRequest& request) {
  return Json::parse(request.body, nullptr, /*allow_exceptions=*/false);
}

// Returns a pointer into the given Json, valid only while that value lives. Null means it is not
// an object, the name is absent, or the value is not a string.
const std::string* StringAt(const Json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return nullptr;
  return found->get_ptr<const std::string*>();
}

// Compact output, with invalid UTF-8 replaced rather than thrown, so echoing arbitrary text still
// yields an answer.
std::string Text(const Json& document) {
  return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Azure's error shape: {"error":{"code":…,"message":…}}.
Reply AzureError(int status, int code, const char* message) {
  return JsonReply(status, Text({{"error", {{"code", code}, {"message", message}}}}));
}

// The flat {field: message} error shape of the other providers. The field name differs by
// provider.
Reply ErrorField(int status, const char* field, const std::string& message) {
  return JsonReply(status, Text({{field, message}}));
}

}  // namespace

// For example, ("ja", "hi") gives "[mock ja] hi". The chat server passes the model name in place
// of a language.
std::string MockTranslation(std::string_view to, std::string_view text) {
  std::string translation = "[mock ";
  translation += to;
  translation += "] ";
  translation += text;
  return translation;
}

// Checks run in order: path, api-version 3.0, the key header, an optional from, the required to,
// then the body. The first failure decides the error.
Handler AzureProvider(std::string key) {
  static const std::set<std::string> kLanguages = {"zh-Hans", "zh-Hant", "en", "ja", "fr",
                                                   "ru", "de", "vi", "th", "id", "ar",
                                                   "ko", "lt", "nb", "fa"};
  return [key](const RecordedRequest& request) {
    if (request.method != "POST" || request.Path() != "/translate") {
      return AzureError(404, 404001, "The requested resource was not found.");
    }
    if (request.Query("api-version") != "3.0") {
      return AzureError(400, 400021, "The API version parameter is missing or invalid.");
    }
    if (request.Header("Ocp-Apim-Subscription-Key") != key) {
      return AzureError(401, 401000,
                        "The request is not authorized because credentials are missing or invalid.");
    }
    const std::string from = request.Query("from");
    // An empty from asks for detection, and the answer then adds detectedLanguage "en" with score
    // 1.0.
    if (!from.empty() && kLanguages.count(from) == 0) {
      return AzureError(400, 400035, "The source language is not valid.");
    }
    const std::string to = request.Query("to");
    if (kLanguages.count(to) == 0) return AzureError(400, 400036, "The target language is not valid.");
    const Json body = ParsedBody(request);
    // The body must be an array of exactly one element whose Text is a string.
    if (!body.is_array() || body.size() != 1 || StringAt(body[0], "Text") == nullptr) {
      return AzureError(400, 400074, "The body of the request is not valid JSON.");
    }
    Json item = {{"translations", Json::array({{{"text", MockTranslation(to, *StringAt(body[0], "Text"))},
                                                {"to", to}}})}};
    if (from.empty()) item["detectedLanguage"] = {{"language", "en"}, {"score", 1.0}};
    return JsonReply(200, Text(Json::array({item})));
  };
}

Handler DeepLProvider(std::string key) {
  static const std::set<std::string> kTargets = {"ZH-HANS", "ZH-HANT", "EN-US", "EN-GB", "JA", "FR", "RU",
                                                 "DE", "ID", "AR", "KO", "LT", "NB", "TH", "VI"};
  return [key](const RecordedRequest& request) {
    if (request.method != "POST" || request.Path() != "/v2/translate") {
      return ErrorField(404, "message", "Not found");
    }
    if (request.Header("Authorization") != "DeepL-Auth-Key " + key) {
      return ErrorField(403, "message", "Authorization failure, check auth_key");
    }
    const Json body = ParsedBody(request);
    const std::string* target = StringAt(body, "target_lang");
    // find is called only on an object. Any other body compares against end() and falls into the
    // 400 below.
    const auto texts = body.is_object() ? body.find("text") : body.end();
    if (target == nullptr || !body.is_object() || texts == body.end() || !texts->is_array() ||
        texts->size() != 1 || !(*texts)[0].is_string()) {
      return ErrorField(400, "message", "Bad request. Reason: Parameter 'text' not specified.");
    }
    if (kTargets.count(*target) == 0) return ErrorField(400, "message", "Value for 'target_lang' not supported.");
    const std::string* source = StringAt(body, "source_lang");
    // The detected language echoes source_lang when given, and "EN" otherwise.
    const Json answer = {{"translations",
                          Json::array({{{"detected_source_language", source != nullptr ? *source : "EN"},
                                        {"text", MockTranslation(*target, (*texts)[0].get<std::string>())}}})}};
    return JsonReply(200, Text(answer));
  };
}

// With no languages given, a default list is used. olderNames picks "zh" and "zt" instead of
// "zh-Hans" and "zh-Hant".
Handler LibreTranslateProvider(LibreTranslateOptions options) {
  if (options.languages.empty()) {
    const char* simplified = options.olderNames ? "zh" : "zh-Hans";
    const char* traditional = options.olderNames ? "zt" : "zh-Hant";
    options.languages = {simplified, traditional, "en", "ja", "fr", "ru", "de", "ar", "ko",
                         "id", "lt", "nb", "fa"};
  }
  return [options](const RecordedRequest& request) {
    const std::set<std::string> known(options.languages.begin(), options.languages.end());
    // /languages needs no key. Each code lists every other code as a target.
    if (request.method == "GET" && request.Path() == "/languages") {
      Json list = Json::array();
      for (const std::string& code : options.languages) {
        Json targets = Json::array();
        for (const std::string& other : options.languages) {
          if (other != code) targets.push_back(other);
        }
        list.push_back({{"code", code}, {"name", code}, {"targets", targets}});
      }
      return JsonReply(200, Text(list));
    }
    if (request.method != "POST" || request.Path() != "/translate") {
      return ErrorField(404, "error", "Not Found");
    }
    const Json body = ParsedBody(request);
    const std::string* key = StringAt(body, "api_key");
    // An empty configured key accepts any request, with or without api_key.
    if (!options.key.empty() && (key == nullptr || *key != options.key)) {
      return ErrorField(403, "error", "Invalid API key");
    }
    const std::string* text = StringAt(body, "q");
    const std::string* source = StringAt(body, "source");
    const std::string* target = StringAt(body, "target");
    if (text == nullptr) return ErrorField(400, "error", "Invalid request: missing q parameter");
    if (source == nullptr) return ErrorField(400, "error", "Invalid request: missing source parameter");
    if (target == nullptr) return ErrorField(400, "error", "Invalid request: missing target parameter");
    // "auto" is accepted as a source, and it adds a detectedLanguage of "en" with confidence 90.
    if (*source != "auto" && known.count(*source) == 0) {
      return ErrorField(400, "error", *source + " is not supported");
    }
    if (known.count(*target) == 0) return ErrorField(400, "error", *target + " is not supported");
    Json answer = {{"translatedText", MockTranslation(*target, *text)}};
    if (*source == "auto") answer["detectedLanguage"] = {{"confidence", 90}, {"language", "en"}};
    return JsonReply(200, Text(answer));
  };
}

Handler ChatProvider(std::string key, std::string model) {
  return ChatServer({std::move(key), {std::move(model)}});
}

Handler ChatServer(ChatOptions options) {
  return [options](const RecordedRequest& request) {
    const std::string& key = options.key;
    // An empty key skips authorization entirely.
    if (!key.empty() && request.Header("Authorization") != "Bearer " + key) {
      return JsonReply(401, Text({{"error", {{"message", "Incorrect API key provided."},
                                             {"type", "invalid_request_error"},
                                             {"code", "invalid_api_key"}}}}));
    }
    // When listsModels is false, GET /v1/models falls through to the 404 below.
    if (options.listsModels && request.method == "GET" && request.Path() == "/v1/models") {
      Json data = Json::array();
      for (const std::string& model : options.models) {
        data.push_back({{"id", model}, {"object", "model"}, {"owned_by", "mock"}});
      }
      return JsonReply(200, Text({{"object", "list"}, {"data", data}}));
    }
    if (request.method != "POST" || request.Path() != "/v1/chat/completions") {
      return ErrorField(404, "error", "404 page not found");
    }
    const Json body = ParsedBody(request);
    const std::string* askedModel = StringAt(body, "model");
    const auto served = std::find(options.models.begin(), options.models.end(),
                                  askedModel != nullptr ? *askedModel : std::string());
    // A missing or non-object body has no model string, so it stops here with model_not_found.
    // Past this point the body is an object.
    if (askedModel == nullptr || served == options.models.end()) {
      return JsonReply(404, Text({{"error", {{"message", "The model does not exist."},
                                             {"type", "invalid_request_error"},
                                             {"code", "model_not_found"}}}}));
    }
    const auto messages = body.find("messages");
    if (messages == body.end() || !messages->is_array() || messages->empty()) {
      return JsonReply(400, Text({{"error", {{"message", "messages is required"},
                                             {"type", "invalid_request_error"}}}}));
    }
    // The last message's content is what gets translated. A missing content gives "[mock MODEL] "
    // followed by nothing.
    const std::string* text = StringAt(messages->back(), "content");
    const Json answer = {
        {"id", "chatcmpl-mock"},
        {"object", "chat.completion"},
        {"model", *askedModel},
        {"choices", Json::array({{{"index", 0},
                                  {"message", {{"role", "assistant"},
                                               {"content", MockTranslation(*askedModel, text ? *text : "")}}},
                                  {"finish_reason", "stop"}}})}};
    return JsonReply(200, Text(answer));
  };
}

}  // namespace mock

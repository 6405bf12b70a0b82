// libFuzzer entry: any answer a chat-completions server could send is read without a
// fault, a translation never keeps a think block, and a model list holds no empty name.
#include "answer_fuzzing.h"
#include "backends/openai_api.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const gateway::UpstreamResponse answer = gateway::fuzzing::AnswerFrom(data, size);
  const gateway::TranslationResult result = gateway::openai::ReadAnswer(answer, "source");
  gateway::fuzzing::CheckReading(answer, result);
  if (result.outcome == gateway::Outcome::kTranslated &&
      result.text.find("</think>") != std::string::npos) {
    std::abort();
  }
  const auto translation = gateway::openai::TranslationIn(answer.body, "");
  if (translation && translation->size() > answer.body.size()) std::abort();
  if (const auto models = gateway::openai::ReadModels(answer.body)) {
    for (const std::string& model : *models) {
      if (model.empty()) std::abort();
    }
  }
  return 0;
}

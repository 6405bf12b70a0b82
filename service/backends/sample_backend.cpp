/*
 * Supplies the sample backend, which never contacts a provider. It answers each request with the
 * text behind a marker naming the direction, and it uses SampleAnswer to build that string.
 */
#include "backends/sample_backend.h"

#include "backends/language_table.h"
#include "backends/provider_answer.h"

namespace gateway {
namespace {

class SampleBackend final : public Backend {
 public:
  const char* Name() const override { return "sample"; }
  TranslationResult Translate(const TranslationRequest& request) override {
    TranslationResult result = Translated(SampleAnswer(request.from, request.to, request.text));
    result.upstreamStatus = 0;  // nothing was asked upstream
    return result;
  }
};

}  // namespace

std::string SampleAnswer(std::string_view from, std::string_view to, std::string_view text) {
  // DirectionName supplies the direction part, and the text follows unchanged. An empty text
  // therefore gives just the marker and its trailing space.
  std::string answer = "[sample answer " + DirectionName(from, to) + "] ";
  answer += text;
  return answer;
}

std::unique_ptr<Backend> MakeSampleBackend() { return std::make_unique<SampleBackend>(); }

}  // namespace gateway

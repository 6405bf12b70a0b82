// libFuzzer entry: any answer a LibreTranslate server could send, to a translation or to
// /languages, is read without a fault.
#include "answer_fuzzing.h"
#include "backends/libretranslate_api.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace libretranslate = gateway::libretranslate;
  const gateway::UpstreamResponse answer = gateway::fuzzing::AnswerFrom(data, size);
  gateway::fuzzing::CheckReading(answer, libretranslate::ReadAnswer(answer));
  const auto served = libretranslate::ReadLanguages(answer.body);
  if (served) {
    for (const auto& [code, serverCode] : libretranslate::LanguagesFor(*served)) {
      gateway::Serves(*served, serverCode, "en");
      gateway::Serves(*served, "", serverCode);
    }
  }
  return 0;
}

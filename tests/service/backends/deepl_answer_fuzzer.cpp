// libFuzzer entry: any answer DeepL could send is read without a fault.
#include "answer_fuzzing.h"
#include "backends/deepl_api.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const gateway::UpstreamResponse answer = gateway::fuzzing::AnswerFrom(data, size);
  gateway::fuzzing::CheckReading(answer, gateway::deepl::ReadAnswer(answer));
  return 0;
}

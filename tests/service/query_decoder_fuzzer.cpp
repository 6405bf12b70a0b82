// libFuzzer entry over the bytes a client puts in a request target: the V2 request check
// accepts or refuses any of them without a fault, what it accepts holds, and the answer
// built around any text ends at its own end marker only.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "translate/percent_encoding.h"
#include "v2/query_decoding.h"
#include "v2/translate_request.h"
#include "v2/v2_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view target(reinterpret_cast<const char*>(data), size);
  const gateway::RequestCheck check = gateway::CheckTranslateTarget(target);
  if (check.request) {
    const std::string& text = check.request->text;
    if (gateway::Utf16Length(text) > gateway::kMaxTextUnits) std::abort();
    if (!gateway::IsV2Language(check.request->to)) std::abort();
    // What the program's encoder makes of the text decodes back to it.
    const std::optional<std::string> again =
        gateway::PercentDecode(translate::PercentEncodeBytes(text));
    if (!again || *again != text) std::abort();
  } else if (check.parameter.empty() || check.message.empty()) {
    std::abort();
  }
  const std::string answer = gateway::V2Answer(target);
  if (answer.find("</string>") != answer.size() - 9) std::abort();
  return 0;
}

/*
 * Holds the provider list in the settings window's order and maps a backend name back to its place
 * in it. That place is also the provider combo's item index and the fallback boxes' offset.
 */
#include "tray/provider_choices.h"

namespace tray {

const std::vector<ProviderChoice>& ProviderChoices() {
  static const std::vector<ProviderChoice> choices = {
      {"sample", "示例（不翻译）", "示例", false, false, false},
      {"deepl", "DeepL", "DeepL", true, false, false},
      {"azure", "Azure", "Azure", true, true, false},
      {"libretranslate", "LibreTranslate", "LibreTranslate", true, false, false},
      {"openai", "OpenAI 兼容/本地模型", "OpenAI", true, false, true},
  };
  return choices;
}

std::size_t ProviderIndex(const std::string& backend) {
  const std::vector<ProviderChoice>& choices = ProviderChoices();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (backend == choices[i].backend) return i;
  }
  // An unknown or empty name lands on entry 0, the sample.
  return 0;
}

}  // namespace tray

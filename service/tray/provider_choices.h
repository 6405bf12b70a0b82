#pragma once
// The providers the settings window offers, in its list's order, with the fields each one
// uses.
#include <string>
#include <vector>

namespace tray {

struct ProviderChoice {
  const char* backend;  // the gateway's backend name
  const char* label;    // UTF-8, as the list shows it
  const char* shortLabel;  // as the fallback choices show it
  bool usesKey;
  bool usesRegion;
  bool usesModel;
};

const std::vector<ProviderChoice>& ProviderChoices();
// The position of a backend in ProviderChoices(); 0 (the sample) when unknown.
std::size_t ProviderIndex(const std::string& backend);

}  // namespace tray

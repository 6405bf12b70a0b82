/*
 * Converts between the gateway's parsed configuration and the window's TraySettings, and merges a
 * save into the file's existing TOML. SettingsFrom reads only the chosen provider's table.
 * UpdatedSettingsText parses the current text, then overwrites backend, history, fallback and that
 * provider's table. It serializes the whole table, so keys it never touches are carried through
 * unchanged.
 */
#include "tray/settings_file.h"

#include <toml++/toml.h>

#include <sstream>

#include "tray/provider_choices.h"

namespace tray {
namespace {

void SetOrErase(toml::table& table, std::string_view name, const std::string& value) {
  if (value.empty()) {
    // An empty value removes the entry rather than writing an empty string.
    table.erase(name);
  } else {
    table.insert_or_assign(name, value);
  }
}

}  // namespace

TraySettings SettingsFrom(const gateway::FileSettings& file) {
  TraySettings settings;
  // Absent entries keep the defaults: backend "sample", history on, no fallback.
  settings.backend = file.backend.value_or(settings.backend);
  settings.keepHistory = file.history.value_or(true);
  settings.fallback = file.fallback.value_or(std::vector<std::string>{});
  const auto own = file.backends.find(settings.backend);
  // With no table for the chosen provider, key, region, endpoint and model stay empty.
  if (own == file.backends.end()) return settings;
  settings.key = own->second.key.value_or("");
  settings.region = own->second.region.value_or("");
  settings.endpoint = own->second.endpoint.value_or("");
  settings.model = own->second.model.value_or("");
  return settings;
}

SettingsText UpdatedSettingsText(std::string_view existing, const TraySettings& settings,
                                 const std::string& protectedKey) {
  SettingsText result;
  toml::table root;
  try {
    // Empty text starts from an empty table. A parse error returns at once, with text unset and
    // the parser's description as the problem.
    if (!existing.empty()) root = toml::parse(existing);
  } catch (const toml::parse_error& error) {
    result.problem = std::string(error.description());
    return result;
  }
  // ProviderIndex maps unknown names to 0, so comparing the name back catches them. For example,
  // "foo" gives the sample, whose name differs, and the save is refused.
  const ProviderChoice& choice = ProviderChoices()[ProviderIndex(settings.backend)];
  if (choice.backend != settings.backend) {
    result.problem = "unknown provider " + settings.backend;
    return result;
  }
  root.insert_or_assign("backend", settings.backend);
  root.insert_or_assign("history", settings.keepHistory);
  // The gateway refuses a fallback with the sample or the chosen provider in it.
  toml::array fallback;
  for (const std::string& name : settings.fallback) {
    // With backend "deepl" and fallback {"deepl", "azure", "sample"}, only "azure" is kept.
    if (name != settings.backend && name != "sample") fallback.push_back(name);
  }
  if (fallback.empty() || settings.backend == "sample") {
    root.erase("fallback");
  } else {
    root.insert_or_assign("fallback", std::move(fallback));
  }
  // A provider that uses no key, region or model and has no endpoint gets no table written or
  // changed.
  if (choice.usesKey || choice.usesRegion || choice.usesModel || !settings.endpoint.empty()) {
    // A missing entry, or one that is not a table, is replaced by an empty table before the
    // reference is taken.
    if (!root[settings.backend].is_table()) root.insert_or_assign(settings.backend, toml::table{});
    toml::table& own = *root[settings.backend].as_table();
    // Whenever this table is written, any clear key is dropped, so it holds at most the protected
    // one.
    own.erase("key");
    SetOrErase(own, "key_protected", protectedKey);
    SetOrErase(own, "endpoint", settings.endpoint);
    // Region and model are only touched for providers that use them; for others, earlier values
    // stay as they were.
    if (choice.usesRegion) SetOrErase(own, "region", settings.region);
    if (choice.usesModel) SetOrErase(own, "model", settings.model);
  }
  std::ostringstream text;
  text << root << '\n';
  result.text = text.str();
  return result;
}

}  // namespace tray

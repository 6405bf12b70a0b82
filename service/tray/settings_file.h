#pragma once
// The settings window's side of the gateway's configuration file (config/config_file.h):
// what it shows, and the file's new text after a save. Written with toml++ over the file's
// current contents, so settings the window does not show (listen, port, time-outs, other
// providers' tables) stay as they were. Plain logic, tested natively.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"

namespace tray {

struct TraySettings {
  std::string backend = "sample";
  std::string key;  // in clear, in memory only
  std::string region;
  std::string endpoint;
  std::string model;
  bool keepHistory = true;            // the translation memory's history (and its cache)
  std::vector<std::string> fallback;  // backends asked when the chosen one fails, in order
};

// The chosen provider's settings from the file as read; the key is the clear key if the
// file holds one (a protected key is the caller's to decrypt).
TraySettings SettingsFrom(const gateway::FileSettings& file);

struct SettingsText {
  std::optional<std::string> text;
  std::string problem;  // when the current text is no TOML the gateway reads
};

// existing: the file's current text, empty when there is none. protectedKey replaces any
// key of the chosen provider's table; empty removes both.
SettingsText UpdatedSettingsText(std::string_view existing, const TraySettings& settings,
                                 const std::string& protectedKey);

}  // namespace tray

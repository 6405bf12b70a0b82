/*
 * Finds the default folder for the gateway's data from variables read through the given
 * Environment; only absolute values count, and an unset, empty or relative variable is treated as
 * absent, giving an empty path.
 */
#include "config/data_folder.h"

namespace gateway {
namespace {

// A set, non-empty, absolute folder from the environment.
std::string Absolute(const Environment& environment, const char* variable) {
  const std::optional<std::string> value = environment(variable);
  if (!value || value->empty()) return {};
#ifdef _WIN32
  // A colon in the second place, as after a drive letter, or a leading backslash marks a path as
  // absolute; values of two characters or fewer are refused.
  const bool absolute = value->size() > 2 && ((*value)[1] == ':' || (*value)[0] == '\\');
#else
  const bool absolute = (*value)[0] == '/';
#endif
  return absolute ? *value : std::string();
}

}  // namespace

std::string DefaultDataDir(const Environment& environment) {
#ifdef _WIN32
  const std::string local = Absolute(environment, "LOCALAPPDATA");
  return local.empty() ? std::string() : local + "\\Lexorin";
#else
  // The XDG base directory rule: a relative XDG_DATA_HOME is ignored.
  const std::string data = Absolute(environment, "XDG_DATA_HOME");
  if (!data.empty()) return data + "/lexorin";
  const std::string home = Absolute(environment, "HOME");
  return home.empty() ? std::string() : home + "/.local/share/lexorin";
#endif
}

std::string DefaultDataDirHelp() {
#ifdef _WIN32
  return "%LOCALAPPDATA%\\Lexorin";
#else
  return "$XDG_DATA_HOME/lexorin or ~/.local/share/lexorin";
#endif
}

}  // namespace gateway

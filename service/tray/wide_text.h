#pragma once
// UTF-8, in which the program keeps its texts and settings, to and from the UTF-16 of the
// wide Windows API.
#include <string>
#include <string_view>

namespace tray {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace tray

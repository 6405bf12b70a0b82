#pragma once
#include <string>
#include <string_view>

namespace app {

// The skin engine library beside the executable: the executable directory (which never
// ends in a backslash), "\", the library's file name. It is written and loaded only there.
std::string SkinEngineLibraryPath(std::string_view executableDirectory);

}  // namespace app

// The program's folder is one it writes into, so it must load no system library from it.
// Windows looks for a library that is not one of its KnownDLLs in the application's folder
// first; Wine goes further and prefers a library beside the program to its own built-in
// one even for those, so under Wine a planted copy of any name shows the fault.
#include <gtest/gtest.h>

#include <string>

#include "driver.h"

namespace {

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(LibrarySearch, NoSystemLibraryIsTakenFromTheProgramsFolder) {
  // dwmapi.dll is what the skin engine imports; winhttp.dll is what a translation uses.
  const char* const planted[] = {"dwmapi.dll", "winhttp.dll"};
  driver::StartOptions options;
  options.prepare = [&planted](const std::string& appDirectory) {
    for (const char* name : planted) {
      ASSERT_TRUE(CopyFileA(driver::TestFilePath("planted_library.dll").c_str(),
                            (appDirectory + "\\" + name).c_str(), FALSE))
          << name;
    }
  };
  driver::LexorinProcess program(options);
  ASSERT_TRUE(program.Window());
  const driver::Controls w(program);
  ASSERT_TRUE(program.Click(w.translate));  // a translation loads the HTTP library
  ASSERT_TRUE(program.Click(w.exit));
  EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
  for (const char* name : planted) {
    EXPECT_FALSE(FileExists(program.AppDirectory() + "\\" + name + ".loaded")) << name;
  }
}

}  // namespace

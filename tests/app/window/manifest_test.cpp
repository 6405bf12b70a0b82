// The application manifest the executable carries.
#include <gtest/gtest.h>

#include <string>

#include "driver.h"

namespace {

// Copies manifest resource 1 (type 24, RT_MANIFEST) into a string. SizeofResource gives the
// length, because the bytes need no terminating zero. The result is empty if the image cannot be
// mapped or has no such resource.
std::string ManifestOf(const std::string& executable) {
  HMODULE image = LoadLibraryExA(executable.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (image == nullptr) return {};
  std::string manifest;
  if (HRSRC found = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
    if (HGLOBAL loaded = LoadResource(image, found)) {
      if (const void* bytes = LockResource(loaded)) {
        manifest.assign(static_cast<const char*>(bytes), SizeofResource(image, found));
      }
    }
  }
  // The image is freed only after the bytes have been copied, because LockResource points into the
  // mapped image.
  FreeLibrary(image);
  return manifest;
}

TEST(Manifest, AsInvokerOnWindows7To11WithGdiScalingAndClassicControls) {
  const std::string manifest = ManifestOf(driver::TestFilePath("Lexorin.exe"));
  ASSERT_FALSE(manifest.empty()) << "no manifest resource 1";
  const char* const required[] = {
      "level=\"asInvoker\"",
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
      "<gdiScaling xmlns=\"http://schemas.microsoft.com/SMI/2017/WindowsSettings\">true</gdiScaling>",
  };
  // Each check is a plain substring search. For example, level='asInvoker' with single quotes
  // would not match.
  for (const char* text : required) EXPECT_NE(manifest.find(text), std::string::npos) << text;
  // Version 6 of the common controls would restyle and resize the controls.
  EXPECT_EQ(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  // A DPI-aware program gets no GDI scaling.
  EXPECT_EQ(manifest.find("dpiAware"), std::string::npos);
}

}  // namespace

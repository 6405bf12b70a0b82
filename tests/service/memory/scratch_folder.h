/*
 * Gives each test its own empty folder under the system temporary directory and removes it,
 * contents and all, when the object is destroyed. Copying is deleted, so only one object ever
 * removes a given folder.
 */
#pragma once
// A folder of its own for one test, removed afterwards.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

namespace gateway {

class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    // Steady-clock ticks plus a process-wide counter keep names apart, even for two folders made
    // in the same tick.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("lexorin-memory-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // Owner permissions are restored first, since a test may have made the folder read-only.
    // Errors are ignored so the destructor never throws.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string path() const { return path_.u8string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace gateway

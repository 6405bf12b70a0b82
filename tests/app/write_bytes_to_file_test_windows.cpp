// WriteBytesToFile under Wine: the file ends up with exactly the blocks' bytes or stays as
// it was, and no temporary file is left behind either way.
#include "app/write_bytes_to_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/file_names.h"

namespace {

using app::ByteBlock;
using app::WriteBytesToFile;

// Each test gets a directory in the temp folder, named with the process id so concurrent runs stay
// apart, and a target path inside it. TearDown empties and removes the directory whatever a case
// left behind.
class WriteBytesToFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    // GetTempPathA returns the path with a trailing backslash, so the name can be appended
    // directly.
    GetTempPathA(sizeof temp, temp);
    directory_ = std::string(temp) + "lexorin-write-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(directory_.c_str(), nullptr);
    target_ = directory_ + "\\target.bin";
  }
  void TearDown() override {
    for (const std::string& name : Names()) {
      const std::string path = directory_ + "\\" + name;
      // Clears a read-only attribute a case may have left, so DeleteFileA can succeed. If the
      // delete still fails, the entry is taken to be a directory, as in the directory test.
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (!DeleteFileA(path.c_str())) RemoveDirectoryA(path.c_str());
    }
    // Succeeds only once the directory is empty, which is why the entries are removed first.
    RemoveDirectoryA(directory_.c_str());
  }

  std::set<std::string> Names() const { return FileNames(directory_); }

  static std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as binary; a missing file reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Plant(const std::string& path, const std::string& content) {
    // The temporary stream is flushed and closed at the end of the statement, so the file is not
    // held open when WriteBytesToFile runs.
    std::ofstream(path, std::ios::binary) << content;
  }

  std::string directory_;
  std::string target_;
};

// The block only points into the string, so the string must outlive every use of the block.
ByteBlock Block(const std::string& bytes) { return {bytes.data(), bytes.size()}; }

TEST_F(WriteBytesToFileTest, TheFileHoldsExactlyTheBlocks) {
  // The payload is larger than the 1-byte previous file and smaller than the 200000-byte one, so
  // replacement is checked in both directions.
  const std::string payload(94208, '\x5A');
  const struct {
    const char* name;
    std::optional<std::string> previous;  // nullopt: no file before
    std::vector<std::string> blocks;
    std::string expected;
  } cases[] = {
      {"new file", std::nullopt, {payload}, payload},
      {"longer file replaced", std::string(200000, 'L'), {payload}, payload},
      {"shorter file replaced", "x", {payload}, payload},
      {"blocks one after another", "0123456789", {"ab", "", "cd"}, "abcd"},
      {"a block of length 0 empties the file", "0123456789", {""}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Deleting first gives each case a known start; a failed delete of a file that is absent does
    // no harm.
    DeleteFileA(target_.c_str());
    if (c.previous) Plant(target_, *c.previous);
    std::vector<ByteBlock> blocks;
    for (const std::string& block : c.blocks) blocks.push_back(Block(block));
    EXPECT_TRUE(WriteBytesToFile(target_.c_str(), blocks));
    EXPECT_EQ(Content(target_), c.expected);
    // Only target.bin may remain, so no temporary name from the write may be left behind.
    EXPECT_EQ(Names(), std::set<std::string>{"target.bin"});
  }
}

TEST_F(WriteBytesToFileTest, EmptyPathTouchesNothing) {
  const std::string bytes = "abc";
  EXPECT_FALSE(WriteBytesToFile("", {Block(bytes)}));
  EXPECT_FALSE(WriteBytesToFile(nullptr, {Block(bytes)}));
  // The current directory is where a relative name would land.
  SetCurrentDirectoryA(directory_.c_str());
  // With the current directory inside the test directory, an empty path resolved as a relative
  // name would leave a visible file. Names being empty shows that none did.
  EXPECT_FALSE(WriteBytesToFile("", {Block(bytes)}));
  EXPECT_TRUE(Names().empty());
}

TEST_F(WriteBytesToFileTest, AFileThatCannotBeReplacedStaysAsItWas) {
  const std::string bytes = "new bytes";
  const struct {
    const char* name;
    // The prepare and release hooks are plain function pointers, so the lambdas in the table must
    // capture nothing. Null means the case needs no preparation.
    void (*prepare)(const std::string& target);
    void (*release)(const std::string& target);
  } cases[] = {
      {"read-only file", [](const std::string& t) { SetFileAttributesA(t.c_str(), FILE_ATTRIBUTE_READONLY); },
       [](const std::string& t) { SetFileAttributesA(t.c_str(), FILE_ATTRIBUTE_NORMAL); }},
      {"missing directory", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plant(target_, "old");
    if (c.prepare) c.prepare(target_);
    // The missing-directory case writes to a path under a subdirectory that does not exist, while
    // the planted target beside it must stay "old".
    const std::string path = c.prepare ? target_ : directory_ + "\\missing\\target.bin";
    EXPECT_FALSE(WriteBytesToFile(path.c_str(), {Block(bytes)}));
    // The read-only attribute is lifted before the next case plants the target again.
    if (c.release) c.release(target_);
    EXPECT_EQ(Content(target_), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"target.bin"});
  }
}

TEST_F(WriteBytesToFileTest, AFileHeldOpenByAnotherStaysUntouched) {
  Plant(target_, "old");
  // Share mode 0 opens the file exclusively, so no other open or replace of it can succeed while
  // the handle is held.
  HANDLE held = CreateFileA(target_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::string bytes = "new bytes";
  EXPECT_FALSE(WriteBytesToFile(target_.c_str(), {Block(bytes)}));
  // The handle is closed before Content reads the file, because the exclusive share mode would
  // also block that read.
  CloseHandle(held);
  EXPECT_EQ(Content(target_), "old");
  EXPECT_EQ(Names(), std::set<std::string>{"target.bin"});
}

TEST_F(WriteBytesToFileTest, ADirectoryInThePlaceOfTheFileStays) {
  CreateDirectoryA(target_.c_str(), nullptr);
  const std::string bytes = "new bytes";
  EXPECT_FALSE(WriteBytesToFile(target_.c_str(), {Block(bytes)}));
  // The entry must still be a directory after the failed write.
  EXPECT_NE(GetFileAttributesA(target_.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(Names(), std::set<std::string>{"target.bin"});
}

TEST_F(WriteBytesToFileTest, AWriteThatFailsPartWayLeavesThePreviousFileWhole) {
  Plant(target_, "the previous content");
  const std::string first = "first block";
  // The first block is readable and the second is not. Because the previous content must survive
  // whole and no other name may appear, bytes from the first block must never reach target.bin.
  const ByteBlock unreadable = {nullptr, 4096};  // a block whose bytes cannot be read
  EXPECT_FALSE(WriteBytesToFile(target_.c_str(), {Block(first), unreadable}));
  EXPECT_EQ(Content(target_), "the previous content");
  EXPECT_EQ(Names(), std::set<std::string>{"target.bin"});
}

}  // namespace

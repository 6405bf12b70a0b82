// The store: what it keeps and finds, its history queries and export forms, and how it
// copes with a damaged file, a read-only folder and a newer schema.
#include <gtest/gtest.h>
#include <sqlite3.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>

#include "memory/translation_store.h"
#include "scratch_folder.h"

namespace gateway {
namespace {

namespace fs = std::filesystem;

// Backend and milliseconds are fixed, which is why the exports below show "deepl" and 120.
HistoryRow Row(std::int64_t timeMs, std::string from, std::string to, std::string text,
               std::string translation) {
  HistoryRow row;
  row.timeMs = timeMs;
  row.backend = "deepl";
  row.from = std::move(from);
  row.to = std::move(to);
  row.text = std::move(text);
  row.translation = std::move(translation);
  row.milliseconds = 120;
  return row;
}

// Expects a store and an empty notice, but hands back whatever Open gave, so a failed open yields
// null after the reported failure.
std::unique_ptr<TranslationStore> OpenStore(const std::string& folder, StoreOptions options = {}) {
  StoreOpen opened = TranslationStore::Open(folder, options);
  EXPECT_TRUE(opened.store) << opened.problem;
  EXPECT_EQ(opened.notice, "");
  return std::move(opened.store);
}

TEST(TranslationStore, FindsAnAnswerOnlyForTheSameIdentityDirectionAndTextWithinItsAge) {
  ScratchFolder folder;
  auto store = OpenStore(folder.path());
  // Record returns an empty string on success and a message otherwise.
  ASSERT_EQ(store->Record(Row(1000, "en", "zh-CHS", "Hello", "你好"), "id-a"), "");
  HistoryRow remembered = Row(2000, "en", "zh-CHS", "Hello", "from memory");
  remembered.fromMemory = true;
  ASSERT_EQ(store->Record(remembered, "id-a"), "");

  struct Case {
    const char* what;
    MemoryKey key;
    // The oldest answer time accepted; rows recorded at or after it count.
    std::int64_t notBefore;
    std::optional<std::string> found;
  } cases[] = {
      {"the same", {"id-a", "en", "zh-CHS", "Hello"}, 0, std::string("你好")},
      {"another identity", {"id-b", "en", "zh-CHS", "Hello"}, 0, std::nullopt},
      {"another source", {"id-a", "", "zh-CHS", "Hello"}, 0, std::nullopt},
      {"another target", {"id-a", "en", "zh-CHT", "Hello"}, 0, std::nullopt},
      {"another text", {"id-a", "en", "zh-CHS", "Hello "}, 0, std::nullopt},
      {"at its age's limit", {"id-a", "en", "zh-CHS", "Hello"}, 1000, std::string("你好")},
      // The row served from memory at 2000 does not renew the provider's answer.
      {"too old", {"id-a", "en", "zh-CHS", "Hello"}, 1001, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(store->Lookup(c.key, c.notBefore), c.found) << c.what;
}

TEST(TranslationStore, KeepsEveryRowAcrossReopeningAndAnswersTheNewestAnswer) {
  ScratchFolder folder;
  {
    auto store = OpenStore(folder.path());
    ASSERT_EQ(store->Record(Row(1000, "en", "de", "cat", "Katze (old)"), "id"), "");
    ASSERT_EQ(store->Record(Row(5000, "en", "de", "cat", "Katze"), "id"), "");
  }
  auto store = OpenStore(folder.path());
  // Both rows survive reopening, and Lookup returns the newer one from 5000.
  EXPECT_EQ(store->Query({}).size(), 2u);
  EXPECT_EQ(store->Lookup({"id", "en", "de", "cat"}, 0), std::optional<std::string>("Katze"));
}

TEST(TranslationStore, QueriesNewestFirstBySearchDirectionAndLimit) {
  ScratchFolder folder;
  auto store = OpenStore(folder.path());
  const HistoryRow rows[] = {
      Row(1, "en", "zh-CHS", "Good morning", "早上好"),
      Row(2, "zh-CHS", "en", "谢谢", "Thank you"),
      Row(3, "", "en", "100% sure_thing", "x"),
      Row(4, "en", "ja", "good night", "おやすみ"),
  };
  for (const HistoryRow& row : rows) ASSERT_EQ(store->Record(row, "id"), "");

  struct Case {
    HistoryQuery query;
    std::vector<std::string> texts;
  } cases[] = {
      {{}, {"good night", "100% sure_thing", "谢谢", "Good morning"}},
      {{"GOOD", "", "", 0}, {"good night", "Good morning"}},
      {{"谢", "", "", 0}, {"谢谢"}},
      {{"Thank", "", "", 0}, {"谢谢"}},  // found by its translation
      {{"0% s", "", "", 0}, {"100% sure_thing"}},
      {{"%", "", "", 0}, {"100% sure_thing"}},  // wildcards are plain characters
      {{"_", "", "", 0}, {"100% sure_thing"}},
      {{"", "en", "", 0}, {"good night", "Good morning"}},
      {{"", "", "en", 0}, {"100% sure_thing", "谢谢"}},
      {{"", "en", "zh-CHS", 0}, {"Good morning"}},
      {{"", "", "", 2}, {"good night", "100% sure_thing"}},
      {{"nothing like it", "", "", 0}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    for (const HistoryRow& row : store->Query(c.query)) texts.push_back(row.text);
    EXPECT_EQ(texts, c.texts) << "search '" << c.query.search << "' from '" << c.query.from
                              << "' to '" << c.query.to << "' limit " << c.query.limit;
  }
}

std::string FileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Every byte the store's files hold, for looking for a text that must be gone.
std::string AllBytes(const std::string& folder) {
  std::string bytes;
  // Reads each file directly in the folder, including any the store keeps beside its main file.
  for (const auto& entry : fs::directory_iterator(fs::u8path(folder))) bytes += FileBytes(entry.path());
  return bytes;
}

TEST(TranslationStore, ClearForgetsEveryRowAndLeavesNoTextOnDisk) {
  ScratchFolder folder;
  auto store = OpenStore(folder.path());
  const std::string secret = "the quarterly figures of Zyxwv Ltd";
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(store->Record(Row(i, "en", "de", secret + std::to_string(i), "geheim"), "id"), "");
  }
  // The secret must be on disk before clearing, or the check after Clear would prove nothing.
  ASSERT_NE(AllBytes(folder.path()).find(secret), std::string::npos);
  ASSERT_EQ(store->Clear(), "");
  EXPECT_TRUE(store->Query({}).empty());
  EXPECT_EQ(store->Lookup({"id", "en", "de", secret + "1"}, 0), std::nullopt);
  EXPECT_EQ(AllBytes(folder.path()).find(secret), std::string::npos);
  // The store keeps recording after Clear.
  EXPECT_EQ(store->Record(Row(60, "en", "de", "after", "danach"), "id"), "");
}

TEST(TranslationStore, StaysUnderItsCeilingByDroppingTheOldestRows) {
  ScratchFolder folder;
  StoreOptions options;
  // A 256 KiB ceiling against 1000 texts of over 1000 bytes each, about 1 MB, forces old rows to
  // be dropped.
  options.maxBytes = 256 * 1024;
  auto store = OpenStore(folder.path(), options);
  const std::string text(1000, 'x');
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(store->Record(Row(i, "en", "de", text + std::to_string(i), "y"), "id"), "");
  }
  const std::vector<HistoryRow> rows = store->Query({});
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(rows.size(), 1000u);
  EXPECT_EQ(rows.front().text, text + "999");  // the newest stay
  // The surviving texts together stay under the ceiling. At most 262 rows of 1000 bytes fit, since
  // 262,000 < 262,144.
  EXPECT_LT(rows.size() * text.size(), static_cast<std::size_t>(options.maxBytes));
}

TEST(TranslationStore, MovesADamagedFileAsideAndBeginsANewOne) {
  ScratchFolder folder;
  const fs::path path = fs::u8path(TranslationStore::PathIn(folder.path()));
  {
    std::ofstream damaged(path, std::ios::binary);
    // 8192 bytes of 'D' stand where the store file goes.
    damaged << std::string(8192, 'D');
  }
  StoreOpen opened = TranslationStore::Open(folder.path());
  ASSERT_TRUE(opened.store) << opened.problem;
  EXPECT_NE(opened.notice.find("damaged"), std::string::npos) << opened.notice;
  EXPECT_EQ(opened.store->Record(Row(1, "en", "de", "a", "b"), "id"), "");

  int movedAside = 0;
  for (const auto& entry : fs::directory_iterator(fs::u8path(folder.path()))) {
    const std::string name = entry.path().filename().u8string();
    // Exactly one file starts with the store's name plus ".damaged-", and it holds the original
    // bytes unchanged.
    if (name.find(std::string(kStoreFileName) + ".damaged-") == 0) {
      ++movedAside;
      EXPECT_EQ(FileBytes(entry.path()), std::string(8192, 'D'));
    }
  }
  EXPECT_EQ(movedAside, 1);
}

TEST(TranslationStore, LeavesAFileOfANewerVersionAlone) {
  ScratchFolder folder;
  const std::string path = TranslationStore::PathIn(folder.path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // A user_version above what the store knows makes Open refuse, with no store, and leave the file
  // where it is.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  StoreOpen opened = TranslationStore::Open(folder.path());
  EXPECT_FALSE(opened.store);
  EXPECT_NE(opened.problem.find("newer version"), std::string::npos) << opened.problem;
  EXPECT_TRUE(fs::exists(fs::u8path(path)));
}

#ifndef _WIN32
// Windows has no read-only folder in this sense (the attribute does not stop new files);
// its case is a read-only file, below.
TEST(TranslationStore, AReadOnlyFolderIsOneProblemNotACrash) {
  // Root passes permission checks, so the folder would still be writable.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  ScratchFolder folder;
  // Owner read and execute only; ScratchFolder's destructor gives write back before removal.
  fs::permissions(fs::u8path(folder.path()), fs::perms::owner_read | fs::perms::owner_exec);
  StoreOpen opened = TranslationStore::Open(folder.path());
  EXPECT_FALSE(opened.store);
  EXPECT_NE(opened.problem, "");
}
#endif

TEST(TranslationStore, AStoreThatCannotBeWrittenAnymoreReportsEachRecordAndStillAnswers) {
  ScratchFolder folder;
  auto store = OpenStore(folder.path());
  ASSERT_EQ(store->Record(Row(1, "en", "de", "a", "b"), "id"), "");
  // Another connection holds the write lock for good: records fail after the busy wait.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(TranslationStore::PathIn(folder.path()).c_str(), &other), SQLITE_OK);
  // With the write lock held elsewhere, Record returns a message while Lookup still reads. After
  // ROLLBACK, recording works again.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_NE(store->Record(Row(2, "en", "de", "c", "d"), "id"), "");
  EXPECT_EQ(store->Lookup({"id", "en", "de", "a"}, 0), std::optional<std::string>("b"));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(store->Record(Row(3, "en", "de", "e", "f"), "id"), "");
}

TEST(HistoryExport, WritesCsvWithAByteOrderMarkAndQuotedFields) {
  // Fields holding a quote, comma or newline are wrapped in quotes with inner quotes doubled.
  // fromMemory prints as 1, and lines end with CR LF.
  HistoryRow row = Row(1765578605000, "en", "zh-CHS", "a \"b\", c\nd", "你好");
  row.fromMemory = true;
  EXPECT_EQ(HistoryCsv({row}),
            "\xEF\xBB\xBFtime,backend,from,to,text,translation,milliseconds,from_memory\r\n"
            "2025-12-12T22:30:05Z,deepl,en,zh-CHS,\"a \"\"b\"\", c\nd\",你好,120,1\r\n");
}

TEST(HistoryExport, WritesOneJsonObjectALine) {
  // Newlines and quotes are escaped inside JSON strings, an empty from stays an empty string, and
  // time 0 prints as the epoch.
  HistoryRow row = Row(0, "", "en", "line\nbreak \"q\"", "x");
  const std::string line =
      "{\"time\":\"1970-01-01T00:00:00Z\",\"backend\":\"deepl\",\"from\":\"\",\"to\":\"en\","
      "\"text\":\"line\\nbreak \\\"q\\\"\",\"translation\":\"x\",\"milliseconds\":120,"
      "\"from_memory\":false}\n";
  EXPECT_EQ(HistoryJsonLines({row, row}), line + line);
}

TEST(HistoryExport, TimesAreUtcCalendarDates) {
  struct Case {
    std::int64_t ms;
    const char* iso;
  } cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {951782400000, "2000-02-29T00:00:00Z"},
      {4107542399999, "2100-02-28T23:59:59Z"},
      {-1, "1969-12-31T23:59:59Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(IsoTime(c.ms), c.iso) << c.ms;
}

TEST(HistoryExport, TextShowsControlCharactersAsQuestionMarks) {
  // The escape byte shows as "?", while a newline in the text starts a new indented line. An empty
  // source shows as "auto".
  const std::string shown = HistoryText({Row(0, "", "en", "a\x1b[31mb\nc", "d")});
  EXPECT_EQ(shown, "1970-01-01T00:00:00Z  deepl  auto -> en\n  a?[31mb\n  c\n  d\n\n");
}

}  // namespace
}  // namespace gateway

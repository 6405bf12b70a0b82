#pragma once
// The translation memory: one SQLite database in the gateway's data folder that keeps
// every translation the gateway served (the history) and answers repeats from it (the
// cache). A repeat is found by its identity (what made the answer: backend, endpoint,
// model, ...), direction and text. Plain C++ and SQLite, no platform call, so the command
// line, the tray program and the tests all use it as it is.
//
// Thread-safe: one connection behind a mutex. Other processes (the history command, the
// tray program's history window) may open the same file at the same time: WAL journal and
// a busy time-out.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace gateway {

// The database file's name inside the data folder.
constexpr const char* kStoreFileName = "translation-memory.sqlite3";

// One translation as the history shows it.
struct HistoryRow {
  std::int64_t id = 0;            // the store's row number; 0 before it is recorded
  std::int64_t timeMs = 0;        // when it was served, milliseconds since 1970 (UTC)
  std::string backend;            // the backend that made it ("deepl", ...)
  std::string from;               // V2 code; empty: detected
  std::string to;                 // V2 code
  std::string text;               // UTF-8
  std::string translation;        // UTF-8
  std::int64_t milliseconds = 0;  // time taken to answer
  bool fromMemory = false;        // served from the store without asking the provider
};

// What a repeat must match to be answered from memory.
struct MemoryKey {
  std::string identity;  // backend, endpoint, model and settings that change the answer
  std::string from;
  std::string to;
  std::string text;
};

struct HistoryQuery {
  std::string search;      // part of the text or the translation (ASCII case ignored)
  std::string from;        // empty: any
  std::string to;          // empty: any
  std::int64_t limit = 0;  // rows at most; 0: all
};

struct StoreOptions {
  // The file's ceiling: past it the oldest rows go first. 0: no ceiling.
  std::int64_t maxBytes = 0;
};

class TranslationStore;

struct StoreOpen {
  std::unique_ptr<TranslationStore> store;  // null when the folder cannot hold a store
  std::string problem;                      // why not, one line
  std::string notice;  // a line worth printing though it opened (a damaged file moved aside)
};

class TranslationStore {
 public:
  // Opens (creating the folder and the file when missing) dataDir/kStoreFileName and brings
  // its schema up to date. A damaged file is renamed to "<name>.damaged-<time>" and a new
  // one begins (notice says so). A file written by a newer version is left alone (problem).
  static StoreOpen Open(const std::string& dataDir, const StoreOptions& options = {});
  // The path Open uses for dataDir.
  static std::string PathIn(const std::string& dataDir);
  ~TranslationStore();
  TranslationStore(const TranslationStore&) = delete;
  TranslationStore& operator=(const TranslationStore&) = delete;

  // Keeps row (its id is ignored) under identity; the cache finds it by key unless
  // row.fromMemory. Returns an empty string, or one line naming why it was not kept (a
  // read-only or full disk): the caller goes on without it.
  std::string Record(const HistoryRow& row, const std::string& identity);
  // The newest translation made by a provider for key at or after notBeforeMs.
  std::optional<std::string> Lookup(const MemoryKey& key, std::int64_t notBeforeMs);
  // Newest first.
  std::vector<HistoryRow> Query(const HistoryQuery& query);
  // Forgets every row (the history and the cache); returns "" or why it could not.
  std::string Clear();

 private:
  explicit TranslationStore(sqlite3* db, StoreOptions options);
  void TrimLocked();
  sqlite3* db_;
  StoreOptions options_;
  std::mutex mutex_;
  int recordsSinceTrim_ = 0;
};

// Export forms, pure functions over rows. Times are written in UTC, ISO 8601
// ("2026-12-12T22:30:05Z").
std::string IsoTime(std::int64_t timeMs);
// A header line and one line per row, RFC 4180 quoting, CR LF line ends, preceded by the
// UTF-8 byte order mark so spreadsheet programs read Chinese as UTF-8.
std::string HistoryCsv(const std::vector<HistoryRow>& rows);
// One JSON object a line: time, backend, from, to, text, translation, milliseconds,
// from_memory.
std::string HistoryJsonLines(const std::vector<HistoryRow>& rows);
// For reading in a console: a heading line per row, then the text and the translation.
std::string HistoryText(const std::vector<HistoryRow>& rows);

}  // namespace gateway

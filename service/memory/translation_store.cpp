#include "memory/translation_store.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>

#include "limits/gateway_limits.h"

namespace gateway {
namespace {

namespace fs = std::filesystem;

// Schema steps: step i brings the file from version i to i + 1 (PRAGMA user_version).
// Only ever append.
const char* const kMigrations[] = {
    "CREATE TABLE translations ("
    "  id INTEGER PRIMARY KEY,"
    "  time_ms INTEGER NOT NULL,"
    "  backend TEXT NOT NULL,"
    "  identity TEXT NOT NULL,"
    "  lookup_key INTEGER NOT NULL,"  // hash of identity, direction and text
    "  src TEXT NOT NULL,"
    "  dst TEXT NOT NULL,"
    "  text TEXT NOT NULL,"
    "  translation TEXT NOT NULL,"
    "  milliseconds INTEGER NOT NULL,"
    "  from_memory INTEGER NOT NULL);"
    // A repeat is looked up among the provider's own answers only: the rows served from
    // memory (many, for a text asked often) are never walked through.
    "CREATE INDEX translations_lookup ON translations(lookup_key, from_memory, time_ms);",
};
constexpr int kSchemaVersion = static_cast<int>(sizeof kMigrations / sizeof kMigrations[0]);

// Rows removed at a time when the file is over its ceiling.
constexpr int kTrimBatch = 256;
// The ceiling is checked every so many records, not on each.
constexpr int kTrimEvery = 32;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// 64-bit FNV-1a over the key's parts, each ended by a zero byte so that no two different
// keys run together. Only narrows the search: the parts themselves are compared too.
std::int64_t LookupKey(const MemoryKey& key) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 1099511628211ull;
  };
  for (const std::string* part : {&key.identity, &key.from, &key.to, &key.text}) {
    for (char c : *part) mix(static_cast<unsigned char>(c));
    mix(0);
  }
  return static_cast<std::int64_t>(hash);
}

std::string Message(sqlite3* db) { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

// One prepared statement, finalized when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return ok_; }
  sqlite3_stmt* get() const { return stmt_; }
  void Bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
  std::string Text(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
  }
  std::int64_t Integer(int column) const { return sqlite3_column_int64(stmt_, column); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

bool Execute(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int ReadVersion(sqlite3* db, bool* ok) {
  Statement version(db, "PRAGMA user_version");
  *ok = version.ok() && sqlite3_step(version.get()) == SQLITE_ROW;
  return *ok ? static_cast<int>(version.Integer(0)) : 0;
}

enum class Opened { kReady, kDamaged, kNewer, kFailed };

// Opens path and readies it: WAL, busy time-out, the schema. *db is set whenever a
// connection was made (closed by the caller on failure).
Opened OpenAt(const std::string& path, sqlite3** db, std::string* problem) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), db, flags, nullptr);
  if (rc != SQLITE_OK) {
    *problem = Message(*db);
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT ? Opened::kDamaged : Opened::kFailed;
  }
  sqlite3_busy_timeout(*db, static_cast<int>(limits::kStoreBusyTimeout.count()));
  sqlite3_extended_result_codes(*db, 0);
  // The first read tells a damaged file from a good one.
  bool ok = false;
  int version = ReadVersion(*db, &ok);
  if (!ok) {
    *problem = Message(*db);
    rc = sqlite3_errcode(*db);
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT ? Opened::kDamaged : Opened::kFailed;
  }
  if (version > kSchemaVersion) {
    *problem = "it was written by a newer version of lexorin-service (schema " +
               std::to_string(version) + ")";
    return Opened::kNewer;
  }
  // WAL: readers never wait for the writer, and a commit is one append; NORMAL sync keeps
  // every commit through a killed process (only a power cut may lose the newest).
  if (!Execute(*db, "PRAGMA journal_mode=WAL") || !Execute(*db, "PRAGMA synchronous=NORMAL")) {
    *problem = Message(*db);
    return Opened::kFailed;
  }
  {
    Statement check(*db, "PRAGMA quick_check");
    if (!check.ok() || sqlite3_step(check.get()) != SQLITE_ROW || check.Text(0) != "ok") {
      *problem = "the integrity check failed";
      return Opened::kDamaged;
    }
  }
  while (version < kSchemaVersion) {
    const std::string step = std::string("BEGIN IMMEDIATE;") + kMigrations[version] +
                             "PRAGMA user_version=" + std::to_string(version + 1) + ";COMMIT;";
    if (!Execute(*db, step.c_str())) {
      *problem = Message(*db);
      Execute(*db, "ROLLBACK");
      // Another process may have migrated it meanwhile.
      const int now = ReadVersion(*db, &ok);
      if (!ok || now <= version) return Opened::kFailed;
      version = now;
      continue;
    }
    ++version;
  }
  return Opened::kReady;
}

// A name beside path that says the file was damaged and when it was set aside.
fs::path DamagedName(const fs::path& path) {
  fs::path moved = path;
  moved += ".damaged-" + std::to_string(NowMs());
  return moved;
}

std::string Escape(const std::string& search) {
  std::string like = "%";
  for (char c : search) {
    if (c == '%' || c == '_' || c == '\\') like += '\\';
    like += c;
  }
  return like + "%";
}

}  // namespace

std::string TranslationStore::PathIn(const std::string& dataDir) {
  return (fs::u8path(dataDir) / kStoreFileName).u8string();
}

StoreOpen TranslationStore::Open(const std::string& dataDir, const StoreOptions& options) {
  StoreOpen result;
  std::error_code error;
  const fs::path folder = fs::u8path(dataDir);
  fs::create_directories(folder, error);
  if (error) {
    result.problem = "cannot make the data folder " + dataDir + ": " + error.message();
    return result;
  }
  const fs::path path = folder / kStoreFileName;
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3* db = nullptr;
    std::string problem;
    const Opened opened = OpenAt(path.u8string(), &db, &problem);
    if (opened == Opened::kReady) {
      result.store.reset(new TranslationStore(db, options));
      return result;
    }
    sqlite3_close(db);
    if (opened != Opened::kDamaged || attempt > 0) {
      result.problem = "cannot use the translation memory " + path.u8string() + ": " + problem;
      return result;
    }
    const fs::path moved = DamagedName(path);
    fs::rename(path, moved, error);
    if (error) {
      result.problem = "the translation memory " + path.u8string() + " is damaged (" + problem +
                       ") and cannot be moved aside: " + error.message();
      return result;
    }
    // The journal files belong to the damaged file.
    for (const char* suffix : {"-wal", "-shm"}) {
      fs::path journal = path;
      journal += suffix;
      fs::path movedJournal = moved;
      movedJournal += suffix;
      if (fs::exists(journal, error)) fs::rename(journal, movedJournal, error);
    }
    result.notice = "the translation memory was damaged (" + problem + "); moved it to " +
                    moved.u8string() + " and began a new one";
  }
  return result;
}

TranslationStore::TranslationStore(sqlite3* db, StoreOptions options)
    : db_(db), options_(options) {}

TranslationStore::~TranslationStore() { sqlite3_close(db_); }

std::string TranslationStore::Record(const HistoryRow& row, const std::string& identity) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement insert(db_,
                   "INSERT INTO translations (time_ms, backend, identity, lookup_key, src, dst,"
                   " text, translation, milliseconds, from_memory)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  if (!insert.ok()) return Message(db_);
  insert.Bind(1, row.timeMs);
  insert.Bind(2, row.backend);
  insert.Bind(3, identity);
  insert.Bind(4, LookupKey({identity, row.from, row.to, row.text}));
  insert.Bind(5, row.from);
  insert.Bind(6, row.to);
  insert.Bind(7, row.text);
  insert.Bind(8, row.translation);
  insert.Bind(9, row.milliseconds);
  insert.Bind(10, static_cast<std::int64_t>(row.fromMemory ? 1 : 0));
  if (sqlite3_step(insert.get()) != SQLITE_DONE) return Message(db_);
  if (options_.maxBytes > 0 && ++recordsSinceTrim_ >= kTrimEvery) {
    recordsSinceTrim_ = 0;
    TrimLocked();
  }
  return {};
}

void TranslationStore::TrimLocked() {
  for (;;) {
    Statement size(db_,
                   "SELECT (page_count - freelist_count) * page_size"
                   " FROM pragma_page_count, pragma_freelist_count, pragma_page_size");
    if (!size.ok() || sqlite3_step(size.get()) != SQLITE_ROW) return;
    if (size.Integer(0) <= options_.maxBytes) return;
    Statement trim(db_,
                   "DELETE FROM translations WHERE id IN"
                   " (SELECT id FROM translations ORDER BY id LIMIT ?1)");
    if (!trim.ok()) return;
    trim.Bind(1, static_cast<std::int64_t>(kTrimBatch));
    if (sqlite3_step(trim.get()) != SQLITE_DONE || sqlite3_changes(db_) == 0) return;
  }
}

std::optional<std::string> TranslationStore::Lookup(const MemoryKey& key, std::int64_t notBeforeMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement find(db_,
                 "SELECT translation FROM translations"
                 " WHERE lookup_key = ?1 AND time_ms >= ?2 AND from_memory = 0"
                 " AND identity = ?3 AND src = ?4 AND dst = ?5 AND text = ?6"
                 " ORDER BY time_ms DESC LIMIT 1");
  if (!find.ok()) return std::nullopt;
  find.Bind(1, LookupKey(key));
  find.Bind(2, notBeforeMs);
  find.Bind(3, key.identity);
  find.Bind(4, key.from);
  find.Bind(5, key.to);
  find.Bind(6, key.text);
  if (sqlite3_step(find.get()) != SQLITE_ROW) return std::nullopt;
  return find.Text(0);
}

std::vector<HistoryRow> TranslationStore::Query(const HistoryQuery& query) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<HistoryRow> rows;
  Statement select(db_,
                   "SELECT id, time_ms, backend, src, dst, text, translation, milliseconds,"
                   " from_memory FROM translations"
                   " WHERE (?1 = '' OR src = ?1) AND (?2 = '' OR dst = ?2)"
                   " AND (?3 = '' OR text LIKE ?4 ESCAPE '\\' OR translation LIKE ?4 ESCAPE '\\')"
                   " ORDER BY id DESC LIMIT ?5");
  if (!select.ok()) return rows;
  select.Bind(1, query.from);
  select.Bind(2, query.to);
  select.Bind(3, query.search);
  select.Bind(4, Escape(query.search));
  select.Bind(5, query.limit > 0 ? query.limit : std::int64_t{-1});
  while (sqlite3_step(select.get()) == SQLITE_ROW) {
    HistoryRow row;
    row.id = select.Integer(0);
    row.timeMs = select.Integer(1);
    row.backend = select.Text(2);
    row.from = select.Text(3);
    row.to = select.Text(4);
    row.text = select.Text(5);
    row.translation = select.Text(6);
    row.milliseconds = select.Integer(7);
    row.fromMemory = select.Integer(8) != 0;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string TranslationStore::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Deleted rows' pages are overwritten and the file made small again, so the texts are
  // gone from the disk, not only from the table.
  if (!Execute(db_, "PRAGMA secure_delete=ON") || !Execute(db_, "DELETE FROM translations") ||
      !Execute(db_, "PRAGMA secure_delete=OFF") || !Execute(db_, "VACUUM") ||
      !Execute(db_, "PRAGMA wal_checkpoint(TRUNCATE)")) {
    return Message(db_);
  }
  return {};
}

}  // namespace gateway

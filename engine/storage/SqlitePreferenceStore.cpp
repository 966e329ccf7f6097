#include "engine/storage/SqlitePreferenceStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Trace.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 2000;
// While writes wait for a file another program holds, each try waits this long at most, so that
// the game does not stall on every write.
constexpr int kRetryTimeoutMs = 50;
constexpr std::string_view kInt = "int";
constexpr std::string_view kFloat = "float";
constexpr std::string_view kString = "string";
constexpr std::array<const char*, 2> kJournalSuffixes = {"-wal", "-shm"};

// Why a database could not be used: a file that is not a sound preference database is moved
// aside and replaced; anything else (read-only file, I/O error, locked) is an error.
struct OpenFailure {
  bool unreadable;
  std::string reason;
};

// Binds text without copying; never binds NULL, even for an empty view.
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // The null destructor is SQLITE_STATIC: SQLite keeps just the pointer, so `text` must stay alive
  // until the statement has been stepped and its bindings cleared. A null pointer would bind NULL,
  // which the key column rejects, hence the "" for an empty view.
  return sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                           nullptr);
}

// The view points into SQLite's own memory and dies with the next step, reset or finalize of the
// statement, so callers copy or compare it before then. A NULL column reads as empty.
std::string_view columnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text),
          static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// Puts a statement back to its unbound, unstepped state at the end of a use.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    // A SELECT left on its row keeps a read transaction open, which would hold back checkpoints;
    // the reset ends it. Clearing the bindings then drops the pointers that bindText left to the
    // caller's text.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

// SQLite's reports may span lines; a notice is one line.
std::string oneLine(std::string_view text) {
  std::string line;
  for (const char c : text) {
    // Each run of white space becomes one space and the ends are trimmed: "a\n  b " gives "a b".
    const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
    if (!space) {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &utc);
  return std::string(text.data(), length);
}

bool pathExists(const fs::path& path) {
  std::error_code ignored;
  // The link itself is examined, not its target, so a dangling link also counts as a taken name.
  return fs::exists(fs::symlink_status(path, ignored));
}

// A name beside `file` that no earlier recovery has taken.
fs::path asideName(const fs::path& file) {
  const std::string base = file.string() + ".corrupt-" + utcStamp();
  fs::path candidate = base;
  // The stamp counts whole seconds, so a second file moved within the same second gets "-2", the
  // next one "-3".
  for (int n = 2; pathExists(candidate); ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

// Appends to the whole name, as SQLite does: "preferences.db" and "-wal" give
// "preferences.db-wal". Applied to the aside name, it keeps a moved log paired with its database.
fs::path withSuffix(const fs::path& path, const char* suffix) {
  return fs::path(path.string() + suffix);
}

// Bytes as "x" and two hex digits each: a word of its own even when empty.
std::string hex(std::string_view bytes) {
  constexpr const char* kDigits = "0123456789abcdef";
  std::string text = "x";
  for (const char c : bytes) {
    text += kDigits[(static_cast<unsigned char>(c) >> 4) & 0xf];
    text += kDigits[static_cast<unsigned char>(c) & 0xf];
  }
  return text;
}

std::optional<std::string> unhex(std::string_view word) {
  if (word.empty() || word[0] != 'x' || word.size() % 2 != 1) return std::nullopt;
  const std::string_view text = word.substr(1);
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    for (const char c : text.substr(i, 2)) {
      const char* digit = std::strchr("0123456789abcdef", c);
      if (c == '\0' || digit == nullptr) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit - "0123456789abcdef");
    }
    bytes += static_cast<char>(value);
  }
  return bytes;
}

// What a key reads as: a value of one type, or none (a record whose value fits no type: an int
// out of range, a value of another column type), which still holds the key.
using StoredValue = std::variant<std::monostate, std::int32_t, float, std::string>;

// The value of a record (key, type, value) as the store reads it back.
StoredValue recordValue(sqlite3_stmt* row) {
  const std::string_view type = columnText(row, 1);
  const int column = sqlite3_column_type(row, 2);
  if (type == kInt && column == SQLITE_INTEGER) {
    const sqlite3_int64 value = sqlite3_column_int64(row, 2);
    if (value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max())
      return static_cast<std::int32_t>(value);
  } else if (type == kFloat && column == SQLITE_FLOAT) {
    return static_cast<float>(sqlite3_column_double(row, 2));
  } else if (type == kFloat && column == SQLITE_NULL) {  // SQLite stores a NaN as NULL
    return std::numeric_limits<float>::quiet_NaN();
  } else if (type == kString && column == SQLITE_TEXT) {
    return std::string(columnText(row, 2));
  }
  return std::monostate{};
}

}  // namespace

// A write the file has not taken yet: a value under a key, a key deleted, or every key deleted.
struct SqlitePreferenceStore::PendingWrite {
  enum class Kind { Value, Delete, DeleteAll };
  Kind kind;
  std::string key;
  std::variant<std::int32_t, float, std::string> value;

  // One line of the pending file: "all", "delete KEY", or "int|float|string KEY VALUE", with the
  // key and a string in hex, a float by its bits.
  std::string line() const {
    if (kind == Kind::DeleteAll) return "all";
    if (kind == Kind::Delete) return "delete " + hex(key);
    if (const auto* i = std::get_if<std::int32_t>(&value))
      return "int " + hex(key) + " " + std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, f, sizeof bits);
      return "float " + hex(key) + " " + std::to_string(bits);
    }
    return "string " + hex(key) + " " + hex(std::get<std::string>(value));
  }

  static std::optional<PendingWrite> parse(const std::string& line) {
    std::istringstream in(line);
    std::string kind, key, value;
    in >> kind >> key >> value;
    if (kind == "all") return PendingWrite{Kind::DeleteAll, {}, {}};
    const std::optional<std::string> name = unhex(key);
    if (!name) return std::nullopt;
    if (kind == "delete") return PendingWrite{Kind::Delete, *name, {}};
    try {
      if (kind == "int") return PendingWrite{Kind::Value, *name, static_cast<std::int32_t>(std::stol(value))};
      if (kind == "float") {
        const auto bits = static_cast<std::uint32_t>(std::stoul(value));
        float f = 0.0f;
        std::memcpy(&f, &bits, sizeof f);
        return PendingWrite{Kind::Value, *name, f};
      }
    } catch (const std::exception&) {
      return std::nullopt;
    }
    const std::optional<std::string> text = unhex(value);
    if (kind == "string" && text) return PendingWrite{Kind::Value, *name, *text};
    return std::nullopt;
  }
};

struct SqlitePreferenceStore::Impl {
  fs::path path;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  sqlite3_stmt* checkpoint = nullptr;
  std::string journal;
  std::string writeError;             // what SQLite said of the last write that failed
  std::vector<PendingWrite> pending;  // in the order they were made
  // What every key reads as: the file's records, read once at the open, with every write made
  // since over them, whether the file has taken it yet or it still waits. The store is the file's
  // only writer while it is open, so no read needs to go to the file.
  std::map<std::string, StoredValue, std::less<>> values;

  explicit Impl(fs::path file) : path(std::move(file)) {}
  ~Impl() {
    landAtClose();
    for (sqlite3_stmt* statement : {upsert, remove, removeAll, checkpoint}) sqlite3_finalize(statement);
    sqlite3_close(db);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  OpenFailure failure(int rc) const {
    // Extended codes carry the primary code in their low byte: 267 is 256 + 11, so it counts as
    // SQLITE_CORRUPT (11). The message belongs to the latest call on the connection, so this must
    // run before another one.
    const int primary = rc & 0xff;
    const bool unreadable =
        primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN;
    return {unreadable, oneLine(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
  }

  std::optional<OpenFailure> connect(Synchronous synchronous) {
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return failure(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must not fold a log into it or delete the log.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1) return OpenFailure{false, "the file is read-only"};
    // Checked before anything is written, so a file moved aside is exactly the file found.
    if (auto f = checkIntegrity()) return f;
    if (auto f = checkTable()) return f;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (auto f = enterWal()) return f;
    if (auto f =
            exec(synchronous == Synchronous::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL"))
      return f;
    if (auto f = prepareStatements()) return f;
    return readValues();
  }

  std::optional<OpenFailure> readValues() {
    return query("SELECT key, type, value FROM preferences", [this](sqlite3_stmt* row) {
      values.insert_or_assign(std::string(columnText(row, 0)), recordValue(row));
      return true;
    });
  }

  // Makes what `w` writes what its key reads as.
  void remember(const PendingWrite& w) {
    switch (w.kind) {
      case PendingWrite::Kind::DeleteAll:
        values.clear();
        return;
      case PendingWrite::Kind::Delete:
        if (const auto it = values.find(w.key); it != values.end()) values.erase(it);
        return;
      case PendingWrite::Kind::Value:
        break;
    }
    StoredValue value = std::visit([](const auto& v) { return StoredValue(v); }, w.value);
    if (const auto it = values.find(w.key); it != values.end()) {
      it->second = std::move(value);
    } else {
      values.emplace(w.key, std::move(value));
    }
  }

  // The value under `key` if it is a T.
  template <class T>
  const T* valueOf(std::string_view key) const {
    const auto it = values.find(key);
    return it != values.end() ? std::get_if<T>(&it->second) : nullptr;
  }

  std::optional<OpenFailure> exec(const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failure(rc);
    return std::nullopt;
  }

  // Runs a query and hands each row to `row`; stops early when `row` returns false.
  template <class Row>
  std::optional<OpenFailure> query(const char* sql, Row row) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!row(statement)) {
          // Stopping early is a success, so the code is set to the one the final check expects. A
          // failed prepare skips the loop and keeps its own code.
          rc = SQLITE_DONE;
          break;
        }
      }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return failure(rc);
    return std::nullopt;
  }

  std::optional<OpenFailure> enterWal() {
    return query("PRAGMA journal_mode=WAL", [this](sqlite3_stmt* s) {
      journal = columnText(s, 0);
      return false;
    });
  }

  std::optional<OpenFailure> checkIntegrity() {
    std::string verdict;
    // The argument 1 ends the check at the first problem. A sound database answers with the single
    // row "ok"; other text marks the file as unreadable, so open() moves it aside.
    if (auto f = query("PRAGMA integrity_check(1)", [&verdict](sqlite3_stmt* s) {
          verdict = columnText(s, 0);
          return false;
        }))
      return f;
    if (verdict != "ok") return OpenFailure{true, "integrity check failed: " + oneLine(verdict)};
    return std::nullopt;
  }

  // A database without tables gets the preference table; one with other tables, or with a
  // preference table of other columns, is not ours.
  std::optional<OpenFailure> checkTable() {
    int tables = 0;
    bool found = false;
    if (auto f = query("SELECT name FROM sqlite_master WHERE type = 'table'", [&](sqlite3_stmt* s) {
          ++tables;
          found = found || columnText(s, 0) == "preferences";
          return true;
        }))
      return f;
    // The value column has no declared type, so SQLite stores each value exactly as bound.
    if (tables == 0)
      return exec("CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)");
    if (!found) return OpenFailure{true, "no table preferences"};
    std::string columns;
    if (auto f =
            query("SELECT name, pk FROM pragma_table_info('preferences') ORDER BY cid", [&](sqlite3_stmt* s) {
              // Builds a signature in declaration order, with a star after the primary key. A
              // table with the same columns but no primary key gives "key,type,value," and is
              // refused; the upsert's ON CONFLICT (key) needs that uniqueness.
              columns += std::string(columnText(s, 0)) + (sqlite3_column_int(s, 1) == 1 ? "*" : "") + ",";
              return true;
            }))
      return f;
    if (columns != "key*,type,value,") return OpenFailure{true, "the table preferences has other columns"};
    return std::nullopt;
  }

  std::optional<OpenFailure> prepare(const char* sql, sqlite3_stmt*& statement) {
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) return failure(rc);
    return std::nullopt;
  }

  std::optional<OpenFailure> prepareStatements() {
    if (auto f = prepare("INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                         upsert))
      return f;
    if (auto f = prepare("DELETE FROM preferences WHERE key = ?1", remove)) return f;
    if (auto f = prepare("DELETE FROM preferences", removeAll)) return f;
    return prepare("PRAGMA wal_checkpoint(FULL)", checkpoint);
  }

  // Runs a write statement whose parameters are bound; the statement commits on its own.
  bool run(sqlite3_stmt* statement, std::string_view key) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    traceFailure("prefs_write_failed", key, rc);
    writeError = sqlite3_errmsg(db);
    return false;
  }

  // `bindValue` gets the statement and the index 3 of the value parameter. What it binds must live
  // until run() returns.
  template <class Bind>
  bool write(std::string_view key, std::string_view type, Bind bindValue) {
    const StatementUse use(upsert);
    bindText(upsert, 1, key);
    bindText(upsert, 2, type);
    bindValue(upsert, 3);
    return run(upsert, key);
  }

  bool perform(const PendingWrite& w) {
    switch (w.kind) {
      case PendingWrite::Kind::Delete: {
        const StatementUse use(remove);
        bindText(remove, 1, w.key);
        return run(remove, w.key);
      }
      case PendingWrite::Kind::DeleteAll: {
        const StatementUse use(removeAll);
        return run(removeAll, {});
      }
      case PendingWrite::Kind::Value:
        break;
    }
    if (const auto* i = std::get_if<std::int32_t>(&w.value))
      return write(w.key, kInt, [v = *i](sqlite3_stmt* st, int n) { sqlite3_bind_int(st, n, v); });
    if (const auto* f = std::get_if<float>(&w.value))
      return write(w.key, kFloat, [v = *f](sqlite3_stmt* st, int n) { sqlite3_bind_double(st, n, v); });
    return write(w.key, kString,
                 [&v = std::get<std::string>(w.value)](sqlite3_stmt* st, int n) { bindText(st, n, v); });
  }

  // Hands the file what waits, oldest first, for as long as it takes them.
  void land() {
    std::size_t landed = 0;
    while (landed < pending.size() && perform(pending[landed])) ++landed;
    if (landed == 0) return;
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(landed));
    Trace::event("prefs_pending_landed").integer("writes", static_cast<std::int64_t>(landed));
    if (pending.empty()) sqlite3_busy_timeout(db, kBusyTimeoutMs);
    keepPending();
  }

  void hold(PendingWrite w) {
    if (pending.empty()) sqlite3_busy_timeout(db, kRetryTimeoutMs);
    pending.push_back(std::move(w));
    keepPending();
  }

  // A last try, with the full wait, before the store closes; what still waits stays in the
  // pending file for the next open.
  void landAtClose() {
    if (pending.empty() || db == nullptr) return;
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    land();
    if (!pending.empty())
      Trace::event("prefs_pending_kept").integer("writes", static_cast<std::int64_t>(pending.size()));
  }

  fs::path pendingFile() const { return withSuffix(path, ".pending"); }

  // What waits is also kept in a file beside the store, written whole and renamed into place, so
  // that a process closed or killed while the store is held loses none of it.
  void keepPending() const {
    std::error_code ignored;
    if (pending.empty()) {
      fs::remove(pendingFile(), ignored);
      return;
    }
    const fs::path temporary = withSuffix(pendingFile(), ".tmp");
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    bool written = out != nullptr;
    for (const PendingWrite& w : pending)
      written = written && std::fprintf(out, "%s\n", w.line().c_str()) > 0;
    written = written && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
    if (out != nullptr) written = std::fclose(out) == 0 && written;
    if (written) fs::rename(temporary, pendingFile(), ignored);
    if (!written || ignored) Trace::event("prefs_pending_unsaved").str("path", pendingFile().string());
  }

  // At the open: what an earlier run left waiting goes to the store first (or waits again).
  void takePending() {
    std::ifstream in(pendingFile());
    if (!in) return;
    std::string line;
    while (std::getline(in, line)) {
      std::optional<PendingWrite> w = PendingWrite::parse(line);
      if (!w) {
        Trace::event("prefs_pending_unreadable").str("line", line);
        continue;
      }
      remember(*w);
      pending.push_back(std::move(*w));
    }
    land();
    if (!pending.empty()) sqlite3_busy_timeout(db, kRetryTimeoutMs);
  }

  void traceFailure(std::string_view event, std::string_view key, int rc) const {
    Trace::event(event).str("key", key).str("error", sqlite3_errmsg(db)).integer("code", rc);
  }
};

SqlitePreferenceStore::SqlitePreferenceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defaulted here because unique_ptr needs the complete Impl to delete it.
SqlitePreferenceStore::~SqlitePreferenceStore() = default;

SqlitePreferenceStore::Opened SqlitePreferenceStore::open(const fs::path& folder, Synchronous synchronous) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) {
    return {nullptr, std::nullopt,
            "cannot create the preference folder " + folder.string() + ": " +
                (error ? error.message() : "not a folder")};
  }
  const fs::path file = folder / kFileName;
  struct Attempt {
    std::unique_ptr<Impl> impl;
    std::optional<OpenFailure> failure;
  };
  const auto attempt = [&] {
    auto impl = std::make_unique<Impl>(file);
    std::optional<OpenFailure> failure = impl->connect(synchronous);
    if (failure) impl.reset();  // closes the file before it may be moved
    return Attempt{std::move(impl), std::move(failure)};
  };
  const auto cannotOpen = [&folder](const std::string& reason) {
    return Opened{nullptr, std::nullopt,
                  "cannot open the preference store in " + folder.string() + ": " + reason};
  };

  Attempt first = attempt();
  std::optional<std::string> notice;
  if (first.failure) {
    if (!first.failure->unreadable || !pathExists(file)) return cannotOpen(first.failure->reason);
    const fs::path aside = asideName(file);
    fs::rename(file, aside, error);
    if (error)
      return cannotOpen("cannot move the unreadable " + file.string() + " aside: " + error.message());
    for (const char* suffix : kJournalSuffixes) {
      // A journal left beside a fresh database would be replayed into it.
      const fs::path journal = withSuffix(file, suffix);
      if (pathExists(journal)) fs::rename(journal, withSuffix(aside, suffix), error);
      if (error) return cannotOpen("cannot move " + journal.string() + " aside: " + error.message());
    }
    Trace::event("prefs_recovered")
        .str("path", file.string())
        .str("moved_to", aside.string())
        .str("reason", first.failure->reason);
    notice = "the preference file " + file.string() + " could not be read (" + first.failure->reason +
             "); it was moved to " + aside.string() + " and preferences start empty";
    first = attempt();
    if (first.failure) return cannotOpen(first.failure->reason);
  }
  Trace::event("prefs_open").str("path", file.string()).str("journal", first.impl->journal);
  first.impl->takePending();
  return {std::unique_ptr<SqlitePreferenceStore>(new SqlitePreferenceStore(std::move(first.impl))),
          std::move(notice),
          {}};
}

namespace {

// A file URI for SQLite: the characters a URI gives a meaning are escaped.
std::string fileUri(const fs::path& file) {
  std::string uri = "file:";
  for (const char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      constexpr const char* kHex = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      uri += kHex[static_cast<unsigned char>(c) & 0xf];
    } else {
      uri += c;
    }
  }
  return uri;
}

void copyRecord(sqlite3_stmt* row, PreferenceStore& into) {
  const std::string key(columnText(row, 0));
  const StoredValue value = recordValue(row);
  if (const auto* i = std::get_if<std::int32_t>(&value)) into.setInt(key, *i);
  if (const auto* f = std::get_if<float>(&value)) into.setFloat(key, *f);
  if (const auto* text = std::get_if<std::string>(&value)) into.setString(key, *text);
}

}  // namespace

// Immutable: no lock, no shared-memory file, no journal written; the file is trusted not to
// change while it is read, which holds for the moment of a start.
std::string SqlitePreferenceStore::readInto(const fs::path& folder, PreferenceStore& into) {
  const fs::path file = folder / kFileName;
  if (!pathExists(file)) return {};
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2((fileUri(file) + "?immutable=1").c_str(), &db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  sqlite3_stmt* rows = nullptr;
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM preferences", -1, &rows, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) copyRecord(rows, into);
  }
  std::string error =
      rc == SQLITE_DONE ? "" : oneLine(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return error;
}

const fs::path& SqlitePreferenceStore::path() const {
  return impl_->path;
}

bool SqlitePreferenceStore::hasKey(std::string_view key) const {
  return impl_->values.find(key) != impl_->values.end();
}

std::optional<std::int32_t> SqlitePreferenceStore::findInt(std::string_view key) const {
  const std::int32_t* value = impl_->valueOf<std::int32_t>(key);
  return value != nullptr ? std::optional<std::int32_t>(*value) : std::nullopt;
}

std::optional<float> SqlitePreferenceStore::findFloat(std::string_view key) const {
  const float* value = impl_->valueOf<float>(key);
  return value != nullptr ? std::optional<float>(*value) : std::nullopt;
}

std::optional<std::string> SqlitePreferenceStore::findString(std::string_view key) const {
  const std::string* value = impl_->valueOf<std::string>(key);
  return value != nullptr ? std::optional<std::string>(*value) : std::nullopt;
}

bool SqlitePreferenceStore::readString(std::string_view key, std::string& into) const {
  const std::string* value = impl_->valueOf<std::string>(key);
  if (value != nullptr) into.assign(*value);
  return value != nullptr;
}

bool SqlitePreferenceStore::setInt(std::string_view key, std::int32_t value) {
  return write({PendingWrite::Kind::Value, std::string(key), value});
}

bool SqlitePreferenceStore::setFloat(std::string_view key, float value) {
  return write({PendingWrite::Kind::Value, std::string(key), value});
}

bool SqlitePreferenceStore::setString(std::string_view key, std::string_view value) {
  return write({PendingWrite::Kind::Value, std::string(key), std::string(value)});
}

bool SqlitePreferenceStore::deleteKey(std::string_view key) {
  return write({PendingWrite::Kind::Delete, std::string(key), {}});
}

bool SqlitePreferenceStore::deleteAll() {
  return write({PendingWrite::Kind::DeleteAll, {}, {}});
}

// What waits goes first, so the file always holds the writes in the order they were made; a
// write the file does not take now waits with them, read back from memory meanwhile.
bool SqlitePreferenceStore::write(PendingWrite w) {
  impl_->remember(w);
  impl_->land();
  if (impl_->pending.empty() && impl_->perform(w)) return true;
  impl_->hold(std::move(w));
  markNotKept("the preference file refused a write (" + impl_->writeError + ")");
  return false;
}

// A checkpoint that cannot run leaves every committed write in the log, where it is kept.
bool SqlitePreferenceStore::save() {
  impl_->land();
  const StatementUse use(impl_->checkpoint);
  return impl_->run(impl_->checkpoint, {});
}

}  // namespace engine

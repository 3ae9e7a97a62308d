// The store side by side with its anchors, turn by turn in one run, on the same 16000 records
// (four branches of 4000, 300 bytes of text or more each):
//   look-up  load_record of a random number, against SQLite selecting the same text by rowid and
//            against the floor, one pread of the record's first block;
//   save     a crash-safe save of a one-block record, against SQLite in WAL mode with
//            synchronous=FULL updating the same row and against the floor of any crash-safe
//            write, ordered pwrite + fdatasync (the old bytes aside, then in place).
// Each reports the microseconds of all three and the ratios of the store's time to the others'.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "store/data_layout.h"
#include "store/record_store.h"
#include "tests/store/support/bench_document.h"

namespace {

using namespace qn;
using Clock = std::chrono::steady_clock;

// What both benchmarks need to find their data: the base names of the grown document and of the
// one the store works on, the database path, the highest record number, and a record that fits one
// block. main sets all but the record count, which fill_database reads from the document header.
struct Anchors {
    std::string grown;
    std::string work;
    std::string database;
    std::uint32_t records = 0;
    RecordNumber oneBlock;
};

// Turns a result code other than the wanted one into an exception with SQLite's own message. The
// wanted code is a parameter because sqlite3_step reports success as SQLITE_ROW or SQLITE_DONE and
// not as SQLITE_OK.
void check(int result, sqlite3* db, int wanted = SQLITE_OK) {
    if (result != wanted) throw std::runtime_error(sqlite3_errmsg(db));
}

// One statement, finalized at the end of its scope.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        check(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr), db);
    }
    // Finalizing has to come before the connection is closed, as sqlite3_close refuses while
    // statements are open. Declare a Statement after its Database, so that it is destroyed first.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() { return stmt_; }
    void step(int wanted) { check(sqlite3_step(stmt_), db_, wanted); }
    // A statement that has been stepped must be reset before new values can be bound to it.
    void reset() { sqlite3_reset(stmt_); }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
  public:
    explicit Database(const std::string& path) {
        check(sqlite3_open(path.c_str(), &db_), db_);
        exec("PRAGMA journal_mode=WAL");
        // This setting belongs to the connection and not to the file, so it is made on each open.
        // With FULL, a commit in WAL mode syncs the log before it returns, which makes the saves
        // comparable to a crash-safe store.
        exec("PRAGMA synchronous=FULL");
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    sqlite3* get() { return db_; }
    void exec(const char* sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), db_); }

  private:
    sqlite3* db_ = nullptr;
};

// The records of the grown document, number for rowid, parent and text.
void fill_database(Anchors& a) {
    PosixFileSystem files;
    RecordStore store(files);
    auto buffer = std::make_unique<RecordBuffer>();
    store.set_base_name(OPEN_SLOT, a.grown);
    store.open_document(OPEN_SLOT);
    a.records = store.slot(OPEN_SLOT).header.highest.value;
    Database db(a.database);
    // INTEGER PRIMARY KEY makes number an alias of the rowid, so a look-up by number needs no
    // separate index.
    db.exec("CREATE TABLE records(number INTEGER PRIMARY KEY, parent INTEGER, text BLOB)");
    // One transaction around all inserts; otherwise each insert would commit and sync on its own.
    db.exec("BEGIN");
    Statement insert(db.get(), "INSERT INTO records VALUES (?, ?, ?)");
    for (std::uint32_t n = 1; n <= a.records; ++n) {
        // A number that does not load gets no row. look_up draws from the same range and expects a
        // row for each number it draws.
        if (store.load_record(OPEN_SLOT, RecordNumber(n), *buffer) != 0) continue;
        sqlite3_bind_int64(insert.get(), 1, n);
        sqlite3_bind_int64(insert.get(), 2, buffer->parent.value);
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on a
        // buffer that the next load fills again.
        sqlite3_bind_blob(insert.get(), 3, buffer->text.data(), buffer->textLength(),
                          SQLITE_TRANSIENT);
        insert.step(SQLITE_DONE);
        insert.reset();
    }
    db.exec("COMMIT");
}

// Average per iteration: 3000 microseconds in total over 300 iterations are reported as 10.
double micros(Clock::duration d, benchmark::State& state) {
    return std::chrono::duration<double, std::micro>(d).count() /
           static_cast<double>(state.iterations());
}

void report(benchmark::State& state, Clock::duration store, Clock::duration sqlite,
            Clock::duration floor) {
    state.counters["store_us"] = micros(store, state);
    state.counters["sqlite_us"] = micros(sqlite, state);
    state.counters["floor_us"] = micros(floor, state);
    // All three totals cover the same number of iterations, so they can be divided directly. A
    // ratio above 1 means the store took longer.
    state.counters["vs_sqlite"] =
        static_cast<double>(store.count()) / static_cast<double>(sqlite.count());
    state.counters["vs_floor"] =
        static_cast<double>(store.count()) / static_cast<double>(floor.count());
}

void look_up(benchmark::State& state, const Anchors& a) {
    bench::CountingStore s(a.grown, a.work);
    Database db(a.database);
    Statement select(db.get(), "SELECT text FROM records WHERE number = ?");
    // The offsets are worked out before the timed loop, so the floor pays for the read alone and
    // not for finding the block. Record numbers start at 1, hence the extra element.
    std::vector<off_t> firstBlocks(a.records + 1, 0);
    for (std::uint32_t n = 1; n <= a.records; ++n) {
        IndexEntry entry;
        if (s.store.find_record(OPEN_SLOT, RecordNumber(n), entry))
            firstBlocks[n] = data_layout::block_offset(entry.firstBlock);
    }
    PosixFileSystem disk;
    const int data = disk.open(a.work + ".dat", OpenMode::READ_ONLY);
    std::vector<std::uint8_t> block(BLOCK_SIZE);
    // The fixed seed repeats the same sequence of records from run to run.
    std::mt19937 random(11);
    std::uniform_int_distribution<std::uint32_t> number(1, a.records);
    Clock::duration store{}, sqlite{}, floor{};
    for (auto _ : state) {
        const std::uint32_t n = number(random);
        // All three read the same record in the same turn, so a slow phase of the machine falls on
        // each of them. The library's own time covers the whole turn; the separate times are kept
        // by hand between these clock readings.
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(s.store.load_record(OPEN_SLOT, RecordNumber(n), *s.buffer));
        const auto t1 = Clock::now();
        sqlite3_bind_int64(select.get(), 1, n);
        select.step(SQLITE_ROW);
        const int bytes = sqlite3_column_bytes(select.get(), 0);
        // The blob pointer is valid only until the statement is reset or stepped again, so the
        // text is copied out first. The copy also makes SQLite deliver the bytes into the caller's
        // buffer, as load_record does.
        std::memcpy(s.buffer->text.data(), sqlite3_column_blob(select.get(), 0),
                    static_cast<std::size_t>(bytes));
        select.reset();
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(disk.pread(data, block.data(), block.size(), firstBlocks[n]));
        const auto t3 = Clock::now();
        store += t1 - t0;
        sqlite += t2 - t1;
        floor += t3 - t2;
    }
    disk.close(data);
    report(state, store, sqlite, floor);
}

void save(benchmark::State& state, const Anchors& a) {
    bench::CountingStore s(a.grown, a.work);
    s.store.load_record(OPEN_SLOT, a.oneBlock, *s.buffer);
    Database db(a.database);
    Statement update(db.get(), "UPDATE records SET text = ? WHERE number = ?");
    PosixFileSystem disk;
    const std::string floorName = a.work + "-floor";
    // CREATE_EXCLUSIVE fails on an existing file, so the file is removed again at the end to let a
    // later run create it.
    const int aside = disk.open(floorName + ".aside", OpenMode::CREATE_EXCLUSIVE);
    std::vector<std::uint8_t> block(BLOCK_SIZE, 'f');
    // Gives the file its full length before timing starts, so the rounds overwrite existing bytes
    // and their syncs need not record a growing file.
    disk.pwrite(aside, block.data(), block.size(), 0);
    const int data = disk.open(a.work + ".dat", OpenMode::READ_WRITE);
    const off_t at = data_layout::block_offset(BlockNumber(100));
    Clock::duration store{}, sqlite{}, floor{};
    // Index of the last text byte; the chosen record must have a text for this to be in range.
    const int bodyByte = s.buffer->textLength() - 1;
    int round = 0;
    for (auto _ : state) {
        // Each round changes one byte of the text, the same for all three.
        const auto changed = static_cast<std::uint8_t>('a' + round++ % 26);
        s.buffer->text[bodyByte] = changed;
        block[0] = changed;
        const auto t0 = Clock::now();
        s.store.save_record(OPEN_SLOT, *s.buffer);
        const auto t1 = Clock::now();
        // SQLITE_STATIC passes the buffer without a copy, which holds because the text is not
        // changed again until the update has finished.
        sqlite3_bind_blob(update.get(), 1, s.buffer->text.data(), s.buffer->textLength(),
                          SQLITE_STATIC);
        sqlite3_bind_int64(update.get(), 2, a.oneBlock.value);
        // No transaction is open, so the update commits by itself and this step includes the sync
        // of the log.
        update.step(SQLITE_DONE);
        update.reset();
        const auto t2 = Clock::now();
        disk.pwrite(aside, block.data(), block.size(), 0);
        // This sync must finish before the write in place begins; without it the system could put
        // the two writes on disk in either order, and the floor would no longer stand for a
        // crash-safe write.
        disk.fdatasync(aside);
        disk.pwrite(data, block.data(), block.size(), at);
        disk.fdatasync(data);
        const auto t3 = Clock::now();
        store += t1 - t0;
        sqlite += t2 - t1;
        floor += t3 - t2;
    }
    disk.close(aside);
    disk.close(data);
    disk.unlink(floorName + ".aside");
    report(state, store, sqlite, floor);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const bench::BenchFolder folder("qn-anchor-bench");
    Anchors a;
    a.grown = folder.name("grown");
    a.work = folder.name("work");
    a.database = folder.name("records.db");
    // The document has to exist before fill_database opens it, and the database before the
    // benchmarks read from it.
    const auto branches = bench::grow_branches(a.grown, 4);
    a.oneBlock = RecordNumber(branches[2].value + 2);  // a record of 300 bytes, one block
    fill_database(a);

    // std::cref hands over a reference and not a copy, so the Anchors object must outlive the run;
    // it is a local of main, which also runs the benchmarks.
    benchmark::RegisterBenchmark("look_up/store_vs_sqlite_rowid_vs_one_pread", look_up,
                                 std::cref(a))
        ->Unit(benchmark::kMicrosecond);
    // The number of rounds is fixed here and not left to the library, as each round waits for
    // several syncs.
    benchmark::RegisterBenchmark("save/1_block_store_vs_sqlite_wal_full_vs_pwrite_fdatasync", save,
                                 std::cref(a))
        ->Iterations(300)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// How fast a large result crosses the SQL channel.
//
// Builds a books-like file of 100,000 vouchers and about 250,000 lines (fixed
// seed), then times `db_select` of every line joined with its voucher through
// nivakha-host — from sending the request until the whole reply line is read —
// against Debian's sqlite3 CLI printing the same query with -json, in the same
// run. Both outputs are read through a pipe by this program. Prints the median
// wall, user and system time of several alternating runs, their ratio
// (host / CLI), and the peak memory of each process against the size of the
// reply. A second host program (an earlier build, say) may be given to be
// measured in the same rounds.
//
// usage: select_bench <nivakha-host> [sqlite3-cli] [runs] [other-nivakha-host]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "db/sqlite.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char* kQuery =
    "SELECT l.id AS line_id, l.account_code, l.dr_paise, l.cr_paise, v.id AS voucher_id, v.voucher_no, "
    "v.voucher_date, v.voucher_type, v.mode, v.narration, v.is_void, v.created_at "
    "FROM voucher_line l JOIN voucher v ON v.id = l.voucher_id ORDER BY l.id";

void generate(const fs::path& file) {
  fs::remove(file);
  nivakha::db::Db db = nivakha::db::Db::open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  db.exec(
      "PRAGMA journal_mode = WAL;"
      "CREATE TABLE voucher (id INTEGER PRIMARY KEY, voucher_no INTEGER NOT NULL, voucher_date TEXT NOT NULL,"
      " voucher_type TEXT NOT NULL, mode TEXT NOT NULL, narration TEXT, is_void INTEGER NOT NULL DEFAULT 0,"
      " created_at TEXT NOT NULL);"
      "CREATE TABLE voucher_line (id INTEGER PRIMARY KEY, voucher_id INTEGER NOT NULL REFERENCES voucher(id),"
      " account_code INTEGER NOT NULL, dr_paise INTEGER NOT NULL, cr_paise INTEGER NOT NULL);"
      "CREATE INDEX voucher_line_voucher ON voucher_line(voucher_id);");
  std::mt19937_64 rng(20261214);
  const char* narrations[] = {"Donation received from devotee", "દાન રસીદ - મંદિર નિભાવ",
                              "Electricity bill paid",          "Bank charges",
                              "Salary for March \"staff\"",     "ચેક જમા"};
  const char* types[] = {"receipt", "payment", "transfer"};
  nivakha::db::Tx tx(db);
  nivakha::db::Stmt v = db.prepare(
      "INSERT INTO voucher (id, voucher_no, voucher_date, voucher_type, mode, narration, is_void, created_at) "
      "VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  nivakha::db::Stmt l =
      db.prepare("INSERT INTO voucher_line (voucher_id, account_code, dr_paise, cr_paise) VALUES (?1, ?2, ?3, ?4)");
  for (int id = 1; id <= 100000; ++id) {
    int day = static_cast<int>(rng() % 365);
    char date[16];
    std::snprintf(date, sizeof date, "2025-%02d-%02d", 4 + day / 31 > 12 ? (4 + day / 31) - 12 : 4 + day / 31,
                  1 + day % 28);
    std::string created = std::string(date) + "T10:15:00";
    sqlite3_bind_int64(v.get(), 1, id);
    sqlite3_bind_text(v.get(), 2, date, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(v.get(), 3, types[rng() % 3], -1, SQLITE_STATIC);
    sqlite3_bind_text(v.get(), 4, rng() % 2 ? "cash" : "bank", -1, SQLITE_STATIC);
    sqlite3_bind_text(v.get(), 5, narrations[rng() % 6], -1, SQLITE_STATIC);
    sqlite3_bind_int64(v.get(), 6, rng() % 50 == 0 ? 1 : 0);
    sqlite3_bind_text(v.get(), 7, created.c_str(), -1, SQLITE_TRANSIENT);
    v.step();
    sqlite3_reset(v.get());
    // Two lines for most vouchers, more for a few: about 2.5 lines a voucher.
    int lines = rng() % 4 == 0 ? 4 : 2;
    long long amount = static_cast<long long>(rng() % 5000000) + 100;
    for (int k = 0; k < lines; ++k) {
      sqlite3_bind_int64(l.get(), 1, id);
      sqlite3_bind_int64(l.get(), 2, 1000 + static_cast<int>(rng() % 50));
      sqlite3_bind_int64(l.get(), 3, k % 2 == 0 ? amount : 0);
      sqlite3_bind_int64(l.get(), 4, k % 2 == 0 ? 0 : amount);
      l.step();
      sqlite3_reset(l.get());
    }
  }
  tx.commit();
}

struct Child {
  pid_t pid;
  int in;  // -1 when the child reads nothing
  int out;
};

Child spawn(const std::vector<std::string>& argv, bool with_input, const char* xdg) {
  int in[2] = {-1, -1};
  int out[2];
  if (with_input && pipe2(in, O_CLOEXEC) != 0) std::exit(2);
  if (pipe2(out, O_CLOEXEC) != 0) std::exit(2);
  pid_t pid = fork();
  if (pid == 0) {
    if (with_input) dup2(in[0], 0);
    dup2(out[1], 1);
    if (xdg != nullptr) setenv("XDG_DATA_HOME", xdg, 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  if (with_input) close(in[0]);
  close(out[1]);
  return {pid, with_input ? in[1] : -1, out[0]};
}

// Reads until n newlines have arrived (n = 0: until end of output); returns bytes read.
std::size_t read_lines(int fd, int n) {
  static std::vector<char> buf(1 << 20);
  std::size_t total = 0;
  int seen = 0;
  for (;;) {
    ssize_t got = read(fd, buf.data(), buf.size());
    if (got <= 0) return total;
    total += static_cast<std::size_t>(got);
    if (n > 0) {
      seen += static_cast<int>(std::count(buf.data(), buf.data() + got, '\n'));
      if (seen >= n) return total;
    }
  }
}

void send(int fd, const std::string& line) {
  std::string data = line + "\n";
  if (write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) std::exit(2);
}

struct Usage {
  double user;
  double sys;
  long peak_kb;
};

Usage wait_usage(pid_t pid) {
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return {seconds(usage.ru_utime), seconds(usage.ru_stime), usage.ru_maxrss};
}

struct Run {
  double seconds;
  Usage usage;
  std::size_t bytes;
};

Run run_host(const std::string& host, const fs::path& xdg) {
  Child c = spawn({host}, true, xdg.c_str());
  send(c.in, R"({"id":1,"cmd":"db_open","args":{"file":"staged"}})");
  read_lines(c.out, 1);
  std::string query = kQuery;
  const auto start = Clock::now();
  send(c.in, R"({"id":2,"cmd":"db_select","args":{"file":"staged","query":")" + query + R"(","values":[]}})");
  std::size_t bytes = read_lines(c.out, 1);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  close(c.in);
  read_lines(c.out, 0);
  close(c.out);
  return {seconds, wait_usage(c.pid), bytes};
}

Run run_cli(const std::string& cli, const fs::path& file) {
  const auto start = Clock::now();
  Child c = spawn({cli, "-readonly", "-json", file.string(), kQuery}, false, nullptr);
  std::size_t bytes = read_lines(c.out, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  close(c.out);
  return {seconds, wait_usage(c.pid), bytes};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Several runs of one program: medians of wall, user and system time, the
// largest peak memory.
struct Series {
  std::vector<double> wall, user, sys;
  long peak_kb = 0;
  std::size_t bytes = 0;

  void add(const Run& r) {
    wall.push_back(r.seconds);
    user.push_back(r.usage.user);
    sys.push_back(r.usage.sys);
    peak_kb = std::max(peak_kb, r.usage.peak_kb);
    bytes = r.bytes;
  }
  void print(const char* name) const {
    std::printf("%-24s median wall %.3f s, user %.3f s, sys %.3f s; %zu bytes, peak memory %ld KiB\n", name,
                median(wall), median(user), median(sys), bytes, peak_kb);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <nivakha-host> [sqlite3-cli] [runs] [other-nivakha-host]\n", argv[0]);
    return 2;
  }
  const std::string host = argv[1];
  const std::string cli = argc > 2 ? argv[2] : "/usr/bin/sqlite3";
  const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
  const std::string other = argc > 4 ? argv[4] : "";

  const fs::path xdg = fs::temp_directory_path() / "nivakha-select-bench";
  const fs::path folder = xdg / "in.orvalis.vahro";
  fs::create_directories(folder);
  // The file is read as the preview of a backup ("staged"): the host opens it
  // as it is, without applying its own upgrade scripts to it.
  fs::create_directories(folder / "backups");
  const fs::path file = folder / "backups" / "_restore-preview.db";
  std::printf("generating %s ...\n", file.c_str());
  generate(file);
  Series h, c, o;
  for (int i = 0; i < runs; ++i) {
    h.add(run_host(host, xdg));
    c.add(run_cli(cli, file));
    if (!other.empty()) o.add(run_host(other, xdg));
  }
  std::printf("rows: every voucher line joined with its voucher; %d runs each, alternating\n", runs);
  h.print("nivakha-host db_select:");
  c.print("sqlite3 -json:");
  if (!other.empty()) o.print(("other host (" + fs::path(other).filename().string() + "):").c_str());
  const double reply_kb = static_cast<double>(h.bytes) / 1024.0;
  std::printf("ratio host/cli: %.2f (target at most 0.8)\n", median(h.wall) / median(c.wall));
  std::printf("host peak memory / reply size: %.2f (target at most 1.5)\n", static_cast<double>(h.peak_kb) / reply_kb);
  if (!other.empty()) {
    std::printf("other host: ratio to cli %.2f, peak memory / reply size %.2f\n", median(o.wall) / median(c.wall),
                static_cast<double>(o.peak_kb) / reply_kb);
  }
  fs::remove_all(xdg);
  return 0;
}

// The benchmark's helper: makes the source tables, measures what each server
// takes at best and at worst, checks a copy's target, removes the copies, and
// runs the program under a clock. scripts/bench.sh drives it; each step is its own process so
// no Firebird attachment stays open while the program has the database.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "Check.h"
#include "ChildRun.h"
#include "Limits.h"
#include "Seed.h"

namespace {

constexpr char kUsage[] =
    "Usage: quillfen_bench seed FIREBIRD_FILE LOAD_FILE ROWS\n"
    "       quillfen_bench limits FIREBIRD_FILE LOAD_FILE ROWS LITERAL_ROWS\n"
    "       quillfen_bench check mysql TABLE ROWS\n"
    "       quillfen_bench check firebird FIREBIRD_DATABASE TABLE ROWS\n"
    "       quillfen_bench drop-copies FIREBIRD_DATABASE\n"
    "       quillfen_bench run RESULT_FILE COMMAND [ARG ...]\n"
    "The MariaDB login comes from QF_MYSQL_HOST, _PORT, _USER, _PASSWORD, _DATABASE.\n"
    "FIREBIRD_DATABASE is a file path or a server's host/port:path; SYSDBA's password\n"
    "comes from QF_FIREBIRD_PASSWORD (a file opened directly takes any).\n"
    "Results are printed (run: written to RESULT_FILE) as 'name value' lines.\n";

// Exit status 2 marks bad arguments, as opposed to 1 for a step that failed.
int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// The whole text must be a number from 1 to 2,000,000,000. 12x is rejected because only 2 of its 3
// characters are used, and stoll's own exceptions on non-numbers reach main. The cap keeps row ids
// within OrderRow's 32-bit id.
std::int64_t count(const std::string& text) {
  std::size_t used = 0;
  const long long n = std::stoll(text, &used);
  if (used != text.size() || n < 1 || n > 2'000'000'000) {
    throw std::invalid_argument("not a row count: " + text);
  }
  return n;
}

// Dispatches on the subcommand and its exact argument count; any other form prints the usage. Each
// command prints, or writes, its results as name-value lines.
int run(const std::vector<std::string>& a) {
  if (a.size() == 4 && a[0] == "seed") {
    std::printf("data_bytes %lld\n", static_cast<long long>(bench::Seed(a[1], a[2], count(a[3]))));
    return 0;
  }
  if (a.size() == 5 && a[0] == "limits") {
    // Both counts go through count, so the literal sample must also be at least 1.
    const bench::Limits l = bench::MeasureLimits(a[1], a[2], count(a[3]), count(a[4]));
    std::printf("mysql_load_rows_per_s %.1f\n", l.mysqlLoad);
    std::printf("firebird_prepared_rows_per_s %.1f\n", l.firebirdPrepared);
    std::printf("mysql_literal_rows_per_s %.1f\n", l.mysqlLiteral);
    std::printf("firebird_literal_rows_per_s %.1f\n", l.firebirdLiteral);
    return 0;
  }
  if (a.size() == 4 && a[0] == "check" && a[1] == "mysql") {
    bench::CheckMySqlTable(a[2], count(a[3]));
    return 0;
  }
  if (a.size() == 5 && a[0] == "check" && a[1] == "firebird") {
    bench::CheckFirebirdTable(a[2], a[3], count(a[4]));
    return 0;
  }
  if (a.size() == 2 && a[0] == "drop-copies") {
    bench::DropCopies(a[1]);
    return 0;
  }
  if (a.size() >= 3 && a[0] == "run") {
    // The child's command line starts after RESULT_FILE; its timing is written even when the child
    // fails.
    const bench::ChildResult r = bench::RunChild({a.begin() + 2, a.end()});
    std::ofstream out(a[1]);
    out << "seconds " << r.seconds << "\ncpu_seconds " << r.cpuSeconds << "\npeak_rss_kib "
        << r.peakRssKib << "\nexit_status " << r.exitStatus << "\n";
    if (!out.flush()) {
      std::fprintf(stderr, "quillfen_bench: cannot write %s\n", a[1].c_str());
      return 1;
    }
    // The child's own exit status becomes this process's, so the caller sees the child fail.
    return r.exitStatus;
  }
  return usage();
}

}  // namespace

// Any exception, including an invalid row count, is reported on stderr with exit status 1.
int main(int argc, char** argv) {
  try {
    return run({argv + 1, argv + argc});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillfen_bench: %s\n", e.what());
    return 1;
  }
}

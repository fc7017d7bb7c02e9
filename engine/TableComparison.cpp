/*
 * Compares one table's rows between MySQL and Firebird. Columns are paired by name, and a key from
 * either side's definition is chosen that both can order by. Each side is read through its own
 * SourceReader. With a key, both sides are read ordered by it and merged, counting rows found on
 * one side only and differing values. Without one, a digest of each side's rows is compared.
 * TableComparer keeps its two connections across Compare calls and builds a Run per table. Run's
 * pairs_ points at compare's local pairs, so its helpers work only during compare.
 */
#include "engine/TableComparison.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>

#include "ado/Connection.h"
#include "ado/Error.h"
#include "ado/Recordset.h"
#include "engine/ComparisonKey.h"
#include "engine/DifferenceText.h"
#include "engine/FirebirdDefinitionReader.h"
#include "engine/MySqlDefinitionReader.h"
#include "engine/Quoting.h"
#include "engine/RowDigest.h"
#include "engine/SourceReader.h"
#include "engine/ValueComparison.h"

namespace engine {

// Any failure or stop makes a table unequal, whatever the counts.
bool TableComparison::Equal() const {
  return failure.empty() && !stopped && mysqlRows == firebirdRows && differingRows == 0 &&
         onlyInMySql == 0 && onlyInFirebird == 0 && !digestsDiffer && columnsOnlyInMySql.empty() &&
         columnsOnlyInFirebird.empty();
}

struct TableComparer::Connections {
  ado::Connection mysql;
  ado::Connection firebird;
};

namespace {

// Both servers wait this long for a reader that pauses while the other side
// catches up.
constexpr long kTimeoutSeconds = 5000;
// How often, in rows, a stop is looked for.
constexpr long long kStopCheckRows = 1024;

// A column both tables have, and how its values compare.
struct ColumnPair {
  ado::FieldInfo mysql;
  ado::FieldInfo firebird;
  ComparedAs as = ComparedAs::Text;
};

// "WHERE 1=0" returns no rows, only the fields' descriptions.
std::vector<ado::FieldInfo> columnsOf(ado::Connection& c, const std::string& sql) {
  ado::Recordset rs;
  rs.Open(sql, c);
  std::vector<ado::FieldInfo> fields;
  for (int i = 0; i < rs.Fields().count(); ++i) {
    fields.push_back(rs.Fields()[i].info());
  }
  rs.Close();
  return fields;
}

bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
  // The four-iterator std::equal is false for names of different lengths. Letters are folded byte
  // by byte through std::tolower.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Pairs the columns by name: the same name, else the one column of the
// other side whose name differs only in letter case (Firebird's unquoted
// names are upper case).
std::vector<ColumnPair> pairColumns(const std::vector<ado::FieldInfo>& mysql,
                                    const std::vector<ado::FieldInfo>& firebird,
                                    TableComparison& result) {
  // Exact names are matched first, for every MySQL column, so a case-only match can never take a
  // Firebird column that some later MySQL column names exactly.
  std::vector<bool> taken(firebird.size(), false);
  std::vector<ColumnPair> pairs;
  std::vector<const ado::FieldInfo*> unmatched;
  auto pairUp = [&](const ado::FieldInfo& m, size_t j) {
    taken[j] = true;
    // Pairs follow MySQL's column order. selectList uses this order on both sides, so value i of
    // either side's row belongs to pair i.
    pairs.push_back({m, firebird[j], ComparisonOf(m, firebird[j])});
  };
  std::vector<std::optional<size_t>> exact(mysql.size());
  for (size_t i = 0; i < mysql.size(); ++i) {
    for (size_t j = 0; j < firebird.size(); ++j) {
      if (!taken[j] && firebird[j].name == mysql[i].name) {
        exact[i] = j;
        taken[j] = true;
        break;
      }
    }
  }
  std::fill(taken.begin(), taken.end(), false);
  for (const auto& j : exact) {
    if (j) {
      taken[*j] = true;
    }
  }
  for (size_t i = 0; i < mysql.size(); ++i) {
    if (exact[i]) {
      pairUp(mysql[i], *exact[i]);
      continue;
    }
    std::optional<size_t> loose;
    int matches = 0;
    // Two free Firebird columns differing only in case from this one (e.g. "Id" beside "ID" and
    // "id") count 2. Neither is paired: the MySQL column is listed as MySQL-only and both Firebird
    // columns as Firebird-only.
    for (size_t j = 0; j < firebird.size(); ++j) {
      if (!taken[j] && sameNameIgnoringCase(firebird[j].name, mysql[i].name)) {
        loose = j;
        ++matches;
      }
    }
    if (matches == 1) {
      pairUp(mysql[i], *loose);
    } else {
      result.columnsOnlyInMySql.push_back(mysql[i].name);
    }
  }
  for (size_t j = 0; j < firebird.size(); ++j) {
    if (!taken[j]) {
      result.columnsOnlyInFirebird.push_back(firebird[j].name);
    }
  }
  return pairs;
}

// The keys of both sides that tell rows apart, MySQL's first; a side whose
// definition cannot be read offers none.
struct Candidates {
  std::vector<std::vector<std::string>> keys;
  size_t fromMySql = 0;  // the first this many are named as on MySQL
};

Candidates candidateKeys(ado::Connection& mysql, ado::Connection& firebird,
                         const std::string& table) {
  Candidates c;
  // A definition that cannot be read is ignored, and the table is still compared, by digest if no
  // key remains.
  try {
    c.keys = RowKeys(ReadMySqlTableDefinition(mysql, table));
    c.fromMySql = c.keys.size();
  } catch (const std::exception&) {
  }
  try {
    for (auto& key : RowKeys(ReadFirebirdTableDefinition(firebird, table))) {
      c.keys.push_back(std::move(key));
    }
  } catch (const std::exception&) {
  }
  return c;
}

// The positions among `pairs` of a key's columns, named as on `mysqlSide`'s
// table; nothing when a column is not compared on both sides or cannot be
// ordered by.
std::optional<std::vector<size_t>> keyPositions(const std::vector<std::string>& key,
                                                const std::vector<ColumnPair>& pairs,
                                                bool mysqlSide) {
  std::vector<size_t> positions;
  for (const std::string& name : key) {
    size_t found = pairs.size();
    // No break: when two pairs carry the name, the last one wins.
    for (size_t i = 0; i < pairs.size(); ++i) {
      if ((mysqlSide ? pairs[i].mysql.name : pairs[i].firebird.name) == name) {
        found = i;
      }
    }
    // The Firebird column must be orderable even for a MySQL key, since both sides are sorted by
    // it. A rejected key lets the next candidate be tried.
    if (found == pairs.size() || !FirebirdOrderable(pairs[found].firebird)) {
      return std::nullopt;
    }
    positions.push_back(found);
  }
  return positions;
}

std::string selectList(const std::vector<ColumnPair>& pairs, bool mysql) {
  if (pairs.empty()) {
    // With no paired column each row selects 1, so the rows are still counted.
    return "1";  // the rows are still counted
  }
  std::string list;
  for (const ColumnPair& p : pairs) {
    list += list.empty() ? "" : ", ";
    list += mysql ? QuoteMySqlName(p.mysql.name) : QuoteFirebirdName(p.firebird.name);
  }
  return list;
}

class Run {
 public:
  Run(ado::Connection& mysql, ado::Connection& firebird, const CompareOptions& options,
      TableComparison& result)
      : mysql_(mysql), firebird_(firebird), options_(options), result_(result) {}

  void compare(const std::string& table) {
    const std::vector<ColumnPair> pairs = pairColumns(
        columnsOf(mysql_, "SELECT * FROM " + QuoteMySqlName(table) + " WHERE 1=0"),
        columnsOf(firebird_, "SELECT * FROM " + QuoteFirebirdName(table) + " WHERE 1=0"), result_);
    // Valid only until compare returns, since pairs is local.
    pairs_ = &pairs;
    const Candidates candidates = candidateKeys(mysql_, firebird_, table);
    for (size_t i = 0; i < candidates.keys.size(); ++i) {
      // The first usable candidate wins, MySQL's first. result_.key lists its columns by their
      // MySQL names either way.
      if (auto positions = keyPositions(candidates.keys[i], pairs, i < candidates.fromMySql)) {
        key_ = std::move(*positions);
        for (const size_t k : key_) {
          result_.key.push_back(pairs[k].mysql.name);
        }
        break;
      }
    }
    std::string mysqlSql = "SELECT " + selectList(pairs, true) + " FROM " + QuoteMySqlName(table);
    std::string firebirdSql =
        "SELECT " + selectList(pairs, false) + " FROM " + QuoteFirebirdName(table);
    if (!key_.empty()) {
      std::string mysqlOrder, firebirdOrder;
      for (const size_t k : key_) {
        mysqlOrder += mysqlOrder.empty() ? " ORDER BY " : ", ";
        mysqlOrder += MySqlKeyOrder(QuoteMySqlName(pairs[k].mysql.name), pairs[k].mysql);
        firebirdOrder += firebirdOrder.empty() ? " ORDER BY " : ", ";
        // MySQL puts NULLs first in an ascending order and Firebird last by default. NULLS FIRST
        // makes the two sorts agree, which the merge needs.
        firebirdOrder +=
            FirebirdKeyOrder(QuoteFirebirdName(pairs[k].firebird.name), pairs[k].firebird) +
            " NULLS FIRST";
      }
      mysqlSql += mysqlOrder;
      firebirdSql += firebirdOrder;
    }
    ado::Recordset mysqlRows;
    ado::Recordset firebirdRows;
    // Both queries are opened before the readers start, so both servers work at once.
    mysqlRows.Open(mysqlSql, mysql_);
    firebirdRows.Open(firebirdSql, firebird_);
    {
      // Each side read ahead by a thread of its own, while this one compares.
      SourceReader mysqlReader(mysqlRows);
      SourceReader firebirdReader(firebirdRows);
      if (key_.empty()) {
        digest(mysqlReader, firebirdReader);
      } else {
        merge(mysqlReader, firebirdReader);
      }
      // A reader's failure only ends its rows early. It is recorded here, MySQL's first, unless a
      // failure is already set.
      for (const SourceReader* reader : {&mysqlReader, &firebirdReader}) {
        if (reader->failure() && result_.failure.empty()) {
          result_.failure = reader->failure()->description();
        }
      }
    }
  }

 private:
  bool stopNow(long long rows) {
    if (rows % kStopCheckRows == 0 && options_.stopRequested && options_.stopRequested()) {
      result_.stopped = true;
    }
    return result_.stopped;
  }

  void appendRowForm(const std::vector<ado::Value>& row, Side side, std::string& out) const {
    out.clear();
    for (size_t i = 0; i < pairs_->size(); ++i) {
      AppendComparedForm(row[i], side, (*pairs_)[i].as, out);
    }
  }

  // No whileWaiting is passed, so Next simply blocks until a chunk arrives.
  void digest(SourceReader& mysqlReader, SourceReader& firebirdReader) {
    RowDigest mysqlDigest, firebirdDigest;
    std::string form;
    std::vector<ado::Value>* m = mysqlReader.Next();
    std::vector<ado::Value>* f = firebirdReader.Next();
    long long rows = 0;
    // Both sides in turn, so that both servers work at once.
    while ((m != nullptr || f != nullptr) && !stopNow(++rows)) {
      if (m != nullptr) {
        // Without pairs, form stays empty, so every row adds the same form and only the counts can
        // differ.
        if (!pairs_->empty()) {
          appendRowForm(*m, Side::MySql, form);
        }
        mysqlDigest.Add(form);
        m = mysqlReader.Next();
      }
      if (f != nullptr) {
        if (!pairs_->empty()) {
          appendRowForm(*f, Side::Firebird, form);
        }
        firebirdDigest.Add(form);
        f = firebirdReader.Next();
      }
    }
    result_.mysqlRows = mysqlDigest.rows();
    result_.firebirdRows = firebirdDigest.rows();
    result_.digestsDiffer = !(mysqlDigest == firebirdDigest);
  }

  std::string keyText(const std::vector<ado::Value>& row, bool mysql) const {
    std::string text;
    for (const size_t k : key_) {
      const ColumnPair& p = (*pairs_)[k];
      text += text.empty() ? "" : ", ";
      // Values are shown as text, e.g. "ID=7, PART=2" for a two-column key.
      text += (mysql ? p.mysql.name : p.firebird.name) + "=" + ShownValue(row[k]);
    }
    return text;
  }

  int compareKeys(const std::vector<ado::Value>& a, Side aSide, const std::vector<ado::Value>& b,
                  Side bSide) const {
    for (const size_t k : key_) {
      // The first key column that differs decides. CompareKeyValues compares across sides under
      // the pair's ComparedAs.
      if (const int c = CompareKeyValues(a[k], aSide, b[k], bSide, (*pairs_)[k].as)) {
        return c;
      }
    }
    return 0;
  }

  void note(Difference d) {
    // Only the first shownDifferences are kept, but the counters go on counting every difference.
    if (result_.differences.size() < options_.shownDifferences) {
      result_.differences.push_back(std::move(d));
    }
  }

  // Checks that `row` does not come before the previous row of its side; a
  // server whose order differs from the merge's would otherwise have rows
  // reported missing that are there.
  bool inOrder(const std::vector<ado::Value>& row, Side side,
               std::optional<std::vector<ado::Value>>& previous) {
    // A row with a smaller key than the previous one on its side means the server sorted
    // differently from CompareKeyValues. The merge then stops with this failure instead of
    // reporting rows as missing.
    if (previous && compareKeys(*previous, side, row, side) > 0) {
      result_.failure = std::string("the ") + (side == Side::MySql ? "MySQL" : "Firebird") +
                        " rows did not come in the order of the key (" +
                        keyText(row, side == Side::MySql) + " came after " +
                        keyText(*previous, side == Side::MySql) +
                        "), so the two sides cannot be compared row by row";
      return false;
    }
    if (!previous) {
      // Sized to the row, but only the key's positions are ever filled and compared.
      previous.emplace(row.size());
    }
    for (const size_t k : key_) {
      (*previous)[k] = row[k];
    }
    return true;
  }

  void compareRows(const std::vector<ado::Value>& m, const std::vector<ado::Value>& f) {
    bool differs = false;
    for (size_t i = 0; i < pairs_->size(); ++i) {
      const ColumnPair& p = (*pairs_)[i];
      if (SameUnderCopyRules(m[i], f[i], p.as)) {
        continue;
      }
      differs = true;
      ++result_.differingValues;
      // Checking first spares building ShowDifference's text once no more can be shown.
      if (result_.differences.size() < options_.shownDifferences) {
        const ShownPair shown = ShowDifference(m[i], f[i]);
        note({Difference::Kind::Value, keyText(m, true), p.mysql.name, shown.mysql, shown.firebird,
              shown.at});
      }
    }
    if (differs) {
      ++result_.differingRows;
    }
  }

  void merge(SourceReader& mysqlReader, SourceReader& firebirdReader) {
    std::optional<std::vector<ado::Value>> lastMySql, lastFirebird;
    std::vector<ado::Value>* m = mysqlReader.Next();
    std::vector<ado::Value>* f = firebirdReader.Next();
    // The first row of each side starts the order check, so the previous key exists for each later
    // row.
    bool ordered = (m == nullptr || inOrder(*m, Side::MySql, lastMySql)) &&
                   (f == nullptr || inOrder(*f, Side::Firebird, lastFirebird));
    long long rows = 0;
    while (ordered && (m != nullptr || f != nullptr) && !stopNow(++rows)) {
      // -1 takes the MySQL row alone, 1 the Firebird row, 0 matches them. MySQL keys 1,2,4 against
      // Firebird 1,3,4 give 0 (rows compared), -1 for 2 (MySQL only), 1 for 3 (Firebird only),
      // then 0 for 4.
      const int order = m == nullptr   ? 1
                        : f == nullptr ? -1
                                       : compareKeys(*m, Side::MySql, *f, Side::Firebird);
      if (order <= 0) {
        ++result_.mysqlRows;
      }
      if (order >= 0) {
        ++result_.firebirdRows;
      }
      if (order < 0) {
        ++result_.onlyInMySql;
        note({Difference::Kind::OnlyInMySql, keyText(*m, true), {}, {}, {}, 0});
      } else if (order > 0) {
        ++result_.onlyInFirebird;
        note({Difference::Kind::OnlyInFirebird, keyText(*f, false), {}, {}, {}, 0});
      } else {
        compareRows(*m, *f);
      }
      if (order <= 0) {
        m = mysqlReader.Next();
        ordered = m == nullptr || inOrder(*m, Side::MySql, lastMySql);
      }
      // When the MySQL side has just gone out of order, Firebird is not advanced and the loop
      // ends.
      if (ordered && order >= 0) {
        f = firebirdReader.Next();
        ordered = f == nullptr || inOrder(*f, Side::Firebird, lastFirebird);
      }
    }
  }

  ado::Connection& mysql_;
  ado::Connection& firebird_;
  const CompareOptions& options_;
  TableComparison& result_;
  const std::vector<ColumnPair>* pairs_ = nullptr;
  std::vector<size_t> key_;
};

}  // namespace

TableComparer::TableComparer(std::string mysqlLogin, std::string firebirdLogin,
                             CompareOptions options)
    : mysqlLogin_(std::move(mysqlLogin)),
      firebirdLogin_(std::move(firebirdLogin)),
      options_(std::move(options)) {}

TableComparer::~TableComparer() = default;

TableComparison TableComparer::Compare(const std::string& table) {
  TableComparison result;
  result.table = table;
  const auto start = std::chrono::steady_clock::now();
  try {
    // Connections are opened once and reused for later tables, until one is lost.
    if (!connections_) {
      auto c = std::make_unique<Connections>();
      // The timeout is set before Open, so it also covers the session statement below.
      for (ado::Connection* side : {&c->mysql, &c->firebird}) {
        side->CommandTimeout = kTimeoutSeconds;
      }
      c->mysql.Open(mysqlLogin_);
      // A text key is sorted by this many of its first bytes only, 1024 by
      // default: room for the longest Firebird string, whose copies are keyed
      // on the Firebird side.
      c->mysql.Execute("SET SESSION max_sort_length = 32768");
      c->firebird.Open(firebirdLogin_);
      connections_ = std::move(c);
    }
    // The result is filled in place, so an error partway leaves the counts reached so far beside
    // the failure.
    Run(connections_->mysql, connections_->firebird, options_, result).compare(table);
  } catch (const ado::Error& e) {
    result.failure = e.description();
    // Other errors keep the connections, and the next table uses them.
    if (e.kind() == ado::Error::Kind::ConnectionLost) {
      connections_.reset();  // the next table opens them again
    }
  }
  // The time includes opening connections when this call opened them.
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

}  // namespace engine

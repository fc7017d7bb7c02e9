/*
 * Turns an engine::TableComparison into the three forms the commands print: a one-line verdict,
 * difference lines on standard error and a JSON object. The verdict and the JSON share the failure
 * text, with its line breaks made line feeds and trimmed. Both read the same counts, so the line
 * and the JSON entry describe one result.
 */
#include "program/ComparisonReport.h"

#include <QJsonArray>
#include <QStringList>

#include "program/Console.h"

namespace program {
namespace {

QString text(const std::string& s) {
  return QString::fromStdString(s);
}

QString rows(long long n) {
  // Singular only for exactly 1: 0 gives "0 rows", 1 gives "1 row".
  return QStringLiteral("%1 row%2").arg(n).arg(n == 1 ? "" : "s");
}

QString names(const std::vector<std::string>& list) {
  QStringList out;
  for (const std::string& s : list) {
    out << text(s);
  }
  return out.join(QStringLiteral(", "));
}

QJsonArray jsonNames(const std::vector<std::string>& list) {
  QJsonArray out;
  for (const std::string& s : list) {
    out.append(text(s));
  }
  return out;
}

const char* kindName(engine::Difference::Kind kind) {
  switch (kind) {
    case engine::Difference::Kind::OnlyInMySql:
      return "only_in_mysql";
    case engine::Difference::Kind::OnlyInFirebird:
      return "only_in_firebird";
    // Value leaves the switch and reaches the return below, which also covers any value outside
    // the three named kinds.
    case engine::Difference::Kind::Value:
      break;
  }
  return "value";
}

}  // namespace

QString ComparisonVerdict(const engine::TableComparison& c) {
  // A failure wins over everything, then a stop, so a failed or stopped table is never called
  // equal or differing, whatever its counts say.
  if (!c.failure.empty()) {
    return QStringLiteral("not compared: ") + WithLineFeeds(text(c.failure)).trimmed();
  }
  if (c.stopped) {
    return QStringLiteral("not compared to the end: the compare was stopped");
  }
  if (c.Equal()) {
    return QStringLiteral("equal, ") + rows(c.mysqlRows);
  }
  // Each kind of difference found adds a phrase; e.g. 2 differing rows and 1 row only in MySQL
  // give "differs: 2 rows with different values, 1 row only in MySQL (MySQL 10 rows, Firebird 9
  // rows)".
  QStringList what;
  if (c.differingRows > 0) {
    what << QStringLiteral("%1 with different values").arg(rows(c.differingRows));
  }
  if (c.onlyInMySql > 0) {
    what << rows(c.onlyInMySql) + QStringLiteral(" only in MySQL");
  }
  if (c.onlyInFirebird > 0) {
    what << rows(c.onlyInFirebird) + QStringLiteral(" only in Firebird");
  }
  // Only a table without a key is judged by count and digest, so only then do those add a phrase.
  if (c.key.empty() && (c.digestsDiffer || c.mysqlRows != c.firebirdRows)) {
    what << QStringLiteral("the rows are not the same (no key: compared by count and digest)");
  }
  if (!c.columnsOnlyInMySql.empty()) {
    what << QStringLiteral("columns only in MySQL: ") + names(c.columnsOnlyInMySql);
  }
  if (!c.columnsOnlyInFirebird.empty()) {
    what << QStringLiteral("columns only in Firebird: ") + names(c.columnsOnlyInFirebird);
  }
  return QStringLiteral("differs: %1 (MySQL %2, Firebird %3)")
      .arg(what.join(QStringLiteral(", ")), rows(c.mysqlRows), rows(c.firebirdRows));
}

void WriteDifferences(const engine::TableComparison& c) {
  const QString table = text(c.table);
  // The total counts differing values, not rows, plus the one-sided rows. Only c.differences is
  // printed and the rest become one line; e.g. 25 differing values with 10 kept give "15 more
  // differences not shown".
  long long total = c.differingValues + c.onlyInMySql + c.onlyInFirebird;
  for (const engine::Difference& d : c.differences) {
    QString line = table + QStringLiteral(": ") + text(d.key) + QStringLiteral(": ");
    switch (d.kind) {
      case engine::Difference::Kind::OnlyInMySql:
        line += QStringLiteral("only in MySQL");
        break;
      case engine::Difference::Kind::OnlyInFirebird:
        line += QStringLiteral("only in Firebird");
        break;
      case engine::Difference::Kind::Value:
        line += QStringLiteral("column %1: MySQL %2, Firebird %3")
                    .arg(text(d.column), text(d.mysql), text(d.firebird));
        // Only a positive position is printed, here and in the JSON.
        if (d.at > 0) {
          line += QStringLiteral(" (first difference at character %1)").arg(d.at);
        }
        break;
    }
    WriteTo(stderr, line + QStringLiteral("\n"));
  }
  const long long more = total - static_cast<long long>(c.differences.size());
  if (more > 0) {
    WriteTo(stderr, QStringLiteral("%1: %2 more difference%3 not shown\n")
                        .arg(table)
                        .arg(more)
                        .arg(more == 1 ? "" : "s"));
  }
}

QJsonObject ComparisonJson(const engine::TableComparison& c) {
  QJsonArray differences;
  for (const engine::Difference& d : c.differences) {
    // Each kept difference carries its kind and key; the column and both values come only with a
    // value difference.
    QJsonObject o{{"kind", QString::fromLatin1(kindName(d.kind))}, {"key", text(d.key)}};
    if (d.kind == engine::Difference::Kind::Value) {
      o.insert("column", text(d.column));
      o.insert("mysql", text(d.mysql));
      o.insert("firebird", text(d.firebird));
      if (d.at > 0) {
        o.insert("first_difference_at", d.at);
      }
    }
    differences.append(o);
  }
  QJsonObject o{
      {"name", text(c.table)},
      {"equal", c.Equal()},
      {"key", jsonNames(c.key)},
      {"mysql_rows", c.mysqlRows},
      {"firebird_rows", c.firebirdRows},
      {"rows_with_different_values", c.differingRows},
      {"different_values", c.differingValues},
      {"only_in_mysql", c.onlyInMySql},
      {"only_in_firebird", c.onlyInFirebird},
      {"columns_only_in_mysql", jsonNames(c.columnsOnlyInMySql)},
      {"columns_only_in_firebird", jsonNames(c.columnsOnlyInFirebird)},
      {"differences", differences},
      {"seconds", c.seconds},
  };
  // The digest flag is written only for keyless tables, the ones compared by it.
  if (c.key.empty()) {
    o.insert("digests_differ", c.digestsDiffer);
  }
  if (!c.failure.empty()) {
    o.insert("failure", WithLineFeeds(text(c.failure)).trimmed());
  }
  if (c.stopped) {
    o.insert("stopped", true);
  }
  return o;
}

}  // namespace program

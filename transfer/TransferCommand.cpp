#include "transfer/TransferCommand.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ado/Connection.h"
#include "ado/Error.h"
#include "ado/Recordset.h"
#include "app/Dialogs.h"
#include "app/ErrorReport.h"
#include "app/Pointer.h"
#include "app/TableList.h"
#include "connections/LoginSource.h"
#include "engine/Dialect.h"
#include "engine/Quoting.h"
#include "engine/RowPump.h"
#include "engine/SchemaCopy.h"
#include "engine/SchemaTranslation.h"
#include "engine/Statements.h"
#include "transfer/ListHelpers.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferWindowReportNames.h"

namespace transfer {
namespace {

// The numbered steps of one direction, which the error report names.
struct Labels {
  int guard, busy;
  int firstOpen[4], secondOpen[4];  // CursorLocation, CommandTimeout, ConnectionTimeout, Open
  int walk, events, selected, name;
  int contains, question, noQuestion, answeredNo, answeredYes, drop, listRemove;
  int recordsetOpen, createText, fields, createExec, rowCount, insertExec, moveNext;
  int pointerAfterRows, progressReset, recordsetClose, listAdd;
  int message;
};

struct Way {
  app::ReportName routine;
  const char* guardMessage;
  // The target connection is opened first, else the source.
  bool targetFirst;
  const engine::Dialect& dialect;
  // The source's quoting of the table name in its SELECT.
  std::string (*quoteSourceName)(std::string_view);
  // Cursor type and lock type of the source record set.
  int cursorType, lockType;
  Labels labels;
};

// The numbers follow each command's statements from 100 up, so the two
// directions number the same step differently.
constexpr Labels kToFirebirdLabels{
    .guard = 106,
    .busy = 108,
    .firstOpen = {110, 112, 114, 116},   // the target
    .secondOpen = {118, 120, 122, 124},  // the source
    .walk = 126,
    .events = 128,
    .selected = 130,
    .name = 132,
    .contains = 134,
    .question = 136,
    .noQuestion = 138,
    .answeredNo = 140,
    .answeredYes = 142,
    .drop = 144,
    .listRemove = 146,
    .recordsetOpen = 148,
    .createText = 150,
    .fields = 154,
    .createExec = 224,
    .rowCount = 232,
    .insertExec = 302,
    .moveNext = 304,
    .pointerAfterRows = 306,
    .progressReset = 308,
    .recordsetClose = 310,
    .listAdd = 312,
    .message = 328,
};

constexpr Labels kToMySqlLabels{
    .guard = 108,
    .busy = 110,
    .firstOpen = {112, 114, 116, 118},   // the source
    .secondOpen = {120, 122, 124, 126},  // the target
    .walk = 128,
    .events = 0,  // no events step of its own before each table
    .selected = 130,
    .name = 132,
    .contains = 134,
    .question = 136,
    .noQuestion = 138,
    .answeredNo = 140,
    .answeredYes = 142,
    .drop = 144,
    .listRemove = 146,
    .recordsetOpen = 148,
    .createText = 150,
    .fields = 152,
    .createExec = 210,
    .rowCount = 218,
    .insertExec = 260,
    .moveNext = 262,
    .pointerAfterRows = 264,
    .progressReset = 266,
    .recordsetClose = 268,
    .listAdd = 270,
    .message = 286,
};

const Way& wayOf(Direction direction) {
  static const Way toFirebird{
      .routine = report_names::kSendToFirebird,
      .guardMessage = "Please select a table",
      .targetFirst = true,
      .dialect = engine::FirebirdTarget(),
      .quoteSourceName = engine::QuoteMySqlName,
      .cursorType = ado::adOpenStatic,
      .lockType = ado::adLockOptimistic,
      .labels = kToFirebirdLabels,
  };
  static const Way toMySql{
      .routine = report_names::kSendToMySql,
      .guardMessage = "Please select a table to send.",
      .targetFirst = false,
      .dialect = engine::MySqlTarget(),
      .quoteSourceName = engine::QuoteFirebirdName,
      .cursorType = ado::adOpenForwardOnly,
      .lockType = ado::adLockReadOnly,
      .labels = kToMySqlLabels,
  };
  return direction == Direction::ToFirebird ? toFirebird : toMySql;
}

constexpr long kTimeoutSeconds = 5000;

// The steps of a full-schema copy, the same in both directions: reading the
// source's definition, each statement of the schema, a part left off, the
// foreign keys once the run's rows are in.
constexpr int kSchemaReadLabel = 400;
constexpr int kSchemaStepLabel = 402;
constexpr int kSchemaLeftOffLabel = 404;
constexpr int kForeignKeyLabel = 406;
constexpr int kSessionLabel = 408;

std::vector<ado::FieldInfo> fieldInfos(const ado::Recordset& rs) {
  std::vector<ado::FieldInfo> infos;
  const ado::FieldCollection& fields = rs.Fields();
  for (int j = 0; j < fields.count(); ++j) {
    infos.push_back(fields[j].info());
  }
  return infos;
}

bool listedExactly(const app::TableList& list, const QString& name) {
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.List(i) == name) {
      return true;
    }
  }
  return false;
}

class Transfer {
 public:
  Transfer(Direction direction, const connections::LoginSource& logins, app::TableList& mysqlList,
           app::TableList& firebirdList, TransferHost& host, const TransferOptions& options)
      : way_(wayOf(direction)),
        labels_(way_.labels),
        toFirebird_(direction == Direction::ToFirebird),
        logins_(logins),
        sourceList_(toFirebird_ ? mysqlList : firebirdList),
        targetList_(toFirebird_ ? firebirdList : mysqlList),
        host_(host),
        options_(options),
        r_(host.Window(), way_.routine) {
    r_.quoteStatement(&statement_);
  }

  void run() {
    if (r_.test(labels_.guard, [&] { return sourceList_.ListIndex() == -1; })) {
      r_.step(labels_.message, [&] {
        app::dialogs().message(host_.Window(), QString::fromLatin1(way_.guardMessage),
                               app::appTitle(), app::Buttons::Ok, app::Icon::None);
      });
      return;
    }
    r_.step(labels_.busy, [&] { host_.SetPointer(app::kBusyPointer); });
    if (openConnections()) {
      // A copied 0 stays 0 when its column is made AUTO_INCREMENT.
      if (options_.fullSchema && !toFirebird_ && !options_.dryRun) {
        watched(kSessionLabel, [&] { target_.Execute(engine::KeepZeroNumbersStatement()); });
      }
      walk();
      if (options_.fullSchema && !runOver_) {
        makeForeignKeys();
      }
    }
    close();
  }

 private:
  std::string sourceLogin() const {
    return toFirebird_ ? logins_.MySqlConnectionString() : logins_.FirebirdConnectionString();
  }
  std::string targetLogin() const {
    return toFirebird_ ? logins_.FirebirdConnectionString() : logins_.MySqlConnectionString();
  }

  // A connection that cannot be opened is reported once; nothing that needs
  // it is attempted.
  bool openConnections() {
    if (way_.targetFirst) {
      return open(target_, ado::adUseServer, targetLogin(), labels_.firstOpen) &&
             open(source_, ado::adUseClient, sourceLogin(), labels_.secondOpen);
    }
    return open(source_, ado::adUseClient, sourceLogin(), labels_.firstOpen) &&
           open(target_, ado::adUseServer, targetLogin(), labels_.secondOpen);
  }

  bool open(ado::Connection& c, int cursorLocation, const std::string& login,
            const int (&labels)[4]) {
    r_.step(labels[0], [&] { c.CursorLocation = cursorLocation; });
    r_.step(labels[1], [&] { c.CommandTimeout = kTimeoutSeconds; });
    r_.step(labels[2], [&] { c.ConnectionTimeout = kTimeoutSeconds; });
    r_.step(labels[3], [&] { c.Open(login); });
    return c.IsOpen();
  }

  void close() {
    auto closeIfOpen = [](ado::Connection& c) {
      if (c.IsOpen()) {
        c.Close();
      }
    };
    if (toFirebird_) {
      r_.step(322, [&] { closeIfOpen(source_); });
      r_.step(324, [&] { closeIfOpen(target_); });
      r_.step(326, [&] { host_.SetPointer(app::kDefaultPointer); });
    } else {
      r_.step(280, [&] { host_.SetPointer(app::kDefaultPointer); });
      r_.step(282, [&] { closeIfOpen(target_); });
      r_.step(284, [&] { closeIfOpen(source_); });
    }
  }

  // A step whose failure means a connection is gone ends the run after its
  // report, instead of every later step failing in turn.
  void watched(int label, const std::function<void()>& body) {
    r_.step(label, [&] {
      try {
        body();
      } catch (const ado::Error& e) {
        if (e.kind() == ado::Error::Kind::ConnectionLost) {
          runOver_ = true;
        }
        throw;
      }
    });
  }

  void walk() {
    int count = 0;
    r_.step(labels_.walk, [&] { count = sourceList_.ListCount(); });
    // The tables of the run, which foreign keys may refer to.
    for (int i = 0; i < count && options_.fullSchema; ++i) {
      if (sourceList_.Selected(i)) {
        runTables_.insert(sourceList_.List(i).toStdString());
      }
    }
    for (int i = count - 1; i >= 0 && !runOver_; --i) {
      if (host_.StopRequested()) {
        break;
      }
      if (labels_.events != 0) {
        r_.step(labels_.events, [&] { host_.Events(); });
      }
      if (!r_.test(labels_.selected, [&] { return sourceList_.Selected(i); })) {
        continue;
      }
      QString name;
      r_.step(labels_.name, [&] { name = sourceList_.List(i); });
      sendTable(name);
    }
  }

  void sendTable(const QString& name) {
    app::Answer answer = app::Answer::Ok;  // no question asked
    if (r_.test(labels_.contains, [&] { return ListContains(targetList_, name); })) {
      r_.step(labels_.question, [&] {
        answer = app::dialogs().message(
            host_.Window(),
            QStringLiteral("Would you like to overwrite ") + name + QStringLiteral("?"),
            QStringLiteral("Overwrite?"), app::Buttons::YesNo, app::Icon::None);
      });
    } else {
      r_.step(labels_.noQuestion, [&] { answer = app::Answer::Ok; });
    }
    if (r_.test(labels_.answeredNo, [&] { return answer == app::Answer::No; })) {
      host_.TableSkipped(name);
      return;
    }
    // The program was asked to end while the question was open: nothing of
    // this table is touched.
    if (host_.StopRequested()) {
      return;
    }
    const std::string table = name.toStdString();
    if (r_.test(labels_.answeredYes, [&] { return answer == app::Answer::Yes; })) {
      bool dropped = false;
      watched(labels_.drop, [&] {
        const std::string drop = engine::DropTableStatement(way_.dialect, table);
        if (options_.dryRun) {
          host_.StatementPlanned(name, QString::fromStdString(drop));
        } else {
          target_.Execute(drop);
        }
        dropped = true;
      });
      if (runOver_) {
        return;
      }
      // A table the target kept (in use, or others depend on it) is not
      // copied into: the user asked for it to be replaced, not added to.
      if (!dropped && targetTableExists(table)) {
        TableOutcome outcome;
        outcome.name = name;
        outcome.failed = true;
        host_.TableFinished(outcome);
        return;
      }
      // A dry run dropped nothing: the list keeps naming the table.
      if (!options_.dryRun) {
        r_.step(labels_.listRemove, [&] { ListRemoveItem(targetList_, name); });
      }
      copyTable(name, table, true);
      return;
    }
    copyTable(name, table, false);
  }

  // `replacing`: the target's table of that name was dropped first (or, in
  // a dry run, would have been).
  void copyTable(const QString& name, const std::string& table, bool replacing) {
    QElapsedTimer clock;
    clock.start();
    const int reportsBefore = r_.reportsShown();
    schemaReports_ = 0;
    TableOutcome outcome;
    outcome.name = name;
    long long rowReports = 0;
    bool created = false;

    // The source's definition is read before its rows, on the same
    // connection.
    std::optional<engine::SourceSchema> schema;
    engine::TargetSchemaFacts facts;
    if (options_.fullSchema) {
      watched(kSchemaReadLabel, [&] {
        engine::SourceSchema read = engine::ReadSourceSchema(source_, !toFirebird_, table);
        facts =
            engine::ReadTargetSchemaFacts(target_, toFirebird_, replacing ? table : std::string());
        schema = std::move(read);
      });
      // Reported: the table comes as its columns alone.
      if (!schema && !runOver_) {
        schemaPartMissing(name);
      }
    }

    auto rs = std::make_unique<ado::Recordset>();
    watched(labels_.recordsetOpen, [&] {
      // A dry run needs the columns only.
      rs->Open(
          "SELECT * FROM " + way_.quoteSourceName(table) + (options_.dryRun ? " WHERE 1 = 0" : ""),
          source_, way_.cursorType, way_.lockType);
    });
    // A record set that did not open ends the table's copy after its report;
    // the steps that end a table still run.
    if (rs->IsOpen()) {
      std::vector<engine::TargetColumn> columns;
      r_.step(labels_.fields, [&] { columns = way_.dialect.PlanColumns(fieldInfos(*rs)); });
      const std::vector<engine::TargetColumn> planned = columns;
      std::optional<engine::SchemaSteps> steps;
      if (schema) {
        steps = planSchema(name, *schema, facts, columns);
      }
      r_.step(labels_.createText, [&] {
        statement_ =
            steps ? steps->createTable : engine::CreateTableStatement(way_.dialect, table, columns);
      });
      created = runOnTarget(labels_.createExec, name, statement_);
      // A table the target refuses as the source declares it is made of its
      // columns alone, so that its rows still arrive.
      if (!created && steps && !runOver_) {
        schemaPartMissing(name);
        steps.reset();
        columns = planned;
        statement_ = engine::CreateTableStatement(way_.dialect, table, columns);
        created = runOnTarget(labels_.createExec, name, statement_);
      }
      if (created && steps) {
        runSchemaSteps(name, steps->beforeRows);
      }
      long long rows = 0;
      if (!options_.dryRun) {
        r_.step(labels_.rowCount, [&] { rows = rs->RecordCount(); });
      }
      // After a failed CREATE TABLE the rows go into a table of that name the
      // target already has; when it has none, each row could only fail in
      // turn, so none is sent.
      const bool targetHasTable =
          !options_.dryRun && (created || (!runOver_ && targetTableExists(table)));
      if (!runOver_ && !targetHasTable) {
        outcome.rejected = rows;
      }
      if (!runOver_ && targetHasTable) {
        host_.TableStarted(name, rows);
        const engine::PumpResult result = pumpRows(*rs, rows, table, columns, created, rowReports);
        outcome.read = result.read;
        outcome.written = result.written;
        outcome.rejected = result.rejected;
        if (result.end != engine::PumpEnd::Finished &&
            result.end != engine::PumpEnd::SourceFailed) {
          runOver_ = true;
        }
      }
      if (created && steps && !runOver_) {
        runSchemaSteps(name, steps->afterRows);
        for (engine::SchemaStatement& k : steps->foreignKeys) {
          foreignKeys_.emplace_back(name, std::move(k));
        }
      }
    }

    r_.step(labels_.pointerAfterRows, [&] { host_.SetPointer(app::kDefaultPointer); });
    r_.step(labels_.progressReset, [&] {
      host_.Progress().SetValue(0);
      host_.Progress().SetText(QStringLiteral("Progress Bar"));
    });
    if (rs->IsOpen()) {
      r_.step(labels_.recordsetClose, [&] { rs->Close(); });
    }
    // The list names the table only when the target holds it: created here
    // (a dry run created nothing), or already there and taking rows.
    r_.step(labels_.listAdd, [&] {
      if (((created && !options_.dryRun) || outcome.written > 0) &&
          !listedExactly(targetList_, name)) {
        targetList_.AddItem(name);
      }
    });
    outcome.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    // A part of the schema left behind is told apart (the host counts
    // those): the table itself and its rows arrived.
    outcome.failed = r_.reportsShown() - reportsBefore - schemaReports_ > rowReports;
    host_.TableFinished(outcome);
  }

  // Runs `sql` on the target (a dry run tells it to the host instead);
  // true when it succeeded.
  bool runOnTarget(int label, const QString& table, const std::string& sql) {
    statement_ = sql;
    bool done = false;
    watched(label, [&] {
      if (options_.dryRun) {
        host_.StatementPlanned(table, QString::fromStdString(sql));
      } else {
        target_.Execute(sql);
      }
      done = true;
    });
    return done;
  }

  // The target's schema for the table: its columns (exact types where the
  // target has them) replace `columns`; each part left off is reported, each
  // name changed told. Nothing when the definition cannot be translated (the
  // table is then made of its columns alone).
  std::optional<engine::SchemaSteps> planSchema(const QString& name,
                                                const engine::SourceSchema& schema,
                                                const engine::TargetSchemaFacts& facts,
                                                std::vector<engine::TargetColumn>& columns) {
    // The names the target has now (a table replaced later in the run still
    // holds its own) and those given to the run's tables before.
    engine::NameBook names(toFirebird_);
    for (const std::string& taken : facts.names) {
      names.Take(taken);
    }
    for (const std::string& given : givenNames_) {
      names.Take(given);
    }
    engine::TranslationContext context;
    context.toFirebird = toFirebird_;
    context.runTables = runTables_;
    context.firebirdPageSize = facts.firebirdPageSize;
    context.highest = schema.highest;
    context.zeroDates = schema.zeroDates;
    context.names = &names;
    std::optional<engine::SchemaSteps> steps;
    engine::TranslatedTable translated;
    r_.step(kSchemaStepLabel, [&] {
      translated = engine::TranslateTable(schema.definition, columns, context);
      steps = engine::WriteSchemaSteps(translated.definition, toFirebird_);
    });
    givenNames_.insert(givenNames_.end(), names.Given().begin(), names.Given().end());
    if (!steps) {
      schemaPartMissing(name);
      return std::nullopt;
    }
    columns = translated.columns;
    statement_ = steps->createTable;
    for (const std::string& lost : translated.leftOff) {
      schemaPartMissing(name);
      r_.reportFailure(kSchemaLeftOffLabel, QString::fromStdString(lost));
    }
    for (const std::string& notice : translated.renamed) {
      host_.SchemaNotice(QString::fromStdString(notice));
    }
    return steps;
  }

  void runSchemaSteps(const QString& table, const std::vector<engine::SchemaStatement>& steps) {
    for (const engine::SchemaStatement& s : steps) {
      if (!runOnTarget(kSchemaStepLabel, table, s.sql)) {
        schemaPartMissing(table);
      }
      if (runOver_) {
        return;
      }
    }
  }

  // Once every table's rows are in, so that each key finds the rows it
  // refers to.
  void makeForeignKeys() {
    for (const auto& [table, k] : foreignKeys_) {
      if (!runOnTarget(kForeignKeyLabel, table, k.sql)) {
        schemaPartMissing(table);
      }
      if (runOver_) {
        return;
      }
    }
  }

  // A part of a full-schema copy of `table` was reported as left off or
  // failed.
  void schemaPartMissing(const QString& table) {
    ++schemaReports_;
    host_.SchemaStepFailed(table);
  }

  bool targetTableExists(const std::string& table) {
    try {
      auto tables = target_.OpenSchema(ado::adSchemaTables);
      for (; !tables->Eof(); tables->MoveNext()) {
        if (ado::toText(tables->Fields().Item("TABLE_NAME").Value()) == table) {
          return true;
        }
      }
      return false;
    } catch (const ado::Error&) {
      return true;  // cannot tell: let the rows try, as they would have
    }
  }

  // `created`: the table was made here, without keys, foreign keys or
  // triggers until its rows are in.
  engine::PumpResult pumpRows(ado::Recordset& rs, long long rows, const std::string& table,
                              const std::vector<engine::TargetColumn>& columns, bool created,
                              long long& rowReports) {
    int shownPercent = -1;
    engine::PumpHooks hooks;
    hooks.events = [&] { host_.Events(); };
    hooks.progress = [&](long long row, long long total) {
      host_.RowsDone(row, total);
      if (total <= 0) {
        return;
      }
      const double percent = static_cast<double>(row) / static_cast<double>(total) * 100.0;
      const int value = static_cast<int>(std::clamp(std::lround(percent), 0L, 100L));
      if (value != shownPercent) {
        shownPercent = value;
        host_.Progress().SetValue(value);
      }
    };
    hooks.stopRequested = [&] { return host_.StopRequested(); };
    hooks.rowRejected = [&](const std::string& sql, const std::string& why) {
      statement_ = sql;
      ++rowReports;
      r_.reportFailure(labels_.insertExec, QString::fromStdString(why));
    };
    hooks.broken = [&](engine::PumpEnd end, const std::string& sql, const std::string& why) {
      statement_ = sql;
      const bool sourceSide =
          end == engine::PumpEnd::SourceLost || end == engine::PumpEnd::SourceFailed;
      r_.reportFailure(sourceSide ? labels_.moveNext : labels_.insertExec,
                       QString::fromStdString(why));
    };
    engine::PumpOptions options;
    if (created) {
      options.serverWriters = 2;
    }
    engine::PumpResult result =
        engine::PumpRows(rs, rows, target_, way_.dialect, table, columns, hooks, options);
    if (result.read > 0) {
      statement_ = result.lastStatement;
    }
    return result;
  }

  const Way& way_;
  const Labels& labels_;
  const bool toFirebird_;
  const connections::LoginSource& logins_;
  app::TableList& sourceList_;
  app::TableList& targetList_;
  TransferHost& host_;
  const TransferOptions options_;
  // A full-schema run: its tables, the target's names given out, and the
  // foreign keys waiting for every table's rows, with their tables.
  std::set<std::string> runTables_;
  std::vector<std::string> givenNames_;
  std::vector<std::pair<QString, engine::SchemaStatement>> foreignKeys_;
  int schemaReports_ = 0;  // of the table under way
  app::Routine r_;
  // The statement the error report quotes: the CREATE TABLE, then each row's
  // INSERT in turn; it carries over from table to table.
  std::string statement_;
  ado::Connection source_;
  ado::Connection target_;
  bool runOver_ = false;
};

}  // namespace

void SendTables(Direction direction, const connections::LoginSource& logins,
                app::TableList& mysqlList, app::TableList& firebirdList, TransferHost& host,
                const TransferOptions& options) {
  Transfer(direction, logins, mysqlList, firebirdList, host, options).run();
}

}  // namespace transfer

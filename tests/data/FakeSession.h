/*
 * Stands in for a database session: each statement is logged with its binds and transaction state,
 * then answered by the first scripted pattern that matches its text, or by an empty result with a
 * default row count. A test registers its answers and failures before it runs the dataset code,
 * then reads back the log and the commit and rollback counts. The transaction flag is the state
 * that links the transaction methods to the log.
 */
#pragma once
// A session that records the statements it is given and answers from a script,
// to check what the dataset layer sends without a database behind it.

#include <QRegularExpression>
#include <functional>

#include "platform/engine/Engine.h"

class FakeSession : public engine::Session {
 public:
  struct Call {
    QString sql;
    engine::Binds binds;
    bool inTransaction;
    // Gives type and text together, so a test can tell the number 5 from the text "5". Names match
    // without regard to case, and a missing bind reads as "<unbound>", which differs from one
    // bound to Null.
    QString bind(const QString& name) const {
      for (const auto& b : binds)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
          return QStringLiteral("%1:%2").arg(QLatin1String(Variant::TypeName(b.value.Type())), b.value.AsString());
      return QStringLiteral("<unbound>");
    }
  };
  std::vector<Call> calls;
  // Answers the first statement that matches a pattern.
  std::vector<std::pair<QRegularExpression, std::function<engine::Result(const Call&)>>> answers;
  // Reported for statements that no pattern matches; 1 looks like an update that found its row, 0
  // like one that did not.
  long long defaultRowsAffected = 1;
  bool open = true;
  int commits = 0, rollbacks = 0;

  // Patterns are tried in the order added and match anywhere in the statement, so a narrow one
  // must be added before a broad one.
  void answer(const QString& pattern, std::function<engine::Result(const Call&)> f) {
    answers.emplace_back(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption), std::move(f));
  }
  void fail(const QString& pattern, const QString& message) {
    answer(pattern, [message](const Call&) -> engine::Result { throw EDatabaseError(message); });
  }

  engine::Result Execute(const QString& sql, const engine::Binds& binds) override {
    // Logged before the answer is looked up, so a statement that is made to fail still appears in
    // calls. The answer gets a reference into this vector, which a nested Execute could move.
    calls.push_back({sql, binds, inTx_});
    for (auto& [re, f] : answers)
      if (re.match(sql).hasMatch()) return f(calls.back());
    engine::Result r;
    r.rowsAffected = defaultRowsAffected;
    return r;
  }
  void StartTransaction() override {
    if (inTx_) throw EDatabaseError(QStringLiteral("transaction already open"));
    inTx_ = true;
  }
  // Counts even when no transaction is open, as Rollback does.
  void Commit() override {
    inTx_ = false;
    ++commits;
  }
  void Rollback() override {
    inTx_ = false;
    ++rollbacks;
  }
  bool InTransaction() const override { return inTx_; }
  QString User() const override { return QStringLiteral("KESTO"); }
  QStringList EnabledRoles() const override { return {}; }
  std::shared_ptr<engine::Database> GetDatabase() const override { return nullptr; }
  QString Owner() const override { return owner; }
  void SetOwner(const QString& o) override { owner = o; }
  Variant PackageVariable(const QString&) const override { return Variant::Null(); }
  void SetPackageVariable(const QString&, const Variant&) override {}
  engine::NlsSettings Nls() const override { return {}; }
  void SetNls(const engine::NlsSettings&) override {}
  QString CurrentSchema() const override { return QStringLiteral("KESTO"); }
  QString owner = QStringLiteral("Default");
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }

  QStringList statements() const {
    QStringList out;
    for (const auto& c : calls) out.append(c.sql.trimmed());
    return out;
  }

 private:
  bool inTx_ = false;
};

inline engine::Column column(const char* name, engine::ColumnKind kind, int size = 0, int precision = 0,
                             int scale = 0) {
  engine::Column c;
  c.name = QString::fromUtf8(name);
  c.kind = kind;
  c.size = size;
  c.precision = precision;
  c.scale = scale;
  return c;
}

// Cached updates on the in-memory dataset, with an update object that records
// what it is asked to apply and can be told to fail.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "platform/data/ClientDataSet.h"

namespace {
// Each change becomes one line of text in applied, built from the fields of DataSet() while Apply
// runs. A change told to fail throws before it is logged, so applied holds just the changes that
// went through.
class RecordingUpdate : public TDataSetUpdateObject {
 public:
  QStringList applied;
  QString failOn;  // a NAME whose change fails
  void Apply(TUpdateKind kind) override {
    TDataSet* d = DataSet();
    const char* k = kind == TUpdateKind::ukModify ? "modify" : kind == TUpdateKind::ukInsert ? "insert" : "delete";
    // A null value prints as empty text. An inserted record has no old values, so record 4 "d"
    // gives "insert  old= new=d", with two blanks where the ID would stand.
    const QString entry = QStringLiteral("%1 %2 old=%3 new=%4")
                              .arg(QLatin1String(k), d->FieldByName(QStringLiteral("ID"))->OldValue().AsString(),
                                   d->FieldByName(QStringLiteral("NAME"))->OldValue().AsString(),
                                   d->FieldByName(QStringLiteral("NAME"))->NewValue().AsString());
    // An unset failOn must not count as a name, or a record with an empty NAME would fail in tests
    // that ask for no failure.
    if (!failOn.isEmpty() && d->FieldByName(QStringLiteral("NAME"))->AsString() == failOn)
      throw EDatabaseError(QStringLiteral("ORA-00001: unique constraint violated"));
    applied.append(entry);
  }
};

struct Cached {
  TClientDataSet ds;
  RecordingUpdate upd;
  Cached() {
    ds.FieldDefs.Add(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.FieldDefs.Add(QStringLiteral("NAME"), TFieldType::ftString, 20);
    ds.FieldDefs.Add(QStringLiteral("MARK"), TFieldType::ftString, 1);
    ds.CreateDataSet();
    for (int i = 1; i <= 3; ++i) ds.AppendRecord({i, QString(QChar(u'a' + i - 1))});
    // The rows a, b and c become the unmodified state here, the one that old values and
    // CancelUpdates go back to.
    ds.CommitUpdates();
    ds.CachedUpdates = true;
    // Attached after the rows are filled in, so none of them reaches the update object and applied
    // starts empty.
    ds.SetUpdateObject(&upd);
    ds.First();
  }
  void rename(int id, const QString& name) {
    // A failed ASSERT_TRUE leaves only this method, not the calling test, which goes on with the
    // record unchanged.
    ASSERT_TRUE(ds.Locate(QStringLiteral("ID"), id));
    ds.Edit();
    ds.FieldByName(QStringLiteral("NAME"))->SetAsString(name);
    ds.Post();
  }
  QStringList names() { return ColumnTexts(ds, 1); }
};
}  // namespace

TEST(CachedUpdates, AppliedInOrderWithOldAndNewValues) {
  Cached c;
  c.rename(2, QStringLiteral("B"));
  ASSERT_TRUE(c.ds.Locate(QStringLiteral("ID"), 3));
  c.ds.Delete();
  c.ds.AppendRecord({4, QStringLiteral("d")});
  c.rename(2, QStringLiteral("BB"));  // a second change of the same record stays one modify
  EXPECT_TRUE(c.ds.UpdatesPending());
  EXPECT_TRUE(c.upd.applied.isEmpty());  // nothing reaches the update object before applying

  c.ds.Locate(QStringLiteral("ID"), 2);
  EXPECT_EQ(c.ds.UpdateStatus(), TUpdateStatus::usModified);
  EXPECT_EQ(c.ds.FieldByName(QStringLiteral("NAME"))->OldValue().AsString(), u"b");

  c.ds.ApplyUpdates();
  // The second rename of record 2 came after the append, yet the record is still applied first and
  // once, from its first old value b to its last value BB.
  EXPECT_EQ(c.upd.applied, (QStringList{"modify 2 old=b new=BB", "delete 3 old=c new=c", "insert  old= new=d"}));
  EXPECT_TRUE(c.ds.UpdatesPending());  // applied, not yet committed
  c.ds.CommitUpdates();
  EXPECT_FALSE(c.ds.UpdatesPending());
  // The commit makes the applied value the new old value, so a later change of this record would
  // start from BB.
  EXPECT_EQ(c.ds.FieldByName(QStringLiteral("NAME"))->OldValue().AsString(), u"BB");
  c.upd.applied.clear();
  c.ds.ApplyUpdates();
  EXPECT_TRUE(c.upd.applied.isEmpty());
}

TEST(CachedUpdates, FailedApplyKeepsTheCacheForARetry) {
  Cached c;
  c.rename(1, QStringLiteral("A"));
  c.rename(3, QStringLiteral("dup"));
  c.upd.failOn = QStringLiteral("dup");
  // Record 1 goes through before "dup" throws, but its change stays in the cache too. The retry
  // below therefore applies it a second time.
  EXPECT_THROW(c.ds.ApplyUpdates(), EDatabaseError);
  EXPECT_TRUE(c.ds.UpdatesPending());
  EXPECT_EQ(c.names(), (QStringList{"A", "b", "dup"}));
  c.ds.Locate(QStringLiteral("ID"), 3);
  EXPECT_EQ(c.ds.FieldByName(QStringLiteral("NAME"))->OldValue().AsString(), u"c");

  // The user corrects the record and saves again: every change is applied once more.
  c.upd.applied.clear();
  // The cursor still stands on record 3 from the Locate above. failOn stays "dup", and the retry
  // passes because NAME is now "C".
  c.ds.Edit();
  c.ds.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("C"));
  c.ds.ApplyUpdates();  // posts the edit first
  EXPECT_EQ(c.upd.applied, (QStringList{"modify 1 old=a new=A", "modify 3 old=c new=C"}));
  c.ds.CommitUpdates();
  EXPECT_FALSE(c.ds.UpdatesPending());
}

TEST(CachedUpdates, CancelAndRevertPutRecordsBack) {
  Cached c;
  c.rename(1, QStringLiteral("A"));
  c.ds.Locate(QStringLiteral("ID"), 2);
  c.ds.Delete();
  c.ds.Locate(QStringLiteral("ID"), 3);
  c.ds.Delete();
  // With records 2 and 3 deleted, record 1 is the only one left and is current, so "new" lands
  // before "A".
  c.ds.InsertRecord({9, QStringLiteral("new")});
  EXPECT_EQ(c.names(), (QStringList{"new", "A"}));  // inserted before the current record
  c.ds.CancelUpdates();
  EXPECT_EQ(c.names(), (QStringList{"a", "b", "c"}));  // deleted records back in their places
  EXPECT_FALSE(c.ds.UpdatesPending());

  c.rename(2, QStringLiteral("B"));
  c.ds.AppendRecord({5, QStringLiteral("e")});
  // AppendRecord leaves the new record current, so no Locate is needed. Only this record is
  // reverted: the pending rename of record 2 stays.
  c.ds.RevertRecord();  // the inserted record goes
  EXPECT_EQ(c.names(), (QStringList{"a", "B", "c"}));
  c.ds.Locate(QStringLiteral("ID"), 2);
  c.ds.RevertRecord();
  EXPECT_EQ(c.names(), (QStringList{"a", "b", "c"}));
  // Record 2 held the last change, so reverting record by record ends as clean as CancelUpdates
  // does.
  EXPECT_FALSE(c.ds.UpdatesPending());
  EXPECT_EQ(c.ds.UpdateStatus(), TUpdateStatus::usUnmodified);
}

TEST(CachedUpdates, LocalOnlyChangesAndUnpostedInsertsAreNotPending) {
  Cached c;
  TField* mark = c.ds.FieldByName(QStringLiteral("MARK"));
  // Set on the field, not on the record: from here on a change of MARK alone is kept in the row
  // but never makes an update.
  mark->LocalOnly = true;
  c.ds.Edit();
  mark->SetAsString(QStringLiteral("X"));
  c.ds.Post();
  EXPECT_FALSE(c.ds.UpdatesPending());
  EXPECT_EQ(mark->AsString(), u"X");
  mark->SetAsString(QStringLiteral("Y"));  // while browsing
  EXPECT_FALSE(c.ds.UpdatesPending());

  c.ds.Append();
  c.ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(7);
  EXPECT_FALSE(c.ds.UpdatesPending());  // not posted yet
  // The value 7 is already in the field, but an inserted record has nothing to show as old, before
  // its post as well.
  EXPECT_TRUE(c.ds.FieldByName(QStringLiteral("ID"))->OldValue().IsNull());
  c.ds.Post();
  EXPECT_TRUE(c.ds.UpdatesPending());
  c.ds.Delete();  // deleting an inserted record leaves nothing to apply
  EXPECT_FALSE(c.ds.UpdatesPending());
}

TEST(CachedUpdates, UpdateHandlerReplacesTheUpdateObject) {
  Cached c;
  QStringList seen;
  // The handler's action decides the outcome: uaApplied counts the change as done without calling
  // the update object, and uaFail makes ApplyUpdates throw.
  c.ds.OnUpdateRecord = [&seen](TDataSet& d, TUpdateKind kind, TUpdateAction& action) {
    seen.append(d.FieldByName(QStringLiteral("NAME"))->AsString());
    action = kind == TUpdateKind::ukDelete ? TUpdateAction::uaFail : TUpdateAction::uaApplied;
  };
  c.rename(1, QStringLiteral("A"));
  c.ds.ApplyUpdates();
  EXPECT_EQ(seen, QStringList{"A"});
  EXPECT_TRUE(c.upd.applied.isEmpty());
  c.ds.CommitUpdates();
  // Record 1 is still current after the rename, so this deletes "A" and gives the handler the
  // delete that it fails.
  c.ds.Delete();
  EXPECT_THROW(c.ds.ApplyUpdates(), EDatabaseError);  // a change the handler leaves failed fails
  EXPECT_TRUE(c.ds.UpdatesPending());

  // Without cached updates a post reaches the update object at once.
  Cached direct;
  direct.ds.CancelUpdates();
  direct.ds.CachedUpdates = false;
  direct.rename(2, QStringLiteral("B"));
  EXPECT_EQ(direct.upd.applied, QStringList{"modify 2 old=b new=B"});
  direct.upd.failOn = QStringLiteral("bad");
  direct.ds.Edit();
  direct.ds.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("bad"));
  EXPECT_THROW(direct.ds.Post(), EDatabaseError);
  // The failed post keeps the edit open with "bad" in it. Cancel then drops only that edit, and
  // the "B" posted earlier stays.
  EXPECT_EQ(direct.ds.State(), TDataSetState::dsEdit);  // the user can correct it
  direct.ds.Cancel();
  EXPECT_EQ(direct.names(), (QStringList{"a", "B", "c"}));
}

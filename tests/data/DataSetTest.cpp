// Navigation, states and events of a dataset, on the in-memory dataset.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "platform/data/ClientDataSet.h"

namespace {
// Three rows (1 "a"), (2 "b"), (3 "c"), and a log of the events in order.
struct Fixture {
  TClientDataSet ds;
  QStringList log;
  // The events are hooked up after the rows are in and the cursor is on the first one, so the log
  // starts empty and holds only what a test does.
  Fixture() {
    ds.FieldDefs.Add(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.FieldDefs.Add(QStringLiteral("NAME"), TFieldType::ftString, 20);
    ds.CreateDataSet();
    ds.AppendRecord({1, QStringLiteral("a")});
    ds.AppendRecord({2, QStringLiteral("b")});
    ds.AppendRecord({3, QStringLiteral("c")});
    ds.First();
    // Each handler keeps the address of this fixture and of a literal name. A copied or moved
    // Fixture would still log into the first one, so tests use it where it was made.
    auto logger = [this](const char* name) { return [this, name](TDataSet&) { log.append(QLatin1String(name)); }; };
    ds.BeforeOpen = logger("BeforeOpen");
    ds.AfterOpen = logger("AfterOpen");
    ds.BeforeInsert = logger("BeforeInsert");
    ds.AfterInsert = logger("AfterInsert");
    ds.OnNewRecord = logger("OnNewRecord");
    ds.BeforeEdit = logger("BeforeEdit");
    ds.AfterEdit = logger("AfterEdit");
    ds.BeforePost = logger("BeforePost");
    ds.AfterPost = logger("AfterPost");
    ds.BeforeCancel = logger("BeforeCancel");
    ds.AfterCancel = logger("AfterCancel");
    ds.BeforeDelete = logger("BeforeDelete");
    ds.AfterDelete = logger("AfterDelete");
    ds.BeforeScroll = logger("BeforeScroll");
    ds.AfterScroll = logger("AfterScroll");
  }
  QString name() { return ds.FieldByName(QStringLiteral("NAME"))->AsString(); }
  QStringList names() { return ColumnTexts(ds, 1); }
};
}  // namespace

TEST(DataSetNavigation, FirstNextEofBofAndRecNo) {
  Fixture f;
  EXPECT_TRUE(f.ds.Bof());
  EXPECT_FALSE(f.ds.Eof());
  QStringList seen;
  // Next on the last record sets Eof but leaves the cursor on that record. That is why RecNo is 3
  // after the loop, and why Prior then goes to "b", not "c".
  while (!f.ds.Eof()) {
    seen.append(f.name());
    f.ds.Next();
  }
  EXPECT_EQ(seen, (QStringList{"a", "b", "c"}));
  EXPECT_EQ(f.ds.RecNo(), 3);
  f.ds.Prior();
  EXPECT_EQ(f.name(), u"b");
  EXPECT_FALSE(f.ds.Eof());
  // Last sets Eof at once, while walking there takes one more Next past the last record.
  f.ds.Last();
  EXPECT_TRUE(f.ds.Eof());
  f.ds.SetRecNo(1);
  EXPECT_EQ(f.name(), u"a");
  // There is no record before the first one, so the cursor stays and Bof is set.
  f.ds.Prior();
  EXPECT_TRUE(f.ds.Bof());
  // MoveBy returns how many records it really moved: 10 are asked for from record 1 of 3, so it
  // moves 2 and sets Eof.
  EXPECT_EQ(f.ds.MoveBy(10), 2);
  EXPECT_TRUE(f.ds.Eof());

  TClientDataSet empty;
  empty.FieldDefs.Add(QStringLiteral("X"), TFieldType::ftInteger);
  empty.CreateDataSet();
  EXPECT_TRUE(empty.IsEmpty());
  // With no records both ends hold at once, so a loop on either of them ends before its first
  // turn. Fields can still be read and give null, but Delete throws.
  EXPECT_TRUE(empty.Eof() && empty.Bof());
  EXPECT_EQ(empty.RecNo(), 0);
  EXPECT_TRUE(empty.FieldByName(QStringLiteral("x"))->IsNull());
  EXPECT_THROW(empty.Delete(), EDatabaseError);
}

TEST(DataSetNavigation, LocateLookupAndBookmarks) {
  Fixture f;
  // The last argument asks for a match that ignores letter case. The field name ignores it in
  // either form.
  EXPECT_TRUE(f.ds.Locate(QStringLiteral("name"), QStringLiteral("B"), true));
  EXPECT_EQ(f.ds.RecNo(), 2);
  EXPECT_FALSE(f.ds.Locate(QStringLiteral("NAME"), QStringLiteral("B")));  // case matters unless asked
  // A search that finds nothing leaves the cursor where it was.
  EXPECT_EQ(f.ds.RecNo(), 2);
  // Field names are joined by ";" and the values follow in the same order; all of them must match.
  EXPECT_TRUE(f.ds.Locate(QStringLiteral("ID;NAME"), {3, QStringLiteral("c")}));
  EXPECT_TRUE(f.ds.Locate(QStringLiteral("ID"), QStringLiteral("1")));  // text against a number
  EXPECT_EQ(f.ds.Lookup(QStringLiteral("ID"), {2}, QStringLiteral("NAME")).AsString(), u"b");
  EXPECT_TRUE(f.ds.Lookup(QStringLiteral("ID"), {9}, QStringLiteral("NAME")).IsNull());
  // Still the record of the last Locate: Lookup reads from record 2, or returns null for the
  // absent 9, without moving the cursor.
  EXPECT_EQ(f.ds.RecNo(), 1);

  f.ds.Locate(QStringLiteral("ID"), 3);
  // The bookmark stands for the record, not its position: "c" is the third record here and the
  // fourth after the insert, and the bookmark still finds it. Only deleting the record makes it
  // invalid.
  const TBookmark b = f.ds.GetBookmark();
  f.ds.First();
  f.ds.Insert();  // a record before "a" shifts the others
  f.ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(0);
  f.ds.Post();
  f.ds.GotoBookmark(b);
  EXPECT_EQ(f.name(), u"c");
  f.ds.Delete();
  EXPECT_FALSE(f.ds.BookmarkValid(b));
  EXPECT_THROW(f.ds.GotoBookmark(b), EDatabaseError);
}

TEST(DataSetFields, FieldByNameIgnoresCaseAndNamesTheMissingField) {
  Fixture f;
  EXPECT_EQ(f.ds.FieldByName(QStringLiteral("name")), f.ds.Fields(1));
  f.ds.setObjectName(QStringLiteral("Q_Item"));
  try {
    f.ds.FieldByName(QStringLiteral("MISSING"));
    FAIL();
  } catch (const EDatabaseError& e) {
    // The message starts with the object name, which tells the user or the log which dataset lacks
    // the field.
    EXPECT_EQ(e.Message(), u"Q_Item: Field 'MISSING' not found");
  }
  TClientDataSet dup;
  dup.FieldDefs.Add(QStringLiteral("X"), TFieldType::ftInteger);
  dup.FieldDefs.Add(QStringLiteral("X"), TFieldType::ftInteger);
  dup.FieldDefs.Add(QStringLiteral("X_1"), TFieldType::ftInteger);
  dup.FieldDefs.Add(QStringLiteral("x"), TFieldType::ftInteger);
  dup.CreateDataSet();
  // A repeated name gets the first free suffix, compared without letter case. The second X becomes
  // X_1, so the X_1 that follows becomes X_1_1. For x, both x and x_1 are taken, which gives x_2,
  // in its own letter case.
  EXPECT_EQ(dup.FieldNames(), (QStringList{"X", "X_1", "X_1_1", "x_2"}));

  // A name looked for in vain is found once a field of that name comes, and
  // a name found leads to the field of the dataset opened anew.
  EXPECT_EQ(f.ds.FindField(QStringLiteral("Extra")), nullptr);
  f.ds.Close();
  f.ds.FieldDefs.Clear();
  f.ds.FieldDefs.Add(QStringLiteral("EXTRA"), TFieldType::ftInteger);
  f.ds.FieldDefs.Add(QStringLiteral("Name"), TFieldType::ftString, 10);
  f.ds.CreateDataSet();
  EXPECT_EQ(f.ds.FindField(QStringLiteral("Extra")), f.ds.Fields(0));
  EXPECT_EQ(f.ds.FindField(QStringLiteral("NAME")), f.ds.Fields(1));
  f.ds.Close();
  // Closing alone keeps the fields; ClearFields drops them, and a name found before must then give
  // null rather than a field that is gone.
  f.ds.ClearFields();
  EXPECT_EQ(f.ds.FindField(QStringLiteral("NAME")), nullptr);
}

TEST(DataSetEditing, EventsInOrder) {
  Fixture f;
  // One action on the fixture's dataset with the events it must log; what names the case when a
  // check fails.
  struct Case {
    const char* what;
    std::function<void(TDataSet&)> run;
    QStringList events;
  };
  // The cases share one fixture and run in this order, each from the rows and cursor the one
  // before left. The first inserts record 9, the third deletes it again, and the reopening comes
  // last because it empties the dataset.
  const Case cases[] = {
      {"insert and post",
       [](TDataSet& d) {
         d.Insert();
         d.FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
         d.Post();
       },
       {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost", "AfterPost"}},
      {"edit and cancel", [](TDataSet& d) { d.Edit(); d.Cancel(); },
       {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}},
      {"delete", [](TDataSet& d) { d.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
      {"moving posts the edit",
       [](TDataSet& d) {
         d.Edit();
         d.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("z"));
         // The post finishes before the scroll begins, so a post that fails or aborts would stop
         // the move.
         d.Next();
       },
       {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
      {"moving cancels an unchanged insert",
       [](TDataSet& d) {
         // No field is set, so leaving the record cancels it instead of posting an empty one.
         d.Append();
         d.First();
       },
       {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel", "AfterCancel",
        "BeforeScroll", "AfterScroll"}},
      {"reopening an in-memory dataset empties it", [](TDataSet& d) { d.Close(); d.Open(); }, {"BeforeOpen", "AfterOpen"}},
  };
  for (const Case& c : cases) {
    f.log.clear();
    c.run(f.ds);
    EXPECT_EQ(f.log, c.events) << c.what;
    EXPECT_EQ(f.ds.State(), TDataSetState::dsBrowse) << c.what;
  }
}

TEST(DataSetEditing, SilentAbortInABeforeEventLeavesTheRecordAsItWas) {
  Fixture f;
  // Abort throws EAbort, which passes through the dataset to the caller; the action stops before
  // the state changes.
  f.ds.BeforeEdit = [](TDataSet&) { Abort(); };
  EXPECT_THROW(f.ds.Edit(), EAbort);
  EXPECT_EQ(f.ds.State(), TDataSetState::dsBrowse);

  f.ds.BeforeInsert = [](TDataSet&) { Abort(); };
  EXPECT_THROW(f.ds.Append(), EAbort);
  EXPECT_EQ(f.ds.RecordCount(), 3);

  // Cleared so that Edit goes through and the abort happens in the post.
  f.ds.BeforeEdit = nullptr;
  f.ds.BeforePost = [](TDataSet&) { Abort(); };
  f.ds.Edit();
  f.ds.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("changed"));
  EXPECT_THROW(f.ds.Post(), EAbort);
  EXPECT_EQ(f.ds.State(), TDataSetState::dsEdit);  // still editing, the change kept
  EXPECT_EQ(f.name(), u"changed");
  f.ds.Cancel();
  EXPECT_EQ(f.name(), u"a");

  f.ds.BeforeDelete = [](TDataSet&) { Abort(); };
  EXPECT_THROW(f.ds.Delete(), EAbort);
  EXPECT_EQ(f.names(), (QStringList{"a", "b", "c"}));

  f.ds.OnNewRecord = [](TDataSet&) { throw EDatabaseError(QStringLiteral("no")); };
  // The aborting BeforeInsert has to go, or OnNewRecord would not be reached. Its error comes when
  // the insert has already begun, so the dataset must take the new record back.
  f.ds.BeforeInsert = nullptr;
  EXPECT_THROW(f.ds.Insert(), EDatabaseError);
  EXPECT_EQ(f.ds.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(f.ds.RecordCount(), 3);
}

TEST(DataSetEditing, InsertAppendDeletePositions) {
  Fixture f;
  f.ds.SetRecNo(2);
  // The new record goes before the current "b" and becomes current itself, hence RecNo 2.
  f.ds.InsertRecord({7, QStringLiteral("x")});
  EXPECT_EQ(f.names(), (QStringList{"a", "x", "b", "c"}));
  EXPECT_EQ(f.ds.RecNo(), 2);
  f.ds.AppendRecord({8, QStringLiteral("y")});
  EXPECT_EQ(f.ds.RecNo(), 5);
  f.ds.Delete();  // the last record: the cursor stays at the end
  EXPECT_TRUE(f.ds.Eof());
  EXPECT_EQ(f.name(), u"c");
  // Walking and deleting every other record ends.
  f.ds.First();
  int n = 0;
  while (!f.ds.Eof()) {
    // Delete brings the next record under the cursor, so Next is called only when nothing was
    // deleted. From a, x, b, c: a is deleted, x is passed, b is deleted, c is passed and sets Eof.
    if (n++ % 2 == 0)
      f.ds.Delete();
    else
      f.ds.Next();
  }
  EXPECT_EQ(f.names(), (QStringList{"x", "c"}));
  // Edit on an empty dataset inserts.
  TClientDataSet empty;
  empty.FieldDefs.Add(QStringLiteral("X"), TFieldType::ftInteger);
  empty.CreateDataSet();
  empty.Edit();
  EXPECT_EQ(empty.State(), TDataSetState::dsInsert);
  // The record being inserted counts, though it is not posted.
  EXPECT_FALSE(empty.IsEmpty());
}

TEST(DataSetEditing, FieldRulesReadOnlyRequiredLocalOnly) {
  Fixture f;
  TField* name = f.ds.FieldByName(QStringLiteral("NAME"));
  EXPECT_THROW(name->SetAsString(QStringLiteral("x")), EDatabaseError);  // not editing
  name->ReadOnly = true;
  f.ds.Edit();
  EXPECT_THROW(name->SetAsString(QStringLiteral("x")), EDatabaseError);
  f.ds.Cancel();
  name->ReadOnly = false;

  // Required is checked by Post, not by Append, so a new record may start without a value. Cancel
  // below drops the refused one.
  name->Required = true;
  f.ds.Append();
  try {
    f.ds.Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"Field 'NAME' must have a value");
  }
  f.ds.Cancel();
  name->Required = false;

  // A local-only field changes while browsing, without entering edit state.
  name->LocalOnly = true;
  name->SetAsString(QStringLiteral("mark"));
  EXPECT_EQ(f.ds.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(f.name(), u"mark");

  // ReadOnly on the dataset refuses the change of state itself, where ReadOnly on a field lets
  // Edit through and refuses the assignment.
  f.ds.ReadOnly = true;
  EXPECT_THROW(f.ds.Edit(), EDatabaseError);
  EXPECT_THROW(f.ds.Append(), EDatabaseError);
}

TEST(DataSetFields, CalculatedFieldsFollowTheRecord) {
  TClientDataSet ds;
  ds.FieldDefs.Add(QStringLiteral("PESO"), TFieldType::ftFloat);
  ds.FieldDefs.Add(QStringLiteral("QTD"), TFieldType::ftInteger);
  // MEDIA is made before the fields of the definitions, but CreateDataSet puts those first, so
  // MEDIA ends up as column 2.
  ds.CreateField(QStringLiteral("MEDIA"), TFieldType::ftFloat, 0, TFieldKind::fkCalculated);
  // PESO is in FieldDefs as well. CreateDataSet takes this field for it instead of making another,
  // so its DisplayFormat holds and the pointer stays good through Close and a second
  // CreateDataSet.
  TField* keep = ds.CreateField(QStringLiteral("PESO"), TFieldType::ftFloat);
  keep->DisplayFormat = QStringLiteral("0.000");
  int runs = 0;
  ds.OnCalcFields = [&runs](TDataSet& d) {
    ++runs;
    EXPECT_EQ(d.State(), TDataSetState::dsCalcFields);
    // A quantity of 0 gives an average of 0 instead of a division by zero: the rows 10.0 / 4 and
    // 9.0 / 0 give 2.5 and 0.
    const int q = d.FieldByName(QStringLiteral("QTD"))->AsInteger();
    d.FieldByName(QStringLiteral("MEDIA"))
        ->SetAsFloat(q == 0 ? 0 : d.FieldByName(QStringLiteral("PESO"))->AsFloat() / q);
  };
  ds.CreateDataSet();
  EXPECT_EQ(ds.FieldNames(), (QStringList{"PESO", "QTD", "MEDIA"}));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("PESO")), keep);  // the persistent field is used
  ds.AppendRecord({10.0, 4});
  ds.AppendRecord({9.0, 0});
  EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("MEDIA"))->AsFloat(), 0);
  // Reads row 0 while the second record is current, so calculated values must belong to each row
  // and not just to the cursor's.
  EXPECT_DOUBLE_EQ(ds.ValueAt(0, 2).AsDouble(), 2.5);
  // The comma is the decimal separator: 10 with three decimals.
  EXPECT_EQ(ds.DisplayTextAt(0, 0), u"10,000");
  ds.First();
  ds.Edit();
  ds.FieldByName(QStringLiteral("QTD"))->SetAsInteger(5);
  EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("MEDIA"))->AsFloat(), 2);  // recalculated while editing
  ds.Cancel();
  // Cancel restores QTD to 4, and MEDIA has to follow it back from 10 / 5 to 10 / 4.
  EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("MEDIA"))->AsFloat(), 2.5);
  EXPECT_GT(runs, 0);
  ds.Close();
  EXPECT_EQ(ds.FieldCount(), 3);  // fields live on while closed
  ds.CreateDataSet();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("PESO")), keep);
}

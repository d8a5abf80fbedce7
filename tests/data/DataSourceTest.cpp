// What a data source tells the controls attached to it.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "platform/data/ClientDataSet.h"

namespace {
// A two-row dataset with a source on it, which writes each signal into told as a word in the order
// it arrives. The lambdas hold this, so a Watched has to stay where it was built. AppendRecord
// leaves the second row current, which is why a later First() is a real move.
struct Watched {
  TClientDataSet ds;
  TDataSource src;
  QStringList told;
  Watched() {
    ds.FieldDefs.Add(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.CreateDataSet();
    ds.AppendRecord({1});
    ds.AppendRecord({2});
    src.SetDataSet(&ds);
    // Connected after SetDataSet, so the notices of attaching are not in told and a test starts
    // from an empty list.
    QObject::connect(&src, &TDataSource::dataChanged, [this](TField* f) {
      told.append(f ? QStringLiteral("field ") + f->FieldName() : QStringLiteral("record"));
    });
    QObject::connect(&src, &TDataSource::stateChanged, [this] { told.append(QStringLiteral("state")); });
    QObject::connect(&src, &TDataSource::dataSetChanged, [this] { told.append(QStringLiteral("dataset")); });
    QObject::connect(&src, &TDataSource::updateData, [this] { told.append(QStringLiteral("update")); });
  }
};
}  // namespace

TEST(DataSource, TellsScrollsStatesAndFieldChanges) {
  Watched w;
  w.ds.First();
  EXPECT_EQ(w.told, QStringList{"record"});
  w.told.clear();
  w.src.Edit();
  w.ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(5);
  w.ds.Post();
  // Edit gives "state" and "record", the assignment gives "field ID", and Post asks for pending
  // text with "update" before it gives "state", "dataset" and "record".
  EXPECT_EQ(w.told, (QStringList{"state", "record", "field ID", "update", "state", "dataset", "record"}));
  int changes = 0;
  w.src.OnDataChange = [&changes](TDataSource&, TField*) { ++changes; };
  w.src.Enabled = false;
  w.told.clear();
  w.ds.Next();
  EXPECT_TRUE(w.told.isEmpty());
  EXPECT_EQ(changes, 0);
  w.src.SetEnabled(true);
  EXPECT_FALSE(w.told.isEmpty());
}

TEST(DataSource, DisabledControlsHearOnceWhenEnabledAgain) {
  Watched w;
  w.told.clear();
  w.ds.DisableControls();
  // The calls nest: two disables need two enables, so the first EnableControls below still leaves
  // the controls disabled.
  w.ds.DisableControls();
  w.ds.First();
  w.ds.Edit();
  w.ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(7);
  w.ds.Post();
  w.ds.EnableControls();
  EXPECT_TRUE(w.ds.ControlsDisabled());
  EXPECT_EQ(w.told, QStringList{"update"});  // pending text is still asked for before a post
  w.told.clear();
  w.ds.EnableControls();
  // The scroll, the edit and the post made meanwhile come out as one pair, not one notice each.
  EXPECT_EQ(w.told, (QStringList{"dataset", "record"}));
}

TEST(DataSource, FollowsTheDataSetItIsGivenAndForgetsAFreedOne) {
  auto* ds = new TClientDataSet;
  ds->FieldDefs.Add(QStringLiteral("X"), TFieldType::ftInteger);
  ds->CreateDataSet();
  TDataSource src;
  int datasets = 0;
  QObject::connect(&src, &TDataSource::dataSetChanged, [&datasets] { ++datasets; });
  src.SetDataSet(ds);
  EXPECT_EQ(datasets, 1);
  EXPECT_EQ(src.State(), TDataSetState::dsBrowse);
  // The source outlives its dataset here, so the deletion itself must detach it; that counts as
  // the second dataset change.
  delete ds;
  EXPECT_EQ(src.DataSet(), nullptr);
  EXPECT_EQ(src.State(), TDataSetState::dsInactive);
  EXPECT_EQ(datasets, 2);
}

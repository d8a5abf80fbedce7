#pragma once
// Datasets: the records a form or routine reads and edits, their fields, and the
// link through which data-aware controls and grids follow them.
//
// TDataSet keeps its records on the client (a query fetches them on Open; an
// in-memory dataset starts empty) and offers navigation, editing with states and
// events, bookmarks and cached updates. TDataSource is the link controls attach
// to: it tells them of scrolls, state changes and field changes.
//
// Names and meaning follow the datasets the system's code was written against,
// so that the code reads like its description: Open, Close, First, Next, Eof,
// FieldByName, Edit, Post, ApplyUpdates, ...

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"

class TDataSet;
class TDataSource;

enum class TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftLargeint,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftMemo,
  ftBlob,
};

enum class TFieldKind { fkData, fkCalculated, fkInternalCalc };

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// A position in a dataset that survives navigation (not edits of other rows).
using TBookmark = long long;

class TField {
 public:
  TField(TDataSet* dataSet, QString fieldName, TFieldType type, int size = 0);
  virtual ~TField();

  TDataSet* DataSet() const { return dataSet_; }
  const QString& FieldName() const { return fieldName_; }
  TFieldType DataType() const { return type_; }
  int Size() const { return size_; }
  int Index() const;
  TFieldKind FieldKind = TFieldKind::fkData;

  // Presentation, as grids, listings and reports use it.
  QString DisplayLabel;  // defaults to FieldName
  int DisplayWidth = 0;  // characters; 0 = from the size
  QString DisplayFormat;  // FormatFloat / FormatDateTime mask
  QString EditMask;
  bool Visible = true;
  bool ReadOnly = false;
  bool Required = false;
  // Constant columns a form edits without any write-back.
  bool LocalOnly = false;

  bool IsNull() const;
  Variant Value() const;
  void SetValue(const Variant& v);
  Variant OldValue() const;  // the value as fetched (or last applied)
  Variant NewValue() const;

  // Text in the workstation formats: a date-time shows its time only when it is
  // not midnight; DisplayText applies DisplayFormat.
  QString AsString() const;
  QString DisplayText() const;
  int AsInteger() const;
  double AsFloat() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  Variant AsVariant() const { return Value(); }
  QByteArray AsBytes() const;

  void SetAsString(const QString& v);
  void SetAsInteger(int v);
  void SetAsFloat(double v);
  void SetAsDateTime(TDateTime v);
  void SetAsBoolean(bool v);
  void SetAsVariant(const Variant& v) { SetValue(v); }
  void SetAsBytes(const QByteArray& v);
  void Clear();

  // Blob fields: set when the contents were changed since the last post.
  bool Modified() const;

 private:
  TDataSet* dataSet_;
  QString fieldName_;
  TFieldType type_;
  int size_;
};

using TDataSetNotifyEvent = std::function<void(TDataSet&)>;

class TDataSet : public QObject {
  Q_OBJECT
 public:
  explicit TDataSet(QObject* owner = nullptr);
  ~TDataSet() override;

  // Lifecycle.
  void Open();
  void Close();
  bool Active() const;
  void SetActive(bool active);
  TDataSetState State() const;

  // Navigation.
  void First();
  void Next();
  void Prior();
  void Last();
  void MoveBy(int distance);
  bool Eof() const;
  bool Bof() const;
  bool IsEmpty() const;
  int RecordCount() const;
  int RecNo() const;  // 1-based; 0 when empty
  void SetRecNo(int recNo);
  // Case-insensitive field names separated by ";"; values in the same order.
  bool Locate(const QString& keyFields, const std::vector<Variant>& keyValues, bool caseInsensitive = false,
              bool partialKey = false);
  TBookmark GetBookmark() const;
  void GotoBookmark(TBookmark bookmark);
  bool BookmarkValid(TBookmark bookmark) const;

  // Fields. FieldByName raises "Field 'X' not found" for an unknown name.
  TField* FieldByName(const QString& name) const;
  TField* FindField(const QString& name) const;
  TField* Fields(int index) const;
  int FieldCount() const;
  QStringList FieldNames() const;

  // Editing.
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode();  // posts an edit in progress
  bool Modified() const;

  // Cached updates.
  bool CachedUpdates = false;
  bool UpdatesPending() const;
  TUpdateStatus UpdateStatus() const;
  void CancelUpdates();
  void CommitUpdates();
  void RevertRecord();

  // Controls attached through data sources are not told of changes while
  // disabled (nesting counts).
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const;

  // Events. A silent abort raised in a Before... event cancels the operation
  // and leaves the record as it was.
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
  TDataSetNotifyEvent BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost;
  TDataSetNotifyEvent BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete;
  TDataSetNotifyEvent BeforeScroll, AfterScroll;
  TDataSetNotifyEvent OnCalcFields;

 signals:
  // For TDataSource: the current record moved or its data changed (field is
  // null for a whole-record change), the state changed.
  void dataChanged(TField* field);
  void stateChanged();
};

// The link data-aware controls and grids attach to.
class TDataSource : public QObject {
  Q_OBJECT
 public:
  explicit TDataSource(QObject* owner = nullptr);
  TDataSet* DataSet() const;
  void SetDataSet(TDataSet* dataSet);
  bool Enabled = true;
  TDataSetState State() const;

  std::function<void(TDataSource&, TField*)> OnDataChange;
  std::function<void(TDataSource&)> OnStateChange;

 signals:
  void dataChanged(TField* field);
  void stateChanged();
  void dataSetChanged();
};

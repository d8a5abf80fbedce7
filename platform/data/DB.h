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
//
// A dataset belongs to the thread that uses it; only the database it runs on is
// shared between threads (see DBTables.h).

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/data/FieldTypes.h"
#include "platform/data/Params.h"
#include "platform/data/Strings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"

class TDataSet;
class TDataSource;
namespace engine {
class RowBlock;
class RowSource;
}

// A position in a dataset that survives navigation, inserts and deletes of other
// records; -1 is no position.
using TBookmark = long long;

// `v` in the value kind of `type` (text, Integer, Int64, Double, Currency, Date,
// Boolean, bytes); Null and Empty give Null. Raises the conversion error when
// the value cannot take the kind.
Variant ConvertToFieldType(const Variant& v, TFieldType type);

// Text laid out by an edit mask ("!99999-999;0;_": mask, whether the text holds
// the literals, blank character): the mask's literals are put between the
// characters of a text stored without them.
QString FormatMaskText(const QString& editMask, const QString& value);

// The description of one column of a dataset.
struct TFieldDef {
  QString Name;
  TFieldType DataType = TFieldType::ftUnknown;
  int Size = 0;       // characters for text; decimals for BCD
  int Precision = 0;  // digits for BCD
  bool Required = false;
};

class TFieldDefs {
 public:
  void Add(const QString& name, TFieldType type, int size = 0, bool required = false);
  // A name already present gets "_1", "_2", ... until it is unique.
  void Add(const TFieldDef& def);
  int Count() const { return int(defs_.size()); }
  const TFieldDef& Items(int index) const { return defs_.at(size_t(index)); }
  int IndexOf(const QString& name) const;  // case-insensitive; -1 when absent
  void Clear() { defs_.clear(); }
  const std::vector<TFieldDef>& List() const { return defs_; }

 private:
  std::vector<TFieldDef> defs_;
};

class TField {
 public:
  TField(TDataSet* dataSet, QString fieldName, TFieldType type, int size = 0);
  virtual ~TField();
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  TDataSet* DataSet() const { return dataSet_; }
  const QString& FieldName() const { return fieldName_; }
  TFieldType DataType() const { return type_; }
  // The runtime's class of a field of this kind: "TStringField", "TIntegerField",
  // "TSmallintField", "TFloatField", "TCurrencyField", "TBCDField",
  // "TDateTimeField", "TMemoField", "TBlobField", ...
  QString ClassName() const;
  int Size() const { return size_; }
  int Precision() const { return precision_; }
  // Position in the dataset's Fields.
  int Index() const { return index_; }
  TFieldKind FieldKind = TFieldKind::fkData;
  bool Calculated() const { return FieldKind == TFieldKind::fkCalculated || FieldKind == TFieldKind::fkInternalCalc; }
  bool IsBlob() const { return IsBlobType(type_); }
  bool IsNumeric() const { return IsNumericType(type_); }

  // Presentation, as grids, listings and reports use it.
  QString DisplayLabel;  // defaults to FieldName
  int DisplayWidth = 0;  // characters; 0 = from the size
  int EffectiveDisplayWidth() const;
  Qt::Alignment Alignment;  // numbers to the right, the rest to the left
  QString DisplayFormat;    // FormatFloat / FormatDateTime mask
  QString EditFormat;       // numbers: the mask of the edit text
  QString EditMask;         // text: the mask of an edit control ("!99999-999;0;_")
  bool Currency = false;    // floating fields: show as money
  bool Visible = true;
  bool ReadOnly = false;
  bool Required = false;
  // Constant columns a form edits without any write-back: changing one neither
  // marks the record as changed nor reaches the update object, and it may be
  // changed while browsing.
  bool LocalOnly = false;

  bool IsNull() const;
  // The value in the field's kind (Null when empty).
  Variant Value() const;
  void SetValue(const Variant& v);
  // The value as fetched (or last applied): the value before the edit in
  // progress or before the record's cached changes; Null for an inserted record.
  Variant OldValue() const;
  // The value as it stands, the edit in progress included.
  Variant NewValue() const;

  // Text in the workstation formats: numbers as FloatToStr writes them, a
  // date-time with its time only when it is not midnight. DisplayText applies
  // DisplayFormat (or the edit mask of a text field); Text applies EditFormat.
  QString AsString() const;
  QString DisplayText() const;
  QString Text() const;
  // The same forms for any value of this field's kind (grids and reports use
  // them for rows other than the current one).
  QString TextOf(const Variant& v, bool display) const;

  int AsInteger() const;
  std::int64_t AsLargeInt() const;
  double AsFloat() const;
  double AsCurrency() const { return AsFloat(); }
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  Variant AsVariant() const { return Value(); }
  QByteArray AsBytes() const;

  // Text converts as the field's kind reads it in the workstation formats;
  // empty text clears the field.
  void SetAsString(const QString& v);
  void SetText(const QString& v);
  void SetAsInteger(int v);
  void SetAsLargeInt(std::int64_t v);
  void SetAsFloat(double v);
  void SetAsCurrency(double v) { SetAsFloat(v); }
  void SetAsDateTime(TDateTime v);
  void SetAsBoolean(bool v);
  void SetAsVariant(const Variant& v) { SetValue(v); }
  void SetAsBytes(const QByteArray& v);
  void Clear();

  // Blob and memo fields: set when the contents were changed in the edit or
  // insert in progress.
  bool Modified() const;

  // Runs after the value changed / before it is kept (raising refuses it and
  // puts the old value back).
  std::function<void(TField&)> OnChange;
  std::function<void(TField&)> OnValidate;
  // Replaces the text grids and edits show (display = true) or edit.
  std::function<void(TField&, QString& text, bool display)> OnGetText;

  // Used by the dataset when it binds the field to a column.
  void Bind(TFieldType type, int size, int precision);

 private:
  friend class TDataSet;
  Variant normalize(const Variant& v) const;
  Variant converted(const Variant& v) const;

  TDataSet* dataSet_;
  QString fieldName_;
  TFieldType type_;
  int size_;
  int precision_ = 0;
  int index_ = -1;
  int slot_ = -1;  // place of the value in a record
  VarType valueKind_ = VarType::Empty;  // the kind Value() gives
  bool persistent_ = false;
};

using TDataSetNotifyEvent = std::function<void(TDataSet&)>;

// What applies one cached change to the database (an update object).
class TDataSetUpdateObject {
 public:
  virtual ~TDataSetUpdateObject();
  // Applies the change of the record the dataset exposes while applying
  // (Fields, OldValue and NewValue read that record).
  virtual void Apply(TUpdateKind kind) = 0;
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);

 private:
  friend class TDataSet;
  TDataSet* dataSet_ = nullptr;
};

class TDataSet : public QObject {
  Q_OBJECT
 public:
  explicit TDataSet(QObject* owner = nullptr);
  ~TDataSet() override;

  QString Name() const { return objectName(); }

  // Lifecycle.
  void Open();
  void Close();
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  void SetActive(bool active);
  TDataSetState State() const;
  // Whether a record is being edited or inserted.
  bool Editing() const;
  // Rejects editing, inserting and deleting ("Cannot modify a read-only dataset").
  bool ReadOnly = false;
  bool AutoCalcFields = true;

  // Navigation. Moving posts an edit in progress (or cancels one that changed
  // nothing) and runs BeforeScroll/AfterScroll.
  void First();
  void Next();
  void Prior();
  void Last();
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const;
  int RecordCount() const;
  int RecNo() const;  // 1-based; 0 when empty
  void SetRecNo(int recNo);
  // Case-insensitive field names separated by ";"; values in the same order.
  // Moves to the first record that matches and answers whether one did.
  bool Locate(const QString& keyFields, const std::vector<Variant>& keyValues, bool caseInsensitive = false,
              bool partialKey = false);
  bool Locate(const QString& keyField, const Variant& keyValue, bool caseInsensitive = false,
              bool partialKey = false) {
    return Locate(keyField, std::vector<Variant>{keyValue}, caseInsensitive, partialKey);
  }
  // The value of `resultField` in the first record that matches, without moving; Null when none.
  Variant Lookup(const QString& keyFields, const std::vector<Variant>& keyValues, const QString& resultField);
  TBookmark GetBookmark() const;
  void GotoBookmark(TBookmark bookmark);
  bool BookmarkValid(TBookmark bookmark) const;
  void FreeBookmark(TBookmark) {}

  // Fields. FieldByName raises "Field 'X' not found" for an unknown name.
  TField* FieldByName(const QString& name) const;
  TField* FindField(const QString& name) const;
  TField* Fields(int index) const;
  int FieldCount() const { return int(fields_.size()); }
  QStringList FieldNames() const;
  TFieldDefs FieldDefs;
  // A field that exists before the dataset opens and survives closing: a
  // calculated field, or a data field whose settings (display format, read-only,
  // local-only...) are kept; a data field takes its column's kind when the
  // dataset opens. Only while inactive.
  TField* CreateField(const QString& name, TFieldType type, int size = 0,
                      TFieldKind kind = TFieldKind::fkData);
  // Removes all persistent fields (only while inactive).
  void ClearFields();

  // Reading any row without moving (grids, reports); rows from 0.
  Variant ValueAt(int row, int fieldIndex);
  QString DisplayTextAt(int row, int fieldIndex);
  TUpdateStatus UpdateStatusAt(int row) const;

  // Editing.
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  // Appends / inserts a whole record and posts it: values by field position
  // (Empty leaves a field as the new record has it).
  void AppendRecord(const std::vector<Variant>& values);
  void InsertRecord(const std::vector<Variant>& values);
  void CheckBrowseMode();  // posts an edit in progress, or cancels one that changed nothing
  // Asks attached controls to hand pending text to their fields.
  void UpdateRecord();
  bool Modified() const { return modified_; }
  bool CanModify() const { return Active() && !ReadOnly; }

  // Cached updates: posts and deletes stay on the client until ApplyUpdates
  // writes them through the update object. ApplyUpdates runs inside the
  // database transaction that is open, or in one of its own, and keeps the
  // cache as it was when it fails, so that it can be retried; CommitUpdates then
  // makes the applied values the records' old values.
  bool CachedUpdates = false;
  TDataSetUpdateObject* UpdateObject() const { return updateObject_; }
  void SetUpdateObject(TDataSetUpdateObject* updateObject);
  bool UpdatesPending() const;
  TUpdateStatus UpdateStatus() const;
  void ApplyUpdates();
  void CommitUpdates();
  void CancelUpdates();
  void RevertRecord();
  // Applies a change itself in place of the update object.
  std::function<void(TDataSet&, TUpdateKind, TUpdateAction&)> OnUpdateRecord;

  // Controls attached through data sources are not told of changes while
  // disabled (nesting counts); enabling tells them the whole dataset changed.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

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
  // null for a whole-record change), the state changed, the records changed as
  // a whole (open, close, insert, delete, cancel, refresh), controls should
  // hand their pending text to their fields.
  void dataChanged(TField* field);
  void stateChanged();
  void dataSetChanged();
  void updateRecord();
  // A refresh in place (MergeRows) tells of each record that leaves, comes
  // or changes, rows from 0 as they stand at that moment (a record leaving
  // is still there when it is about to; one coming is there once it came);
  // `fields` are the indexes of the fields whose values changed. It ends
  // with dataChanged(nullptr), never with dataSetChanged.
  void rowsAboutToBeRemoved(int first, int last);
  void rowsRemoved(int first, int last);
  void rowsAboutToBeInserted(int first, int last);
  void rowsInserted(int first, int last);
  void rowChanged(int row, const QList<int>& fields);

 protected:
  // The rows a dataset receives: as Variants, or packed as a query keeps them
  // (then `values` stays empty), the rest of them read into the block as the
  // dataset needs them when `more` is given.
  struct FetchedRows {
    std::vector<std::vector<Variant>> values;
    std::shared_ptr<const engine::RowBlock> packed;
    std::shared_ptr<engine::RowSource> more;
  };
  // Supplies the columns (into FieldDefs) and rows of a dataset being opened.
  virtual void OpenCursor(FetchedRows& rows) = 0;
  virtual void CloseCursor() {}
  // Applying cached changes: opens a transaction when the dataset's database
  // has none (answers whether it did) and ends it.
  virtual bool StartApplyTransaction() { return false; }
  virtual void EndApplyTransaction(bool /*started*/, bool /*succeeded*/) {}
  // Applies one change when there is neither an update handler nor an update
  // object; the default keeps it on the client only.
  virtual void ApplyRecordDefault(TUpdateKind) {}
  // Replaces the rows of an open dataset (a refresh), keeping the position when it can.
  void ReplaceRows(FetchedRows&& rows);
  // Brings the records in line with `rows` (packed) in place: a record and
  // its row are the pair with the same values in `keyColumns` (Null equal to
  // Null). A record whose row is gone leaves, a row without a record comes
  // in where `rows` has it, a record takes its row's values; records keep
  // their bookmarks, the current record stays current (no scroll event) or,
  // when it left, the record now at its place is. Only while browsing,
  // without pending updates. False, with nothing changed, when the rows
  // cannot be paired so: a key twice, or the records that stay in another
  // order.
  bool MergeRows(FetchedRows&& rows, const std::vector<int>& keyColumns);
  // The current record takes the values of a row read again (columns in the
  // order of FieldDefs) and has no cached change any more; with none, it
  // leaves the dataset. Only while browsing.
  void ReplaceCurrentRecord(std::vector<Variant>* values);
  [[noreturn]] void Error(const QString& message) const;
  void CheckActive() const;
  void CheckInactive() const;

 private:
  friend class TField;
  friend class TDataSetUpdateObject;
  // A fetched record stays in the packed rows (`packedRow`, no values of its
  // own) until something writes to it; then its values are its own. What a
  // record has of its own lives apart, so that a packed record is small.
  struct Record {
    struct Own {
      std::vector<Variant> values;
      std::unique_ptr<std::vector<Variant>> original;  // values before the cached changes
      long long changeOrder = 0;  // when it first became a pending change
    };
    TBookmark id = -1;
    int packedRow = -1;
    TUpdateStatus status = TUpdateStatus::usUnmodified;
    std::unique_ptr<Own> own;
    Own& Mine() {
      if (!own) own = std::make_unique<Own>();
      return *own;
    }
    const std::vector<Variant>* Original() const { return own ? own->original.get() : nullptr; }
    long long ChangeOrder() const { return own ? own->changeOrder : 0; }
    // No pending change any more; with `restore`, the values before it come back.
    void ForgetChange(bool restore) {
      status = TUpdateStatus::usUnmodified;
      if (!own) return;
      if (restore && own->original) own->values = std::move(*own->original);
      own->original.reset();
      own->changeOrder = 0;
    }
  };
  struct DeletedRecord {
    Record record;
    TBookmark nextId;  // the record that followed it, to put it back there
  };

  // Field storage.
  Variant readSlot(int slot) const;
  Variant valueOf(const Record& record, int slot) const;
  // The record's own values, taken out of the packed rows first.
  std::vector<Variant>& materialize(Record& record);
  Variant readOldSlot(int slot) const;
  void writeField(TField& field, const Variant& value);
  std::vector<Variant>* writableValues();
  const Record* currentRecord() const;
  void bindFields();
  void loadRows(FetchedRows&& rows);
  // A query's rows are read as the dataset comes to them: until it holds
  // `count` records (all of them for INT_MAX), or the rows end.
  void fetchRows(long long count) const;
  void takePacked(int available) const;
  void destroyDynamicFields();
  void reindexFields();
  void calculate(std::vector<Variant>& values, const Record* record);
  void calculateCurrent();

  // While it lives, fields read (and calculated fields write) `values` of
  // `record` in place of the current record.
  class RecordContext;
  // Navigation and editing.
  bool editing() const { return state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert; }
  void backToBrowse();
  void checkCanModify() const;
  void beginInsertAppend();
  void endInsertAppend(int position);
  void doPost();
  void applyDirect(TUpdateKind kind, Record& record);
  void applyOne(TUpdateKind kind, Record& record);
  void markChanged(Record& record, TUpdateStatus status);
  void restoreDeleted();
  int indexOfId(TBookmark id) const;
  bool matches(const std::vector<TField*>& keys, const std::vector<Variant>& values, int row, bool ci,
               bool partial) const;
  std::vector<TField*> keyFields(const QString& names) const;
  void moveTo(int row);

  // Notifications.
  enum class Notify { Field, Record, DataSet, State };
  void notify(Notify what, TField* field = nullptr);
  void setState(TDataSetState state);
  void fire(const TDataSetNotifyEvent& event) {
    if (event) event(*this);
  }

  std::vector<std::unique_ptr<TField>> fields_;
  int dataSlots_ = 0;
  int calcSlots_ = 0;
  // Grown by fetchRows, also from const members (RecordCount reads the rest).
  mutable std::vector<Record> rows_;
  std::shared_ptr<const engine::RowBlock> packed_;  // the fetched rows records point into
  mutable std::shared_ptr<engine::RowSource> more_;  // the rows still to be read into packed_
  mutable int taken_ = 0;                            // rows of packed_ that have a record
  std::vector<DeletedRecord> deleted_;
  std::vector<Variant> editValues_;  // the record being edited
  std::vector<bool> blobModified_;   // by slot, during an edit or insert
  int cur_ = -1;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  bool dataAssigned_ = false;  // a field that writes back was set in this edit
  TDataSetState state_ = TDataSetState::dsInactive;
  // While calculating or applying, fields read this record instead of the current one.
  std::vector<Variant>* ctxValues_ = nullptr;
  const Record* ctxRecord_ = nullptr;
  bool calculating_ = false;
  mutable TBookmark nextId_ = 0;
  long long changeCounter_ = 0;
  int disableCount_ = 0;
  bool pendingDataSetChange_ = false;
  TDataSetState stateWhenDisabled_ = TDataSetState::dsInactive;
  TDataSetUpdateObject* updateObject_ = nullptr;
};

// The link data-aware controls and grids attach to.
class TDataSource : public QObject {
  Q_OBJECT
 public:
  explicit TDataSource(QObject* owner = nullptr);
  ~TDataSource() override;
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  // While false, attached controls are told nothing; SetEnabled(true) tells them
  // the whole dataset changed.
  bool Enabled = true;
  void SetEnabled(bool enabled);
  TDataSetState State() const;
  // Whether the dataset is in edit or insert state; Edit puts it there.
  bool Editing() const;
  void Edit();
  // Whether the dataset may be changed now.
  bool AutoEdit = true;

  std::function<void(TDataSource&, TField*)> OnDataChange;
  std::function<void(TDataSource&)> OnStateChange;
  std::function<void(TDataSource&)> OnUpdateData;

 signals:
  // The current record moved or its data changed (field null: the whole record).
  void dataChanged(TField* field);
  void stateChanged();
  // The dataset was replaced, or its records changed as a whole.
  void dataSetChanged();
  // Controls hand their pending text to their fields (before a post).
  void updateData();
  // The dataset's records left, came or changed in a refresh in place (see TDataSet).
  void rowsAboutToBeRemoved(int first, int last);
  void rowsRemoved(int first, int last);
  void rowsAboutToBeInserted(int first, int last);
  void rowsInserted(int first, int last);
  void rowChanged(int row, const QList<int>& fields);

 private:
  void connectDataSet();
  TDataSet* dataSet_ = nullptr;
  std::vector<QMetaObject::Connection> connections_;
};

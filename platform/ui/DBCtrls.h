#pragma once
// Data-aware controls: each shows one field of the current record of a data
// source and follows scrolls and state changes. Typing into one puts the
// dataset into edit state (when the data source allows it; otherwise the change
// is refused). Check boxes, radio groups, combo boxes and lookup combo boxes
// write the field as soon as the choice changes; edits and memos write it when
// the focus leaves them and before the dataset posts (its updateRecord
// request), as the original controls do.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/data/DB.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

// The link of one control to a field of a data source.
class TFieldDataLink : public QObject {
  Q_OBJECT
 public:
  explicit TFieldDataLink(QObject* control);
  TDataSource* DataSource() const { return source_; }
  void SetDataSource(TDataSource* source);
  QString FieldName() const { return fieldName_; }
  void SetFieldName(const QString& name);
  // The field in the open dataset (nullptr when closed or unknown).
  TField* Field() const;
  TDataSet* DataSet() const { return source_ ? source_->DataSet() : nullptr; }
  bool Active() const;
  bool Editing() const { return source_ && source_->Editing(); }
  // The field may be changed now or after Edit.
  bool CanModify() const;
  // Puts the dataset into edit state when it may; answers whether it is editing.
  bool Edit();
  bool Modified = false;
  bool ReadOnly = false;
  // Hands the control's pending value to the field when it is modified.
  void UpdateRecord();

  std::function<void()> OnDataChange;  // reload the control from the field
  std::function<void()> OnUpdateData;  // write the control's value to the field
  std::function<void()> OnStateChange;

 private:
  void Reconnect();
  QPointer<TDataSource> source_;
  QString fieldName_;
  std::vector<QMetaObject::Connection> connections_;
};

// Shared by the data-aware controls: DataSource, DataField, ReadOnly.
class TDBControl {
 public:
  TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
  QString DataField() const { return link_.FieldName(); }
  void SetDataField(const QString& name) { link_.SetFieldName(name); }
  TField* Field() const { return link_.Field(); }
  TFieldDataLink& DataLink() { return link_; }

 protected:
  explicit TDBControl(QObject* control) : link_(control) {}
  // A choice of a person: puts the dataset into edit state (reload when it
  // cannot), makes the choice and writes the field at once.
  bool WriteChoice(bool& loading, const std::function<void()>& reload, const std::function<void()>& choose);
  // A change of the control's value: unless the control is loading, puts the
  // dataset into edit state and writes the field at once. False when the edit
  // could not start (the control is reloaded then and the change goes no further).
  bool WriteChange(bool loading, const std::function<void()>& reload);
  TFieldDataLink link_;
};

class TDBEdit : public TEdit, public TDBControl {
  Q_OBJECT
 public:
  explicit TDBEdit(QWidget* parent, const QString& name = {});
  bool ReadOnly() const override { return link_.ReadOnly; }
  void SetReadOnly(bool on) override;
  void UpdateRecordOnExit() override { link_.UpdateRecord(); }
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(Word& key, TShiftState shift) override;

 private:
  void Load();
  bool loading_ = false;
};

class TDBMemo : public TMemo, public TDBControl {
  Q_OBJECT
 public:
  explicit TDBMemo(QWidget* parent, const QString& name = {});
  bool ReadOnly() const override { return link_.ReadOnly; }
  void SetReadOnly(bool on) override;
  void UpdateRecordOnExit() override { link_.UpdateRecord(); }
  void DoExit() override;

 private:
  void Load();
  bool loading_ = false;
};

class TDBText : public TLabel, public TDBControl {
  Q_OBJECT
 public:
  explicit TDBText(QWidget* parent, const QString& name = {});
};

// Checked when the field's text is one of ValueChecked ("1", "S;Sim"), or
// true for a Boolean field.
class TDBCheckBox : public TCheckBox, public TDBControl {
  Q_OBJECT
 public:
  explicit TDBCheckBox(QWidget* parent, const QString& name = {}, const QString& caption = {});
  QString ValueChecked = QStringLiteral("True");
  QString ValueUnchecked = QStringLiteral("False");
  void ClickByUser() override;
  void Load();

 protected:
  void Changed() override;

 private:
  bool loading_ = false;
};

// The item whose value (Values, or the caption when there are none) is the
// field's text is chosen.
class TDBRadioGroup : public TRadioGroup, public TDBControl {
  Q_OBJECT
 public:
  explicit TDBRadioGroup(QWidget* parent, const QString& name = {}, const QString& caption = {});
  void SetItems(const QStringList& items);
  void SetValues(const QStringList& values);
  void Load();

 protected:
  void Changed() override;

 private:
  bool loading_ = false;
};

class TDBComboBox : public TComboBox, public TDBControl {
  Q_OBJECT
 public:
  explicit TDBComboBox(QWidget* parent, const QString& name = {});
  void UpdateRecordOnExit() override { link_.UpdateRecord(); }
  void Load();

 private:
  void Write();
  bool loading_ = false;
};

// Shows ListField of the row of ListSource whose KeyField equals the field;
// choosing a row writes its key into the field.
class TDBLookupComboBox : public TComboBox, public TDBControl {
  Q_OBJECT
 public:
  explicit TDBLookupComboBox(QWidget* parent, const QString& name = {});
  TDataSource* ListSource() const { return listSource_; }
  void SetListSource(TDataSource* source);
  QString KeyField;
  QString ListField;  // "A;B" shows both, separated by blanks
  void SetLookup(TDataSource* listSource, const QString& keyField, const QString& listField);
  Variant KeyValue() const;
  // Chooses the row with the key and writes it into the field.
  void SetKeyValue(const Variant& key);
  // Rebuilds the list from the list dataset.
  void RefreshList();
  void Load();

 private:
  int IndexOfKey(const QString& key) const;
  std::vector<Variant> keys_;
  QPointer<TDataSource> listSource_;
  std::vector<QMetaObject::Connection> listConnections_;
  bool loading_ = false;
};

enum TNavigateBtn : unsigned {
  nbFirst = 1u << 0,
  nbPrior = 1u << 1,
  nbNext = 1u << 2,
  nbLast = 1u << 3,
  nbInsert = 1u << 4,
  nbDelete = 1u << 5,
  nbEdit = 1u << 6,
  nbPost = 1u << 7,
  nbCancel = 1u << 8,
  nbRefresh = 1u << 9,
};
inline constexpr unsigned nbAll = 0x3FF;

class TDBNavigator : public TWinControl<QFrame> {
  Q_OBJECT
 public:
  explicit TDBNavigator(QWidget* parent, const QString& name = {});
  TDataSource* DataSource() const { return source_; }
  void SetDataSource(TDataSource* source);
  unsigned VisibleButtons() const { return visible_; }
  void SetVisibleButtons(unsigned buttons);
  bool ConfirmDelete = true;
  // Runs before a button's action; a silent abort cancels it.
  std::function<void(TObject*, TNavigateBtn)> BeforeAction;
  std::function<void(TObject*, TNavigateBtn)> OnNavClick;
  // What a click on the button does (errors go to the caller).
  void BtnClick(TNavigateBtn button);
  bool ButtonEnabled(TNavigateBtn button) const;
  QToolButton* Button(TNavigateBtn button) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void UpdateButtons();
  void Arrange();
  QPointer<TDataSource> source_;
  std::vector<QMetaObject::Connection> connections_;
  std::vector<std::pair<TNavigateBtn, QToolButton*>> buttons_;
  unsigned visible_ = nbAll;
};

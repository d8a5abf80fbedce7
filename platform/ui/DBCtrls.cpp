/*
 * Ties controls to dataset fields through a link that turns the data source's signals into
 * callbacks, chiefly one that reloads the control and one that writes its pending value. A
 * person's change first asks the link to start editing, then sets Modified; UpdateRecord clears
 * that flag and hands the value to the field. Starting an edit can reload the control, so an edit,
 * memo or combo box puts the person's value back once editing has begun. The loading_ flags mark
 * changes that come from a reload. The navigator uses no link: it calls the dataset directly and
 * enables its buttons from the source's state.
 */
#include "platform/ui/DBCtrls.h"

#include <QResizeEvent>
#include <QSignalBlocker>

#include "platform/i18n/Translations.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Sounds.h"

// ---------------------------------------------------------------- link

TFieldDataLink::TFieldDataLink(QObject* control) : QObject(control) {}

// Reloads even for a null source: Field() is then null, which the controls show as empty or
// unchosen.
void TFieldDataLink::SetDataSource(TDataSource* source) {
  source_ = source;
  Reconnect();
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::SetFieldName(const QString& name) {
  fieldName_ = name;
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::Reconnect() {
  // The old source's signals must be dropped first, or it would go on reloading this control.
  for (auto& c : connections_) QObject::disconnect(c);
  connections_.clear();
  if (!source_) return;
  connections_.push_back(connect(source_, &TDataSource::dataChanged, this, [this](TField* f) {
    // A null field stands for a change that concerns every link; otherwise only the link showing
    // that very field reacts. The reload replaces what the control holds, so nothing counts as
    // pending any more.
    if (!f || f == Field()) {
      Modified = false;
      if (OnDataChange) OnDataChange();
    }
  }));
  connections_.push_back(connect(source_, &TDataSource::dataSetChanged, this, [this] {
    Modified = false;
    if (OnDataChange) OnDataChange();
  }));
  connections_.push_back(connect(source_, &TDataSource::stateChanged, this, [this] {
    // Leaving edit state, by post or cancel, drops the pending mark and reloads. Entering it does
    // neither here, so this signal does not overwrite a value being typed.
    if (!Editing()) Modified = false;
    if (OnStateChange) OnStateChange();
    if (OnDataChange && !Editing()) OnDataChange();
  }));
  connections_.push_back(connect(source_, &TDataSource::updateData, this, [this] { UpdateRecord(); }));
}

// Looks the field up by name on each call instead of keeping a pointer, so a dataset that was
// closed and opened again cannot leave a stale one behind.
TField* TFieldDataLink::Field() const {
  TDataSet* ds = DataSet();
  if (!ds || !ds->Active() || fieldName_.isEmpty()) return nullptr;
  return ds->FindField(fieldName_);
}

bool TFieldDataLink::Active() const { return Field() != nullptr; }

// Both read-only flags must be off, the field must be of kind fkData and the dataset must allow
// changes. Being in edit state is not required.
bool TFieldDataLink::CanModify() const {
  TField* f = Field();
  return f && !ReadOnly && !f->ReadOnly && f->FieldKind == TFieldKind::fkData && DataSet()->CanModify();
}

bool TFieldDataLink::Edit() {
  if (!CanModify()) return false;
  if (!Editing()) source_->Edit();
  // The state is read again because the source may have declined to edit. A LocalOnly field is
  // accepted even when the dataset is not editing.
  return Editing() || (Field() && Field()->LocalOnly);
}

void TFieldDataLink::UpdateRecord() {
  if (!Modified || !Field()) return;
  // Cleared before the handler runs, so an updateData request that arrives during the write finds
  // nothing pending and does not write twice.
  Modified = false;
  if (OnUpdateData) OnUpdateData();
}

// ---------------------------------------------------------------- shared

bool TDBControl::WriteChoice(bool& loading, const std::function<void()>& reload,
                             const std::function<void()>& choose) {
  if (!link_.Editing()) {
    // Starting the edit reloads the control: the choice is made again after it.
    loading = true;
    const bool ok = link_.Edit();
    loading = false;
    if (!ok) {
      // Refused: the control goes back to the field's value and choose never runs.
      reload();
      return false;
    }
  }
  choose();
  // UpdateRecord does nothing unless Modified is set, so the flag has to come first.
  link_.Modified = true;
  link_.UpdateRecord();
  return true;
}

bool TDBControl::WriteChange(bool loading, const std::function<void()>& reload) {
  // Answers true without writing, so that the caller still runs its base class's Changed during a
  // load.
  if (loading) return true;
  if (!link_.Edit()) {
    reload();
    return false;
  }
  link_.Modified = true;
  link_.UpdateRecord();
  return true;
}

// ---------------------------------------------------------------- TDBEdit

TDBEdit::TDBEdit(QWidget* parent, const QString& name) : TEdit(parent, name), TDBControl(this) {
  link_.OnDataChange = [this] { Load(); };
  link_.OnUpdateData = [this] {
    if (TField* f = link_.Field()) f->SetText(Text());
  };
  // textEdited comes from typing only, not from setText. The first keystroke starts the edit;
  // later ones merely mark the link as modified, and the field is written on exit or when the
  // source asks for updates.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
    if (loading_) return;
    if (!link_.Editing()) {
      loading_ = true;
      // Stays false when the edit ends in an error that RunEvent handles, so an error counts as a
      // refusal too.
      bool ok = false;
      Application().RunEvent(this, [&] { ok = link_.Edit(); });
      loading_ = false;
      if (!ok) {
        Beep();
        Load();
        return;
      }
      // The edit may have reloaded the field's old text over the typed one, so the typed text is
      // put back, with signals blocked.
      QSignalBlocker block(this);
      setText(ApplyCase(typed));
    }
    link_.Modified = true;
  });
  Load();
}

void TDBEdit::Load() {
  loading_ = true;
  TField* f = link_.Field();
  QString text;
  // With the focus the edit shows the field's editable text, without it the formatted display
  // text. DoEnter and DoExit switch between the two.
  if (f) text = hasFocus() || Focused() ? f->Text() : f->DisplayText();
  if (f && IsTextType(f->DataType()) && f->DataType() != TFieldType::ftMemo && f->Size() > 0) SetMaxLength(f->Size());
  {
    QSignalBlocker block(this);
    setText(text);
  }
  setReadOnly(!f || !link_.CanModify());
  // This is the edit's own flag, not link_.Modified, which Load leaves alone.
  Modified = false;
  loading_ = false;
}

void TDBEdit::SetReadOnly(bool on) {
  link_.ReadOnly = on;
  Load();
}

void TDBEdit::DoEnter() {
  // Text still waiting to be written is kept; replacing it with the field's text would lose it.
  if (TField* f = link_.Field(); f && !link_.Modified) {
    loading_ = true;
    QSignalBlocker block(this);
    setText(f->Text());
    loading_ = false;
  }
  TEdit::DoEnter();
}

void TDBEdit::DoExit() {
  try {
    link_.UpdateRecord();
  } catch (...) {
    // When the field rejects the value, the text is selected for retyping and the error is passed
    // on, so neither the display text nor OnExit follows.
    selectAll();
    throw;
  }
  if (!link_.Modified && link_.Field()) {
    loading_ = true;
    QSignalBlocker block(this);
    setText(link_.Field()->DisplayText());
    loading_ = false;
  }
  // Runs after the write, so the handler already finds the new value in the field.
  if (OnExit) OnExit(this);
}

void TDBEdit::KeyDown(Word& key, TShiftState shift) {
  // The base class goes first and takes key by reference: a handler that changes it also switches
  // off the Esc handling below.
  TEdit::KeyDown(key, shift);
  // Esc drops what was typed and shows the field again.
  if (key == VK_ESCAPE && link_.Modified) {
    link_.Modified = false;
    // Only this control is put back; the dataset is not cancelled here.
    Load();
  }
}

// ---------------------------------------------------------------- TDBMemo

TDBMemo::TDBMemo(QWidget* parent, const QString& name) : TMemo(parent, name), TDBControl(this) {
  link_.OnDataChange = [this] { Load(); };
  link_.OnUpdateData = [this] {
    if (TField* f = link_.Field()) f->SetAsString(Text());
  };
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    // Unlike textEdited of a line edit, textChanged also fires when the program sets the text, so
    // loading_ is what tells a reload from typing.
    if (loading_) return;
    if (!link_.Editing()) {
      // Going into edit state reloads the field; what was typed comes back,
      // with the caret where it was.
      const QString typed = toPlainText();
      const int caret = textCursor().position();
      loading_ = true;
      bool ok = false;
      Application().RunEvent(this, [&] { ok = link_.Edit(); });
      if (ok) {
        setPlainText(typed);
        QTextCursor c = textCursor();
        c.setPosition(std::min(caret, int(typed.size())));
        setTextCursor(c);
      }
      loading_ = false;
      if (!ok) {
        Load();
        return;
      }
    }
    link_.Modified = true;
  });
  Load();
}

void TDBMemo::Load() {
  loading_ = true;
  TField* f = link_.Field();
  // A memo shows the same text with and without the focus, so it needs no switch on entering or
  // leaving. Signals are not blocked here, hence the need for loading_ around the call.
  ShowText(f ? f->AsString() : QString());
  if (f && IsTextType(f->DataType()) && f->Size() > 0 && f->DataType() != TFieldType::ftMemo) SetMaxLength(f->Size());
  setReadOnly(!f || !link_.CanModify());
  loading_ = false;
}

void TDBMemo::SetReadOnly(bool on) {
  link_.ReadOnly = on;
  Load();
}

void TDBMemo::DoExit() {
  // An error from the write leaves at once, before OnExit runs.
  link_.UpdateRecord();
  if (OnExit) OnExit(this);
}

// ---------------------------------------------------------------- TDBText

TDBText::TDBText(QWidget* parent, const QString& name) : TLabel(parent, name, QStringLiteral(" ")), TDBControl(this) {
  SetAutoSize(false);
  // OnUpdateData is left unset, so this control never writes to its field.
  link_.OnDataChange = [this] {
    TField* f = link_.Field();
    SetCaption(f ? f->DisplayText() : QString());
  };
}

// ---------------------------------------------------------------- TDBCheckBox

namespace {
// Compares whole entries, ignoring case but not blanks: the list "S;Sim" matches "s" and "SIM" but
// not " S". An empty list still holds one empty entry, so it matches an empty text.
bool TextMatches(const QString& list, const QString& text) {
  for (const QString& v : list.split(QLatin1Char(';')))
    if (v.compare(text, Qt::CaseInsensitive) == 0) return true;
  return false;
}
}  // namespace

TDBCheckBox::TDBCheckBox(QWidget* parent, const QString& name, const QString& caption)
    : TCheckBox(parent, name, caption), TDBControl(this) {
  link_.OnDataChange = [this] { Load(); };
  link_.OnUpdateData = [this] {
    TField* f = link_.Field();
    if (!f) return;
    if (f->DataType() == TFieldType::ftBoolean) {
      f->SetAsBoolean(Checked());
    } else {
      // Only the first entry is written: with ValueChecked "S;Sim" a checked box stores "S".
      f->SetAsString((Checked() ? ValueChecked : ValueUnchecked).section(QLatin1Char(';'), 0, 0));
    }
  };
  Load();
}

void TDBCheckBox::Load() {
  loading_ = true;
  TField* f = link_.Field();
  bool on = false;
  // A null field, or a text not listed in ValueChecked, shows as unchecked; ValueUnchecked is not
  // consulted. ValueChecked is a plain member, so changing it shows only after the next Load.
  if (f && !f->IsNull()) on = f->DataType() == TFieldType::ftBoolean ? f->AsBoolean() : TextMatches(ValueChecked, f->AsString());
  {
    QSignalBlocker block(this);
    setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  ReadOnly = !f || !link_.CanModify();
  loading_ = false;
}

void TDBCheckBox::ClickByUser() {
  // The edit starts before the toggle because it may reload the box; the state that gets flipped
  // is then the field's current one.
  if (!link_.Edit()) return;
  TCheckBox::ReadOnly = false;
  // Signals stay blocked during the toggle so that the change is reported once, by the explicit
  // call to Changed, which writes the field.
  QSignalBlocker block(this);
  setCheckState(Checked() ? Qt::Unchecked : Qt::Checked);
  block.unblock();
  Changed();
}

void TDBCheckBox::Changed() {
  if (WriteChange(loading_, [this] { Load(); })) TCheckBox::Changed();
}

// ---------------------------------------------------------------- TDBRadioGroup

TDBRadioGroup::TDBRadioGroup(QWidget* parent, const QString& name, const QString& caption)
    : TRadioGroup(parent, name, caption), TDBControl(this) {
  link_.OnDataChange = [this] { Load(); };
  link_.OnUpdateData = [this] {
    if (TField* f = link_.Field()) {
      // No chosen item is stored as null, not as an empty text.
      if (ItemIndex() < 0) f->Clear();
      else f->SetAsString(Value());
    }
  };
}

void TDBRadioGroup::SetItems(const QStringList& items) {
  TRadioGroup::SetItems(items);
  // The item list can be set after the field was loaded, so the field's value is looked up again
  // in the new list.
  Load();
}

void TDBRadioGroup::SetValues(const QStringList& values) {
  TRadioGroup::SetValues(values);
  Load();
}

void TDBRadioGroup::Load() {
  loading_ = true;
  TField* f = link_.Field();
  // With Items "Open", "Closed" and Values "O", "C", a field holding "C" chooses index 1. Without
  // Values the field must hold "Closed" itself. The match is exact, case included; a null or
  // unknown value gives -1, no choice.
  const QStringList& keys = Values().isEmpty() ? Items() : Values();
  const int index = f && !f->IsNull() ? int(keys.indexOf(f->AsString())) : -1;
  try {
    TRadioGroup::SetItemIndex(index);
  } catch (...) {
    // loading_ must drop on an error too, or WriteChange would take later choices for loads and
    // never write them.
    loading_ = false;
    throw;
  }
  ReadOnly = !f || !link_.CanModify();
  loading_ = false;
}

void TDBRadioGroup::Changed() {
  if (WriteChange(loading_, [this] { Load(); })) TRadioGroup::Changed();
}

// ---------------------------------------------------------------- TDBComboBox

TDBComboBox::TDBComboBox(QWidget* parent, const QString& name) : TComboBox(parent, name), TDBControl(this) {
  link_.OnDataChange = [this] { Load(); };
  link_.OnUpdateData = [this] {
    if (TField* f = link_.Field()) f->SetAsString(Text());
  };
  // activated comes only from a person's choice, so texts set by Load do not start a write.
  connect(this, QOverload<int>::of(&QComboBox::activated), this, [this] {
    Application().RunEvent(this, [this] { Write(); });
  });
  Load();
}

void TDBComboBox::Write() {
  if (loading_) return;
  // Taken before the edit starts, since the reload that follows may replace the text; the choose
  // step then puts it back.
  const QString chosen = Text();
  WriteChoice(loading_, [this] { Load(); }, [this, chosen] { SetText(chosen); });
}

void TDBComboBox::Load() {
  loading_ = true;
  TField* f = link_.Field();
  SetText(f ? f->AsString() : QString());
  ReadOnly = !f || !link_.CanModify();
  loading_ = false;
}

// ---------------------------------------------------------------- TDBLookupComboBox

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent, const QString& name) : TComboBox(parent, name), TDBControl(this) {
  SetStyle(TComboBoxStyle::csDropDownList);
  link_.OnDataChange = [this] { Load(); };
  link_.OnUpdateData = [this] {
    TField* f = link_.Field();
    if (!f) return;
    const int i = ItemIndex();
    // An index without a key clears the field. Otherwise the key goes in as the Variant read from
    // the list, not as the text shown.
    if (i < 0 || size_t(i) >= keys_.size()) f->Clear();
    else f->SetValue(keys_[size_t(i)]);
  };
  connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
    Application().RunEvent(this, [&] {
      if (index >= 0 && size_t(index) < keys_.size()) SetKeyValue(keys_[size_t(index)]);
    });
  });
}

void TDBLookupComboBox::SetListSource(TDataSource* source) {
  // These connections belong to the list's source and are kept apart from the link's, which follow
  // the source of the edited field.
  for (auto& c : listConnections_) QObject::disconnect(c);
  listConnections_.clear();
  listSource_ = source;
  if (source) {
    listConnections_.push_back(connect(source, &TDataSource::dataSetChanged, this, [this] { RefreshList(); }));
    listConnections_.push_back(connect(source, &TDataSource::stateChanged, this, [this] { RefreshList(); }));
  }
  RefreshList();
}

void TDBLookupComboBox::SetLookup(TDataSource* listSource, const QString& keyField, const QString& listField) {
  KeyField = keyField;
  ListField = listField;
  // Comes last because it rebuilds the list from KeyField and ListField. Assigning those members
  // alone rebuilds nothing.
  SetListSource(listSource);
}

void TDBLookupComboBox::RefreshList() {
  // keys_ and the combo's items are filled together, one of each per row, so item i always belongs
  // to keys_[i]. If the dataset is closed or the key field is unknown, both end up empty.
  keys_.clear();
  QStringList texts;
  TDataSet* ds = listSource_ ? listSource_->DataSet() : nullptr;
  if (ds && ds->Active() && !KeyField.isEmpty()) {
    TField* key = ds->FindField(KeyField);
    std::vector<TField*> shown;
    // An empty ListField shows the key itself, and unknown names are skipped. With "CODE; NAME", a
    // row holding 7 and Bolt appears as "7 Bolt".
    for (const QString& n : (ListField.isEmpty() ? KeyField : ListField).split(QLatin1Char(';')))
      if (TField* f = ds->FindField(n.trimmed())) shown.push_back(f);
    if (key) {
      for (int row = 0; row < ds->RecordCount(); ++row) {
        keys_.push_back(ds->ValueAt(row, key->Index()));
        QStringList parts;
        for (TField* f : shown) parts << ds->DisplayTextAt(row, f->Index());
        texts << parts.join(QLatin1Char(' '));
      }
    }
  }
  {
    QSignalBlocker block(this);
    clear();
    addItems(texts);
  }
  // Clearing the items lost the selection, so the row for the field's current value is chosen
  // again.
  Load();
}

// Keys are compared as text, so a numeric 7 matches "7". With duplicate keys the first row wins;
// -1 means not found.
int TDBLookupComboBox::IndexOfKey(const QString& key) const {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i].AsString() == key) return int(i);
  return -1;
}

Variant TDBLookupComboBox::KeyValue() const {
  const int i = ItemIndex();
  return i >= 0 && size_t(i) < keys_.size() ? keys_[size_t(i)] : Variant::Null();
}

void TDBLookupComboBox::SetKeyValue(const Variant& key) {
  // A clear or unlisted key becomes -1, and for a bound control choosing that clears the field.
  const int index = key.IsClear() ? -1 : IndexOfKey(key.AsString());
  if (!loading_ && link_.Field()) {
    if (WriteChoice(loading_, [this] { Load(); }, [this, index] { SetItemIndex(index); }) && OnChange)
      OnChange(this);
    return;
  }
  // Without a field, or during a load, only the selection moves: nothing is written and OnChange
  // is not called here.
  SetItemIndex(index);
}

void TDBLookupComboBox::Load() {
  loading_ = true;
  TField* f = link_.Field();
  // A value missing from the list shows as no selection, while the field itself keeps it.
  SetItemIndex(f && !f->IsNull() ? IndexOfKey(f->AsString()) : -1);
  ReadOnly = !f || !link_.CanModify();
  loading_ = false;
}

// ---------------------------------------------------------------- TDBNavigator

namespace {
struct NavButton {
  TNavigateBtn button;
  const char* glyph;
  const char* hint;
};
// The order here is the order on screen, left to right. The last entry of each row is the key that
// UiText turns into the tool tip.
constexpr NavButton kNavButtons[] = {
    {nbFirst, "|<", "SFirstRecord"}, {nbPrior, "<", "SPriorRecord"},     {nbNext, ">", "SNextRecord"},
    {nbLast, ">|", "SLastRecord"},   {nbInsert, "+", "SInsertRecord"},   {nbDelete, "-", "SDeleteRecord"},
    {nbEdit, "^", "SEditRecord"},    {nbPost, "\u2713", "SPostEdit"},    {nbCancel, "x", "SCancelEdit"},
    {nbRefresh, "\u21BB", "SRefreshRecord"},
};
}  // namespace

TDBNavigator::TDBNavigator(QWidget* parent, const QString& name) : TWinControl<QFrame>(parent) {
  setObjectName(name);
  // Clicking a button does not take the focus from an edit, so its typed text reaches the field
  // through the source's updateData signal, not through DoExit.
  setFocusPolicy(Qt::NoFocus);
  for (const NavButton& nb : kNavButtons) {
    auto* b = new QToolButton(this);
    b->setText(QString::fromUtf8(nb.glyph));
    b->setToolTip(UiText(nb.hint));
    b->setFocusPolicy(Qt::NoFocus);
    const TNavigateBtn which = nb.button;
    connect(b, &QToolButton::clicked, this, [this, which] {
      Application().RunEvent(this, [&] { BtnClick(which); });
    });
    buttons_.emplace_back(nb.button, b);
  }
  resize(240, 25);
  // Shows the buttons explicitly: on a form that is already showing, children
  // added to the visible navigator would stay hidden.
  SetVisibleButtons(visible_);
  UpdateButtons();
}

void TDBNavigator::SetDataSource(TDataSource* source) {
  for (auto& c : connections_) QObject::disconnect(c);
  connections_.clear();
  source_ = source;
  if (source) {
    connections_.push_back(connect(source, &TDataSource::dataChanged, this, [this] { UpdateButtons(); }));
    connections_.push_back(connect(source, &TDataSource::stateChanged, this, [this] { UpdateButtons(); }));
    connections_.push_back(connect(source, &TDataSource::dataSetChanged, this, [this] { UpdateButtons(); }));
  }
  UpdateButtons();
}

void TDBNavigator::SetVisibleButtons(unsigned buttons) {
  visible_ = buttons;
  // buttons is a set of bits: nbFirst | nbLast is 1 + 8 = 9 and shows just those two.
  for (auto& [which, b] : buttons_) b->setVisible(buttons & which);
  Arrange();
}

QToolButton* TDBNavigator::Button(TNavigateBtn button) const {
  for (const auto& [which, b] : buttons_)
    if (which == button) return b;
  return nullptr;
}

// While editing, only Post and Cancel are enabled; outside it those two are off, and the others
// depend on position, on content and on whether the dataset may be changed.
bool TDBNavigator::ButtonEnabled(TNavigateBtn button) const {
  TDataSet* ds = source_ ? source_->DataSet() : nullptr;
  if (!ds || !ds->Active() || !Enabled()) return false;
  const bool editing = source_->Editing();
  const bool canModify = ds->CanModify();
  switch (button) {
    case nbFirst:
    case nbPrior: return !editing && !ds->Bof();
    case nbNext:
    case nbLast: return !editing && !ds->Eof();
    case nbInsert: return canModify && !editing;
    case nbDelete: return canModify && !editing && !ds->IsEmpty();
    case nbEdit: return canModify && !editing && !ds->IsEmpty();
    case nbPost:
    case nbCancel: return editing;
    case nbRefresh: return !editing;
  }
  return false;
}

void TDBNavigator::UpdateButtons() {
  for (auto& [which, b] : buttons_) b->setEnabled(ButtonEnabled(which));
}

void TDBNavigator::BtnClick(TNavigateBtn button) {
  TDataSet* ds = source_ ? source_->DataSet() : nullptr;
  if (!ds) return;
  // Runs before the dataset is touched, so an error raised here stops the action. ButtonEnabled is
  // not checked in this method.
  if (BeforeAction) BeforeAction(this, button);
  switch (button) {
    case nbFirst: ds->First(); break;
    case nbPrior: ds->Prior(); break;
    case nbNext: ds->Next(); break;
    case nbLast: ds->Last(); break;
    case nbInsert: ds->Insert(); break;
    case nbEdit: ds->Edit(); break;
    case nbPost: ds->Post(); break;
    case nbCancel: ds->Cancel(); break;
    case nbRefresh:
      // Between the two calls the dataset is inactive, so links to it find no field for that
      // moment.
      ds->Close();
      ds->Open();
      break;
    case nbDelete:
      // With ConfirmDelete off the question is skipped.
      if (!ConfirmDelete ||
          MessageDlg(UiText("SDeleteRecordQuestion"), TMsgDlgType::mtConfirmation, mbOKCancel) != mrCancel)
        ds->Delete();
      break;
  }
  // Also runs after a declined delete, but not after an action that raised an error.
  if (OnNavClick) OnNavClick(this, button);
}

void TDBNavigator::Arrange() {
  int visible = 0;
  for (auto& [which, b] : buttons_)
    if (visible_ & which) ++visible;
  // Avoids dividing by zero when all buttons are hidden.
  if (visible == 0) return;
  // Whole pixels only: ten buttons in 240 get 24 each, while seven get 34 and leave 2 pixels free
  // at the right.
  const int w = width() / visible;
  int x = 0;
  for (auto& [which, b] : buttons_) {
    if (!(visible_ & which)) continue;
    b->setGeometry(x, 0, w, height());
    x += w;
  }
}

void TDBNavigator::resizeEvent(QResizeEvent* e) {
  TWinControl<QFrame>::resizeEvent(e);
  Arrange();
}

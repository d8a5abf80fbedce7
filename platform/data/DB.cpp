#include "platform/data/DB.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <functional>
#include <limits>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "platform/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {
const Variant& nullVariant() {
  static const Variant null = Variant::Null();
  return null;
}
}  // namespace

// ---------------------------------------------------------------------------
// Edit masks

QString FormatMaskText(const QString& editMask, const QString& value) {
  const QStringList parts = editMask.split(u';');
  const QString mask = parts.value(0);
  const bool keepsLiterals = parts.size() < 2 || parts[1].trimmed() != u"0";
  const QChar blank = parts.size() >= 3 && !parts[2].isEmpty() ? parts[2][0] : QChar(u' ');
  if (keepsLiterals || mask.isEmpty()) return value;
  static const QString placeholders = QStringLiteral("LlAaCc09#");
  QString out;
  qsizetype next = 0;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar m = mask[i];
    if (m == u'!' || m == u'>' || m == u'<') continue;
    if (m == u'\\' && i + 1 < mask.size()) {
      out += mask[++i];
    } else if (placeholders.contains(m)) {
      out += next < value.size() ? value[next++] : blank;
    } else {
      out += m;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// TFieldDefs

void TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required) {
  TFieldDef def;
  def.Name = name;
  def.DataType = type;
  def.Size = size;
  def.Required = required;
  Add(def);
}

void TFieldDefs::Add(const TFieldDef& def) {
  // A repeated name gets "_1", "_2", ... until it is unique.
  TFieldDef unique = def;
  for (int i = 1; IndexOf(unique.Name) >= 0; ++i) unique.Name = def.Name + u'_' + QString::number(i);
  defs_.push_back(std::move(unique));
}

int TFieldDefs::IndexOf(const QString& name) const {
  for (size_t i = 0; i < defs_.size(); ++i)
    if (defs_[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

// ---------------------------------------------------------------------------
// TField

TField::TField(TDataSet* dataSet, QString fieldName, TFieldType type, int size)
    : DisplayLabel(fieldName), dataSet_(dataSet), fieldName_(std::move(fieldName)), type_(type), size_(size) {
  Bind(type, size, 0);
}

TField::~TField() = default;

void TField::Bind(TFieldType type, int size, int precision) {
  type_ = type;
  size_ = size;
  precision_ = precision > 0 ? precision : (type == TFieldType::ftFloat || type == TFieldType::ftCurrency ? 15 : 0);
  if (type == TFieldType::ftCurrency) Currency = true;
  Alignment = IsNumericType(type) ? Qt::AlignRight : Qt::AlignLeft;
  if (IsTextType(type))
    valueKind_ = VarType::UString;
  else if (type == TFieldType::ftLargeint)
    valueKind_ = VarType::Int64;
  else if (IsIntegerType(type))
    valueKind_ = VarType::Integer;
  else if (type == TFieldType::ftBCD)
    valueKind_ = size > 4 ? VarType::Double : VarType::Currency;
  else if (IsNumericType(type))
    valueKind_ = VarType::Double;
  else if (IsDateTimeType(type))
    valueKind_ = VarType::Date;
  else if (type == TFieldType::ftBoolean)
    valueKind_ = VarType::Boolean;
  else if (type == TFieldType::ftUnknown)
    valueKind_ = VarType::Empty;
  else
    valueKind_ = VarType::ByteArray;
}

QString TField::ClassName() const {
  switch (type_) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar: return QStringLiteral("TStringField");
    case TFieldType::ftWideString: return QStringLiteral("TWideStringField");
    case TFieldType::ftSmallint: return QStringLiteral("TSmallintField");
    case TFieldType::ftInteger: return QStringLiteral("TIntegerField");
    case TFieldType::ftWord: return QStringLiteral("TWordField");
    case TFieldType::ftAutoInc: return QStringLiteral("TAutoIncField");
    case TFieldType::ftLargeint: return QStringLiteral("TLargeintField");
    case TFieldType::ftBoolean: return QStringLiteral("TBooleanField");
    case TFieldType::ftFloat: return QStringLiteral("TFloatField");
    case TFieldType::ftCurrency: return QStringLiteral("TCurrencyField");
    case TFieldType::ftBCD: return QStringLiteral("TBCDField");
    case TFieldType::ftDate: return QStringLiteral("TDateField");
    case TFieldType::ftTime: return QStringLiteral("TTimeField");
    case TFieldType::ftDateTime: return QStringLiteral("TDateTimeField");
    case TFieldType::ftBytes: return QStringLiteral("TBytesField");
    case TFieldType::ftVarBytes: return QStringLiteral("TVarBytesField");
    case TFieldType::ftBlob: return QStringLiteral("TBlobField");
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo: return QStringLiteral("TMemoField");
    case TFieldType::ftGraphic: return QStringLiteral("TGraphicField");
    case TFieldType::ftUnknown: break;
  }
  return QStringLiteral("TField");
}

int TField::EffectiveDisplayWidth() const {
  if (DisplayWidth > 0) return DisplayWidth;
  switch (type_) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString: return size_ > 0 ? size_ : 20;
    case TFieldType::ftSmallint: return 6;
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc: return 11;
    case TFieldType::ftLargeint: return 15;
    case TFieldType::ftBoolean: return 5;
    case TFieldType::ftDate: return 10;
    case TFieldType::ftTime: return 10;
    case TFieldType::ftDateTime: return 18;
    default: return 10;
  }
}

// BCD values with up to four decimals keep the runtime's currency kind; wider
// scales stay floating so that no decimal is lost.
Variant TField::normalize(const Variant& v) const {
  if (v.Type() == valueKind_ && valueKind_ != VarType::Empty) return v;
  if (v.IsClear()) return Variant::Null();
  // An exact decimal (a server's NUMBER past a double's digits) stays exact
  // in a field of fractions; AsFloat gives the nearest double.
  if (v.IsDecimal() && IsNumericType(type_) && !IsIntegerType(type_)) return v;
  if (type_ == TFieldType::ftBCD && size_ > 4) return v.Type() == VarType::Double ? v : Variant(v.AsDouble());
  return ConvertToFieldType(v, type_);
}

Variant TField::converted(const Variant& v) const {
  if (v.IsClear()) return Variant::Null();
  if (IsTextType(type_)) {
    QString s = v.AsString();
    if (s.isEmpty()) return Variant::Null();  // empty text is no value, as the database keeps it
    if (size_ > 0 && !IsBlobType(type_) && s.size() > size_) s.truncate(size_);
    return s;
  }
  return normalize(v);
}

bool TField::IsNull() const {
  if (!dataSet_) return true;
  return dataSet_->readSlot(slot_).IsClear();
}

Variant TField::Value() const {
  if (!dataSet_) return Variant::Null();
  Variant v = dataSet_->readSlot(slot_);
  if (v.Type() == valueKind_ && valueKind_ != VarType::Empty) return v;  // moved out, not copied
  // The two conversions most reads of fetched rows make (the engine gives
  // integers as Int64 and numbers as Double), as normalize makes them.
  if (valueKind_ == VarType::Integer && v.Type() == VarType::Int64 && IsIntegerType(type_)) {
    const std::int64_t x = v.AsInt64();
    if (x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max()) return Variant(int(x));
  }
  if (valueKind_ == VarType::Currency && v.Type() == VarType::Double) return Variant::FromCurrency(v.AsDouble());
  return normalize(v);
}

Variant TField::NewValue() const { return Value(); }

Variant TField::OldValue() const {
  if (!dataSet_) return Variant::Null();
  return normalize(dataSet_->readOldSlot(slot_));
}

void TField::SetValue(const Variant& v) {
  if (!dataSet_) throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(fieldName_));
  dataSet_->writeField(*this, v);
}

void TField::Clear() { SetValue(Variant::Null()); }

QString TField::AsString() const {
  const Variant v = Value();
  if (v.IsNull()) return {};
  switch (type_) {
    case TFieldType::ftDate: return DateToStr(v.AsDateTime());
    case TFieldType::ftTime: return TimeToStr(v.AsDateTime());
    case TFieldType::ftDateTime: return DateTimeToStr(v.AsDateTime());
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic:
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes: return QString::fromUtf8(v.AsBytes());
    default: return v.AsString();
  }
}

QString TField::TextOf(const Variant& raw, bool display) const {
  const Variant v = normalize(raw);
  if (v.IsNull()) return {};
  if (IsTextType(type_)) {
    const QString s = v.AsString();
    return display && !EditMask.isEmpty() && !IsBlobType(type_) ? FormatMaskText(EditMask, s) : s;
  }
  if (IsNumericType(type_)) {
    const QString& format = display || EditFormat.isEmpty() ? DisplayFormat : EditFormat;
    if (!format.isEmpty()) return FormatFloat(format, v.AsDouble());
    if (IsIntegerType(type_)) return v.AsString();
    if (Currency) {
      const QString amount = FormatFloat(display ? QStringLiteral(",0.00") : QStringLiteral("0.00"), v.AsDouble());
      return display ? FormatSettings().CurrencyString + u' ' + amount : amount;
    }
    return v.IsDecimal() ? v.AsString() : FloatToStr(v.AsDouble());
  }
  if (IsDateTimeType(type_)) {
    const TDateTime dt = v.AsDateTime();
    if (display && !DisplayFormat.isEmpty()) return FormatDateTime(DisplayFormat, dt);
    if (type_ == TFieldType::ftDate) return DateToStr(dt);
    if (type_ == TFieldType::ftTime) return TimeToStr(dt);
    return DateTimeToStr(dt);
  }
  if (type_ == TFieldType::ftBoolean) return v.AsString();
  return display ? QStringLiteral("(%1)").arg(FieldTypeName(type_).toUpper()) : QString::fromUtf8(v.AsBytes());
}

QString TField::DisplayText() const {
  QString text = TextOf(dataSet_ ? dataSet_->readSlot(slot_) : nullVariant(), true);
  if (OnGetText) OnGetText(const_cast<TField&>(*this), text, true);
  return text;
}

QString TField::Text() const {
  QString text = TextOf(dataSet_ ? dataSet_->readSlot(slot_) : nullVariant(), false);
  if (OnGetText) OnGetText(const_cast<TField&>(*this), text, false);
  return text;
}

namespace {
[[noreturn]] void conversionError(const QString& text, const char* kind) {
  throw EConvertError(QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(kind)));
}

// A number or date read from a field: text fields parse their text (an empty
// one fails, as the runtime's conversions do), a null value reads as 0.
template <typename T, typename TryParse, typename FromValue>
T readAs(const TField& field, TryParse tryParse, FromValue fromValue, const char* textKind, const char* typeName) {
  if (IsTextType(field.DataType())) {
    const QString s = field.AsString();
    T out{};
    if (!tryParse(s, out)) conversionError(s, textKind);
    return out;
  }
  const Variant v = field.Value();
  if (v.IsNull()) return T{};
  if (field.IsBlob())
    throw EDatabaseError(
        QStringLiteral("Cannot access field '%1' as type %2").arg(field.FieldName(), QLatin1String(typeName)));
  return fromValue(v);
}
}  // namespace

int TField::AsInteger() const {
  return readAs<int>(
      *this, [](const QString& s, int& out) { return TryStrToInt(s, out); },
      [](const Variant& v) { return v.AsInteger(); }, "integer", "Integer");
}

std::int64_t TField::AsLargeInt() const {
  return readAs<std::int64_t>(
      *this, [](const QString& s, std::int64_t& out) { return TryStrToInt64(s, out); },
      [](const Variant& v) { return v.AsInt64(); }, "integer", "LargeInt");
}

double TField::AsFloat() const {
  return readAs<double>(
      *this, [](const QString& s, double& out) { return TryStrToFloat(s, out); },
      [](const Variant& v) { return v.AsDouble(); }, "floating point", "Float");
}

TDateTime TField::AsDateTime() const {
  return readAs<TDateTime>(
      *this, [](const QString& s, TDateTime& out) { return TryStrToDateTime(s, out); },
      [](const Variant& v) { return v.AsDateTime(); }, "date and time", "DateTime");
}

bool TField::AsBoolean() const {
  const Variant v = Value();
  if (v.IsNull()) return false;
  if (IsTextType(type_)) {
    const QString s = v.AsString().trimmed();
    if (s.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    if (s.compare(u"false", Qt::CaseInsensitive) == 0) return false;
    conversionError(s, "boolean");
  }
  return v.AsBoolean();
}

QByteArray TField::AsBytes() const {
  const Variant v = Value();
  if (v.IsNull()) return {};
  return v.IsBytes() ? v.AsBytes() : AsString().toUtf8();
}

void TField::SetAsString(const QString& v) {
  if (IsTextType(type_)) return SetValue(v);
  if (v.isEmpty()) return Clear();
  if (IsIntegerType(type_)) {
    std::int64_t i;
    if (!TryStrToInt64(v, i)) conversionError(v, "integer");
    return SetValue(Variant(i));
  }
  if (IsNumericType(type_)) {
    double d;
    if (!TryStrToFloat(v, d)) conversionError(v, "floating point");
    return SetValue(d);
  }
  if (IsDateTimeType(type_)) {
    TDateTime dt;
    bool ok = type_ == TFieldType::ftDate   ? TryStrToDate(v, dt)
              : type_ == TFieldType::ftTime ? TryStrToTime(v, dt)
                                            : TryStrToDateTime(v, dt);
    if (!ok) conversionError(v, type_ == TFieldType::ftDate ? "date" : type_ == TFieldType::ftTime ? "time" : "date and time");
    return SetValue(Variant::FromDate(dt));
  }
  if (type_ == TFieldType::ftBoolean) {
    const QString s = v.trimmed();
    if (s.compare(u"true", Qt::CaseInsensitive) == 0) return SetValue(true);
    if (s.compare(u"false", Qt::CaseInsensitive) == 0) return SetValue(false);
    conversionError(v, "boolean");
  }
  SetValue(Variant::FromBytes(v.toUtf8()));
}

void TField::SetText(const QString& v) { SetAsString(v); }
void TField::SetAsInteger(int v) { SetValue(v); }
void TField::SetAsLargeInt(std::int64_t v) { SetValue(Variant(v)); }
void TField::SetAsFloat(double v) { SetValue(v); }
void TField::SetAsDateTime(TDateTime v) { SetValue(Variant::FromDate(v)); }
void TField::SetAsBoolean(bool v) { SetValue(v); }
void TField::SetAsBytes(const QByteArray& v) { SetValue(Variant::FromBytes(v)); }

bool TField::Modified() const {
  if (!dataSet_ || slot_ < 0 || size_t(slot_) >= dataSet_->blobModified_.size()) return false;
  return dataSet_->blobModified_[size_t(slot_)];
}

// ---------------------------------------------------------------------------
// TDataSetUpdateObject

TDataSetUpdateObject::~TDataSetUpdateObject() {
  if (dataSet_ && dataSet_->updateObject_ == this) dataSet_->updateObject_ = nullptr;
}

void TDataSetUpdateObject::SetDataSet(TDataSet* dataSet) {
  if (dataSet) {
    dataSet->SetUpdateObject(this);
    return;
  }
  if (dataSet_ && dataSet_->updateObject_ == this) dataSet_->updateObject_ = nullptr;
  dataSet_ = nullptr;
}

// ---------------------------------------------------------------------------
// TDataSet: lifecycle and fields

class TDataSet::RecordContext {
 public:
  RecordContext(TDataSet& ds, std::vector<Variant>* values, const Record* record, bool calculating = false)
      : ds_(ds), values_(ds.ctxValues_), record_(ds.ctxRecord_), calculating_(ds.calculating_) {
    ds.ctxValues_ = values;
    ds.ctxRecord_ = record;
    ds.calculating_ = calculating;
  }
  ~RecordContext() {
    ds_.ctxValues_ = values_;
    ds_.ctxRecord_ = record_;
    ds_.calculating_ = calculating_;
  }
  RecordContext(const RecordContext&) = delete;
  RecordContext& operator=(const RecordContext&) = delete;

 private:
  TDataSet& ds_;
  std::vector<Variant>* values_;
  const Record* record_;
  bool calculating_;
};

TDataSet::TDataSet(QObject* owner) : QObject(owner) {}

TDataSet::~TDataSet() {
  if (updateObject_ && updateObject_->dataSet_ == this) updateObject_->dataSet_ = nullptr;
}

void TDataSet::Error(const QString& message) const {
  const QString name = Name();
  throw EDatabaseError(name.isEmpty() ? message : name + QStringLiteral(": ") + message);
}

void TDataSet::CheckActive() const {
  if (!Active()) Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckInactive() const {
  if (Active()) Error(QStringLiteral("Cannot perform this operation on an open dataset"));
}

TDataSetState TDataSet::State() const { return calculating_ ? TDataSetState::dsCalcFields : state_; }

bool TDataSet::Editing() const {
  const TDataSetState s = State();
  return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

void TDataSet::Open() { SetActive(true); }
void TDataSet::Close() { SetActive(false); }

void TDataSet::SetActive(bool active) {
  if (active == Active()) return;
  if (active) {
    fire(BeforeOpen);
    FetchedRows rows;
    OpenCursor(rows);
    try {
      bindFields();
    } catch (...) {
      CloseCursor();
      throw;
    }
    loadRows(std::move(rows));
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    modified_ = false;
    setState(TDataSetState::dsBrowse);
    calculateCurrent();
    notify(Notify::DataSet);
    fire(AfterOpen);
    if (!IsEmpty()) fire(AfterScroll);
  } else {
    fire(BeforeClose);
    CloseCursor();
    rows_.clear();
    more_.reset();
    packed_.reset();
    taken_ = 0;
    deleted_.clear();
    editValues_.clear();
    blobModified_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    setState(TDataSetState::dsInactive);
    notify(Notify::DataSet);
    fire(AfterClose);
  }
}

TField* TDataSet::FindField(const QString& name) const {
  for (const auto& f : fields_)
    if (SameNameIgnoringCase(f->FieldName(), name)) return f.get();
  return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
  if (TField* f = FindField(name)) return f;
  Error(QStringLiteral("Field '%1' not found").arg(name));
}

TField* TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount()) Error(QStringLiteral("List index out of bounds (%1)").arg(index));
  return fields_[size_t(index)].get();
}

QStringList TDataSet::FieldNames() const {
  QStringList names;
  for (const auto& f : fields_) names.append(f->FieldName());
  return names;
}

TField* TDataSet::CreateField(const QString& name, TFieldType type, int size, TFieldKind kind) {
  CheckInactive();
  if (FindField(name)) Error(QStringLiteral("Duplicate field name '%1'").arg(name));
  auto field = std::make_unique<TField>(this, name, type, size);
  field->FieldKind = kind;
  field->persistent_ = true;
  fields_.push_back(std::move(field));
  reindexFields();
  return fields_.back().get();
}

void TDataSet::ClearFields() {
  CheckInactive();
  fields_.clear();
}

void TDataSet::reindexFields() {
  for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->index_ = int(i);
}

// Data fields follow the columns, in their order; fields kept from an earlier
// opening (persistent ones, and dynamic ones of the same name) are reused so
// that controls holding them stay valid; calculated fields come last.
void TDataSet::bindFields() {
  const auto& defs = FieldDefs.List();
  for (const auto& f : fields_)
    if (f->persistent_ && f->FieldKind == TFieldKind::fkData && FieldDefs.IndexOf(f->FieldName()) < 0)
      Error(QStringLiteral("Field '%1' not found").arg(f->FieldName()));
  std::vector<std::unique_ptr<TField>> old = std::move(fields_);
  fields_.clear();
  for (size_t i = 0; i < defs.size(); ++i) {
    const TFieldDef& def = defs[i];
    std::unique_ptr<TField> field;
    for (auto& f : old)
      if (f && f->FieldKind == TFieldKind::fkData && f->FieldName().compare(def.Name, Qt::CaseInsensitive) == 0) {
        field = std::move(f);
        break;
      }
    if (!field) {
      field = std::make_unique<TField>(this, def.Name, def.DataType, def.Size);
      field->Required = def.Required;
    }
    field->Bind(def.DataType, def.Size, def.Precision);
    field->slot_ = int(i);
    fields_.push_back(std::move(field));
  }
  dataSlots_ = int(defs.size());
  calcSlots_ = 0;
  for (auto& f : old)
    if (f && f->FieldKind != TFieldKind::fkData) {
      f->slot_ = dataSlots_ + calcSlots_++;
      fields_.push_back(std::move(f));
    }
  reindexFields();
}

// ---------------------------------------------------------------------------
// Field storage

const TDataSet::Record* TDataSet::currentRecord() const {
  if (ctxRecord_) return ctxRecord_;
  return cur_ >= 0 ? &rows_[size_t(cur_)] : nullptr;
}

Variant TDataSet::valueOf(const Record& record, int slot) const {
  if (slot < 0) return Variant::Null();
  if (record.packedRow >= 0) {
    if (slot < packed_->ColumnCount()) return packed_->Value(record.packedRow, slot);
    return Variant::Null();
  }
  if (!record.own || size_t(slot) >= record.own->values.size()) return Variant::Null();
  return record.own->values[size_t(slot)];
}

std::vector<Variant>& TDataSet::materialize(Record& record) {
  if (record.packedRow >= 0) {
    record.Mine().values = packed_->Row(record.packedRow);
    record.packedRow = -1;
  }
  return record.Mine().values;
}

Variant TDataSet::readSlot(int slot) const {
  const std::vector<Variant>* values = ctxValues_;
  if (!values) {
    if (ctxRecord_) return valueOf(*ctxRecord_, slot);
    if (state_ == TDataSetState::dsEdit)
      values = &editValues_;
    else if (cur_ >= 0) {
      assert(size_t(cur_) < rows_.size() && "the current record is one of the rows");
      return valueOf(rows_[size_t(cur_)], slot);
    } else {
      return Variant::Null();
    }
  }
  if (slot < 0 || size_t(slot) >= values->size()) return Variant::Null();
  return (*values)[size_t(slot)];
}

Variant TDataSet::readOldSlot(int slot) const {
  const Record* rec = currentRecord();
  if (!rec || rec->status == TUpdateStatus::usInserted) return Variant::Null();
  const std::vector<Variant>* original = rec->Original();
  if (!original) return valueOf(*rec, slot);
  if (slot < 0 || size_t(slot) >= original->size()) return Variant::Null();
  return (*original)[size_t(slot)];
}

std::vector<Variant>* TDataSet::writableValues() {
  if (ctxValues_) return ctxValues_;
  if (state_ == TDataSetState::dsEdit) return &editValues_;
  if (cur_ >= 0) return &materialize(rows_[size_t(cur_)]);
  return nullptr;
}

void TDataSet::writeField(TField& field, const Variant& value) {
  if (calculating_) {
    if (!field.Calculated()) Error(QStringLiteral("Field '%1' cannot be modified").arg(field.FieldName()));
    std::vector<Variant>& values = *ctxValues_;
    if (values.size() <= size_t(field.slot_)) values.resize(size_t(dataSlots_ + calcSlots_));
    values[size_t(field.slot_)] = field.converted(value);
    return;
  }
  CheckActive();
  if (field.ReadOnly) Error(QStringLiteral("Field '%1' cannot be modified").arg(field.FieldName()));
  const bool editing = state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert;
  if (!editing && !(field.LocalOnly && cur_ >= 0)) Error(QStringLiteral("Dataset not in edit or insert mode"));
  std::vector<Variant>& values = *writableValues();
  if (values.size() <= size_t(field.slot_)) values.resize(size_t(dataSlots_ + calcSlots_));
  Variant& slot = values[size_t(field.slot_)];
  Variant previous = std::move(slot);
  slot = field.converted(value);
  if (field.OnValidate) {
    try {
      field.OnValidate(field);
    } catch (...) {
      writableValues()->at(size_t(field.slot_)) = std::move(previous);
      throw;
    }
  }
  if (editing) {
    modified_ = true;
    if (!field.LocalOnly && field.FieldKind == TFieldKind::fkData) dataAssigned_ = true;
    if (field.IsBlob() && size_t(field.slot_) < blobModified_.size()) blobModified_[size_t(field.slot_)] = true;
  }
  if (AutoCalcFields && !field.Calculated()) calculateCurrent();
  if (field.OnChange) field.OnChange(field);
  notify(Notify::Field, &field);
}

void TDataSet::calculate(std::vector<Variant>& values, const Record* record) {
  if (!OnCalcFields || calcSlots_ == 0) return;
  values.resize(size_t(dataSlots_ + calcSlots_));
  for (int i = dataSlots_; i < dataSlots_ + calcSlots_; ++i) values[size_t(i)] = Variant::Null();
  RecordContext context(*this, &values, record, true);
  OnCalcFields(*this);
}

void TDataSet::calculateCurrent() {
  if (!OnCalcFields || calcSlots_ == 0 || cur_ < 0) return;
  Record& rec = rows_[size_t(cur_)];
  calculate(state_ == TDataSetState::dsEdit ? editValues_ : materialize(rec), &rec);
}

Variant TDataSet::ValueAt(int row, int fieldIndex) {
  TField* field = Fields(fieldIndex);
  fetchRows((long long)row + 1);
  if (row < 0 || size_t(row) >= rows_.size()) return Variant::Null();
  if (row == cur_ && !ctxValues_ && !ctxRecord_) return field->Value();
  Record& rec = rows_[size_t(row)];
  if (field->Calculated()) calculate(materialize(rec), &rec);
  return field->normalize(valueOf(rec, field->slot_));
}

QString TDataSet::DisplayTextAt(int row, int fieldIndex) {
  TField* field = Fields(fieldIndex);
  fetchRows((long long)row + 1);
  if (row < 0 || size_t(row) >= rows_.size()) return {};
  if (row == cur_ && !ctxValues_ && !ctxRecord_) return field->DisplayText();
  Record& rec = rows_[size_t(row)];
  if (field->Calculated()) calculate(materialize(rec), &rec);
  // The row stands in for the current record while the text is made, so that a
  // text handler reading other fields reads this row (from the packed rows
  // while it has no values of its own).
  RecordContext context(*this, rec.packedRow >= 0 ? nullptr : &rec.Mine().values, &rec);
  return field->DisplayText();
}

TUpdateStatus TDataSet::UpdateStatusAt(int row) const {
  fetchRows((long long)row + 1);
  if (row < 0 || size_t(row) >= rows_.size()) return TUpdateStatus::usUnmodified;
  return rows_[size_t(row)].status;
}

// ---------------------------------------------------------------------------
// Navigation

bool TDataSet::IsEmpty() const {
  fetchRows(1);
  return rows_.empty();
}
int TDataSet::RecordCount() const {
  fetchRows(INT_MAX);
  return int(rows_.size());
}
int TDataSet::RecNo() const { return cur_ + 1; }

void TDataSet::moveTo(int row) {
  cur_ = row;
  bof_ = eof_ = false;
  calculateCurrent();
  notify(Notify::Record);
}

void TDataSet::First() {
  CheckBrowseMode();
  fire(BeforeScroll);
  if (!rows_.empty()) moveTo(0);
  bof_ = true;
  eof_ = rows_.empty();
  fire(AfterScroll);
}

void TDataSet::Last() {
  CheckBrowseMode();
  fetchRows(INT_MAX);
  fire(BeforeScroll);
  if (!rows_.empty()) moveTo(int(rows_.size()) - 1);
  eof_ = true;
  bof_ = rows_.empty();
  fire(AfterScroll);
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  if (distance > 0 && !eof_) fetchRows((long long)cur_ + distance + 1);
  fire(BeforeScroll);
  int moved = 0;
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    const int count = int(rows_.size());
    long long target = (long long)cur_ + distance;
    bool atEnd = false, atStart = false;
    if (target >= count) {
      target = count - 1;
      atEnd = true;
    }
    if (target < 0) {
      target = 0;
      atStart = true;
    }
    moved = int(target) - cur_;
    if (moved != 0)
      moveTo(int(target));
    bof_ = atStart;
    eof_ = atEnd;
    fire(AfterScroll);
  }
  return moved;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

void TDataSet::SetRecNo(int recNo) {
  CheckBrowseMode();
  fetchRows(recNo);
  if (recNo < 1 || recNo > int(rows_.size()) || recNo == RecNo()) return;
  fire(BeforeScroll);
  moveTo(recNo - 1);
  fire(AfterScroll);
}

std::vector<TField*> TDataSet::keyFields(const QString& names) const {
  std::vector<TField*> keys;
  for (const QString& name : names.split(u';', Qt::SkipEmptyParts)) keys.push_back(FieldByName(name.trimmed()));
  return keys;
}

bool TDataSet::matches(const std::vector<TField*>& keys, const std::vector<Variant>& values, int row, bool ci,
                       bool partial) const {
  const Record& rec = rows_[size_t(row)];
  for (size_t k = 0; k < keys.size(); ++k) {
    const TField* f = keys[k];
    const Variant want = k < values.size() ? values[k] : Variant::Null();
    const Variant have = f->normalize(valueOf(rec, f->slot_));
    if (want.IsClear() || have.IsNull()) {
      if (want.IsClear() != have.IsNull()) return false;
      continue;
    }
    if (IsTextType(f->DataType())) {
      const QString a = have.AsString(), b = want.AsString();
      const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
      if (partial ? !a.startsWith(b, cs) : a.compare(b, cs) != 0) return false;
    } else if (IsNumericType(f->DataType()) || IsDateTimeType(f->DataType())) {
      if (have.AsDouble() != (IsDateTimeType(f->DataType()) ? want.AsDateTime() : want.AsDouble())) return false;
    } else if (have != want) {
      return false;
    }
  }
  return true;
}

bool TDataSet::Locate(const QString& keyFieldNames, const std::vector<Variant>& keyValues, bool caseInsensitive,
                      bool partialKey) {
  CheckBrowseMode();
  const std::vector<TField*> keys = keyFields(keyFieldNames);
  for (int row = 0; (fetchRows((long long)row + 1), row < int(rows_.size())); ++row) {
    if (!matches(keys, keyValues, row, caseInsensitive, partialKey)) continue;
    fire(BeforeScroll);
    moveTo(row);
    fire(AfterScroll);
    return true;
  }
  return false;
}

Variant TDataSet::Lookup(const QString& keyFieldNames, const std::vector<Variant>& keyValues,
                         const QString& resultField) {
  const std::vector<TField*> keys = keyFields(keyFieldNames);
  TField* result = FieldByName(resultField);
  for (int row = 0; (fetchRows((long long)row + 1), row < int(rows_.size())); ++row)
    if (matches(keys, keyValues, row, false, false)) return ValueAt(row, result->Index());
  return Variant::Null();
}

TBookmark TDataSet::GetBookmark() const { return cur_ >= 0 ? rows_[size_t(cur_)].id : -1; }

int TDataSet::indexOfId(TBookmark id) const {
  if (id < 0) return -1;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) return int(i);
  return -1;
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const { return indexOfId(bookmark) >= 0; }

void TDataSet::GotoBookmark(TBookmark bookmark) {
  CheckBrowseMode();
  const int row = indexOfId(bookmark);
  if (row < 0) Error(QStringLiteral("Record not found"));
  fire(BeforeScroll);
  moveTo(row);
  fire(AfterScroll);
}

// ---------------------------------------------------------------------------
// Editing

void TDataSet::checkCanModify() const {
  if (ReadOnly) Error(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::UpdateRecord() {
  if (editing()) emit updateRecord();
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (!editing()) return;
  UpdateRecord();
  if (modified_)
    Post();
  else
    Cancel();
}

void TDataSet::Edit() {
  CheckActive();
  if (editing()) return;
  if (rows_.empty()) return Insert();
  assert(cur_ >= 0 && size_t(cur_) < rows_.size() && "a dataset with rows stands on one of them");
  checkCanModify();
  fire(BeforeEdit);
  const Record& current = rows_[size_t(cur_)];
  if (current.packedRow >= 0)
    editValues_ = packed_->Row(current.packedRow);
  else if (current.own)
    editValues_ = current.own->values;
  else
    editValues_.clear();
  editValues_.resize(size_t(dataSlots_ + calcSlots_));
  blobModified_.assign(size_t(dataSlots_ + calcSlots_), false);
  modified_ = false;
  dataAssigned_ = false;
  setState(TDataSetState::dsEdit);
  notify(Notify::Record);
  fire(AfterEdit);
}

void TDataSet::beginInsertAppend() {
  CheckBrowseMode();
  checkCanModify();
  fire(BeforeInsert);
  fire(BeforeScroll);
}

void TDataSet::endInsertAppend(int position) {
  const int previous = cur_;
  Record rec;
  rec.Mine().values.assign(size_t(dataSlots_ + calcSlots_), Variant::Null());
  rec.status = TUpdateStatus::usInserted;
  rec.id = nextId_++;
  rows_.insert(rows_.begin() + position, std::move(rec));
  cur_ = position;
  bof_ = false;
  eof_ = position == int(rows_.size()) - 1 && position > previous;
  blobModified_.assign(size_t(dataSlots_ + calcSlots_), false);
  dataAssigned_ = false;
  setState(TDataSetState::dsInsert);
  try {
    fire(OnNewRecord);
  } catch (...) {
    rows_.erase(rows_.begin() + position);
    cur_ = rows_.empty() ? -1 : std::min(previous, int(rows_.size()) - 1);
    bof_ = eof_ = rows_.empty();
    setState(TDataSetState::dsBrowse);
    notify(Notify::DataSet);
    throw;
  }
  modified_ = false;
  calculateCurrent();
  notify(Notify::DataSet);
  fire(AfterInsert);
  fire(AfterScroll);
}

void TDataSet::Insert() {
  CheckActive();
  beginInsertAppend();
  endInsertAppend(cur_ < 0 ? 0 : cur_);
}

void TDataSet::Append() {
  CheckActive();
  fetchRows(INT_MAX);
  beginInsertAppend();
  endInsertAppend(int(rows_.size()));
}

void TDataSet::markChanged(Record& record, TUpdateStatus status) {
  if (!record.Original() && record.status == TUpdateStatus::usUnmodified)
    record.Mine().original = std::make_unique<std::vector<Variant>>(materialize(record));
  if (record.Mine().changeOrder == 0) record.Mine().changeOrder = ++changeCounter_;
  if (record.status != TUpdateStatus::usInserted) record.status = status;
}

void TDataSet::applyOne(TUpdateKind kind, Record& /*record*/) {
  if (OnUpdateRecord) {
    TUpdateAction action = TUpdateAction::uaFail;
    OnUpdateRecord(*this, kind, action);
    if (action == TUpdateAction::uaAbort) Abort();
    if (action == TUpdateAction::uaFail || action == TUpdateAction::uaRetry) Error(QStringLiteral("Update failed"));
    return;
  }
  if (updateObject_) return updateObject_->Apply(kind);
  ApplyRecordDefault(kind);
}

// Writes one change at once (no cached updates): fields read the new values,
// old values come from the record as it stands.
void TDataSet::applyDirect(TUpdateKind kind, Record& record) {
  RecordContext context(*this, kind == TUpdateKind::ukModify ? &editValues_ : &materialize(record), &record);
  applyOne(kind, record);
}

void TDataSet::doPost() {
  // Only a record being edited or inserted is posted, and it is the current one.
  assert(editing() && cur_ >= 0 && size_t(cur_) < rows_.size());
  Record& rec = rows_[size_t(cur_)];
  if (state_ == TDataSetState::dsEdit) {
    if (dataAssigned_) {
      if (CachedUpdates)
        markChanged(rec, TUpdateStatus::usModified);
      else
        applyDirect(TUpdateKind::ukModify, rec);
    }
    rec.Mine().values = std::move(editValues_);
    rec.packedRow = -1;
    editValues_.clear();
  } else if (CachedUpdates) {
    rec.Mine().changeOrder = ++changeCounter_;
  } else {
    applyDirect(TUpdateKind::ukInsert, rec);
    rec.status = TUpdateStatus::usUnmodified;
  }
}

void TDataSet::backToBrowse() {
  modified_ = false;
  blobModified_.assign(blobModified_.size(), false);
  setState(TDataSetState::dsBrowse);
  calculateCurrent();
  notify(Notify::DataSet);
}

void TDataSet::Post() {
  CheckActive();
  if (!editing()) return;
  UpdateRecord();
  fire(BeforePost);
  for (const auto& f : fields_)
    if (f->Required && f->FieldKind == TFieldKind::fkData && f->IsNull())
      Error(QStringLiteral("Field '%1' must have a value").arg(f->DisplayLabel));
  doPost();
  backToBrowse();
  fire(AfterPost);
}

void TDataSet::Cancel() {
  CheckActive();
  if (!editing()) return;
  fire(BeforeCancel);
  if (state_ == TDataSetState::dsInsert) {
    assert(cur_ >= 0 && size_t(cur_) < rows_.size() && "the inserted record is the current one");
    rows_.erase(rows_.begin() + cur_);
    if (cur_ >= int(rows_.size())) cur_ = int(rows_.size()) - 1;
    bof_ = eof_ = rows_.empty();
  }
  editValues_.clear();
  backToBrowse();
  fire(AfterCancel);
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == TDataSetState::dsInsert) return Cancel();
  // The record after it is known (a deleted record goes back before it).
  fetchRows((long long)cur_ + 2);
  if (rows_.empty()) Error(QStringLiteral("Cannot perform this operation on an empty dataset"));
  assert(cur_ >= 0 && size_t(cur_) < rows_.size() && "a dataset with rows stands on one of them");
  checkCanModify();
  fire(BeforeDelete);
  fire(BeforeScroll);
  const int row = cur_;
  Record& rec = rows_[size_t(row)];
  if (!CachedUpdates) {
    applyDirect(TUpdateKind::ukDelete, rec);
  } else if (rec.status != TUpdateStatus::usInserted) {
    markChanged(rec, TUpdateStatus::usDeleted);
    const TBookmark next = size_t(row) + 1 < rows_.size() ? rows_[size_t(row) + 1].id : -1;
    deleted_.push_back(DeletedRecord{std::move(rec), next});
  }
  rows_.erase(rows_.begin() + row);
  editValues_.clear();
  const bool wasLast = row >= int(rows_.size());
  cur_ = rows_.empty() ? -1 : std::min(row, int(rows_.size()) - 1);
  bof_ = rows_.empty();
  eof_ = rows_.empty() || wasLast;
  backToBrowse();
  fire(AfterDelete);
  fire(AfterScroll);
}

void TDataSet::AppendRecord(const std::vector<Variant>& values) {
  Append();
  for (size_t i = 0; i < values.size() && int(i) < FieldCount(); ++i)
    if (!values[i].IsEmpty()) fields_[i]->SetValue(values[i]);
  Post();
}

void TDataSet::InsertRecord(const std::vector<Variant>& values) {
  Insert();
  for (size_t i = 0; i < values.size() && int(i) < FieldCount(); ++i)
    if (!values[i].IsEmpty()) fields_[i]->SetValue(values[i]);
  Post();
}

// ---------------------------------------------------------------------------
// Cached updates

void TDataSet::SetUpdateObject(TDataSetUpdateObject* updateObject) {
  if (updateObject_ == updateObject) return;
  if (updateObject_ && updateObject_->dataSet_ == this) updateObject_->dataSet_ = nullptr;
  updateObject_ = updateObject;
  if (updateObject) {
    if (updateObject->dataSet_ && updateObject->dataSet_ != this) updateObject->dataSet_->updateObject_ = nullptr;
    updateObject->dataSet_ = this;
  }
}

bool TDataSet::UpdatesPending() const {
  if (!deleted_.empty()) return true;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].status == TUpdateStatus::usUnmodified) continue;
    if (state_ == TDataSetState::dsInsert && int(i) == cur_) continue;  // not posted yet
    return true;
  }
  return false;
}

TUpdateStatus TDataSet::UpdateStatus() const {
  const Record* rec = currentRecord();
  return rec ? rec->status : TUpdateStatus::usUnmodified;
}

void TDataSet::ApplyUpdates() {
  CheckActive();
  if (!CachedUpdates) Error(QStringLiteral("Not in cached update mode"));
  CheckBrowseMode();
  struct Change {
    long long order;
    TUpdateKind kind;
    Record* record;
  };
  std::vector<Change> changes;
  for (Record& r : rows_) {
    if (r.status == TUpdateStatus::usModified) changes.push_back({r.ChangeOrder(), TUpdateKind::ukModify, &r});
    if (r.status == TUpdateStatus::usInserted) changes.push_back({r.ChangeOrder(), TUpdateKind::ukInsert, &r});
  }
  for (DeletedRecord& d : deleted_) changes.push_back({d.record.ChangeOrder(), TUpdateKind::ukDelete, &d.record});
  if (changes.empty()) return;
  // In the order the changes were made, so that a key deleted and inserted again works.
  std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.order < b.order; });
  const bool started = StartApplyTransaction();
  try {
    for (const Change& c : changes) {
      RecordContext context(*this, &materialize(*c.record), c.record);
      applyOne(c.kind, *c.record);
    }
  } catch (...) {
    EndApplyTransaction(started, false);
    throw;
  }
  EndApplyTransaction(started, true);
}

void TDataSet::CommitUpdates() {
  for (Record& r : rows_) {
    if (state_ == TDataSetState::dsInsert && &r == &rows_[size_t(cur_)]) continue;
    r.ForgetChange(false);
  }
  deleted_.clear();
}

void TDataSet::restoreDeleted() {
  for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) {
    Record rec = std::move(it->record);
    rec.ForgetChange(true);
    const int at = indexOfId(it->nextId);
    rows_.insert(at < 0 ? rows_.end() : rows_.begin() + at, std::move(rec));
  }
  deleted_.clear();
}

void TDataSet::CancelUpdates() {
  if (!Active()) return;
  Cancel();
  const TBookmark current = GetBookmark();
  std::vector<Record> kept;
  kept.reserve(rows_.size());
  for (Record& r : rows_) {
    if (r.status == TUpdateStatus::usInserted) continue;
    r.ForgetChange(true);
    kept.push_back(std::move(r));
  }
  rows_ = std::move(kept);
  restoreDeleted();
  const int at = indexOfId(current);
  cur_ = rows_.empty() ? -1 : (at >= 0 ? at : 0);
  bof_ = cur_ <= 0;
  eof_ = rows_.empty();
  calculateCurrent();
  notify(Notify::DataSet);
}

void TDataSet::RevertRecord() {
  CheckActive();
  Cancel();
  if (cur_ < 0) return;
  Record& rec = rows_[size_t(cur_)];
  if (rec.status == TUpdateStatus::usInserted) {
    rows_.erase(rows_.begin() + cur_);
    if (cur_ >= int(rows_.size())) cur_ = int(rows_.size()) - 1;
    bof_ = eof_ = rows_.empty();
  } else if (rec.status == TUpdateStatus::usModified) {
    rec.ForgetChange(true);
  } else {
    return;
  }
  calculateCurrent();
  notify(Notify::DataSet);
}

void TDataSet::loadRows(FetchedRows&& rows) {
  rows_.clear();
  deleted_.clear();
  more_.reset();  // the rows replaced end their query
  taken_ = 0;
  packed_ = std::move(rows.packed);
  if (packed_) {
    more_ = std::move(rows.more);
    // Records for a result still being read are reserved as address space
    // (2^20 of them), so that the memory behind them is first touched as rows
    // are read and never copied while the vector grows; past that it grows
    // as a vector does.
    if (more_) rows_.reserve(size_t(1) << 20);
    // While rows are still being read, only the source tells how many the block holds.
    takePacked(more_ ? more_->Fetch(0) : packed_->RowCount());
    if (more_ && more_->Done()) more_.reset();
    return;
  }
  rows_.reserve(rows.values.size());
  for (auto& r : rows.values) {
    Record rec;
    rec.Mine().values = std::move(r);
    rec.id = nextId_++;
    rows_.push_back(std::move(rec));
  }
}

// Rows read a page at a time: as many as a reader stepping through them
// needs at once, few enough that a large result is never read up front.
constexpr int kFetchRows = 1024;

void TDataSet::takePacked(int available) const {
  if (available <= taken_) return;
  const size_t need = rows_.size() + size_t(available - taken_);
  if (rows_.capacity() < need) rows_.reserve(std::max(need, rows_.capacity() * 2));
  for (int i = taken_; i < available; ++i) {
    Record rec;
    rec.packedRow = i;
    rec.id = nextId_++;
    rows_.push_back(std::move(rec));
  }
  taken_ = available;
}

void TDataSet::fetchRows(long long count) const {
  while (more_ && (long long)rows_.size() < count) {
    const long long missing = count - (long long)rows_.size();
    // A failure reading them is raised here once; the rows before it stay.
    const int available = more_->Fetch(count >= INT_MAX ? -1 : int(std::max<long long>(missing, kFetchRows)));
    takePacked(available);
    if (more_->Done()) {
      takePacked(more_->Fetch(0));
      more_.reset();
    }
  }
}

void TDataSet::ReplaceRows(FetchedRows&& rows) {
  const int keep = cur_;
  loadRows(std::move(rows));
  fetchRows((long long)keep + 1);
  cur_ = rows_.empty() ? -1 : std::clamp(keep, 0, int(rows_.size()) - 1);
  bof_ = cur_ <= 0;
  eof_ = rows_.empty();
  calculateCurrent();
  notify(Notify::DataSet);
}

namespace {

// One value of a row's key as the pairing compares it: Null, or its text
// (AsString). An integer stays a number, so that the usual keys are hashed
// and compared without a text being made; it equals a text that reads as it.
struct KeyPart {
  enum class Kind : std::uint8_t { Null, Integer, Text };
  Kind kind = Kind::Null;
  std::int64_t integer = 0;
  QString text;
};

KeyPart KeyPartOf(const Variant& v) {
  KeyPart part;
  if (v.IsClear()) return part;
  if (v.IsOrdinal() && v.Type() != VarType::UInt64) {
    part.kind = KeyPart::Kind::Integer;
    part.integer = v.AsInt64();
  } else if (const double d = v.IsFloat() ? v.AsDouble() : 0.5; std::trunc(d) == d && std::fabs(d) < 1e15) {
    // A whole number of at most 15 digits reads as that integer does.
    part.kind = KeyPart::Kind::Integer;
    part.integer = std::int64_t(d);
  } else {
    part.kind = KeyPart::Kind::Text;
    part.text = v.AsString();
  }
  return part;
}

// An integer's text as AsString writes it.
struct IntegerText {
  explicit IntegerText(std::int64_t v) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    size = qsizetype(end - digits);
    for (qsizetype i = 0; i < size; ++i) text[i] = char16_t(digits[i]);
  }
  QStringView view() const { return QStringView(text, size); }
  char16_t text[24];
  qsizetype size = 0;
};

size_t HashOf(const KeyPart& part) {
  switch (part.kind) {
    case KeyPart::Kind::Null: return 0x9e3779b9u;
    case KeyPart::Kind::Integer: return qHash(IntegerText(part.integer).view());
    case KeyPart::Kind::Text: return qHash(QStringView(part.text));
  }
  return 0;
}

bool SamePart(const KeyPart& a, const KeyPart& b) {
  using K = KeyPart::Kind;
  if (a.kind == K::Null || b.kind == K::Null) return a.kind == b.kind;
  if (a.kind == K::Integer && b.kind == K::Integer) return a.integer == b.integer;
  if (a.kind == K::Text && b.kind == K::Text) return a.text == b.text;
  const KeyPart& number = a.kind == K::Integer ? a : b;
  const KeyPart& text = a.kind == K::Integer ? b : a;
  return IntegerText(number.integer).view() == QStringView(text.text);
}

// The keys of rows, each row's parts side by side and its hash, so that a
// set of row numbers can pair rows by key.
struct RowKeys {
  explicit RowKeys(size_t width) : width(width) {}
  template <typename ValueOf>
  int Add(ValueOf&& valueOf, const std::vector<int>& columns) {
    size_t hash = 0;
    for (int c : columns) {
      parts.push_back(KeyPartOf(valueOf(c)));
      hash = hash * 1000003u ^ HashOf(parts.back());
    }
    hashes.push_back(hash);
    return int(hashes.size()) - 1;
  }
  bool Same(int a, int b) const {
    for (size_t k = 0; k < width; ++k)
      if (!SamePart(parts[size_t(a) * width + k], parts[size_t(b) * width + k])) return false;
    return true;
  }
  size_t width;
  std::vector<KeyPart> parts;
  std::vector<size_t> hashes;
};

bool SameValue(const Variant& a, const Variant& b) { return a.Type() == b.Type() && a == b; }

}  // namespace

bool TDataSet::MergeRows(FetchedRows&& fetched, const std::vector<int>& keyColumns) {
  CheckActive();
  if (editing()) Error(QStringLiteral("Dataset not in browse mode"));
  if (UpdatesPending()) Error(QStringLiteral("Cannot refresh a dataset with pending updates"));
  const std::shared_ptr<const engine::RowBlock> block = fetched.packed;
  if (!block || keyColumns.empty() || block->ColumnCount() != dataSlots_) return false;
  // Every record is paired: those of rows not read yet come first.
  fetchRows(INT_MAX);
  for (int c : keyColumns)
    if (c < 0 || c >= dataSlots_) return false;
  const int count = block->RowCount();
  const int records = int(rows_.size());

  // Pair each new row with the record of the same key: the keys of the
  // records are numbered from 0, those of the rows after them.
  RowKeys keys(keyColumns.size());
  keys.parts.reserve(keyColumns.size() * size_t(records + count));
  keys.hashes.reserve(size_t(records + count));
  const auto hash = [&keys](int k) { return keys.hashes[size_t(k)]; };
  const auto same = [&keys](int a, int b) { return keys.Same(a, b); };
  using KeySet = std::unordered_set<int, decltype(hash), decltype(same)>;
  KeySet oldKeys(size_t(records) * 2 + 1, hash, same);
  for (int i = 0; i < records; ++i) {
    const Record& rec = rows_[size_t(i)];
    if (!oldKeys.insert(keys.Add([&](int c) { return valueOf(rec, c); }, keyColumns)).second) return false;
  }
  std::vector<int> oldOfNew(size_t(count), -1);
  KeySet newKeys(size_t(count) * 2 + 1, hash, same);
  int lastKept = -1;
  for (int j = 0; j < count; ++j) {
    const int key = keys.Add([&](int c) { return block->Value(j, c); }, keyColumns);
    if (!newKeys.insert(key).second) return false;
    const auto it = oldKeys.find(key);
    if (it == oldKeys.end()) continue;
    if (*it < lastKept) return false;
    lastKept = *it;
    oldOfNew[size_t(j)] = *it;
  }
  // What changed in each record that stays, read before the records take
  // their new values.
  std::vector<QList<int>> changed(static_cast<size_t>(count));
  for (int j = 0; j < count; ++j) {
    const int i = oldOfNew[size_t(j)];
    if (i < 0) continue;
    const Record& rec = rows_[size_t(i)];
    for (int c = 0; c < dataSlots_; ++c) {
      const bool same = rec.packedRow >= 0 && c < packed_->ColumnCount() ? block->SameValue(j, c, *packed_, rec.packedRow, c)
                                           : SameValue(valueOf(rec, c), block->Value(j, c));
      if (!same) changed[size_t(j)].append(c);
    }
  }

  const bool tell = disableCount_ == 0;
  const TBookmark current = GetBookmark();
  const int currentAt = cur_;
  // Views may read any row while they are told: the current record is kept
  // pointing at a record that exists at every step.
  auto followCurrent = [&] {
    const int at = indexOfId(current);
    cur_ = at >= 0 ? at : (rows_.empty() ? -1 : std::clamp(currentAt, 0, int(rows_.size()) - 1));
  };
  // Records whose rows are gone leave, the last first.
  std::vector<bool> kept(rows_.size(), false);
  for (int i : oldOfNew)
    if (i >= 0) kept[size_t(i)] = true;
  for (int i = int(rows_.size()) - 1; i >= 0; --i) {
    if (kept[size_t(i)]) continue;
    if (tell) emit rowsAboutToBeRemoved(i, i);
    rows_.erase(rows_.begin() + i);
    followCurrent();
    if (tell) emit rowsRemoved(i, i);
  }
  // New rows come in at their places, with values of their own until all
  // records read the new block.
  for (int j = 0; j < count; ++j) {
    if (oldOfNew[size_t(j)] >= 0) continue;
    if (tell) emit rowsAboutToBeInserted(j, j);
    Record rec;
    rec.id = nextId_++;
    rec.Mine().values = block->Row(j);
    rows_.insert(rows_.begin() + j, std::move(rec));
    followCurrent();
    if (tell) emit rowsInserted(j, j);
  }
  // Every record reads the new block from now on: one record for each row read.
  assert(int(rows_.size()) == count);
  packed_ = block;
  more_.reset();
  taken_ = count;
  for (int j = 0; j < count; ++j) {
    Record& rec = rows_[size_t(j)];
    rec.own.reset();
    rec.packedRow = j;
    rec.status = TUpdateStatus::usUnmodified;
  }
  deleted_.clear();
  followCurrent();
  bof_ = cur_ <= 0;
  eof_ = rows_.empty();
  calculateCurrent();
  if (tell) {
    for (int j = 0; j < count; ++j) {
      if (changed[size_t(j)].isEmpty()) continue;
      QList<int> fields;
      for (const auto& f : fields_)
        if (f->FieldKind == TFieldKind::fkData && changed[size_t(j)].contains(f->slot_)) fields.append(f->index_);
      emit rowChanged(j, fields);
    }
  }
  notify(Notify::Record);
  return true;
}

void TDataSet::ReplaceCurrentRecord(std::vector<Variant>* values) {
  CheckActive();
  if (editing()) Error(QStringLiteral("Dataset not in browse mode"));
  if (cur_ < 0) return;
  const int row = cur_;
  if (!values) {
    fetchRows((long long)row + 2);
    rows_.erase(rows_.begin() + row);
    cur_ = rows_.empty() ? -1 : std::min(row, int(rows_.size()) - 1);
    bof_ = cur_ <= 0;
    eof_ = rows_.empty() || row >= int(rows_.size());
  } else {
    Record& rec = rows_[size_t(row)];
    rec.ForgetChange(false);
    values->resize(size_t(dataSlots_ + calcSlots_), Variant::Null());
    rec.Mine().values = std::move(*values);
    rec.packedRow = -1;
  }
  calculateCurrent();
  notify(Notify::DataSet);
}

// ---------------------------------------------------------------------------
// Notifications

void TDataSet::setState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  if (disableCount_ == 0) emit stateChanged();
}

void TDataSet::notify(Notify what, TField* field) {
  if (disableCount_ > 0) return;
  switch (what) {
    case Notify::Field: emit dataChanged(field); break;
    case Notify::Record: emit dataChanged(nullptr); break;
    case Notify::DataSet:
      emit dataSetChanged();
      emit dataChanged(nullptr);
      break;
    case Notify::State: emit stateChanged(); break;
  }
}

void TDataSet::DisableControls() {
  if (disableCount_++ == 0) stateWhenDisabled_ = state_;
}

void TDataSet::EnableControls() {
  if (disableCount_ == 0 || --disableCount_ > 0) return;
  if (state_ != stateWhenDisabled_) emit stateChanged();
  notify(Notify::DataSet);
}

// ---------------------------------------------------------------------------
// TDataSource

TDataSource::TDataSource(QObject* owner) : QObject(owner) {}

TDataSource::~TDataSource() {
  for (auto& c : connections_) disconnect(c);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  for (auto& c : connections_) disconnect(c);
  connections_.clear();
  dataSet_ = dataSet;
  connectDataSet();
  if (Enabled) {
    emit dataSetChanged();
    emit stateChanged();
    emit dataChanged(nullptr);
  }
}

void TDataSource::connectDataSet() {
  if (!dataSet_) return;
  connections_.push_back(connect(dataSet_, &TDataSet::dataChanged, this, [this](TField* field) {
    if (!Enabled) return;
    if (OnDataChange) OnDataChange(*this, field);
    emit dataChanged(field);
  }));
  connections_.push_back(connect(dataSet_, &TDataSet::stateChanged, this, [this] {
    if (!Enabled) return;
    if (OnStateChange) OnStateChange(*this);
    emit stateChanged();
  }));
  connections_.push_back(connect(dataSet_, &TDataSet::dataSetChanged, this, [this] {
    if (Enabled) emit dataSetChanged();
  }));
  connections_.push_back(connect(dataSet_, &TDataSet::updateRecord, this, [this] {
    if (!Enabled) return;
    if (OnUpdateData) OnUpdateData(*this);
    emit updateData();
  }));
  connections_.push_back(connect(dataSet_, &TDataSet::rowsAboutToBeRemoved, this, [this](int first, int last) {
    if (Enabled) emit rowsAboutToBeRemoved(first, last);
  }));
  connections_.push_back(connect(dataSet_, &TDataSet::rowsRemoved, this, [this](int first, int last) {
    if (Enabled) emit rowsRemoved(first, last);
  }));
  connections_.push_back(connect(dataSet_, &TDataSet::rowsAboutToBeInserted, this, [this](int first, int last) {
    if (Enabled) emit rowsAboutToBeInserted(first, last);
  }));
  connections_.push_back(connect(dataSet_, &TDataSet::rowsInserted, this, [this](int first, int last) {
    if (Enabled) emit rowsInserted(first, last);
  }));
  connections_.push_back(connect(dataSet_, &TDataSet::rowChanged, this, [this](int row, const QList<int>& fields) {
    if (Enabled) emit rowChanged(row, fields);
  }));
  connections_.push_back(connect(dataSet_, &QObject::destroyed, this, [this] {
    connections_.clear();
    dataSet_ = nullptr;
    if (Enabled) {
      emit dataSetChanged();
      emit stateChanged();
    }
  }));
}

void TDataSource::SetEnabled(bool enabled) {
  if (Enabled == enabled) return;
  Enabled = enabled;
  if (enabled) {
    emit stateChanged();
    emit dataSetChanged();
    emit dataChanged(nullptr);
  }
}

TDataSetState TDataSource::State() const { return dataSet_ ? dataSet_->State() : TDataSetState::dsInactive; }

bool TDataSource::Editing() const { return dataSet_ && dataSet_->Editing(); }

void TDataSource::Edit() {
  if (AutoEdit && dataSet_ && State() == TDataSetState::dsBrowse) dataSet_->Edit();
}

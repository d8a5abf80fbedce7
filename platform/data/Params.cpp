/*
 * Holds the parameters of an SQL statement and keeps each value in the form its field kind calls
 * for. ParseSQL scans the statement text for markers and creates one parameter per distinct name,
 * with no kind and no value. The typed setters and SetValue then go through set(), which converts
 * with ConvertToFieldType, stores kind and value together and marks the parameter bound. Name
 * lookups compare through SameNameIgnoringCase, while the by-position calls rely on the order in
 * which the markers first appeared.
 */
#include "platform/data/Params.h"

#include <QHash>

#include "platform/data/DB.h"

QString FieldTypeName(TFieldType type) {
  switch (type) {
    case TFieldType::ftUnknown: return QStringLiteral("Unknown");
    case TFieldType::ftString: return QStringLiteral("String");
    case TFieldType::ftSmallint: return QStringLiteral("SmallInt");
    case TFieldType::ftInteger: return QStringLiteral("Integer");
    case TFieldType::ftWord: return QStringLiteral("Word");
    case TFieldType::ftBoolean: return QStringLiteral("Boolean");
    case TFieldType::ftFloat: return QStringLiteral("Float");
    case TFieldType::ftCurrency: return QStringLiteral("Currency");
    case TFieldType::ftBCD: return QStringLiteral("BCD");
    case TFieldType::ftDate: return QStringLiteral("Date");
    case TFieldType::ftTime: return QStringLiteral("Time");
    case TFieldType::ftDateTime: return QStringLiteral("DateTime");
    case TFieldType::ftBytes: return QStringLiteral("Bytes");
    case TFieldType::ftVarBytes: return QStringLiteral("VarBytes");
    case TFieldType::ftAutoInc: return QStringLiteral("AutoInc");
    case TFieldType::ftBlob: return QStringLiteral("Blob");
    case TFieldType::ftMemo: return QStringLiteral("Memo");
    case TFieldType::ftGraphic: return QStringLiteral("Graphic");
    case TFieldType::ftFmtMemo: return QStringLiteral("FmtMemo");
    case TFieldType::ftFixedChar: return QStringLiteral("FixedChar");
    case TFieldType::ftWideString: return QStringLiteral("WideString");
    case TFieldType::ftLargeint: return QStringLiteral("LargeInt");
  }
  // Reached when a stored number was cast to a kind with no enumerator, such as 20; the switch has
  // no default, so such numbers fall through to here.
  return QStringLiteral("Unknown");
}

// The two memo kinds pass both this test and IsBlobType, so a caller that branches on both must
// choose which to ask first.
bool IsTextType(TFieldType t) {
  return t == TFieldType::ftString || t == TFieldType::ftFixedChar || t == TFieldType::ftWideString ||
         t == TFieldType::ftMemo || t == TFieldType::ftFmtMemo;
}

bool IsIntegerType(TFieldType t) {
  return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftWord ||
         t == TFieldType::ftAutoInc || t == TFieldType::ftLargeint;
}

bool IsNumericType(TFieldType t) {
  return IsIntegerType(t) || t == TFieldType::ftFloat || t == TFieldType::ftCurrency || t == TFieldType::ftBCD;
}

bool IsDateTimeType(TFieldType t) {
  return t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime;
}

bool IsBlobType(TFieldType t) {
  return t == TFieldType::ftBlob || t == TFieldType::ftMemo || t == TFieldType::ftGraphic ||
         t == TFieldType::ftFmtMemo;
}

// ---------------------------------------------------------------------------
// TParam

namespace {
// Picks the kind for a parameter that has none yet. Small unsigned types go to ftInteger because
// their range fits in it, while LongWord needs ftLargeint: 3000000000 is above the 32-bit signed
// limit of 2147483647. Empty and Null say nothing about a kind and give ftUnknown.
TFieldType typeOfVariant(const Variant& v) {
  switch (v.Type()) {
    case VarType::OleStr:
    case VarType::String:
    case VarType::UString: return TFieldType::ftString;
    case VarType::Smallint: return TFieldType::ftSmallint;
    case VarType::Integer:
    case VarType::ShortInt:
    case VarType::Byte:
    case VarType::Word: return TFieldType::ftInteger;
    case VarType::LongWord:
    case VarType::Int64:
    case VarType::UInt64: return TFieldType::ftLargeint;
    case VarType::Single:
    case VarType::Double: return TFieldType::ftFloat;
    case VarType::Currency: return TFieldType::ftCurrency;
    case VarType::Decimal: return TFieldType::ftBCD;
    case VarType::Date: return TFieldType::ftDateTime;
    case VarType::Boolean: return TFieldType::ftBoolean;
    case VarType::ByteArray: return TFieldType::ftBlob;
    case VarType::Empty:
    case VarType::Null: break;
  }
  return TFieldType::ftUnknown;
}
}  // namespace

// Brings a value to the representation shared by a group of kinds and returns it untouched when it
// already has that representation. Small integer, word and auto-increment all use the plain
// Integer form, so no narrowing to 16 bits happens here. Empty and Null both come out as Null
// whatever the kind.
Variant ConvertToFieldType(const Variant& v, TFieldType type) {
  if (v.IsClear()) return Variant::Null();
  switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo:
      return v.Type() == VarType::UString ? v : Variant(v.AsString());
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
      return v.Type() == VarType::Integer ? v : Variant(v.AsInteger());
    case TFieldType::ftLargeint:
      return v.Type() == VarType::Int64 ? v : Variant(v.AsInt64());
    case TFieldType::ftFloat:
      // An exact decimal keeps its digits; asked for as a float it is the nearest double.
      return v.Type() == VarType::Double || v.IsDecimal() ? v : Variant(v.AsDouble());
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
      // A currency or exact decimal value is passed on as it is, since going through a double
      // could alter its digits; other values take that route.
      return v.Type() == VarType::Currency || v.IsDecimal() ? v : Variant::FromCurrency(v.AsDouble());
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
      return v.Type() == VarType::Date ? v : Variant::FromDate(v.AsDateTime());
    case TFieldType::ftBoolean:
      return v.Type() == VarType::Boolean ? v : Variant(v.AsBoolean());
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic:
      return v.IsBytes() ? v : Variant::FromBytes(v.AsBytes());
    case TFieldType::ftUnknown:
      break;
  }
  return v;
}

TParam::TParam(QString name, TFieldType type, TParamType paramType)
    : ParamType(paramType), name_(std::move(name)), type_(type) {}

// The conversion runs before the first member is changed, so a value that cannot take the kind
// raises its error and leaves the old kind, value and bound flag intact.
void TParam::set(TFieldType type, const Variant& value) {
  Variant converted = ConvertToFieldType(value, type);
  type_ = type;
  value_ = std::move(converted);
  bound_ = true;
}

// Leaves bound_ alone: giving an unset parameter a kind does not count as giving it a value.
void TParam::SetDataType(TFieldType type) {
  if (type == type_) return;
  value_ = ConvertToFieldType(value_, type);
  type_ = type;
}

// Sets an explicit Null, which counts as bound, and keeps the kind, so a later SetValue still
// converts to it.
void TParam::Clear() {
  value_ = Variant::Null();
  bound_ = true;
}

// The first value that is not Null fixes the kind and later ones are converted to it: after an
// integer, a text is stored as an integer. A Null given while the kind is unknown leaves it
// unknown, so the next value can still decide.
void TParam::SetValue(const Variant& value) {
  set(type_ == TFieldType::ftUnknown ? typeOfVariant(value) : type_, value);
}

void TParam::SetAsString(const QString& v) { set(TFieldType::ftString, v); }
void TParam::SetAsInteger(int v) { set(TFieldType::ftInteger, v); }
void TParam::SetAsSmallInt(int v) { set(TFieldType::ftSmallint, v); }
void TParam::SetAsLargeInt(std::int64_t v) { set(TFieldType::ftLargeint, v); }
void TParam::SetAsFloat(double v) { set(TFieldType::ftFloat, v); }
void TParam::SetAsCurrency(double v) { set(TFieldType::ftCurrency, v); }
void TParam::SetAsBCD(double v) { set(TFieldType::ftBCD, v); }
void TParam::SetAsDateTime(TDateTime v) { set(TFieldType::ftDateTime, Variant::FromDate(v)); }
// The time of day is cut off here because ConvertToFieldType passes a date value through
// unchanged, even for ftDate.
void TParam::SetAsDate(TDateTime v) { set(TFieldType::ftDate, Variant::FromDate(DateOf(v))); }
void TParam::SetAsTime(TDateTime v) { set(TFieldType::ftTime, Variant::FromDate(v)); }
void TParam::SetAsBoolean(bool v) { set(TFieldType::ftBoolean, v); }
void TParam::SetAsMemo(const QString& v) { set(TFieldType::ftMemo, v); }
void TParam::SetAsBlob(const QByteArray& v) { set(TFieldType::ftBlob, Variant::FromBytes(v)); }

QString TParam::AsString() const { return value_.AsString(); }
// This getter and the ones below answer Null with zero or false themselves, without asking the
// variant to convert it.
int TParam::AsInteger() const { return IsNull() ? 0 : value_.AsInteger(); }
double TParam::AsFloat() const { return IsNull() ? 0 : value_.AsDouble(); }
TDateTime TParam::AsDateTime() const { return IsNull() ? 0 : value_.AsDateTime(); }
bool TParam::AsBoolean() const { return IsNull() ? false : value_.AsBoolean(); }

void TParam::AssignField(const TField& field) { AssignFieldValue(field, field.Value()); }

// The field's kind replaces whatever kind the parameter had, unlike SetValue, which keeps a known
// one.
void TParam::AssignFieldValue(const TField& field, const Variant& value) {
  set(field.DataType(), value);
}

// The name stays, so a value can move between differently named parameters. An unbound source
// makes this parameter unbound too.
void TParam::Assign(const TParam& other) {
  type_ = other.type_;
  value_ = other.value_;
  bound_ = other.bound_;
  ParamType = other.ParamType;
}

// ---------------------------------------------------------------------------
// TParams

TParams::TParams(const TParams& other) { *this = other; }

// Clones each parameter, so the two lists share none. Without the self check, clear() would empty
// the source before it is copied. References taken earlier from this list are invalid afterwards.
TParams& TParams::operator=(const TParams& other) {
  if (this == &other) return *this;
  items_.clear();
  for (const auto& p : other.items_) items_.push_back(std::make_unique<TParam>(*p));
  return *this;
}

TParam& TParams::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return *items_[index];
}

TParam* TParams::FindParam(const QString& name) const {
  for (const auto& p : items_)
    if (SameNameIgnoringCase(p->Name(), name)) return p.get();
  return nullptr;
}

TParam& TParams::ParamByName(const QString& name) const {
  if (TParam* p = FindParam(name)) return *p;
  throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

// Does not look for an existing name: a second parameter with the same name takes its own
// position, but FindParam keeps returning the first. The reference stays valid when the list
// grows, because the vector holds pointers.
TParam& TParams::CreateParam(TFieldType type, const QString& name, TParamType paramType) {
  items_.push_back(std::make_unique<TParam>(name, type, paramType));
  return *items_.back();
}

// Names missing here are skipped, and parameters the source lacks keep what they had. This lets
// values survive a rebuilt list if the old one was copied first.
void TParams::AssignValues(const TParams& source) {
  for (const auto& p : source.items_)
    if (TParam* mine = FindParam(p->Name())) mine->Assign(*p);
}

std::vector<Variant> TParams::ValuesByPosition() const {
  std::vector<Variant> values;
  values.reserve(items_.size());
  for (const auto& p : items_) values.push_back(p->Value());
  return values;
}

// Stops at the shorter of the two lists. SetValue marks each parameter it reaches as bound,
// including those given Null.
void TParams::SetValuesByPosition(const std::vector<Variant>& values) {
  for (size_t i = 0; i < values.size() && i < items_.size(); ++i) items_[i]->SetValue(values[i]);
}

// Earlier values are dropped with the old list, and the new parameters have no kind until a value
// or SetDataType gives one.
void TParams::ParseSQL(const QString& sql) {
  items_.clear();
  for (const QString& name : ParseParamNames(sql)) CreateParam(TFieldType::ftUnknown, name);
}

// ---------------------------------------------------------------------------
// Parameter markers

namespace {
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }
}  // namespace

bool SameNameIgnoringCase(QStringView a, QStringView b) {
  // Folding keeps a name's length.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x == y) continue;
    // A plain letter folds to a plain letter only; past them Qt tells.
    if (x >= 0x80 || y >= 0x80) return a.compare(b, Qt::CaseInsensitive) == 0;
    // Adding 32 turns a capital into its small letter, as 'A' 65 into 'a' 97, so "ID" and "Id"
    // match without calling Qt.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (lower(x) != lower(y)) return false;
  }
  return true;
}

namespace {
QStringList readParamNames(const QString& sql);
}  // namespace

QStringList ParseParamNames(const QString& sql) {
  // A query opened afresh for each box reads the same few texts again and
  // again: the names of each are read once (per thread, a bounded number).
  thread_local QHash<QString, QStringList> known;
  if (const auto it = known.constFind(sql); it != known.cend()) return *it;
  QStringList names = readParamNames(sql);
  // The whole cache is emptied at 256 texts rather than evicting one. Results are returned by
  // value, so clearing it cannot invalidate a list a caller holds.
  if (known.size() >= 256) known.clear();
  known.insert(sql, names);
  return names;
}

namespace {
QStringList readParamNames(const QString& sql) {
  QStringList names;
  // Keeps the spelling seen first: ":id" followed by ":ID" yields just "id".
  auto add = [&names](const QString& name) {
    for (const QString& n : names)
      if (n.compare(name, Qt::CaseInsensitive) == 0) return;
    names.append(name);
  };
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {  // literal or quoted identifier; a doubled quote stays inside
      const QChar q = c;
      ++i;
      while (i < n) {
        if (sql[i] == q) {
          // In 'it''s :x' the doubled quote is stepped over as a pair, so the literal goes on and
          // :x is not taken as a marker.
          if (i + 1 < n && sql[i + 1] == q) {
            i += 2;
            continue;
          }
          break;
        }
        ++i;
      }
      ++i;
    } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      while (i < n && sql[i] != u'\n' && sql[i] != u'\r') ++i;
    } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c == u':') {
      // Both colons are skipped together; otherwise the second one in "x::int" would start a
      // parameter named "int".
      if (i + 1 < n && sql[i + 1] == u':') {
        i += 2;
      } else if (i + 1 < n && sql[i + 1] == u'"') {
        const qsizetype end = sql.indexOf(u'"', i + 2);
        // With no closing quote the scan ends, and the names found so far are returned.
        if (end < 0) break;
        // For :"a b" at i = 0 the closing quote is at 5, so mid(2, 3) gives "a b" and the scan
        // resumes at 6. An empty pair of quotes adds nothing.
        if (end > i + 2) add(sql.mid(i + 2, end - i - 2));
        i = end + 1;
      } else {
        qsizetype j = i + 1;
        while (j < n && isNameChar(sql[j])) ++j;
        // For ":id," at i = 0, j stops at 3 and the name is "id". In ":=" j stays at i + 1, so no
        // name is added, yet the scan still moves on by one.
        if (j > i + 1) add(sql.mid(i + 1, j - i - 1));
        i = j;
      }
    } else {
      ++i;
    }
  }
  return names;
}
}  // namespace

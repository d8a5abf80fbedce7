#pragma once
// Parameters of a statement: ":name" and ":1" markers in the SQL text, each with
// a kind and a value, bound by name when the statement runs.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/data/FieldTypes.h"
#include "platform/rtl/Variant.h"

class TField;

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam {
 public:
  explicit TParam(QString name = {}, TFieldType type = TFieldType::ftUnknown,
                  TParamType paramType = TParamType::ptInput);

  const QString& Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  TParamType ParamType = TParamType::ptInput;

  // Setting a kind converts the value already held; a value that cannot take
  // the kind raises the conversion error.
  TFieldType DataType() const { return type_; }
  void SetDataType(TFieldType type);

  // Whether a value (Null included) was given; a statement refuses to run with
  // a parameter that has none.
  bool Bound() const { return bound_; }
  bool IsNull() const { return value_.IsClear(); }
  void Clear();

  // The value in the parameter's kind. Setting it with no kind yet takes the
  // kind from the value (text, integer, float, date-time; Null keeps none).
  const Variant& Value() const { return value_; }
  void SetValue(const Variant& value);

  void SetAsString(const QString& v);
  void SetAsInteger(int v);
  void SetAsSmallInt(int v);
  void SetAsLargeInt(std::int64_t v);
  void SetAsFloat(double v);
  void SetAsCurrency(double v);
  void SetAsBCD(double v);
  void SetAsDateTime(TDateTime v);
  void SetAsDate(TDateTime v);
  void SetAsTime(TDateTime v);
  void SetAsBoolean(bool v);
  void SetAsMemo(const QString& v);
  void SetAsBlob(const QByteArray& v);

  QString AsString() const;
  int AsInteger() const;
  double AsFloat() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;

  // The field's kind and the given value (the field's own value by default), as
  // an update object binds a record's old and new values.
  void AssignField(const TField& field);
  void AssignFieldValue(const TField& field, const Variant& value);
  // Kind, value and bound flag of another parameter.
  void Assign(const TParam& other);

 private:
  void set(TFieldType type, const Variant& value);
  QString name_;
  TFieldType type_;
  Variant value_ = Variant::Null();
  bool bound_ = false;
};

class TParams {
 public:
  TParams() = default;
  TParams(const TParams& other);
  TParams& operator=(const TParams& other);

  int Count() const { return int(items_.size()); }
  TParam& Items(int index) const;
  TParam& operator[](int index) const { return Items(index); }
  // Case-insensitive; an unknown name raises "Parameter 'X' not found".
  TParam& ParamByName(const QString& name) const;
  TParam* FindParam(const QString& name) const;
  TParam& CreateParam(TFieldType type, const QString& name, TParamType paramType = TParamType::ptInput);
  void Clear() { items_.clear(); }
  // Copies kind and value of every parameter of `source` with a name found here.
  void AssignValues(const TParams& source);
  // Values by position (as a filter saves and restores them).
  std::vector<Variant> ValuesByPosition() const;
  void SetValuesByPosition(const std::vector<Variant>& values);

  // Builds the list from a statement's text: one parameter per distinct name, in
  // order of first appearance.
  void ParseSQL(const QString& sql);

 private:
  std::vector<std::unique_ptr<TParam>> items_;
};

// The parameter names of a statement in order of first appearance, each once
// (case-insensitively): ":name", ":"quoted name"", ":1". Markers inside string
// literals, quoted identifiers and comments do not count, nor "::" and ":=".
QStringList ParseParamNames(const QString& sql);
// Whether two names of fields or parameters are the same ignoring case, as
// QString::compare with Qt::CaseInsensitive tells (plain letters compared
// straight, the rest by Qt).
bool SameNameIgnoringCase(QStringView a, QStringView b);

#pragma once
// A list of text lines that tells its owner when it changes: a query's SQL, an
// update object's statements, a database's "name=value" parameters.
//
// Names follow the string lists the system's code was written against: Add,
// Insert, Delete, Strings, Text, Values, IndexOf, BeginUpdate/EndUpdate.

#include <QString>
#include <QStringList>
#include <functional>

class TStringList {
 public:
  TStringList() = default;
  TStringList(const QStringList& lines) : lines_(lines) {}
  TStringList(const TStringList& other) : lines_(other.lines_) {}
  // Copies the lines only; the change handler stays with its list.
  TStringList& operator=(const TStringList& other);
  TStringList& operator=(const QStringList& lines);

  int Count() const { return int(lines_.size()); }
  bool IsEmpty() const { return lines_.isEmpty(); }
  // Index checked: out of range raises "List index out of bounds (n)".
  const QString& Strings(int index) const;
  const QString& operator[](int index) const { return Strings(index); }
  void Put(int index, const QString& line);
  int Add(const QString& line);
  void Append(const QString& line) { Add(line); }
  void AddStrings(const QStringList& lines);
  void Insert(int index, const QString& line);
  void Delete(int index);
  void Clear();
  // Exact match of a whole line; -1 when absent.
  int IndexOf(const QString& line) const;
  void Assign(const QStringList& lines);

  // The lines joined, each followed by a line break; setting splits at CR LF, LF or CR.
  QString Text() const;
  void SetText(const QString& text);
  // The lines joined by one blank, as a one-line statement reads.
  QString CommaText() const;

  // "name=value" lines: names compare case-insensitively and the first line
  // with a name wins. SetValue replaces that line, appends one when absent, and
  // removes it when the value is empty.
  QString Values(const QString& name) const;
  void SetValue(const QString& name, const QString& value);
  QString Names(int index) const;
  QString ValueFromIndex(int index) const;
  int IndexOfName(const QString& name) const;

  // Changes inside an update bracket are told once, at the end.
  void BeginUpdate();
  void EndUpdate();

  const QStringList& Lines() const { return lines_; }
  auto begin() const { return lines_.cbegin(); }
  auto end() const { return lines_.cend(); }
  bool operator==(const TStringList& other) const { return lines_ == other.lines_; }

  // Runs after every change (or once after an update bracket that changed anything).
  std::function<void()> OnChange;

 private:
  void changed(bool sameText = false);
  QStringList lines_;
  // The lines joined, kept until they change: a statement's text is read
  // each time it runs.
  mutable QString text_;
  mutable bool textKnown_ = false;
  int updating_ = 0;
  bool pending_ = false;
};

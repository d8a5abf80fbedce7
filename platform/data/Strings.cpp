/*
 * Stores lines of text and reports edits through OnChange. Editing methods finish in changed(),
 * which discards the cached joined text and then either runs the handler or, inside a
 * BeginUpdate/EndUpdate bracket, leaves a mark for EndUpdate to act on. Text() fills that cache
 * again on demand. The "name=value" methods work on the same lines, splitting them at the first
 * equals sign whenever they are asked.
 */
#include "platform/data/Strings.h"

#include <QRegularExpression>

#include "platform/rtl/Exceptions.h"

namespace {
[[noreturn]] void indexError(int index) {
  throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}
}  // namespace

TStringList& TStringList::operator=(const TStringList& other) {
  if (this != &other) Assign(other.lines_);
  return *this;
}

TStringList& TStringList::operator=(const QStringList& lines) {
  Assign(lines);
  return *this;
}

const QString& TStringList::Strings(int index) const {
  if (index < 0 || index >= Count()) indexError(index);
  return lines_[index];
}

void TStringList::Put(int index, const QString& line) {
  if (index < 0 || index >= Count()) indexError(index);
  lines_[index] = line;
  changed();
}

int TStringList::Add(const QString& line) {
  lines_.append(line);
  changed();
  return Count() - 1;
}

void TStringList::AddStrings(const QStringList& lines) {
  if (lines.isEmpty()) return;
  lines_.append(lines);
  changed();
}

// Unlike Put and Delete, an index equal to Count() is accepted and appends the line.
void TStringList::Insert(int index, const QString& line) {
  if (index < 0 || index > Count()) indexError(index);
  lines_.insert(index, line);
  changed();
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) indexError(index);
  lines_.removeAt(index);
  changed();
}

void TStringList::Clear() {
  if (lines_.isEmpty()) return;
  lines_.clear();
  changed();
}

int TStringList::IndexOf(const QString& line) const { return int(lines_.indexOf(line)); }

void TStringList::Assign(const QStringList& lines) {
  // The same lines again (a statement set afresh) keep their joined text.
  const bool sameText = lines == lines_;
  lines_ = lines;
  changed(sameText);
}

QString TStringList::Text() const {
  if (textKnown_) return text_;
  qsizetype size = 0;
  for (const QString& line : lines_) size += line.size() + 1;
  QString text;
  text.reserve(size);
  for (const QString& line : lines_) {
    text += line;
    text += u'\n';
  }
  text_ = text;
  textKnown_ = true;
  return text;
}

void TStringList::SetText(const QString& text) {
  // The two-character break comes first in the pattern, so CR LF splits once instead of leaving an
  // empty line between its halves.
  static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
  QStringList lines = text.split(breaks);
  // A final line break ends the last line; it does not start an empty one.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  Assign(lines);
}

QString TStringList::CommaText() const { return lines_.join(u' '); }

QString TStringList::Names(int index) const {
  const QString& line = Strings(index);
  const qsizetype eq = line.indexOf(u'=');
  return eq < 0 ? QString() : line.left(eq);
}

// Only the first equals sign separates, so "a=b=c" has the value "b=c".
QString TStringList::ValueFromIndex(int index) const {
  const QString& line = Strings(index);
  const qsizetype eq = line.indexOf(u'=');
  return eq < 0 ? QString() : line.mid(eq + 1);
}

int TStringList::IndexOfName(const QString& name) const {
  for (int i = 0; i < Count(); ++i) {
    const QString& line = lines_[i];
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

QString TStringList::Values(const QString& name) const {
  const int i = IndexOfName(name);
  return i < 0 ? QString() : ValueFromIndex(i);
}

// Replacing rewrites the whole line, so it takes on the spelling of the name passed in.
void TStringList::SetValue(const QString& name, const QString& value) {
  const int i = IndexOfName(name);
  if (value.isEmpty()) {
    if (i >= 0) Delete(i);
    return;
  }
  if (i >= 0)
    Put(i, name + u'=' + value);
  else
    Add(name + u'=' + value);
}

void TStringList::BeginUpdate() { ++updating_; }

// Brackets nest and just the outermost end notifies; an end without a begin is ignored. pending_
// is reset before the handler runs, so a bracket opened inside the handler starts with no change
// marked.
void TStringList::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0 && pending_) {
    pending_ = false;
    if (OnChange) OnChange();
  }
}

// With sameText the cached text survives, but the handler is still told.
void TStringList::changed(bool sameText) {
  if (!sameText) {
    textKnown_ = false;
    text_.clear();
  }
  if (updating_ > 0) {
    pending_ = true;
    return;
  }
  if (OnChange) OnChange();
}

/*
 * Reads and edits ini files as lists of lines, so that comments, blank lines and order survive a
 * change. Nothing is cached: each read loads the file again, and each write loads it, changes the
 * lines and saves the result. sectionRange finds a section and keyValue splits its lines, and both
 * serve readers and writers alike; section and key names match without regard to case.
 */
#include "platform/rtl/IniFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

// The file as held in memory: lines without their ends, plus the line end and encoding that save
// needs to write them back in the same form.
struct TIniFile::Content {
  QStringList lines;
  QString eol = QStringLiteral("\n");
  bool latin1 = false;
};

namespace {

bool isSectionLine(const QString& line, QString* name = nullptr) {
  QString t = line.trimmed();
  if (!t.startsWith(u'[')) return false;
  int close = t.indexOf(u']');
  if (close < 0) return false;
  // Text after the bracket is ignored and blanks inside it are trimmed: "[ Net ] x" names "Net".
  if (name) *name = t.mid(1, close - 1).trimmed();
  return true;
}

bool isComment(const QString& t) { return t.startsWith(u';') || t.startsWith(u'#'); }

// Splits "key=value"; false for lines that hold no key.
bool keyValue(const QString& line, QString& key, QString& value) {
  QString t = line.trimmed();
  if (t.isEmpty() || isComment(t) || t.startsWith(u'[')) return false;
  int eq = t.indexOf(u'=');
  if (eq <= 0) return false;
  key = t.left(eq).trimmed();
  value = t.mid(eq + 1).trimmed();
  // One pair of matching quotes is taken off, which lets a value keep outer blanks; the size test
  // stops a lone quote from counting as both ends.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.mid(1, value.size() - 2);
  return !key.isEmpty();
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Line range [begin, end) of a section's body, or begin = -1.
void sectionRange(const QStringList& lines, const QString& section, int& header, int& end) {
  // header is the index of the section line itself, and end that of the next section line or the
  // line count. Both stay -1 when the section is absent; of several with one name, the first
  // counts.
  header = -1;
  end = -1;
  for (int i = 0; i < lines.size(); ++i) {
    QString name;
    if (!isSectionLine(lines[i], &name)) continue;
    if (header >= 0) {
      end = i;
      return;
    }
    if (same(name, section)) header = i;
  }
  if (header >= 0) end = lines.size();
}

}  // namespace

TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName)) {}

TIniFile::Content TIniFile::load() const {
  Content c;
  QFile f(fileName_);
  // A file that cannot be opened reads as empty, so readers return their defaults.
  if (!f.open(QIODevice::ReadOnly)) return c;
  QByteArray bytes = f.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  // One invalid sequence makes the whole file Latin-1, and save then writes it back that way.
  if (utf8.hasError()) {
    // Files written by the workstation's older programs are single-byte.
    text = QString::fromLatin1(bytes);
    c.latin1 = true;
  }
  if (text.contains(u"\r\n")) c.eol = QStringLiteral("\r\n");
  text.replace(u"\r\n"_qs, u"\n"_qs);
  c.lines = text.split(u'\n');
  // The final line end leaves an empty piece after the split; if kept, each save would add a blank
  // line.
  if (!c.lines.isEmpty() && c.lines.back().isEmpty()) c.lines.removeLast();
  return c;
}

void TIniFile::save(const Content& c) const {
  QString text = c.lines.join(c.eol);
  if (!c.lines.isEmpty()) text += c.eol;
  QSaveFile f(fileName_);
  // QSaveFile replaces the file only on commit, so a failed write leaves the earlier one in place.
  if (!f.open(QIODevice::WriteOnly) || f.write(c.latin1 ? text.toLatin1() : text.toUtf8()) < 0 || !f.commit())
    throw EFOpenError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName_, f.errorString()));
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  Content c = load();
  int header, end;
  sectionRange(c.lines, section, header, end);
  if (header < 0) return def;
  for (int i = header + 1; i < end; ++i) {
    QString k, v;
    // The first match wins, and a key with an empty value returns that value, not def.
    if (keyValue(c.lines[i], k, v) && same(k, key)) return v;
  }
  return def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  return StrToIntDef(ReadString(section, key, QString()), def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  // Any integer but 0 reads as true; WriteBool stores 1 or 0.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double def) const {
  return StrToFloatDef(ReadString(section, key, QString()), def);
}

// Replaces the first line holding the key, adds a line to the section when the key is new, or
// appends the section when that is missing too.
void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  Content c = load();
  int header, end;
  sectionRange(c.lines, section, header, end);
  if (header < 0) {
    // Sets the new section off with a blank line, unless the file is empty or already ends in one.
    if (!c.lines.isEmpty() && !c.lines.back().trimmed().isEmpty()) c.lines.append(QString());
    c.lines.append(u'[' + section + u']');
    c.lines.append(key + u'=' + value);
    save(c);
    return;
  }
  int lastContent = header;
  for (int i = header + 1; i < end; ++i) {
    QString k, v;
    if (keyValue(c.lines[i], k, v) && same(k, key)) {
      // Keep the key as the file spells it.
      c.lines[i] = k + u'=' + value;
      save(c);
      return;
    }
    if (!c.lines[i].trimmed().isEmpty()) lastContent = i;
  }
  // The new key goes after the last line with content, ahead of the blanks before the next
  // section: with the header at 4, a key at 5 and a blank at 6, it is inserted at 6.
  c.lines.insert(lastContent + 1, key + u'=' + value);
  save(c);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value) {
  WriteString(section, key, FloatToStr(value));
}

bool TIniFile::SectionExists(const QString& section) const {
  Content c = load();
  int header, end;
  sectionRange(c.lines, section, header, end);
  return header >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  QStringList keys;
  ReadSection(section, keys);
  for (const QString& k : keys)
    if (same(k, key)) return true;
  return false;
}

void TIniFile::ReadSection(const QString& section, QStringList& keys) const {
  keys.clear();
  Content c = load();
  int header, end;
  sectionRange(c.lines, section, header, end);
  if (header < 0) return;
  for (int i = header + 1; i < end; ++i) {
    QString k, v;
    if (keyValue(c.lines[i], k, v)) keys.append(k);
  }
}

void TIniFile::ReadSections(QStringList& sections) const {
  sections.clear();
  Content c = load();
  for (const QString& line : c.lines) {
    QString name;
    if (isSectionLine(line, &name)) sections.append(name);
  }
}

void TIniFile::ReadSectionValues(const QString& section, QStringList& values) const {
  values.clear();
  Content c = load();
  int header, end;
  sectionRange(c.lines, section, header, end);
  if (header < 0) return;
  for (int i = header + 1; i < end; ++i) {
    QString k, v;
    // Rebuilt from the parsed parts, so blanks around "=" and outer quotes are gone.
    if (keyValue(c.lines[i], k, v)) values.append(k + u'=' + v);
  }
}

void TIniFile::EraseSection(const QString& section) {
  Content c = load();
  int header, end;
  sectionRange(c.lines, section, header, end);
  if (header < 0) return;
  // Takes the header and everything up to the next one, comments and blank lines included.
  c.lines.erase(c.lines.begin() + header, c.lines.begin() + end);
  save(c);
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
  Content c = load();
  int header, end;
  sectionRange(c.lines, section, header, end);
  if (header < 0) return;
  for (int i = header + 1; i < end; ++i) {
    QString k, v;
    if (keyValue(c.lines[i], k, v) && same(k, key)) {
      // Removes the line ReadString would have returned; when no line matches, the file is not
      // rewritten.
      c.lines.removeAt(i);
      save(c);
      return;
    }
  }
}

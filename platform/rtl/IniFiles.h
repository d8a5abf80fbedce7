#pragma once
// INI files as the workstation keeps them: sections and keys found without regard
// to case, values trimmed (and unquoted when wrapped in matching quotes), the
// first of two equal keys wins, and every write goes straight to the file while
// keeping the rest of it (comments, order, other sections, line endings).

#include <QString>
#include <QStringList>

class TIniFile {
 public:
  // `fileName` is a local path (map Windows paths first).
  explicit TIniFile(QString fileName);

  const QString& FileName() const { return fileName_; }

  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  int ReadInteger(const QString& section, const QString& key, int def) const;
  bool ReadBool(const QString& section, const QString& key, bool def) const;
  double ReadFloat(const QString& section, const QString& key, double def) const;

  // Raise EFOpenError when the file cannot be written.
  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value);
  void WriteFloat(const QString& section, const QString& key, double value);

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  // Key names of a section, in file order.
  void ReadSection(const QString& section, QStringList& keys) const;
  void ReadSections(QStringList& sections) const;
  // "key=value" lines of a section.
  void ReadSectionValues(const QString& section, QStringList& values) const;
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& key);
  // Writes are immediate; kept for callers that flush explicitly.
  void UpdateFile() {}

 private:
  struct Content;
  Content load() const;
  void save(const Content& c) const;
  QString fileName_;
};

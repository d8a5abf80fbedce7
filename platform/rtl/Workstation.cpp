#include "platform/rtl/Workstation.h"

#include <QSysInfo>

namespace {
// The workstation runtime's Trim: characters up to the blank go at both ends.
QString TrimControlCharacters(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= 0x20) ++b;
  while (e > b && s[e - 1].unicode() <= 0x20) --e;
  return s.mid(b, e - b);
}
}  // namespace

QString WorkstationName(const QString& clientName, const QString& computerName) {
  const QString trimmed = TrimControlCharacters(clientName);
  const bool unusable = trimmed.isEmpty() || trimmed == u"Console" || trimmed == u"MS Sans Serif" ||
                        trimmed.size() < 4 || clientName.contains(u'?') || clientName.contains(QChar(0x00FF));
  return (unusable ? computerName : clientName).toUpper();
}

QString WorkstationName() {
  // The workstation's network name has at most 15 characters.
  return WorkstationName(qEnvironmentVariable("ClientName"), QSysInfo::machineHostName().left(15));
}

/*
 * Chooses between the terminal client's name and the host name; the overload without arguments
 * only supplies this process's values to the one that decides.
 */
#include "platform/rtl/Workstation.h"

#include <QSysInfo>

#include "platform/rtl/SysUtils.h"

QString WorkstationName(const QString& clientName, const QString& computerName) {
  const QString trimmed = Trim(clientName);
  const bool unusable = trimmed.isEmpty() || trimmed == u"Console" || trimmed == u"MS Sans Serif" ||
                        trimmed.size() < 4 || clientName.contains(u'?') || clientName.contains(QChar(0x00FF));
  // The client name goes out untrimmed: blanks count only in the test.
  return (unusable ? computerName : clientName).toUpper();
}

QString WorkstationName() {
  // The workstation's network name has at most 15 characters.
  return WorkstationName(qEnvironmentVariable("ClientName"), QSysInfo::machineHostName().left(15));
}

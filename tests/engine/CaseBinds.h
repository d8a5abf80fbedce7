#pragma once
// The binds of a case in the engine's tables of Oracle's answers, written as
// "name=value;..." with 'text', d:YYYY-MM-DD HH:MM:SS, t:day number (a date
// past what text can write), null, and numbers.

#include <QString>

#include "platform/engine/Engine.h"
#include "platform/engine/OraValue.h"

namespace testsupport {

inline engine::Binds ParseCaseBinds(const QString& text) {
  engine::Binds out;
  if (text.isEmpty()) return out;
  for (const QString& item : text.split(u';')) {
    QString name = item.section(u'=', 0, 0), v = item.section(u'=', 1);
    Variant value;
    if (v == u"null") value = Variant::Null();
    else if (v.startsWith(u'\'')) value = Variant(v.mid(1, v.size() - 2));
    else if (v.startsWith(QLatin1String("d:"))) {
      TDateTime dt;
      engine::ora::ParseIso(v.mid(2), dt);
      value = Variant::FromDate(dt);
    } else if (v.startsWith(QLatin1String("t:"))) {
      value = Variant::FromDate(v.mid(2).toDouble());
    } else if (v.contains(u'.')) value = Variant(v.toDouble());
    else value = Variant(std::int64_t(v.toLongLong()));
    out.push_back({name, value});
  }
  return out;
}

}  // namespace testsupport

#include "framework/TextoSql.h"

#include "platform/rtl/Exceptions.h"

QStringList TextoSql::Linhas() const {
  QStringList linhas;
  for (LinhasSql parte : partes)
    for (const QString& linha : QString::fromUtf8(parte).split(u'\n')) {
      if (!linha.endsWith(u'|')) throw Exception(QStringLiteral("Linha de SQL sem o fim marcado: ") + linha);
      linhas << linha.chopped(1);
    }
  return linhas;
}

// Fuzzing the ZPL template fill: any template, column names and values. A
// template holding no column's placeholder exactly comes back unchanged, the
// fill over the placeholders gives what the rule gives on the whole text, and
// the fill never reads or writes out of bounds (the sanitizers watch it).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "labels/U_EtiquetaZPL.h"
#include "platform/rtl/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  // template \x01 name \x02 value \x01 name \x02 value ...
  const QStringList parts = input.split(QChar(1));
  const QString modelo = parts.value(0);
  QStringList colunas, valores;
  for (qsizetype i = 1; i < parts.size() && i < 40; ++i) {
    colunas << parts[i].section(QChar(2), 0, 0);
    valores << parts[i].section(QChar(2), 1);
  }
  // A fill that grows past the label limit is refused with an error, by both ways alike.
  QString texto, porTexto;
  bool recusou = false, recusouTexto = false;
  try {
    texto = PreencherModeloZPL(modelo, colunas, valores);
  } catch (const Exception&) {
    recusou = true;
  }
  try {
    porTexto = PreencherModeloZPLTexto(modelo, colunas, valores);
  } catch (const Exception&) {
    recusouTexto = true;
  }
  if (recusou != recusouTexto || texto != porTexto) std::abort();
  if (recusou) return 0;

  bool any = false;
  for (const QString& c : colunas)
    any = any || modelo.contains(QStringLiteral("<<") + c + QStringLiteral(">>")) ||
          modelo.contains(QStringLiteral("<<UNICODE ") + c + QStringLiteral(">>"));
  if (!any && texto != modelo) std::abort();

  return 0;
}

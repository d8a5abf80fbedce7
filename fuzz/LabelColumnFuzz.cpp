// Fuzzing the columns a field layout makes of its field rows: any kind, text,
// mask and width against a data query of known fields. A column is made, left
// out or refused; a made one holds only quoted literals that are the field's
// own texts (quotes doubled), quoted names that are fields of the query, and
// the column's SQL words, so no field row can change what the SELECT does.

#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/data/ClientDataSet.h"

namespace {

TClientDataSet& dados() {
  static TClientDataSet* d = [] {
    auto* ds = new TClientDataSet;
    ds->FieldDefs.Add(QStringLiteral("PESO"), TFieldType::ftBCD);
    ds->FieldDefs.Add(QStringLiteral("QTD"), TFieldType::ftInteger);
    ds->FieldDefs.Add(QStringLiteral("NOME"), TFieldType::ftString, 40);
    ds->FieldDefs.Add(QStringLiteral("DIA"), TFieldType::ftDateTime);
    ds->FieldDefs.Add(QStringLiteral("FOTO"), TFieldType::ftBlob);
    ds->FieldDefs.Add(QStringLiteral("A\"B'C"), TFieldType::ftString, 10);
    ds->CreateDataSet();
    return ds;
  }();
  return *d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  using C = TGeraEtiquetaTesteira::TCampoLayout;
  C campo;
  static const char* kTipos[] = {"V", "U", "C", "", "v"};
  campo.tipo = QString::fromLatin1(kTipos[data[0] % 5]);
  campo.fixo = data[1] & 1;
  campo.eliminaEspacoVazio = data[1] & 2;
  campo.ordemRegistro = data[2];
  campo.tamanho = (data[1] & 4) ? Variant::Null() : Variant(int(data[3]));
  const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
  campo.conteudo = texto.section(QChar(1), 0, 0);
  campo.formato = (data[1] & 8) ? Variant::Null() : Variant(texto.section(QChar(1), 1));
  QString coluna;
  try {
    coluna = TGeraEtiquetaTesteira::MontarColunaLayout(campo, dados());
  } catch (const Exception&) {
    if (campo.tipo != u"V" && campo.tipo != u"U") std::abort();  // only a column can be refused
    return 0;
  }
  // Walk it: literals and quoted names must be the field's own, the rest SQL words.
  QString resto;
  for (qsizetype i = 0; i < coluna.size(); ++i) {
    const QChar q = coluna[i];
    if (q != u'\'' && q != u'"') {
      resto += q;
      continue;
    }
    QString valor;
    for (++i;; ++i) {
      if (i >= coluna.size()) std::abort();  // an unclosed quote
      if (coluna[i] == q) {
        if (i + 1 < coluna.size() && coluna[i + 1] == q) {
          valor += q;
          ++i;
          continue;
        }
        break;
      }
      valor += coluna[i];
    }
    if (q == u'"') {
      if (!dados().FindField(valor) || valor != campo.conteudo.AsString()) std::abort();
    } else if (valor != campo.conteudo.AsString() && valor != campo.formato.AsString() && valor != u" " &&
               valor != QStringLiteral("NLS_NUMERIC_CHARACTERS=',.'")) {
      std::abort();
    }
    resto += u'#';
  }
  static const QRegularExpression palavras(QStringLiteral("^[A-Z_(),# 0-9]*$"));
  if (!palavras.match(resto).hasMatch()) std::abort();
  return 0;
}

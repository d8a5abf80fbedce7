#include "reception/EtiquetaFornecedor.h"

#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace etiqueta_fornecedor {

namespace {

const TCampoLayout* CampoDoLayout(const TLayout& layout, const char* nome) {
  for (const TCampoLayout& c : layout)
    if (c.campo.trimmed() == QLatin1String(nome)) return &c;
  return nullptr;
}

bool TipoLido(const TCampoLayout& c) { return c.tipo == QLatin1String("C") || c.tipo == QLatin1String("M"); }

// The characters of the field, or the message when the barcode does not hold
// them.
bool CortaCampo(const TCampoLayout& c, const QString& codigoBarras, QString& texto, QString& erro) {
  const qint64 fim = qint64(c.posicao) - 1 + qint64(c.tamanho);
  if (c.posicao < 1 || c.tamanho < 1 || fim > codigoBarras.size()) {
    erro = QString::fromUtf8("O campo %1 (posição %2, tamanho %3) do layout da etiqueta do fornecedor está fora do "
                             "código de barras lido, de %4 posições!\rNenhum item foi gravado.")
               .arg(c.campo.trimmed())
               .arg(c.posicao)
               .arg(c.tamanho)
               .arg(codigoBarras.size());
    return false;
  }
  texto = codigoBarras.mid(c.posicao - 1, c.tamanho);
  return true;
}

// The implied decimals of a number field: empty is 0; anything but a count
// from 0 to 15 is refused with the message.
bool DecimaisDoFormato(const TCampoLayout& c, int& decimais, QString& erro) {
  const QString f = c.formato.trimmed();
  decimais = 0;
  if (f.isEmpty()) return true;
  bool ok = f.size() <= 2;
  for (QChar ch : f) ok = ok && ch >= u'0' && ch <= u'9';
  if (ok) decimais = f.toInt();
  if (!ok || decimais > 15) {
    erro = QString::fromUtf8("O formato \"%1\" do campo %2 do layout da etiqueta do fornecedor não é uma quantidade de "
                             "casas decimais!\rNenhum item foi gravado.")
               .arg(c.formato, c.campo.trimmed());
    return false;
  }
  return true;
}

// A number as the workstation reads it; false for letters, an empty text or
// a value that is no finite number.
bool LeNumero(const QString& texto, double& valor) {
  double v = 0;
  if (texto.trimmed().isEmpty() || !TryStrToFloat(texto.trimmed(), v) || !std::isfinite(v)) return false;
  valor = v;
  return true;
}

// A date field: "C" or "M" from the barcode by its pattern, "D" from
// CASO_NULO; a date that cannot be read, or is not after 30/12/1899, is
// none. False when the layout cannot cut it (erro set).
bool LeData(const TCampoLayout& c, const QString& codigoBarras, TDateTime& data, bool& falta, QString& erro) {
  data = 0;
  if (TipoLido(c)) {
    QString texto;
    if (!CortaCampo(c, codigoBarras, texto, erro)) return false;
    TDateTime d = 0;
    if (TryStrToDate(FormatarDataEtiqueta(texto, c.formato), d) && d > 0) data = d;
  } else if (c.tipo == QLatin1String("D")) {
    TDateTime d = 0;
    if (TryStrToDate(c.casoNulo.trimmed(), d) && d > 0) data = d;
  }
  falta = c.tipo == QLatin1String("M") || !(data > 0);
  return true;
}

// A number field: "C" or "M" from the barcode, "D" from CASO_NULO, divided
// by its implied decimals. A value that cannot be read or is negative counts
// as none.
bool LeValor(const TCampoLayout& c, const QString& codigoBarras, double& valor, bool& falta, QString& erro) {
  valor = 0;
  int decimais = 0;
  if (!DecimaisDoFormato(c, decimais, erro)) return false;
  double v = 0;
  bool lido = false;
  if (TipoLido(c)) {
    QString texto;
    if (!CortaCampo(c, codigoBarras, texto, erro)) return false;
    lido = LeNumero(texto, v);
  } else if (c.tipo == QLatin1String("D")) {
    lido = LeNumero(c.casoNulo, v);
  }
  if (lido && v > 0) valor = v / std::pow(10.0, decimais);
  falta = c.tipo == QLatin1String("M") || !(valor > 0);
  return true;
}

}  // namespace

QString FormatarDataEtiqueta(const QString& texto, const QString& formato) {
  QString dia, mes, ano;
  for (qsizetype i = 0; i < formato.size(); ++i) {
    const QString ch = i < texto.size() ? QString(texto.at(i)) : QString();
    if (formato.at(i) == u'D')
      dia += ch;
    else if (formato.at(i) == u'M')
      mes += ch;
    else
      ano += ch;
  }
  return dia + QLatin1Char('/') + mes + QLatin1Char('/') + ano;
}

TResultado Extrai(const TLayout& layout, const QString& codigoBarras, const TBuscaProduto& buscaProduto) {
  TResultado r;
  TValores& v = r.valores;

  // Product: the supplier's material code, looked up as a number.
  v.faltaProduto = true;
  if (const TCampoLayout* c = CampoDoLayout(layout, "CODIGO_PRODUTO")) {
    QString codigo = c->casoNulo;
    if (c->tipo == QLatin1String("C") && !CortaCampo(*c, codigoBarras, codigo, r.erro)) return r;
    codigo = codigo.trimmed();
    double numero = 0;
    std::optional<TProduto> produto;
    if (!codigo.isEmpty() && LeNumero(codigo, numero) && buscaProduto) produto = buscaProduto(numero);
    if (produto) {
      v.codigoProduto = produto->codigoProduto;
      v.sequencialProduto = produto->sequencialProduto;
      v.diasValidade = produto->diasValidade;
      v.pesoBrutoProduto = produto->pesoBruto;
    }
    v.faltaProduto = !produto || c->tipo == QLatin1String("M");
  }

  v.faltaDataProducao = true;
  if (const TCampoLayout* c = CampoDoLayout(layout, "DATA_PRODUCAO"))
    if (!LeData(*c, codigoBarras, v.dataProducao, v.faltaDataProducao, r.erro)) return r;

  v.faltaDataValidade = true;
  if (const TCampoLayout* c = CampoDoLayout(layout, "DATA_VALIDADE")) {
    if (c->calculaCampo == 1) {
      // Without a production date there is nothing to count the shelf days from.
      v.dataValidade = v.dataProducao > 0 ? v.dataProducao + v.diasValidade : 0;
      v.faltaDataValidade = c->tipo == QLatin1String("M") || !(v.dataValidade > 0);
    } else if (!LeData(*c, codigoBarras, v.dataValidade, v.faltaDataValidade, r.erro)) {
      return r;
    }
  }

  v.faltaPesoLiquido = true;
  if (const TCampoLayout* c = CampoDoLayout(layout, "PESO_LIQUIDO"))
    if (!LeValor(*c, codigoBarras, v.pesoLiquido, v.faltaPesoLiquido, r.erro)) return r;

  v.faltaPesoBruto = true;
  if (const TCampoLayout* c = CampoDoLayout(layout, "PESO_BRUTO")) {
    if (c->calculaCampo == 1) {
      v.pesoBruto = v.pesoBrutoProduto > 0 ? v.pesoBrutoProduto : 0;
      v.faltaPesoBruto = c->tipo == QLatin1String("M") || !(v.pesoBruto > 0);
    } else if (!LeValor(*c, codigoBarras, v.pesoBruto, v.faltaPesoBruto, r.erro)) {
      return r;
    }
  }

  v.faltaQuantidade = true;
  if (const TCampoLayout* c = CampoDoLayout(layout, "QUANTIDADE"))
    if (!LeValor(*c, codigoBarras, v.quantidade, v.faltaQuantidade, r.erro)) return r;

  v.faltaTara = true;
  if (const TCampoLayout* c = CampoDoLayout(layout, "TARA_TOTAL")) {
    if (c->calculaCampo == 1) {
      // Gross below net gives no tare: the operator is asked for one.
      double tara = 0;
      if (v.pesoLiquido != 0 && v.pesoBruto != 0) tara = std::round((v.pesoBruto - v.pesoLiquido) * 1e6) / 1e6;
      v.taraTotal = tara > 0 ? tara : 0;
      v.faltaTara = c->tipo == QLatin1String("M") || !(v.taraTotal > 0);
    } else if (!LeValor(*c, codigoBarras, v.taraTotal, v.faltaTara, r.erro)) {
      return r;
    }
  }

  if (v.quantidade == 0) v.quantidade = 1;
  return r;
}

}  // namespace etiqueta_fornecedor

// The internal box-label barcode: building, layout check and field cutting.

#include "reception/CodigoBarrasCaixa.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace codigo_barras_caixa {
namespace {

// Accepts only ASCII 0 to 9, not the digits of other scripts, and refuses an empty string, so
// callers need no separate test for a missing value.
bool SoDigitos(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// "123" at width 8 becomes "00000123". A longer string comes back whole, not cut, so callers that
// need an exact width must check the length first.
QString ZerosEsquerda(const QString& digitos, int largura) {
  return digitos.size() >= largura ? digitos : QString(largura - digitos.size(), u'0') + digitos;
}

// Copy(s, posicao, largura) as the original text routines cut.
QString Copia(const QString& s, int posicao, int largura) {
  if (posicao < 1) posicao = 1;
  // The width test is needed because QString::mid takes a length of -1 as "up to the end", which
  // would return the rest of the text instead of nothing.
  if (largura <= 0 || posicao > s.size()) return QString();
  return s.mid(posicao - 1, largura);
}

Montagem Recusa(const QString& erro) { return Montagem{QString(), erro}; }

constexpr const char* kTextoEanRecusado =
    "Código EAN do produto não cadastrado ou parametrizado com quantidade de dígitos diferente no cadastro de "
    "\"Parâmetros de Código de Barras\"!";

}  // namespace

// The pointer goes into the caller's layout and is valid only while that vector lives unchanged.
const LinhaLayout* Linha(const Layout& layout, const QString& coluna) {
  for (const LinhaLayout& l : layout)
    if (l.coluna == coluna) return &l;
  return nullptr;
}

// Only whether a code is present matters here; its own length is not looked at.
int LarguraNumeroCaixa(const QString& codigoEmpresa) { return codigoEmpresa.isEmpty() ? 8 : 11; }

// Validates every input before any text is put together, so a refusal carries an error and no
// partial barcode. The checks run in the order box number, EAN, weight, date, and the first
// failure is the one reported.
Montagem MontaCodigoBarras(const CaixaInterna& caixa, const QString& codigoEmpresa, const OpcoesMontagem& opcoes) {
  const int largura = LarguraNumeroCaixa(codigoEmpresa);
  const QString numero = caixa.numeroCaixa.trimmed();
  if (!SoDigitos(numero) || numero.size() > largura)
    return Recusa(QStringLiteral("Número da caixa inválido (%1): informe somente dígitos, no máximo %2.")
                      .arg(caixa.numeroCaixa)
                      .arg(largura));
  const QString ean = caixa.ean.trimmed();
  if (!SoDigitos(ean) || ean.size() > 13)
    return Recusa(
        QStringLiteral("Código EAN inválido (%1): informe somente dígitos, no máximo 13.").arg(caixa.ean));
  const double peso = caixa.pesoLiquido;
  // Prepared ahead because both weight tests below refuse with it; a weight that is not finite is
  // shown as "?".
  const QString erroPeso =
      QStringLiteral("Peso líquido inválido (%1 kg): o peso deve ser maior que 0 e menor que 10.000 kg.")
          .arg(std::isfinite(peso) ? QString::number(peso, 'f', 3) : QStringLiteral("?"));
  if (!std::isfinite(peso) || peso <= 0 || peso >= kPesoMaximo) return Recusa(erroPeso);
  const long long gramas = std::llround(peso * 1000.0);
  // Rounding can push a weight that passed the first test out of its field: 0.0004 kg becomes 0
  // grams, and 9999.9996 kg becomes 10000000, which has eight digits.
  if (gramas <= 0 || gramas > 9999999) return Recusa(erroPeso);
  // "yyMMdd" is six digits for years 1 to 9999 only.
  if (!caixa.dataRecepcao.isValid() || caixa.dataRecepcao.year() < 1) return Recusa(QStringLiteral("Data de recepção inválida."));

  // Without a company code, box 123, EAN 7891234567895, 12.345 kg and 5 March 2024 give 00000123,
  // 7891234567895, 0012345, 3, 240305, 01 and A, which is 38 characters.
  QString codigo = ZerosEsquerda(numero, largura);
  // An EAN kept as read can be shorter than 13, and then every later field moves left: an 8-digit
  // one shortens the barcode by five characters.
  codigo += opcoes.eanComoLido ? ean : ZerosEsquerda(ean, 13);
  codigo += ZerosEsquerda(QString::number(gramas), 7);
  codigo += u'3';
  codigo += caixa.dataRecepcao.toString(QStringLiteral("yyMMdd"));
  codigo += QStringLiteral("01");
  if (opcoes.marcaFinal) codigo += u'A';
  return Montagem{codigo, QString()};
}

QString NovoNumeroCaixa(qint64 sequencia, const QString& codigoEmpresa, int largura) {
  if (sequencia <= 0 || largura <= 0 || largura > kLarguraMaximaNumeroCaixa) return QString();
  // The code goes after the sequence value and the padding before both: 57 with code 012 at width
  // 11 gives 00000057012. A code with a character other than a digit makes the result empty as
  // well.
  const QString numero = QString::number(sequencia) + codigoEmpresa;
  if (!SoDigitos(numero) || numero.size() > largura) return QString();
  return ZerosEsquerda(numero, largura);
}

bool VerificacaoAplicavel(const QString& texto) {
  const QString t = texto.trimmed();
  // The length is compared first, so back() is not reached on an empty string.
  return (t.size() == 38 || t.size() == 41) && t.back() == u'A';
}

QString TextoSemLayout(int tamanho) {
  const QString n = QString::number(tamanho);
  return QStringLiteral("É necessário parametrizar o Código de Barras de ") + n +
         QStringLiteral(" posições no Parâmetros de Código de Barra!") + QStringLiteral("\n\r") +
         QStringLiteral("Código de Barras lido com ") + n + QStringLiteral(" posições.") + QStringLiteral("\n\r") +
         QStringLiteral("Verifique se o produto possui Código de Barras com 13 posições.");
}

// Works in steps that each end the check on failure: whether the text qualifies, whether its
// length has a layout, then the box number and the other fields in turn. A text that does not
// qualify comes back trimmed and unverified, which is not a refusal.
Verificacao VerificaLayout(const QString& texto, const BuscaLayout& linhas, const QString& codigoEmpresa) {
  Verificacao v;
  v.texto = texto.trimmed();
  if (!VerificacaoAplicavel(v.texto)) return v;
  v.texto.chop(1);
  const int L = int(v.texto.size());
  v.tamanho = L;
  const bool longo = L == 40;
  // By the time this runs the end mark is already cut, so a refused result also holds the text
  // without it.
  auto recusa = [&](const QString& motivo) {
    v.resultado = ResultadoVerificacao::Recusado;
    v.motivo = motivo;
    v.mensagem = QStringLiteral("Parâmetro de Código de Barras de ") + QString::number(L) +
                 QStringLiteral(" posições inválido!") + u'\r' + motivo;
    return v;
  };
  // An empty lookup function counts as a length with no layout and is refused the same way.
  const Layout layout = linhas ? linhas(L) : Layout();
  if (layout.empty()) return recusa(TextoSemLayout(L));

  const bool comEmpresa = !codigoEmpresa.isEmpty();
  // With a company code, a 40-character layout may split the 11 characters into an 8-digit box
  // number and a separate factory field; this tells which form is in use.
  const bool campoFabrica = comEmpresa && longo && Linha(layout, QString::fromLatin1(kCodigoFabrica)) != nullptr;
  auto confere = [](const LinhaLayout* l, int posicao, int digitos) {
    return l->posicao == posicao && l->qtdDigitos == digitos;
  };
  auto falta = [](const char* coluna) {
    return QStringLiteral("É necessário parametrizar a coluna %1.").arg(QLatin1String(coluna));
  };
  auto errado = [](const char* coluna, int posicao, int digitos) {
    return QStringLiteral("O campo %1 dever ter posição inicial %2 com %3 %4.")
        .arg(QLatin1String(coluna))
        .arg(posicao)
        .arg(digitos)
        .arg(digitos == 1 ? QStringLiteral("dígito") : QStringLiteral("dígitos"));
  };

  const LinhaLayout* caixa = Linha(layout, QString::fromLatin1(kNumeroCaixa));
  if (!caixa) return recusa(falta(kNumeroCaixa));
  // Length 37 requires 8 digits. Length 40 with a company code requires 8 when the factory row
  // exists, else 11. Length 40 without a company code only needs the row to be there, at whatever
  // position and width.
  if (!longo || comEmpresa) {
    const int digitos = (!longo || campoFabrica) ? 8 : 11;
    if (!confere(caixa, 1, digitos)) return recusa(errado(kNumeroCaixa, 1, digitos));
  }
  struct Regra {
    const char* coluna;
    int posicao37, posicao40, digitos;
  };
  // Positions follow from the widths before them: after 8 box digits the EAN starts at 9, the
  // weight at 9 + 13 = 22 and the decimals at 22 + 7 = 29. The longer label has 3 more leading
  // digits, so each moves to 12, 25 and 32.
  static const Regra regras[] = {{kEan13, 9, 12, 13}, {kPesoLiquido, 22, 25, 7}, {kNumeroDecimais, 29, 32, 1}};
  for (const Regra& r : regras) {
    const LinhaLayout* l = Linha(layout, QString::fromLatin1(r.coluna));
    if (!l) return recusa(falta(r.coluna));
    const int posicao = longo ? r.posicao40 : r.posicao37;
    if (!confere(l, posicao, r.digitos)) return recusa(errado(r.coluna, posicao, r.digitos));
  }
  v.resultado = ResultadoVerificacao::Aprovado;
  return v;
}

std::map<QString, Campo> CortaCampos(const QString& texto, const Layout& layout, const QString& codigoEmpresa) {
  std::map<QString, Campo> campos;
  for (const LinhaLayout& l : layout) {
    // Skipping repeats keeps the first row of a name, the same one Linha() finds.
    if (campos.count(l.coluna)) continue;
    Campo c;
    c.posicao = l.posicao;
    c.largura = l.qtdDigitos;
    // Widths of 8 and 3 are cut as one 11-character box number, such as 00000057012. This relies
    // on the factory field directly following the box number.
    if (l.coluna == QLatin1String(kNumeroCaixa) && !codigoEmpresa.isEmpty())
      if (const LinhaLayout* f = Linha(layout, QString::fromLatin1(kCodigoFabrica))) {
        // Widths as a damaged row may hold them add up without overflowing.
        const qint64 soma = qint64(c.largura) + f->qtdDigitos;
        c.largura = int(std::clamp<qint64>(soma, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
      }
    c.valor = Copia(texto, c.posicao, c.largura);
    campos.emplace(l.coluna, c);
  }
  return campos;
}

bool CortaNumeroCaixa(const QString& texto, const Layout& layout, const QString& codigoEmpresa, Campo& campo) {
  const std::map<QString, Campo> campos = CortaCampos(texto, layout, codigoEmpresa);
  const auto it = campos.find(QString::fromLatin1(kNumeroCaixa));
  // On false, campo keeps what the caller had in it.
  if (it == campos.end()) return false;
  campo = it->second;
  return true;
}

CampoRecusado VerificaCamposNumericos(const std::map<QString, Campo>& campos, int tamanhoInterno) {
  if (tamanhoInterno > 0) {
    // The internal label is digits throughout: its box number and EAN too.
    const auto caixa = campos.find(QString::fromLatin1(kNumeroCaixa));
    if (caixa != campos.end() && !SoDigitos(caixa->second.valor))
      return CampoRecusado{QString::fromLatin1(kNumeroCaixa),
                           QStringLiteral("Número da caixa (") + caixa->second.valor +
                               QString::fromUtf8(") inválido!\rCódigo de Barras de ") + QString::number(tamanhoInterno) +
                               QString::fromUtf8(" posições exige caixa com ") + QString::number(caixa->second.largura) +
                               QString::fromUtf8(" dígitos."),
                           20};
    const auto ean = campos.find(QString::fromLatin1(kEan13));
    if (ean != campos.end() && !SoDigitos(ean->second.valor))
      return CampoRecusado{QString::fromLatin1(kEan13), QString::fromUtf8(kTextoEanRecusado), 19};
  }
  static const struct {
    const char* coluna;
    const char* mensagem;
    int tamanho;
  } kNumericos[] = {
      {kNumeroDecimais, "Problema ao Obter os \"Decimais\" dos pesos !", 25},
      {kPesoLiquido, "Peso do produto deve ser maior que zero!", 26},
      {"QUANTIDADE", "Problemas com o valor informado no campo \"Peças\" !", 26},
      {"TARA_EMBALAGEM", "Problemas ao obter a \"Tara Embalagem\" !", 26},
      {"TARA_CAIXA", "Problemas ao obter a \"Tara Caixa\" !", 26},
      {"TARA_TOTAL", "Problemas ao obter a \"Tara Total\" !", 26},
      {"DATA_PRODUCAO", "Data inválida!", 28},
  };
  for (const auto& n : kNumericos) {
    const auto it = campos.find(QString::fromLatin1(n.coluna));
    if (it == campos.end()) continue;
    const Campo& c = it->second;
    const bool decimais = it->first == QLatin1String(kNumeroDecimais);
    // The decimals are read wherever their row has a position, and one
    // digit gives them (0 to 9).
    if (c.posicao == 0 || (c.largura <= 0 && !decimais)) continue;
    bool ok = SoDigitos(c.valor);
    // "03" passes as 3 and "12" is refused. A number too long for int makes toInt return 0, which
    // would pass the comparison, so ok is tested after it.
    if (ok && decimais) ok = c.valor.toInt(&ok) <= 9 && ok;
    if (!ok) return CampoRecusado{QString::fromLatin1(n.coluna), QString::fromUtf8(n.mensagem), n.tamanho};
  }
  // The empty coluna of this default result is what makes Recusado() false.
  return {};
}

int DecimaisDoPeso(const std::map<QString, Campo>& campos, int padrao) {
  const auto it = campos.find(QString::fromLatin1(kNumeroDecimais));
  if (it == campos.end() || it->second.posicao == 0) return padrao;
  bool ok = false;
  const int d = it->second.valor.toInt(&ok);
  // toInt accepts a sign, so "-1" converts without error and the range test is what sends it to
  // padrao.
  return ok && d >= 0 && d <= 9 ? d : padrao;
}

}  // namespace codigo_barras_caixa

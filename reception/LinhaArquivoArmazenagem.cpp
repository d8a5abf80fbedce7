#include "reception/LinhaArquivoArmazenagem.h"

#include <QStringDecoder>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysUtils.h"

namespace arquivo_armazenagem {

namespace {

// The text, and whether it may hold characters outside the BMP (surrogate
// pairs): only UTF-8 with a sequence of four bytes can.
QString TextoDoArquivo(const QByteArray& bytes, bool& pares) {
  // The decoder drops a leading byte-order mark and tells whether every byte
  // belonged to a valid sequence.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  QString texto = utf8.decode(bytes);
  if (!utf8.hasError()) {
    // Fewer units than bytes: something beyond ASCII, maybe a pair.
    pares = texto.size() < bytes.size() - (bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    return texto;
  }
  pares = false;
  return DecodeCp1252(bytes);
}

qsizetype Caracteres(QStringView linha) {
  qsizetype n = linha.size();
  for (QChar c : linha)
    if (c.isLowSurrogate()) --n;
  return n;
}

}  // namespace

Arquivo LeArquivo(const QByteArray& bytes) {
  Arquivo a;
  bool pares = false;
  a.texto = TextoDoArquivo(bytes, pares);
  const QStringView texto(a.texto);
  a.linhas.reserve(size_t(texto.size() / 64 + 1));
  qsizetype inicio = 0;
  while (inicio < texto.size()) {
    qsizetype fim = texto.indexOf(u'\n', inicio);
    const bool final = fim < 0;
    if (final) fim = texto.size();
    qsizetype unidades = fim - inicio;
    if (!final && unidades > 0 && texto[fim - 1] == u'\r') --unidades;
    Arquivo::Linha l;
    l.inicio = inicio;
    l.unidades = unidades;
    l.caracteres = pares ? Caracteres(texto.mid(inicio, unidades)) : unidades;
    a.linhas.push_back(l);
    inicio = fim + 1;
  }
  return a;
}

QString CortaCampo(QStringView linha, qsizetype caracteres, int posicao, int tamanho) {
  const qint64 primeiro = qMax<qint64>(posicao, 1) - 1;
  const qint64 fim = qMin<qint64>(qint64(posicao) - 1 + qMax(tamanho, 0), caracteres);
  if (fim <= primeiro) return QString();
  if (caracteres == linha.size()) return Trim(linha.mid(primeiro, fim - primeiro).toString());
  // Characters outside the BMP: positions are characters, not units.
  const QList<uint> ucs4 = linha.toUcs4();
  return Trim(QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()) + primeiro, fim - primeiro));
}

Conferencia ConfereLayout(const Layout& layout) {
  Conferencia c;
  const CampoLayout* codigo = nullptr;
  for (const CampoLayout& campo : layout) {
    c.tamanhoLinha += campo.tamanho;
    if (!codigo && campo.nome == QStringView(kCampoCodigoBarra)) codigo = &campo;
  }
  if (!codigo) {
    c.resultado = Resultado::SemCodigoBarra;
    return c;
  }
  c.campo = *codigo;
  // A barcode field that does not lie inside the line would cut every
  // barcode short (or cut nothing): a broken layout, refused before any line.
  if (codigo->posicao < 1 || codigo->tamanho < 1 || qint64(codigo->posicao) - 1 + codigo->tamanho > c.tamanhoLinha)
    c.resultado = Resultado::CampoForaDaLinha;
  return c;
}

Conferencia ConfereArquivo(const Arquivo& arquivo, const Layout& layout, const Progresso& progresso) {
  Conferencia c = ConfereLayout(layout);
  if (c.resultado != Resultado::Aceito) return c;
  c.linhas = arquivo.Linhas();
  if (progresso.contadas) progresso.contadas(c.linhas);
  for (int i = 0; i < c.linhas; ++i) {
    if (arquivo.linhas[size_t(i)].caracteres != c.tamanhoLinha) {
      c.resultado = Resultado::LinhaForaDoTamanho;
      c.linhaRecusada = i + 1;
      return c;
    }
    if (progresso.verificada) progresso.verificada(i + 1);
  }
  c.codigos.reserve(c.linhas);
  for (int i = 0; i < c.linhas; ++i)
    c.codigos << CortaCampo(arquivo.LinhaTexto(i), arquivo.linhas[size_t(i)].caracteres, c.campo.posicao, c.campo.tamanho);
  return c;
}

}  // namespace arquivo_armazenagem

// The observation under the items, in the layout's style.

#include "framework/Rotinas.h"
#include "framework/U_KESTO.h"
#include "platform/host/CertificadoInspecao.h"
#include "platform/rtl/SysUtils.h"
#include "printing/ExecucaoImpressao.h"
#include "printing/MemoImpressao.h"

namespace impressao {

namespace {

const Observacao& Estilo(const Execucao& x) { return x.layout.observacao; }

// A line of W fill characters at the observation column.
void Risca(Execucao& x) {
  const Observacao& o = Estilo(x);
  x.Imprime(x.L, o.coluna, o.fonte, ReplicarCaractere(QLatin1Char(o.preenchimento), o.largura));
  ++x.L;
}

// The next W characters of the text, trimmed and without line breaks, at the line.
void ImprimeProximaLinha(Execucao& x) {
  const Observacao& o = Estilo(x);
  x.Imprime(x.L, o.coluna, o.fonte, x.RemoveQuebraLinha(Trim(x.observacao.left(o.largura))));
  x.observacao.remove(0, o.largura);
  ++x.L;
}

// Before the observation lines of a page that holds items: a full window
// breaks first, then the separator when the page holds anything.
void Separa(Execucao& x, bool temTexto) {
  const Separador& s = Estilo(x).separador;
  const bool cheia = JanelaCheia(x, false);
  if (!temTexto && (s.janela > 0 ? x.L - x.F >= s.janela : cheia)) return;
  if (cheia) QuebraPagina(x, ContextoBloco::AposItens);
  if (s.caractere && x.L != x.F) {
    x.Imprime(x.L, s.coluna, s.fonte, ReplicarCaractere(QLatin1Char(s.caractere), s.tamanho));
    ++x.L;
  }
}

void TestaLinhaObservacao(Execucao& x, int linha) {
  x.linhaObservacao = linha;
  TestaJanela(x, false, ContextoBloco::AntesObservacao);
}

// The layout's prefix before a text that is not blank.
QString ComPrefixo(const Execucao& x, const QString& texto) {
  return Trim(texto).isEmpty() ? texto : QString::fromUtf8(Estilo(x).prefixo) + texto;
}

void Pedacos(Execucao& x) {
  const Observacao& o = Estilo(x);
  QString texto = ComPrefixo(x, JuntaLinhasTexto(MontaObservacao(x)));
  for (int k = 1; !texto.isEmpty(); ++k) {
    TestaLinhaObservacao(x, k);
    const QString pedaco = texto.left(o.largura).leftJustified(o.largura, QLatin1Char(o.preenchimento));
    texto.remove(0, o.largura);
    x.Imprime(x.L, o.coluna, o.fonte, pedaco);
    ++x.L;
  }
  while (x.L - x.F < JanelaObservacao(x)) Risca(x);
}

QString Temperatura(const Execucao& x) { return x.f().edGrau1->Text() + u' ' + x.f().edGrau2->Text(); }

// The memo's lines (taken once) or its padded copy's, each behind the window
// test, the label on the first line and on every new page.
void LinhasMemo(Execucao& x) {
  const Observacao& o = Estilo(x);
  const PreenchimentoMemo& p = o.preenchimentoMemo;
  const QStringList linhas =
      p.vezes > 0 ? MemoPreenchido(x.memo, QString::fromUtf8(p.unidade), p.vezes, p.linhas) : x.memo.Lines().List();
  Separa(x, !linhas.isEmpty());
  const QString antes = QString::fromUtf8(o.antesLinha);
  for (int i = 0; i < linhas.size(); ++i) {
    TestaLinhaObservacao(x, i + 1);
    if (i == 0 || x.L == x.F) x.Imprime(x.L, o.coluna, o.fonte, QString::fromUtf8(o.prefixo));
    QString linha = o.corteLinha > 0 ? linhas[i].left(o.corteLinha) : linhas[i];
    if (o.justifica > 0) linha = JustificarTexto(linha, o.justifica);
    x.Imprime(x.L, o.colunaLinha > 0 ? o.colunaLinha : o.coluna, o.fonte, antes + linha);
    ++x.L;
  }
}

// Chunk k is printed when the count is more than one (the first) or the text
// runs past k chunks, up to the layout's number of chunks (none: all).
void PedacosFixos(Execucao& x) {
  const Observacao& o = Estilo(x);
  if (!o.antesDosItens) TomaObservacao(x);
  Separa(x, o.separaPorTexto ? !x.observacao.isEmpty() : x.memo.Lines().Count() > 0);
  const int tamanho = int(Trim(x.observacao).size());
  int k = 0;
  for (; (o.pedacos == 0 || k < o.pedacos) && (k == 0 ? x.tamanhoObservacao > 1 : tamanho > k * o.largura); ++k) {
    TestaLinhaObservacao(x, k + 1);
    ImprimeProximaLinha(x);
  }
  if (o.temperaturaAposUltimo && k > 0 && k == o.pedacos) {
    x.Imprime(x.L, o.coluna, o.fonte, Temperatura(x));
    ++x.L;
  }
  if (o.linhaTemperatura) {
    x.Imprime(x.L, o.coluna, o.fonte, QString::fromUtf8(o.linhaTemperatura) + Temperatura(x));
    ++x.L;
  }
}

// A source's text: the form's texts trimmed, Memo1SemAparar and the orders' observations as they stand.
QString TextoFonte(const Execucao& x, FonteObs fonte) {
  switch (fonte) {
    case FonteObs::Nenhuma:
      break;
    case FonteObs::ObsGeral:
      return Trim(x.f().edObsGeral->Text());
    case FonteObs::Memo1:
      return Trim(x.memo.Text());
    case FonteObs::MemoObsComplementar:
      return Trim(x.f().MemoObsComplementar->Text());
    case FonteObs::ObservacaoPedido:
      return x.Texto("OBSERVACAO_CERTIFICADO");
    case FonteObs::Memo1SemAparar:
      return x.memo.Text();
    case FonteObs::ObservacaoPedidos:
      return x.f().Q_Pedidos->FieldByName(QStringLiteral("OBSERVACAO_CERTIFICADO"))->AsString();
  }
  return {};
}

// X-fill chunks of the text while text is left or the band has room, each
// behind the band's window test.
void PedacosXNaFaixa(Execucao& x, int faixa) {
  for (int k = 1; !x.observacao.isEmpty() || x.L - x.F < faixa; ++k) {
    if (x.L - x.F >= faixa) {
      x.linhaObservacao = k;
      QuebraPagina(x, ContextoBloco::AntesObservacao);
    }
    ImprimePedacoX(x);
  }
}

// The text as it stands, in X-fill chunks over a band of its own size.
// A text the page has no line left for goes on on the next page, so no
// typed observation is lost (also when the items leave the band used up).
void PedacosX(Execucao& x) {
  const Observacao& o = Estilo(x);
  Separa(x, x.memo.Lines().Count() > 0);
  x.observacao = ComPrefixo(x, MontaObservacao(x));
  PedacosXNaFaixa(x, o.linhasFaixa ? o.linhasFaixa : x.N);
}

// After the items of a layout with passes: the separator for a blank text,
// then the window filled with X-fill lines where the layout says.
void Passagens(Execucao& x) {
  const Observacao& o = Estilo(x);
  const QString texto = MontaObservacao(x);
  const Separador& s = o.separador;
  if (texto.isEmpty() && x.L != x.F && x.L - x.F < x.N) {
    x.Imprime(x.L, s.coluna, s.fonte, ReplicarCaractere(QLatin1Char(s.caractere), s.tamanho));
    ++x.L;
  }
  if (!o.linhasAposItens || texto.size() < 2) return;
  while (x.L - x.F < x.N) ImprimePedacoX(x);
}

void PedacosMemo(Execucao& x) {
  const Observacao& o = Estilo(x);
  const Enchimento& e = o.enchimento;
  Separa(x, x.memo.Lines().Count() > 0);
  // The memo keeps what the person typed: the padding goes into a copy.
  const QStringList linhas = x.memo.Text().isEmpty()
                                 ? QStringList()
                                 : MemoPreenchido(x.memo, QString::fromUtf8(e.unidade), e.vezes, e.linhas);
  const QString texto = linhas.join(QStringLiteral("\r\n"));
  for (int i = 0; i < int(linhas.size()); ++i) {
    TestaLinhaObservacao(x, i + 1);
    if (i == 0 || x.L == x.F) x.Imprime(x.L, o.coluna, o.fonte, QString::fromUtf8(o.prefixo));
    if (i < o.pedacos)
      x.Imprime(x.L, o.colunaTexto, o.fonteTexto, x.RemoveQuebraLinha(Trim(texto.mid(i * o.largura, o.largura))));
    ++x.L;
  }
}

// After the items: the text again from the last row unless it was printed
// under the items, then the rest of the window, line by line: struck up to
// the last struck line, the text after it. A text the window cannot hold (a
// last order's longer observation, or one past 8 W) goes on over new pages,
// each after the page block, so none of it is lost and the run ends.
void Reserva(Execucao& x) {
  const Observacao& o = Estilo(x);
  const bool guia = o.faixa == RegraFaixa::Guia;
  if (x.itens != x.N - x.reservadas) x.observacao = MontaObservacao(x);
  for (int k = 1; !x.observacao.isEmpty() || x.L < x.F + x.N;) {
    if (x.L - x.F >= x.N) {
      x.linhaObservacao = k;
      QuebraPagina(x, ContextoBloco::AntesObservacao);
      // A page with no reserved line strikes one line and goes on with the
      // text, so a text the first page left no line for still ends.
      x.ultimaRiscada = x.reservadas > 0 ? x.F + x.N - 1 - x.reservadas : x.F;
    }
    if (x.L <= x.ultimaRiscada) {
      Risca(x);
    } else if (!x.observacao.isEmpty() || !guia) {
      ImprimeProximaLinha(x);
      ++k;
    } else {
      ++x.L;
    }
  }
}

}  // namespace

QString MontaObservacao(const Execucao& x) {
  const Observacao& o = Estilo(x);
  QString texto;
  for (std::size_t i = 0; i < std::size(o.fontes) && o.fontes[i] != FonteObs::Nenhuma; ++i) {
    if (i > 0) texto += QString::fromUtf8(o.juncao);
    texto += TextoFonte(x, o.fontes[i]);
  }
  return Trim(texto);
}

void TomaObservacao(Execucao& x) {
  const Observacao& o = Estilo(x);
  if (o.fontes[0] == FonteObs::Nenhuma) {  // Memo1's text as it stands
    x.observacao = x.memo.Text();
    x.tamanhoObservacao = int(Trim(x.observacao).size());
    return;
  }
  x.observacao = MontaObservacao(x);
  x.tamanhoObservacao = int(x.observacao.size());
  if (!o.contagemSeparada) return;
  x.tamanhoObservacao = 0;
  for (std::size_t i = 0; i < std::size(o.fontes) && o.fontes[i] != FonteObs::Nenhuma; ++i)
    x.tamanhoObservacao += int(Trim(TextoFonte(x, o.fontes[i])).size());
}

void ReservaObservacao(Execucao& x) {
  const Observacao& o = Estilo(x);
  x.observacao = MontaObservacao(x);
  const int tamanho = int(x.observacao.size());
  const bool semFaixa = tamanho > 8 * o.largura || (tamanho == 1 && o.faixa == RegraFaixa::Certificado);
  if (tamanho == 0) {
    x.reservadas = 0;
    x.ultimaRiscada = x.F + x.N - 1;
  } else if (semFaixa) {
    x.reservadas = 0;
    x.ultimaRiscada = x.F;
  } else {
    x.reservadas = (tamanho + o.largura - 1) / o.largura;
    x.ultimaRiscada = x.F + x.N - 1 - x.reservadas;
  }
}

void ObservacaoNaFaixa(Execucao& x) {
  if (x.itens != x.N - x.reservadas) return;
  while (!x.observacao.isEmpty() && x.L > x.ultimaRiscada && x.L < x.F + x.N) ImprimeProximaLinha(x);
}

void ImprimePedacoX(Execucao& x) {
  const Observacao& o = Estilo(x);
  if (x.observacao.size() < o.largura)
    x.observacao = x.observacao.leftJustified(o.largura, QLatin1Char(o.preenchimento));
  ImprimeProximaLinha(x);
}

void MontaPassagem(Execucao& x) {
  const Observacao& o = Estilo(x);
  const QString texto = MontaObservacao(x);
  x.observacao = QString(o.largura, QLatin1Char(o.linhaInicial)) + QString::fromUtf8(o.prefixo) + texto;
  x.reservadas = texto.isEmpty() ? 0 : int((x.observacao.size() + o.largura - 1) / o.largura);
}

void PassagemNaFaixa(Execucao& x, bool fimDaNota) {
  const Observacao& o = Estilo(x);
  const int k = x.reservadas;
  if (k > 0 && (x.L - x.F == x.N - k || fimDaNota)) {
    if (o.faixaCheia)
      PedacosXNaFaixa(x, x.N);
    else
      while (!x.observacao.isEmpty()) ImprimePedacoX(x);  // the K lines left: no page breaks
    MontaPassagem(x);
  } else if (fimDaNota) {
    MontaPassagem(x);  // the next invoice's own observation, also after one without
  }
}

void ImprimeObservacao(Execucao& x) {
  // By EstiloObservacao, in its order.
  static constexpr void (*kEstilos[])(Execucao&) = {nullptr,  Pedacos,  LinhasMemo, PedacosFixos,
                                                    Reserva,  PedacosX, Passagens,  PedacosMemo};
  if (auto estilo = kEstilos[std::size_t(Estilo(x).estilo)]) estilo(x);
}

}  // namespace impressao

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
  x.Imprime(x.L, o.coluna, o.fonte, x.f.RemoveQuebraLinha(Trim(x.observacao.left(o.largura))));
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

void Pedacos(Execucao& x) {
  const Observacao& o = Estilo(x);
  QString texto = JuntaLinhasTexto(MontaObservacao(x));
  if (!Trim(texto).isEmpty()) texto = QString::fromUtf8(o.prefixo) + texto;
  for (int k = 1; !texto.isEmpty(); ++k) {
    TestaLinhaObservacao(x, k);
    const QString pedaco = texto.left(o.largura).leftJustified(o.largura, QLatin1Char(o.preenchimento));
    texto.remove(0, o.largura);
    x.Imprime(x.L, o.coluna, o.fonte, pedaco);
    ++x.L;
  }
  while (x.L - x.F < JanelaObservacao(x)) Risca(x);
}

QString Temperatura(const Execucao& x) { return x.f.edGrau1->Text() + u' ' + x.f.edGrau2->Text(); }

// The memo's lines (taken once) or its padded copy's, each behind the window
// test, the label on the first line and on every new page.
void LinhasMemo(Execucao& x) {
  const Observacao& o = Estilo(x);
  const PreenchimentoMemo& p = o.preenchimentoMemo;
  const QStringList linhas = p.vezes > 0 ? MemoPreenchido(*x.f.Memo1, QString::fromUtf8(p.unidade), p.vezes, p.linhas)
                                         : x.f.Memo1->Lines().List();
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
  Separa(x, o.separaPorTexto ? !x.observacao.isEmpty() : x.f.Memo1->Lines().Count() > 0);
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
      return Trim(x.f.edObsGeral->Text());
    case FonteObs::Memo1:
      return Trim(x.f.Memo1->Text());
    case FonteObs::MemoObsComplementar:
      return Trim(x.f.MemoObsComplementar->Text());
    case FonteObs::ObservacaoPedido:
      return x.Texto("OBSERVACAO_CERTIFICADO");
    case FonteObs::Memo1SemAparar:
      return x.f.Memo1->Text();
    case FonteObs::ObservacaoPedidos:
      return x.f.Q_Pedidos->FieldByName(QStringLiteral("OBSERVACAO_CERTIFICADO"))->AsString();
  }
  return {};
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
    x.observacao = x.f.Memo1->Text();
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

void ImprimeObservacao(Execucao& x) {
  // By EstiloObservacao, in its order.
  static constexpr void (*kEstilos[])(Execucao&) = {nullptr, Pedacos, LinhasMemo, PedacosFixos, Reserva};
  if (auto estilo = kEstilos[std::size_t(Estilo(x).estilo)]) estilo(x);
}

}  // namespace impressao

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
  const bool cheia = JanelaCheia(x, false);
  if (!temTexto && cheia) return;
  if (cheia) QuebraPagina(x, ContextoBloco::AposItens);
  const Separador& s = Estilo(x).separador;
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
  while (x.L - x.F < x.N) Risca(x);
}

void LinhasMemo(Execucao& x) {
  const Observacao& o = Estilo(x);
  const QStringList linhas = x.memo.Lines().List();
  Separa(x, !linhas.isEmpty());
  for (int i = 0; i < linhas.size(); ++i) {
    TestaLinhaObservacao(x, i + 1);
    if (i == 0 || x.L == x.F) x.Imprime(x.L, o.coluna, o.fonte, QString::fromUtf8(o.prefixo));
    x.Imprime(x.L, o.coluna, o.fonte, QStringLiteral("      ") + linhas[i]);
    ++x.L;
  }
}

void PedacosFixos(Execucao& x) {
  const Observacao& o = Estilo(x);
  Separa(x, x.memo.Lines().Count() > 0);
  x.observacao = x.memo.Text();
  const int tamanho = int(Trim(x.observacao).size());
  for (int k = 0; k < o.pedacos && tamanho > (k == 0 ? 1 : k * o.largura); ++k) {
    TestaLinhaObservacao(x, k + 1);
    ImprimeProximaLinha(x);
  }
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
    switch (o.fontes[i]) {
      case FonteObs::Nenhuma:
        break;
      case FonteObs::ObsGeral:
        texto += Trim(x.f().edObsGeral->Text());
        break;
      case FonteObs::Memo1:
        texto += Trim(x.memo.Text());
        break;
      case FonteObs::Memo1SemAparar:
        texto += x.memo.Text();
        break;
      case FonteObs::MemoObsComplementar:
        texto += Trim(x.f().MemoObsComplementar->Text());
        break;
      case FonteObs::ObservacaoPedido:
        texto += x.Texto("OBSERVACAO_CERTIFICADO");
        break;
    }
  }
  return Trim(texto);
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
  if (x.observacao.size() < o.largura) x.observacao = x.observacao.leftJustified(o.largura, QLatin1Char(o.preenchimento));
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

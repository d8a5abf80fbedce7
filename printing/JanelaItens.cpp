// The item window: its lines (ended above the page block), when a page is
// full, and what a page break prints.

#include "platform/data/DBTables.h"
#include "platform/print/RDprint.h"
#include "printing/ExecucaoImpressao.h"

namespace impressao {

int PrimeiraLinhaTabela(std::span<const LinhaBloco> linhas, int variante, bool metodoC, int apartirDe) {
  int primeira = 0;
  for (const LinhaBloco& l : linhas) {
    if ((l.condicao & kSoVariante0 && variante != 0) || (l.condicao & kSoVariante1 && variante != 1) ||
        (l.condicao & kSeMetodoC && !metodoC) || (l.condicao & kSeOutroMetodo && metodoC) ||
        l.campo == Campo::ReabreSif)
      continue;
    const Lugar& p = variante == 1 && !l.outra.Vazio() ? l.outra : l.em;
    if (p.Vazio() || p.linha < apartirDe) continue;
    if (primeira == 0 || p.linha < primeira) primeira = p.linha;
  }
  return primeira;
}

int PrimeiraLinhaBloco(const Execucao& x, const Bloco& bloco, int apartirDe) {
  if (bloco.relativo) return 0;
  if (bloco.metodo) return bloco.primeiraLinha ? bloco.primeiraLinha(x) : 0;
  int primeira = 0;
  for (const auto& linhas : {bloco.linhas, bloco.mais, bloco.trocas})
    if (const int p = PrimeiraLinhaTabela(linhas, x.variante, x.metodoC, apartirDe); p && (!primeira || p < primeira))
      primeira = p;
  return primeira;
}

void FixaJanela(Execucao& x) {
  x.F = x.V().F;
  x.N = x.V().N;
  const auto acima = [&](const Bloco& bloco) {
    const int primeira = PrimeiraLinhaBloco(x, bloco, x.F);
    return primeira > 0 && primeira - x.F < x.N ? primeira - x.F : x.N;
  };
  x.N = acima(x.layout.bloco);
  const PorNota& porNota = x.layout.porNota;
  x.NTrocaNota = porNota.ativo && !porNota.bloco.linhas.empty() ? acima(porNota.bloco) : x.N;
}

int JanelaObservacao(const Execucao& x) { return x.V().Nobservacao > 0 ? x.V().Nobservacao : x.N; }

bool JanelaCheia(const Execucao& x, bool linhaDeItem) {
  const int usadas = x.L - x.F;
  const int janela = linhaDeItem ? x.N : JanelaObservacao(x);
  switch (x.layout.teste) {
    case TesteJanela::Cheia:
      return usadas == janela;
    case TesteJanela::CheiaOuAlem:
      return usadas >= janela;
    case TesteJanela::Nenhum:
      return false;
  }
  return false;
}

void QuebraPagina(Execucao& x, ContextoBloco contexto) {
  ImprimeBloco(x, contexto);
  const Continuacao& c = x.layout.continuacao;
  const bool naObservacao = c.linhaAtualNaObservacao && contexto == ContextoBloco::AntesObservacao;
  int linha = 0;
  switch (naObservacao ? LugarContinuacao::LinhaAtual : c.lugar) {
    case LugarContinuacao::Nenhum:
      break;
    case LugarContinuacao::UltimaLinhaItem:
      linha = x.ultimaLinhaItem;
      break;
    case LugarContinuacao::LinhaAposUltimoItem:
      linha = x.ultimaLinhaItem + 1;
      break;
    case LugarContinuacao::LinhaAtual:
      linha = x.L;
      break;
    case LugarContinuacao::LinhaFixa:
      linha = c.linha;
      break;
  }
  if (c.lugar != LugarContinuacao::Nenhum && !(c.soAposItens && contexto == ContextoBloco::DuranteItens))
    x.Imprime(linha, c.coluna, c.fonte, QString::fromUtf8(c.texto));
  x.L = x.F;
  x.Descarrega();
  x.rd.NovaPagina();
  if (!x.layout.totaisDoDocumento) x.totalQuantidade = x.totalPeso = 0;
}

namespace {

// PorNota, before an item: the page holds as many lines as the block that
// closes an invoice leaves free, and what is left of the invoice would end
// on this page with another invoice after it; that block would then print
// over the last items, so they go to the next page.
bool NotaFechaAbaixoDaJanela(const Execucao& x) {
  if (!x.layout.porNota.ativo || x.NTrocaNota >= x.N || x.L - x.F != x.NTrocaNota) return false;
  TQuery& relatorio = x.consulta;
  const int notas = x.Coluna("NOTAS")->Index();
  const int atual = relatorio.RecNo() - 1, livres = x.N - x.NTrocaNota;
  for (int linha = atual; linha < relatorio.RecordCount() && linha <= atual + livres; ++linha)
    if (relatorio.ValueAt(linha, notas).AsDouble() != x.notaAtual) return true;
  return false;
}

}  // namespace

void TestaJanela(Execucao& x, bool linhaDeItem, ContextoBloco contexto) {
  if (JanelaCheia(x, linhaDeItem) || (linhaDeItem && NotaFechaAbaixoDaJanela(x))) QuebraPagina(x, contexto);
}

}  // namespace impressao

// The item window: when a page is full, and what a page break prints.

#include "platform/print/RDprint.h"
#include "printing/ExecucaoImpressao.h"

namespace impressao {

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
  x.rd.NovaPagina();
  if (!x.layout.totaisDoDocumento) x.totalQuantidade = x.totalPeso = 0;
}

void TestaJanela(Execucao& x, bool linhaDeItem, ContextoBloco contexto) {
  if (JanelaCheia(x, linhaDeItem)) QuebraPagina(x, contexto);
}

}  // namespace impressao

// The Brensol Arvik transit guide: the Brensol certificate's form and edible
// layout in both layouts, which differ only in the year of the last block (two
// columns to the left in the edible guide of a company that prints its data
// on the certificate); the lots of every row are marked before the first line
// prints; the observation takes lines reserved at the foot of the item window.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"
#include "printing/certificates/BlocoBrensol.h"

namespace impressao {
namespace {

const LinhaBloco kAnoGuiaBrensolArvik[] = {
    {.campo = Campo::Ano, .em = {50, 150}, .colunaFinalComDados = 148},
};

const Layout kGuiaBrensolArvik{
    .rotina = "ImpressaoGuiaTransitoBrensolArvik",
    .comestivel = {Verificacao::PorPedido, &kComestivelPorPedido8273},
    .marcacao = {Marcacao::PorLinhaAntesDosItens, &kMarcacaoPorLinhaGuiaBrensolArvik},
    // Both answers of the edible check print this one layout.
    .variantes = {{.F = 16, .N = 18, .descricao = 8, .peso = 80, .quantidade = 103, .natureza = 122}},
    .larguraQuantidade = 10,
    .observacao = ObservacaoReservada(RegraFaixa::Guia),
    // The Brensol form's edible rows but the year.
    .bloco = {.linhas = std::span<const LinhaBloco>(kBlocoBrensol, kLinhasBlocoBrensol - 1), .mais = kAnoGuiaBrensolArvik},
    .capturas = CapturasNaoEmBranco(FonteData::EmissaoOuHoje),
};

}  // namespace
}  // namespace impressao

void ImpressaoGuiaTransitoBrensolArvik(void* formVariable) {
  impressao::Executa(formVariable, impressao::kGuiaBrensolArvik);
}

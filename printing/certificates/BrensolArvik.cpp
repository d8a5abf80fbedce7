// The Brensol Arvik sanitary certificate: one layout on the Brensol
// certificate's form (its edible layout), whichever the edible check
// chooses; every item marks its lots; the observation takes lines reserved
// in the item window, one line for every 120 characters or part of them.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"
#include "printing/certificates/BlocoBrensol.h"

namespace impressao {
namespace {

const Layout kCertificadoBrensolArvik{
    .rotina = "ImpressaoCertificadoSanitarioBrensolArvik",
    .comestivel = {Verificacao::PorPedido, &kComestivelPorPedido},
    .marcacao = {Marcacao::PorItem, &kMarcacaoPorLinhaBrensolArvik},
    // The edible check still runs (and refuses an order without products);
    // both answers print this one layout.
    .variantes = {{.F = 16, .N = 18, .descricao = 8, .peso = 80, .quantidade = 103, .natureza = 122}},
    .larguraQuantidade = 10,
    .observacao = ObservacaoReservada(RegraFaixa::Guia),
    .bloco = {kBlocoBrensol},
    .capturas = CapturasNaoEmBranco(FonteData::EmissaoOuHoje),
};

}  // namespace
}  // namespace impressao

void ImpressaoCertificadoSanitarioBrensolArvik(void* formVariable) {
  impressao::Executa(formVariable, impressao::kCertificadoBrensolArvik);
}

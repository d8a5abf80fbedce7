// The Quintoro transit guide: the certificate's page block as its footer
// (Q_SIF reopened before the shipper), items in a window of 21 lines with
// their production lines, the observation in a window of 22, "CONTINUA..."
// on the current line at every break.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"
#include "printing/certificates/BlocoQuintoro.h"

namespace impressao {
namespace {

const Layout kGuiaQuintoro{
    .rotina = "ImpressaoGuiaTransitoQuintoro",
    .marcacao = {Marcacao::PorDocumento, &kMarcacaoPorDocumento},
    .guardaNoFormulario = true,
    .deslocamento = -5,
    .variantes = {{.F = 15, .N = 21, .descricao = 12, .peso = 98, .quantidade = 118, .natureza = 135,
                   .Nobservacao = 22}},
    .teste = TesteJanela::CheiaOuAlem,
    .segundaLinha = kProducaoQuintoro,
    .continuacao = {.lugar = LugarContinuacao::LinhaAtual, .coluna = 140},
    .observacao = kObservacaoQuintoro,
    .bloco = BlocoQuintoro(true),
    .capturas = CapturasNaoEmBranco(FonteData::EmissaoOuHoje),
};

}  // namespace
}  // namespace impressao

void ImpressaoGuiaTransitoQuintoro(void* formVariable) { impressao::Executa(formVariable, impressao::kGuiaQuintoro); }

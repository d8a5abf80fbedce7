// The Mervanu sanitary certificate: ten items a page from line 12, ten
// columns further left under the billing method "METODO_C" (its own columns
// only: the page block is the form's, on DeslocamentoColuna); the form's
// block at lines 22 to 34 on every page with "CONTINUA..." beside the last
// item printed; "FINALIZADO   " beside the last item of a document of ten
// items or more; after a star line, the memo as typed in up to three pieces
// of 126 characters. The lots are marked once for the document.
//
// The third piece prints as soon as the memo runs past 252 characters, so a
// 253-character memo loses none of its characters; text past 378 characters
// has no line on the paper and is not printed.

#include "platform/host/CertificadoInspecao.h"
#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

namespace impressao {

namespace {

void BlocoDoFormularioMervanu(Execucao& x) { x.f().ImprimeBlocoCertificadoMervanu(); }

const Layout kCertificadoMervanu{
    .rotina = "ImpressaoCertificadoSanitarioMervanu",
    .marcacao = {Marcacao::PorDocumento, &kMarcacaoPorDocumento6111},
    .guardaNoFormulario = true,
    .deslocamento = -10,
    .deslocamentoSoNoMetodoC = true,
    .variantes = {{.F = 12, .N = 10, .descricao = 20, .peso = 98, .quantidade = 117, .natureza = 137}},
    .larguraQuantidade = 12,
    .fimDosItens = {.texto = "FINALIZADO   ", .coluna = 140, .minimoItens = 10},
    .continuacao = {.lugar = LugarContinuacao::UltimaLinhaItem, .coluna = 140},
    .observacao = {.estilo = EstiloObservacao::PedacosFixos,
                   .largura = 126,
                   .coluna = 15,
                   .separador = {.caractere = '*', .tamanho = 89, .coluna = 15, .fonte = rdTamanho05cpp},
                   .pedacos = 3},
    .bloco = {.metodo = BlocoDoFormularioMervanu, .primeiraLinha = PrimeiraLinhaBlocoMervanu},
};

}  // namespace
}  // namespace impressao

void ImpressaoCertificadoSanitarioMervanu(void* formVariable) {
  impressao::Executa(formVariable, impressao::kCertificadoMervanu);
}

// The Arvik transit guide: items from line 15, a star line and the memo's
// lines under them, the form's own Arvik footer at fixed lines 27 to 40. The
// memo carries the first order's certificate observation while the guide
// prints and gets its exact text back afterwards, also when the run fails.
//
// The footer owns lines 27 to 40, so the items and memo lines share a window
// of twelve lines (15 to 26): the thirteenth starts a new page after the
// footer, with no continuation text. The totals the driver keeps on the form
// are the document's (the footer prints the host's); an empty memo still
// gets the star line while fewer than nine lines are used, as the paper
// always had it.

#include "platform/host/CertificadoInspecao.h"
#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

namespace impressao {
namespace {

void RodapeGuiaArvik(Execucao& x) { x.f().ImprimeRodapeGuiaArvik(); }
int PrimeiraLinhaArvik(const Execucao& x) { return PrimeiraLinhaRodapeAlternativoArvik(x, 1); }

const Layout kGuiaArvik{
    .rotina = "ImpressaoGuiaTransitoArvik",
    .marcacao = {Marcacao::PorDocumento, &kMarcacaoPorDocumento},
    .guardaNoFormulario = true,
    .deslocamento = -5,
    .variantes = {{.F = 15, .N = 12, .descricao = 12, .peso = 85, .quantidade = 106, .natureza = 122}},
    .totaisDoDocumento = true,
    .observacao = {.estilo = EstiloObservacao::LinhasMemo,
                   .prefixo = "OBS : ",
                   .coluna = 11,
                   .fonte = rdTamanho05cpp,
                   .separador = {.caractere = '*', .tamanho = 73, .coluna = 11, .fonte = rdTamanho05cpp, .janela = 9},
                   .memo = MemoNaImpressao::AparadoComObservacao},
    .bloco = {.metodo = RodapeGuiaArvik, .primeiraLinha = PrimeiraLinhaArvik},
    .capturas = {.consignatario = Substituto::AparadoNaoEmBranco},
};

}  // namespace
}  // namespace impressao

void ImpressaoGuiaTransitoArvik(void* formVariable) { impressao::Executa(formVariable, impressao::kGuiaArvik); }

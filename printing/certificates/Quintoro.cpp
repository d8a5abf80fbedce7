// The Quintoro sanitary certificate: items from line 15 in a window of 22
// lines, each with its production and expiry line when the form asks for it;
// the page block at fixed lines 38 to 51 with "CONTINUA..." beside the page's
// last printed line (the current line once the observation breaks); the memo
// in struck chunks of 150; the lots marked once for the document.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"
#include "printing/certificates/BlocoQuintoro.h"

namespace impressao {

const LinhaBloco kBlocoQuintoro[kLinhasBlocoQuintoro] = {
    {.campo = Campo::Notas, .em = {38, 25}},
    {.campo = Campo::Serie, .em = {38, 83}},
    {.campo = Campo::TotalPeso, .em = {38, 98}, .largura = 15},
    {.campo = Campo::Temperatura, .em = {38, 135}},
    {.campo = Campo::PontoEmbarque, .em = {41, 34}},
    {.campo = Campo::Remetente, .em = {41, 101}},
    {.campo = Campo::Marca, .em = {42, 33}},
    {.campo = Campo::Consignatario, .em = {42, 103}},
    // Under "METODO_C" the origin comes from the transfer split alone.
    {.campo = Campo::Origem, .em = {43, 40}, .condicao = kSeDesdobramento},
    {.campo = Campo::Origem, .em = {43, 40}, .condicao = kSeSemDesdobramento | kSeOutroMetodo},
    {.campo = Campo::ReabreSif},
    {.campo = Campo::Embarcador, .em = {43, 100}},
    {.campo = Campo::Coluna, .em = {44, 33}, .coluna = "MEIO_TRANSPORTE"},
    {.campo = Campo::Destino, .em = {44, 98}},
    {.campo = Campo::HoraLacre, .em = {45, 48}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {46, 30}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = {47, 99}, .condicao = kSeVias},
    {.campo = Campo::Cidade, .em = {51, 72}, .largura = 24, .variacao = kDaLinha, .fonte = rdTamanho05cpp},
    {.campo = Campo::Dia, .em = {51, 120}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {51, 129}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {51, 157}, .fonte = rdTamanho05cpp, .formato = "yyyy"},
};

namespace {

const Layout kCertificadoQuintoro{
    .rotina = "ImpressaoCertificadoSanitarioQuintoro",
    .marcacao = {Marcacao::PorDocumento, &kMarcacaoPorDocumento6111},
    .guardaNoFormulario = true,
    .deslocamento = -5,
    .variantes = {{.F = 15, .N = 22, .descricao = 12, .peso = 98, .quantidade = 118, .natureza = 135}},
    .teste = TesteJanela::CheiaOuAlem,
    .larguraQuantidade = 12,
    .segundaLinha = kProducaoQuintoro,
    .continuacao = {.lugar = LugarContinuacao::UltimaLinhaItem, .coluna = 140, .linhaAtualNaObservacao = true},
    .observacao = kObservacaoQuintoro,
    .bloco = BlocoQuintoro(false),
    .capturas = CapturasNaoEmBranco(FonteData::EmissaoOuHoje),
};

}  // namespace
}  // namespace impressao

void ImpressaoCertificadoSanitarioQuintoro(void* formVariable) { impressao::Executa(formVariable, impressao::kCertificadoQuintoro); }

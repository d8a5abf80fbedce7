// The Vashkelin transit guide on RDprint2: ten items a page, the fixed block
// under them on every page with the plant's brand line, the memo's lines (the
// order's observation joined in for the print) after a star line, each cut to
// 72 characters. Always dated with the billing date.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"

namespace impressao {
namespace {

// "Ticked with text": the transfer-split edit only when it holds text.
const LinhaBloco kBlocoGuiaVashkelin[] = {
    {.campo = Campo::Notas, .em = {24, 25}, .variacao = kSemSubstituto},
    {.campo = Campo::Serie, .em = {24, 52}},
    {.campo = Campo::TotalPeso, .em = {24, 70}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {24, 90}, .largura = 9},
    {.campo = Campo::Temperatura, .em = {24, 110}, .texto = "Temp.: "},
    {.campo = Campo::PontoEmbarque, .em = {27, 31}, .largura = 21, .variacao = kDesdobraComTexto | kCortaNaLargura},
    {.campo = Campo::Remetente, .em = {27, 90}, .variacao = kDesdobraComTexto | kDaLinha},
    {.campo = Campo::Marca, .em = {28, 25}, .variacao = kDesdobraComTexto, .texto = "VASHKELIN - S.I.F.: 5183"},
    {.campo = Campo::Consignatario, .em = {28, 90}, .variacao = kSemSubstituto},
    {.campo = Campo::Origem, .em = {29, 35}, .variacao = kDesdobraComTexto | kOrigemSemComposto},
    {.campo = Campo::Embarcador, .em = {29, 90}, .variacao = kDesdobraComTexto | kDaLinha},
    {.campo = Campo::Coluna, .em = {30, 50}, .coluna = "PLACA_VEICULO"},
    {.campo = Campo::Destino, .em = {30, 90}, .variacao = kSemSubstituto},
    {.campo = Campo::HoraLacre, .em = {31, 39}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {31, 90}, .coluna = "NUMERO_LACRE", .meio = " / S.I.F ", .coluna2 = "SIF"},
    {.campo = Campo::Vias, .em = {32, 80}, .variacao = kViasComoTexto},
    {.campo = Campo::Cidade, .em = {35, 33}, .largura = 30, .fonte = rdTamanho05cpp},
    {.campo = Campo::Dia, .em = {35, 88}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {35, 99}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {35, 126}, .fonte = rdTamanho05cpp, .formato = "yy"},
};

const Layout kGuiaVashkelin{
    .rotina = "ImpressaoGuiaTransitoVashkelin",
    .componente = Componente::RDprint2,
    .geometria = {.tamanho = S17cpp},
    .variantes = {{.F = 14, .N = 10, .descricao = 6, .peso = 70, .quantidade = 90, .natureza = 110}},
    .observacao = LinhasDeGuia({.coluna = 6,
                                .colunaLinha = 12,
                                .separador = {.caractere = '*', .tamanho = 74, .coluna = 6, .fonte = rdTamanho05cpp},
                                .memo = MemoNaImpressao::AparadoComObservacao,
                                .corte = 72}),
    .bloco = {kBlocoGuiaVashkelin},
    .capturas = {.data = FonteData::Faturamento},
};

}  // namespace
}  // namespace impressao

void ImpressaoGuiaTransitoVashkelin(void* formVariable) { impressao::Executa(formVariable, impressao::kGuiaVashkelin); }

// The Velmorad transit guide: one layout, whichever the edible check
// chooses, on a page of 48 lines of 136 columns written before the check;
// every column seven to the left of the form's; the lots of every row are
// marked before the first line prints; the observation takes lines of 131
// characters reserved at the foot of the item window.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

namespace impressao {
namespace {

const LinhaBloco kBlocoGuiaVelmorad[] = {
    {.campo = Campo::Notas, .em = {33, 25}},
    {.campo = Campo::Serie, .em = {33, 48}},
    {.campo = Campo::TotalPeso, .em = {33, 75}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {33, 93}, .largura = 10},
    {.campo = Campo::Temperatura, .em = {33, 122}, .condicao = kSeTemperatura},
    {.campo = Campo::PontoEmbarque, .em = {36, 29}},
    {.campo = Campo::Remetente, .em = {36, 90}},
    {.campo = Campo::Marca, .em = {38, 29}},
    {.campo = Campo::Consignatario, .em = {38, 90}},
    {.campo = Campo::Origem, .em = {40, 39}, .variacao = kOrigemEdtSif},
    {.campo = Campo::Embarcador, .em = {40, 90}},
    {.campo = Campo::Coluna, .em = {42, 32}, .texto = "ROD: ", .coluna = "PLACAS"},
    {.campo = Campo::Destino, .em = {42, 90}},
    {.campo = Campo::HoraLacre, .em = {44, 49}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {44, 90}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = {46, 88}, .condicao = kSeVias},
    {.campo = Campo::Cidade, .em = {49, 40}, .largura = 30},
    {.campo = Campo::Dia, .em = {49, 80}},
    {.campo = Campo::Mes, .em = {49, 90}},
    {.campo = Campo::Ano, .em = {49, 130}},
};

const Layout kGuiaVelmorad{
    .rotina = "ImpressaoGuiaTransitoVelmorad",
    .geometria = {.linhas = 48, .colunas = 136, .espacamento = 1, .tamanho = S17cpp},
    .comestivel = {Verificacao::PorPedido, &kComestivelPorPedido},
    .marcacao = {Marcacao::PorLinhaAntesDosItens, &kMarcacaoPorLinha},
    .deslocamento = -7,
    // The edible check still runs (and refuses an order without products);
    // both answers print this one layout.
    .variantes = {{.F = 17, .N = 14, .descricao = 8, .peso = 75, .quantidade = 93, .natureza = 115}},
    .larguraQuantidade = 10,
    .observacao = ObservacaoReservada(RegraFaixa::Guia, 131),
    .bloco = {kBlocoGuiaVelmorad},
    .capturas = CapturasNaoEmBranco(FonteData::EmissaoOuLinha),
};

}  // namespace
}  // namespace impressao

void ImpressaoGuiaTransitoVelmorad(void* formVariable) { impressao::Executa(formVariable, impressao::kGuiaVelmorad); }

// The layout as a table, for the benchmark that runs it without its marks.
namespace impressao {
extern const Layout& kLayoutGuiaVelmorad;
const Layout& kLayoutGuiaVelmorad = kGuiaVelmorad;
}  // namespace impressao

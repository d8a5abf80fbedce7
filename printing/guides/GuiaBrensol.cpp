// The Brensol transit guide: an edible window of 18 lines and an inedible one
// of 17, each with its block; the lots of every row are marked before the
// first line prints; the observation takes lines reserved at the foot of the
// item window. A company that prints its data on the certificate gets the
// year of the edible guide's last block two columns to the left.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

namespace impressao {
namespace {

// Edible layout first, inedible second.
const LinhaBloco kBlocoGuiaBrensol[] = {
    {.campo = Campo::Notas, .em = {36, 30}, .outra = {35, 30}},
    {.campo = Campo::Serie, .em = {36, 60}, .outra = {35, 60}},
    {.campo = Campo::TotalPeso, .em = {36, 80}, .outra = {35, 80}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {36, 103}, .outra = {35, 103}, .largura = 10},
    {.campo = Campo::Temperatura, .em = {36, 122}, .outra = {35, 122}, .condicao = kSeTemperatura},
    {.campo = Campo::PontoEmbarque, .em = {38, 37}, .outra = {37, 37}},
    {.campo = Campo::Remetente, .em = {38, 107}, .outra = {37, 107}},
    {.campo = Campo::Marca, .em = {40, 37}, .outra = {39, 37}},
    {.campo = Campo::Consignatario, .em = {40, 107}, .outra = {39, 107}},
    {.campo = Campo::Origem, .em = {42, 49}, .variacao = kOrigemEdtSif},
    {.campo = Campo::Embarcador, .em = {42, 107}},
    {.campo = Campo::Coluna, .em = {44, 37}, .outra = {44, 36}, .texto = "ROD: ", .coluna = "PLACAS"},
    {.campo = Campo::Destino, .em = {44, 107}},
    {.campo = Campo::HoraLacre, .em = {47, 49}, .outra = {46, 49}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {47, 107}, .outra = {46, 107}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = {49, 104}, .outra = {48, 104}, .condicao = kSeVias},
    {.campo = Campo::Cidade, .em = {51, 64}, .outra = {50, 64}, .largura = 30},
    {.campo = Campo::Dia, .em = {51, 101}, .outra = {50, 101}},
    {.campo = Campo::Mes, .em = {51, 115}, .outra = {50, 115}},
    {.campo = Campo::Ano, .em = {51, 150}, .outra = {50, 150}, .colunaFinalComDados = 148},
};

const Layout kGuiaBrensol{
    .rotina = "ImpressaoGuiaTransitoBrensol",
    .comestivel = {Verificacao::PorPedido, &kComestivelPorPedido},
    .marcacao = {Marcacao::PorLinhaAntesDosItens, &kMarcacaoPorLinha},
    .variantes = {{.F = 17, .N = 18, .descricao = 8, .peso = 80, .quantidade = 103, .natureza = 122},
                  {.F = 17, .N = 17, .descricao = 8, .peso = 80, .quantidade = 103, .natureza = 122}},
    .larguraQuantidade = 10,
    .observacao = ObservacaoReservada(RegraFaixa::Guia),
    .bloco = {kBlocoGuiaBrensol},
    .capturas = CapturasNaoEmBranco(FonteData::EmissaoOuHoje),
};

}  // namespace
}  // namespace impressao

void ImpressaoGuiaTransitoBrensol(void* formVariable) { impressao::Executa(formVariable, impressao::kGuiaBrensol); }

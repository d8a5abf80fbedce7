// The Brensol sanitary certificate: an edible and an inedible layout of one
// pre-printed form, chosen by the first order's products; every item marks
// its lots; the observation takes lines reserved in the item window.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"
#include "printing/certificates/BlocoBrensol.h"

namespace impressao {

// Edible layout first, inedible second; the year last, so a layout that
// places it otherwise takes the rows before it.
const LinhaBloco kBlocoBrensol[kLinhasBlocoBrensol] = {
    {.campo = Campo::Notas, .em = {35, 30}, .outra = {34, 30}},
    {.campo = Campo::Serie, .em = {35, 60}, .outra = {34, 60}},
    {.campo = Campo::TotalPeso, .em = {35, 80}, .outra = {34, 78}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {35, 103}, .outra = {34, 100}, .largura = 10},
    {.campo = Campo::Temperatura, .em = {35, 122}, .outra = {34, 120}, .condicao = kSeTemperatura},
    {.campo = Campo::PontoEmbarque, .em = {37, 37}, .outra = {36, 37}},
    {.campo = Campo::Remetente, .em = {37, 106}, .outra = {36, 106}},
    {.campo = Campo::Marca, .em = {39, 37}, .outra = {38, 37}},
    {.campo = Campo::Consignatario, .em = {39, 106}, .outra = {38, 106}},
    {.campo = Campo::Origem, .em = {41, 49}, .outra = {40, 49}, .variacao = kOrigemEdtSif},
    {.campo = Campo::Embarcador, .em = {41, 106}, .outra = {40, 106}},
    {.campo = Campo::Coluna, .em = {43, 36}, .outra = {42, 36}, .texto = "ROD: ", .coluna = "PLACAS"},
    {.campo = Campo::Destino, .em = {43, 106}, .outra = {42, 106}},
    {.campo = Campo::HoraLacre, .em = {45, 49}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {45, 106}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = {47, 99}, .outra = {47, 95}, .condicao = kSeVias},
    {.campo = Campo::Cidade, .em = {50, 64}, .outra = {49, 62}, .largura = 30},
    {.campo = Campo::Dia, .em = {50, 101}, .outra = {49, 101}},
    {.campo = Campo::Mes, .em = {50, 115}, .outra = {49, 115}},
    {.campo = Campo::Ano, .em = {50, 150}, .outra = {49, 150}},
};

namespace {

const Layout kCertificadoBrensol{
    .rotina = "ImpressaoCertificadoSanitarioBrensol",
    .comestivel = {Verificacao::PorPedido, &kComestivelPorPedido},
    .marcacao = {Marcacao::PorItem, &kMarcacaoPorLinhaBrensol},
    .variantes = {{.F = 16, .N = 18, .descricao = 8, .peso = 80, .quantidade = 103, .natureza = 122},
                  {.F = 19, .N = 14, .descricao = 8, .peso = 78, .quantidade = 100, .natureza = 119}},
    .larguraQuantidade = 10,
    .observacao = ObservacaoReservada(RegraFaixa::Certificado),
    .bloco = {kBlocoBrensol},
    .capturas = CapturasNaoEmBranco(FonteData::EmissaoOuLinha),
};

}  // namespace
}  // namespace impressao

void ImpressaoCertificadoSanitarioBrensol(void* formVariable) { impressao::Executa(formVariable, impressao::kCertificadoBrensol); }

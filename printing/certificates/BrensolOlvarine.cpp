// The Brensol Olvarine sanitary certificate: the Brensol certificate's frame
// on the Olvarine plant's form, a window of 12 lines in both layouts; the
// layouts differ only in the city's column.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"
#include "printing/certificates/BlocoBrensol.h"

namespace impressao {

// The header's extern declaration gives this table external linkage, so it must stay outside the
// unnamed namespace. Its size is fixed there too: a new row needs kLinhasBlocoOlvarine raised with
// it, and a row removed without lowering the count leaves an empty one at the end. Moving a row
// here moves it on the guide as well.
const LinhaBloco kBlocoOlvarine[kLinhasBlocoOlvarine] = {
    {.campo = Campo::Notas, .em = {29, 30}},
    {.campo = Campo::Serie, .em = {29, 60}},
    {.campo = Campo::TotalPeso, .em = {29, 85}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {29, 106}, .largura = 10},
    {.campo = Campo::Temperatura, .em = {29, 132}, .condicao = kSeTemperatura},
    {.campo = Campo::PontoEmbarque, .em = {33, 37}},
    {.campo = Campo::Marca, .em = {35, 37}},
    {.campo = Campo::Origem, .em = {37, 40}, .variacao = kOrigemEdtSif},
    {.campo = Campo::HoraLacre, .em = {41, 49}, .condicao = kSeHoraLacre},
    {.campo = Campo::Vias, .em = {43, 85}, .condicao = kSeVias},
    {.campo = Campo::Dia, .em = {47, 101}},
    {.campo = Campo::Mes, .em = {47, 117}},
};

namespace {

// The rows the certificate places apart from its guide's.
const LinhaBloco kBlocoCertificadoBrensolOlvarine[] = {
    {.campo = Campo::Remetente, .em = {33, 106}},
    {.campo = Campo::Consignatario, .em = {35, 106}},
    {.campo = Campo::Embarcador, .em = {37, 106}},
    {.campo = Campo::Coluna, .em = {39, 34}, .texto = "ROD: ", .coluna = "PLACA_VEICULO"},
    {.campo = Campo::Destino, .em = {39, 106}},
    {.campo = Campo::Coluna, .em = {41, 106}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Cidade, .em = {47, 64}, .outra = {47, 62}, .largura = 30},
    {.campo = Campo::Ano, .em = {47, 150}},
};

constexpr Variante kJanelaCertificadoBrensolOlvarine{.F = 17, .N = 12, .descricao = 8, .peso = 85, .quantidade = 106, .natureza = 130};

// The same window is listed twice so that the edible check still has two layouts to choose from:
// the second takes the city's .outra column, 62 instead of 64.
const Layout kCertificadoBrensolOlvarine{
    .rotina = "ImpressaoCertificadoSanitarioBrensolOlvarine",
    .comestivel = {Verificacao::PorPedido, &kComestivelPorPedido},
    .marcacao = {Marcacao::PorItem, &kMarcacaoPorLinhaBrensol},
    .variantes = {kJanelaCertificadoBrensolOlvarine, kJanelaCertificadoBrensolOlvarine},
    .larguraQuantidade = 10,
    .observacao = ObservacaoReservada(RegraFaixa::Certificado),
    .bloco = {.linhas = kBlocoOlvarine, .mais = kBlocoCertificadoBrensolOlvarine},
    .capturas = CapturasNaoEmBranco(FonteData::EmissaoOuHoje),
};

}  // namespace
}  // namespace impressao

void ImpressaoCertificadoSanitarioBrensolOlvarine(void* formVariable) {
  impressao::Executa(formVariable, impressao::kCertificadoBrensolOlvarine);
}

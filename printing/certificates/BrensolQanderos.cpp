// The Brensol Qanderos sanitary certificate: the Brensol certificate's frame
// on the Qanderos plant's form, a window of 16 lines in both layouts; the
// layouts differ only in the temperature's and the city's columns. The
// consignee's box holds 36 characters; a seal without a time is crossed out.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

namespace impressao {
namespace {

const LinhaBloco kBlocoCertificadoBrensolQanderos[] = {
    {.campo = Campo::Notas, .em = {38, 30}},
    {.campo = Campo::Serie, .em = {38, 60}},
    {.campo = Campo::TotalPeso, .em = {38, 77}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {38, 100}, .largura = 10},
    {.campo = Campo::Temperatura, .em = {38, 132}, .outra = {38, 130}, .condicao = kSeTemperatura},
    {.campo = Campo::PontoEmbarque, .em = {40, 37}},
    {.campo = Campo::Remetente, .em = {40, 110}},
    {.campo = Campo::Marca, .em = {42, 37}},
    {.campo = Campo::Consignatario, .em = {42, 112}, .largura = 36, .variacao = kCortaNaLargura},
    {.campo = Campo::Origem, .em = {44, 40}, .variacao = kOrigemEdtSif},
    {.campo = Campo::Embarcador, .em = {44, 112}},
    {.campo = Campo::Coluna, .em = {46, 34}, .texto = "ROD: ", .coluna = "PLACAS"},
    {.campo = Campo::Destino, .em = {46, 112}},
    {.campo = Campo::HoraLacre, .em = {48, 49}, .condicao = kSeHoraLacre},
    {.campo = Campo::Texto, .em = {48, 49}, .condicao = kSemHoraLacre, .texto = "XXXXXX"},
    {.campo = Campo::Coluna, .em = {48, 112}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = {50, 90}, .condicao = kSeVias},
    {.campo = Campo::Cidade, .em = {53, 64}, .outra = {53, 62}, .largura = 30},
    {.campo = Campo::Dia, .em = {53, 101}},
    {.campo = Campo::Mes, .em = {53, 117}},
    {.campo = Campo::Ano, .em = {53, 150}, .formato = "yy"},
};

constexpr Variante kJanelaCertificadoBrensolQanderos{.F = 20, .N = 16, .descricao = 8, .peso = 77, .quantidade = 100, .natureza = 130};

const Layout kCertificadoBrensolQanderos{
    .rotina = "ImpressaoCertificadoSanitarioBrensolQanderos",
    .comestivel = {Verificacao::PorPedido, &kComestivelPorPedido},
    .marcacao = {Marcacao::PorItem, &kMarcacaoPorLinhaBrensol},
    .variantes = {kJanelaCertificadoBrensolQanderos, kJanelaCertificadoBrensolQanderos},
    .larguraQuantidade = 10,
    .observacao = ObservacaoReservada(RegraFaixa::Certificado),
    .bloco = {kBlocoCertificadoBrensolQanderos},
    .capturas = CapturasNaoEmBranco(FonteData::EmissaoOuHoje),
};

}  // namespace
}  // namespace impressao

void ImpressaoCertificadoSanitarioBrensolQanderos(void* formVariable) {
  impressao::Executa(formVariable, impressao::kCertificadoBrensolQanderos);
}

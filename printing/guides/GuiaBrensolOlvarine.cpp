// The Brensol Olvarine transit guide: a window of 12 lines in both layouts,
// which differ only in the transport's column; the lots of every row are
// marked before the first line prints; the observation takes lines reserved
// at the foot of the item window. A company that prints its data on the
// certificate gets the year of the edible guide's last block two columns to
// the left.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"
#include "printing/certificates/BlocoBrensol.h"

namespace impressao {
namespace {

// The rows the guide places apart from its certificate's.
const LinhaBloco kBlocoGuiaBrensolOlvarine[] = {
    {.campo = Campo::Remetente, .em = {33, 107}},
    {.campo = Campo::Consignatario, .em = {35, 107}},
    {.campo = Campo::Embarcador, .em = {37, 107}},
    {.campo = Campo::Coluna, .em = {39, 34}, .outra = {39, 37}, .texto = "ROD: ", .coluna = "PLACA_VEICULO"},
    {.campo = Campo::Destino, .em = {39, 107}},
    {.campo = Campo::Coluna, .em = {41, 107}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Cidade, .em = {47, 64}, .largura = 30},
    {.campo = Campo::Ano, .em = {47, 150}, .colunaFinalComDados = 148},
};

constexpr Variante kJanelaGuiaBrensolOlvarine{.F = 17, .N = 12, .descricao = 8, .peso = 85, .quantidade = 106, .natureza = 130};

const Layout kGuiaBrensolOlvarine{
    .rotina = "ImpressaoGuiaTransitoBrensolOlvarine",
    .comestivel = {Verificacao::PorPedido, &kComestivelPorPedido},
    .marcacao = {Marcacao::PorLinhaAntesDosItens, &kMarcacaoPorLinha},
    .variantes = {kJanelaGuiaBrensolOlvarine, kJanelaGuiaBrensolOlvarine},
    .larguraQuantidade = 10,
    .observacao = ObservacaoReservada(RegraFaixa::Guia),
    .bloco = {.linhas = kBlocoOlvarine, .mais = kBlocoGuiaBrensolOlvarine},
    .capturas = CapturasNaoEmBranco(FonteData::EmissaoOuHoje),
};

}  // namespace
}  // namespace impressao

void ImpressaoGuiaTransitoBrensolOlvarine(void* formVariable) {
  impressao::Executa(formVariable, impressao::kGuiaBrensolOlvarine);
}

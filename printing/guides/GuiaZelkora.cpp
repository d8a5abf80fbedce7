// The Zelkora transit guide: ten items from line 15, its footer one line
// under the window with "CONTINUA..." beside the invoice numbers at a break,
// the observation in chunks of 132 and the struck window, the lots marked
// once for the document, the running values kept on the form.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

namespace impressao {
namespace {

// The driver's nested footer: one line under the full window (line 26).
const LinhaBloco kRodapeGuiaZelkora[] = {
    {.campo = Campo::Notas, .em = {0, 20}},
    {.campo = Campo::Serie, .em = {0, 53}},
    {.campo = Campo::TotalPeso, .em = {0, 77}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {0, 97}, .largura = 9, .formato = ",0.000"},
    {.campo = Campo::Temperatura, .em = {0, 114}},
    {.campo = Campo::PontoEmbarque, .em = {2, 34}},
    {.campo = Campo::Marca, .em = {3, 34}},
    {.campo = Campo::Origem, .em = {4, 34}},
    {.campo = Campo::Coluna, .em = {5, 34}, .texto = "RODOVIARIO - ", .coluna = "PLACA_VEICULO"},
    {.campo = Campo::HoraLacre, .em = {6, 34}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {6, 90}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Remetente, .em = {2, 90}, .variacao = kDaLinha},
    {.campo = Campo::Consignatario, .em = {3, 90}},
    {.campo = Campo::Embarcador, .em = {4, 90}, .variacao = kDaLinha},
    {.campo = Campo::Destino, .em = {5, 90}},
    {.campo = Campo::Vias, .em = {8, 70}},
    {.campo = Campo::Dia, .em = {10, 95}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {10, 108}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {10, 131}, .fonte = rdTamanho05cpp, .formato = "yy"},
};

const Layout kGuiaZelkora{
    .rotina = "ImpressaoGuiaTransitoZelkora",
    .comestivel = {Verificacao::PorListaChaves, &kComestivelListaGuiaZelkora},
    .marcacao = {Marcacao::PorDocumento, &kMarcacaoPorDocumento},
    .guardaNoFormulario = true,
    .variantes = {{.F = 15, .N = 10, .descricao = 5, .peso = 77, .quantidade = 97, .natureza = 114, .avancoBloco = 1}},
    .continuacao = {.lugar = LugarContinuacao::LinhaAtual, .coluna = 125},
    .observacao = ObservacaoTresFontes(132, 5),
    .bloco = {kRodapeGuiaZelkora, true},
};

}  // namespace
}  // namespace impressao

void ImpressaoGuiaTransitoZelkora(void* formVariable) { impressao::Executa(formVariable, impressao::kGuiaZelkora); }

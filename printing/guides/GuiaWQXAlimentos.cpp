// The WQX Alimentos transit guide: one paper (the host's switch chooses
// between two footers that print alike), twelve items from line 12 with the
// footer under the full window. "CONTINUA..." stands where the footer leaves
// the current line; the observation joins its three sources directly.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

namespace impressao {
namespace {

// ImprimeRodapeGuiaWQX and ImprimeRodapeGuiaWQX2 print the same: one table, from line 24.
const LinhaBloco kRodapeGuiaWQXAlimentos[] = {
    {.campo = Campo::Notas, .em = {0, 33}},
    {.campo = Campo::Serie, .em = {0, 64}},
    {.campo = Campo::TotalPeso, .em = {0, 75}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {0, 95}, .largura = 9, .formato = ",0.000"},
    {.campo = Campo::Temperatura, .em = {0, 119}},
    {.campo = Campo::PontoEmbarque, .em = {1, 36}},
    {.campo = Campo::Remetente, .em = {1, 100}},
    {.campo = Campo::Marca, .em = {2, 30}, .condicao = kSeDesdobramento},
    {.campo = Campo::Marca, .em = {2, 34}, .condicao = kSeSemDesdobramento},
    {.campo = Campo::Consignatario, .em = {2, 104}, .largura = 34, .variacao = kCortaSubstituto},
    {.campo = Campo::Origem, .em = {3, 44}},
    {.campo = Campo::Embarcador, .em = {3, 102}},
    {.campo = Campo::Coluna, .em = {4, 36}, .texto = "RODOVIARIO - ", .coluna = "PLACA_VEICULO"},
    {.campo = Campo::Destino, .em = {4, 97}},
    {.campo = Campo::HoraLacre, .em = {5, 45}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {5, 101}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = {6, 87}, .condicao = kSeVias},
    {.campo = Campo::Cidade, .em = {9, 38}, .largura = 24, .variacao = kDaLinha, .fonte = rdTamanho05cpp, .texto = ","},
    {.campo = Campo::Dia, .em = {9, 84}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {9, 95}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {9, 132}, .fonte = rdTamanho05cpp, .formato = "yy"},
};

const Layout kGuiaWQXAlimentos{
    .rotina = "ImpressaoGuiaTransitoWQXAlimentos",
    .marcacao = {Marcacao::PorDocumento, &kMarcacaoPorDocumento},
    .guardaNoFormulario = true,
    .variantes = {{.F = 12, .N = 12, .descricao = 13, .peso = 75, .quantidade = 95, .natureza = 119}},
    .continuacao = {.lugar = LugarContinuacao::LinhaAtual, .coluna = 125},
    .observacao = ObservacaoTresFontes(125, 13),
    .bloco = {kRodapeGuiaWQXAlimentos, true},
    .capturas = CapturasNaoEmBranco(FonteData::EmissaoOuHoje),
};

}  // namespace
}  // namespace impressao

void ImpressaoGuiaTransitoWQXAlimentos(void* formVariable) { impressao::Executa(formVariable, impressao::kGuiaWQXAlimentos); }

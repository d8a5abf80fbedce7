// The Zelkora sanitary certificate: a small driver in an edible or a
// non-edible window chosen over the printed orders, its footer below the
// current line, the lots marked once for the document, and its running
// totals kept on the form after every item.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

namespace impressao {
namespace {

// The driver's nested footer, below the current line (one line further down
// in the non-edible window): edible columns first.
const LinhaBloco ImprimeBlocoCertificadoZelkora[] = {
    {.campo = Campo::Notas, .em = {0, 22}},
    {.campo = Campo::Serie, .em = {0, 55}},
    {.campo = Campo::TotalPeso, .em = {0, 72}, .outra = {0, 76}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {0, 92}, .outra = {0, 96}, .largura = 9, .formato = ",0.000"},
    {.campo = Campo::Temperatura, .em = {0, 109}, .outra = {0, 113}},
    {.campo = Campo::PontoEmbarque, .em = {2, 33}, .condicao = kSoVariante0},
    {.campo = Campo::Marca, .em = {3, 33}, .condicao = kSoVariante0},
    {.campo = Campo::Origem, .em = {4, 33}, .condicao = kSoVariante0},
    {.campo = Campo::Coluna, .em = {5, 33}, .condicao = kSoVariante0, .texto = "RODOVIARIO - ", .coluna = "PLACA_VEICULO"},
    {.campo = Campo::HoraLacre, .em = {6, 33}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {6, 89}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Remetente, .em = {2, 89}, .variacao = kDaLinha},
    {.campo = Campo::Consignatario, .em = {3, 89}},
    {.campo = Campo::Embarcador, .em = {4, 89}, .variacao = kDaLinha},
    {.campo = Campo::Destino, .em = {5, 89}},
    {.campo = Campo::Vias, .em = {8, 71}, .condicao = kSoVariante0},
    {.campo = Campo::Cidade, .em = {10, 62}, .largura = 30, .condicao = kSoVariante0, .texto = ","},
    {.campo = Campo::Dia, .em = {10, 94}, .outra = {10, 75}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {10, 107}, .outra = {10, 103}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {10, 130}, .outra = {10, 121}, .fonte = rdTamanho05cpp, .formato = "yy"},
};

const Layout kCertificadoZelkora{
    .rotina = "ImpressaoCertificadoSanitarioZelkora",
    .comestivel = {Verificacao::PorListaChaves, &kComestivelListaZelkora},
    .marcacao = {Marcacao::PorDocumento, &kMarcacaoPorDocumento},
    .guardaNoFormulario = true,
    .deslocamento = -1,
    .variantes = {{.F = 15, .N = 10, .descricao = 4, .peso = 72, .quantidade = 92, .natureza = 109},
                  {.F = 12, .N = 12, .descricao = 4, .peso = 76, .quantidade = 96, .natureza = 113, .avancoBloco = 1}},
    .continuacao = {.lugar = LugarContinuacao::LinhaAtual, .coluna = 124},
    .observacao = ObservacaoTresFontes(132, 4),
    .bloco = {ImprimeBlocoCertificadoZelkora, true},
};

}  // namespace
}  // namespace impressao

void ImpressaoCertificadoSanitarioZelkora(void* formVariable) { impressao::Executa(formVariable, impressao::kCertificadoZelkora); }

// The Hexford sanitary certificate: a small driver, ten items a page from
// line 14, its footer under the full window and "CONTINUA..." on the line the
// footer leaves; the observation of the three sources, one blank between each
// two, in struck chunks; the lots marked once. The WQX Alimentos certificate
// (WQXAlimentos.cpp) is the same driver on a paper of its own.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

namespace impressao {
namespace {

// Lines are counted from the footer's first line (24).
const LinhaBloco kRodapeCertificadoHexford[] = {
    {.campo = Campo::Notas, .em = {0, 20}},
    {.campo = Campo::Serie, .em = {0, 54}},
    {.campo = Campo::TotalPeso, .em = {0, 78}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {0, 95}, .largura = 9, .formato = ",0.000"},
    {.campo = Campo::Temperatura, .em = {0, 111}},
    {.campo = Campo::PontoEmbarque, .em = {2, 25}},
    {.campo = Campo::Remetente, .em = {2, 93}},
    {.campo = Campo::Marca, .em = {3, 24}},
    {.campo = Campo::Consignatario, .em = {3, 94}},
    {.campo = Campo::Origem, .em = {4, 28}},
    {.campo = Campo::Embarcador, .em = {4, 93}},
    {.campo = Campo::Coluna, .em = {5, 25}, .texto = "RODOVIARIO - ", .coluna = "PLACA_VEICULO"},
    {.campo = Campo::Destino, .em = {5, 92}},
    {.campo = Campo::HoraLacre, .em = {6, 29}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {6, 93}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = {7, 61}, .condicao = kSeVias},
    {.campo = Campo::Dia, .em = {9, 95}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {9, 105}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {9, 134}, .fonte = rdTamanho05cpp, .formato = "yy"},
};

const Layout kCertificadoHexford{
    .rotina = "ImpressaoCertificadoSanitarioHexford",
    .comestivel = {Verificacao::PorListaChaves, &kComestivelListaHexford},
    .marcacao = {Marcacao::PorDocumento, &kMarcacaoPorDocumento},
    .guardaNoFormulario = true,
    .variantes = {{.F = 14, .N = 10, .descricao = 5, .peso = 78, .quantidade = 95, .natureza = 111,
                   .avancoAposBloco = 1}},
    .continuacao = {.lugar = LugarContinuacao::LinhaAtual, .coluna = 125},
    .observacao = ObservacaoTresFontes(132, 5, " "),
    .bloco = {kRodapeCertificadoHexford, true},
    .capturas = CapturasNaoEmBranco(FonteData::EmissaoOuHoje),
};

}  // namespace
}  // namespace impressao

void ImpressaoCertificadoSanitarioHexford(void* formVariable) { impressao::Executa(formVariable, impressao::kCertificadoHexford); }

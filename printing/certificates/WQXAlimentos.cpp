// The WQX Alimentos sanitary certificate: the Hexford certificate's small
// driver on a paper of its own, eleven items a page from line 12 with the
// consignee cut to 34, its footer under the full window and "CONTINUA..." on
// the line the footer leaves; the observation of the three sources, one blank
// between each two, in struck chunks; the lots marked once.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

namespace impressao {
namespace {

// Lines are counted from the footer's first line (24).
const LinhaBloco kRodapeCertificadoWQXAlimentos[] = {
    {.campo = Campo::Notas, .em = {0, 25}},
    {.campo = Campo::Serie, .em = {0, 55}},
    {.campo = Campo::TotalPeso, .em = {0, 75}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {0, 95}, .largura = 9, .formato = ",0.000"},
    {.campo = Campo::Temperatura, .em = {0, 120}},
    {.campo = Campo::PontoEmbarque, .em = {2, 25}},
    {.campo = Campo::Remetente, .em = {2, 87}},
    {.campo = Campo::Marca, .em = {3, 23}},
    {.campo = Campo::Consignatario, .em = {3, 89}, .largura = 34, .variacao = kCortaNaLargura},
    {.campo = Campo::Origem, .em = {4, 32}},
    {.campo = Campo::Embarcador, .em = {4, 88}},
    {.campo = Campo::Coluna, .em = {5, 25}, .texto = "RODOVIARIO - ", .coluna = "PLACA_VEICULO"},
    {.campo = Campo::Destino, .em = {5, 84}},
    {.campo = Campo::HoraLacre, .em = {6, 32}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {6, 87}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = {7, 64}, .condicao = kSeVias},
    {.campo = Campo::Dia, .em = {10, 87}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {10, 95}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {10, 132}, .fonte = rdTamanho05cpp, .formato = "yy"},
};

constexpr Capturas CapturasWQXAlimentos() {
  Capturas c = CapturasNaoEmBranco(FonteData::EmissaoOuHoje);
  c.larguraConsignatario = 34;
  return c;
}

const Layout kCertificadoWQXAlimentos{
    .rotina = "ImpressaoCertificadoSanitarioWQXAlimentos",
    .comestivel = {Verificacao::PorListaChaves, &kComestivelListaWQX},
    .marcacao = {Marcacao::PorDocumento, &kMarcacaoPorDocumento},
    .guardaNoFormulario = true,
    .variantes = {{.F = 12, .N = 11, .descricao = 7, .peso = 75, .quantidade = 95, .natureza = 120,
                   .avancoBloco = 1, .avancoAposBloco = 1}},
    .continuacao = {.lugar = LugarContinuacao::LinhaAtual, .coluna = 125},
    .observacao = ObservacaoTresFontes(130, 7, " "),
    .bloco = {kRodapeCertificadoWQXAlimentos, true},
    .capturas = CapturasWQXAlimentos(),
};

}  // namespace
}  // namespace impressao

void ImpressaoCertificadoSanitarioWQXAlimentos(void* formVariable) { impressao::Executa(formVariable, impressao::kCertificadoWQXAlimentos); }

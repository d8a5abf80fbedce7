// The Hexford transit guide, on one of two papers as the host's LayoutGuia
// says: 9 items from line 15 or 12 from line 16, each with its footer under
// the full window. "CONTINUA..." stands where the footer leaves the current
// line; the observation joins its three sources directly.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

namespace impressao {
namespace {

QString TransportadorHexford(const Execucao& x) { return x.embarcador; }

// Both Hexford footers: the 9-item paper's lines from 25, the 12-item
// paper's (second place) from 29.
const LinhaBloco kRodapesGuiaHexford[] = {
    {.campo = Campo::Notas, .em = {0, 25}, .outra = {0, 32}},
    {.campo = Campo::Serie, .em = {0, 57}, .outra = {0, 63}},
    {.campo = Campo::TotalPeso, .em = {0, 70}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {0, 90}, .largura = 9, .formato = ",0.000"},
    {.campo = Campo::Temperatura, .em = {0, 110}, .outra = {0, 114}},
    {.campo = Campo::PontoEmbarque, .em = {2, 32}, .outra = {2, 27}},
    {.campo = Campo::Remetente, .em = {2, 92}, .outra = {2, 98}},
    {.campo = Campo::Marca, .em = {3, 30}, .outra = {4, 26}},
    {.campo = Campo::Consignatario, .em = {3, 97}, .outra = {4, 103}},
    {.campo = Campo::Origem, .em = {4, 37}, .outra = {6, 35}},
    {.campo = Campo::Embarcador, .em = {4, 95}, .condicao = kSoVariante0, .variacao = kDaLinha},
    {.campo = Campo::Embarcador, .em = {6, 102}, .condicao = kSoVariante1},
    {.campo = Campo::Texto, .em = {5, 30}, .condicao = kSoVariante0, .texto = "RODOVIARIO"},
    {.campo = Campo::Gancho, .em = {5, 55}, .condicao = kSoVariante0, .gancho = TransportadorHexford},
    {.campo = Campo::Coluna, .em = {8, 28}, .condicao = kSoVariante1, .texto = "RODOVIARIO - ", .coluna = "PLACA_VEICULO"},
    {.campo = Campo::Destino, .em = {5, 90}, .outra = {8, 97}},
    {.campo = Campo::HoraLacre, .em = {6, 39}, .outra = {10, 36}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {6, 92}, .outra = {10, 100}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = {8, 78}, .outra = {12, 75}, .condicao = kSeVias},
    {.campo = Campo::Cidade, .em = {10, 50}, .outra = {20, 50}, .largura = 24, .variacao = kDaLinha, .fonte = rdTamanho05cpp, .texto = ","},
    {.campo = Campo::Dia, .em = {10, 95}, .outra = {20, 92}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {10, 108}, .outra = {20, 103}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {10, 134}, .outra = {20, 134}, .fonte = rdTamanho05cpp, .formato = "yy"},
};

const Layout kGuiaHexford{
    .rotina = "ImpressaoGuiaTransitoHexford",
    .marcacao = {Marcacao::PorDocumento, &kMarcacaoPorDocumento},
    .guardaNoFormulario = true,
    .variantes = {{.F = 15, .N = 9, .descricao = 8, .peso = 70, .quantidade = 90, .natureza = 110,
                   .avancoBloco = 1, .avancoAposBloco = 1},
                  {.F = 16, .N = 12, .descricao = 8, .peso = 70, .quantidade = 90, .natureza = 114,
                   .avancoBloco = 1, .avancoAposBloco = 1}},
    .varianteDoLayoutGuia = true,
    .continuacao = {.lugar = LugarContinuacao::LinhaAtual, .coluna = 125},
    .observacao = ObservacaoTresFontes(128, 8),
    .bloco = {kRodapesGuiaHexford, true},
    .capturas = CapturasNaoEmBranco(FonteData::EmissaoOuHoje),
};

}  // namespace
}  // namespace impressao

void ImpressaoGuiaTransitoHexford(void* formVariable) { impressao::Executa(formVariable, impressao::kGuiaHexford); }

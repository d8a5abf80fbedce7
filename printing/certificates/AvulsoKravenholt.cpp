// The stand-alone transit guide and sanitary certificate of Kravenholt: a
// document typed whole on the stand-alone form (its items in the form's item
// query, every header value a free edit printed as shown), on the guide and
// the certificate paper. After the items a star line, then the memo in
// chunks of 126 completed with "X" over the band above the footer. They
// write nothing to the database.

#include <array>

#include "printing/ExecucaoImpressao.h"
#include "printing/PapeisImpressao.h"
#include "printing/PrintRoutines.h"

namespace impressao {
namespace {

// The footer on either paper: the edits as typed, the page's totals, today's date.
constexpr std::array<LinhaBloco, 20> RodapeAvulso(const Papel& p) {
  return {{
      {.campo = Campo::Edicao, .em = p.notas, .coluna = "EditNotaFiscal"},
      {.campo = Campo::Edicao, .em = p.serie, .coluna = "EditSerie"},
      {.campo = Campo::TotalPeso, .em = p.peso, .largura = p.larguraPeso},
      {.campo = Campo::TotalQuantidade, .em = p.quantidade, .largura = p.larguraQuantidade},
      {.campo = Campo::Edicao,
       .em = p.temperatura,
       .coluna = "EditGraus",
       .meio = " ",
       .coluna2 = "EditUnidadeGraus"},
      {.campo = Campo::Edicao, .em = p.pontoEmbarque, .coluna = "EditPontoEmbarque"},
      {.campo = Campo::Edicao, .em = p.remetente, .coluna = "EditRemetente"},
      {.campo = Campo::Texto, .em = p.carimbo, .texto = "CARIMBO OFICIAL"},
      {.campo = Campo::Edicao, .em = p.consignatario, .coluna = "EditConsignatario"},
      {.campo = Campo::Edicao, .em = p.origem, .coluna = "EditEstabelecimentoOrigem"},
      {.campo = Campo::Edicao, .em = p.embarcador, .coluna = "EditEmbarcador"},
      {.campo = Campo::Edicao, .em = p.transporte, .coluna = "EditMeioTransporte"},
      {.campo = Campo::Edicao, .em = p.destino, .coluna = "EditDestino"},
      {.campo = Campo::Edicao, .em = p.horaLacre, .coluna = "EditHoraLacre"},
      {.campo = Campo::Edicao,
       .em = p.lacre,
       .coluna = "EditNumeroLacre",
       .meio = " / ",
       .coluna2 = "EditEstabelecimentoOrigem"},
      {.campo = Campo::Edicao, .em = p.vias, .coluna = "EditVias"},
      {.campo = Campo::Coluna, .em = p.cidade, .variacao = kDaEmpresa, .coluna = "DESCRICAO_CIDADE"},
      {.campo = Campo::Dia, .em = p.dia, .fonte = rdTamanho05cpp},
      {.campo = Campo::Mes, .em = p.mes, .fonte = rdTamanho05cpp},
      {.campo = Campo::Ano, .em = p.ano, .fonte = rdTamanho05cpp, .formato = p.formatoAno},
  }};
}

constexpr auto kRodapeGuiaAvulsoKravenholt = RodapeAvulso(kPapelGuia);
constexpr auto kRodapeCertificadoAvulsoKravenholt = RodapeAvulso(kPapelCertificado);

// The guide's band ends one line above its item window's.
const Layout kGuiaAvulsoKravenholt{
    .rotina = "ImpressaoGuiaTransitoAvulsoKravenholt",
    .formulario = Formulario::Avulso,
    .colunas = {.quantidade = "VOLUME", .natureza = "NATUREZA"},
    .variantes = {{.F = 12, .N = 15, .descricao = 5, .peso = 76, .quantidade = 96, .natureza = 115}},
    .observacao = {.estilo = EstiloObservacao::PedacosX,
                   .fontes = {FonteObs::Memo1},
                   .prefixo = "OBS:",
                   .largura = 126,
                   .preenchimento = 'X',
                   .coluna = 5,
                   .separador = {.caractere = '*', .tamanho = 74, .coluna = 5, .fonte = rdTamanho05cpp},
                   .linhasFaixa = 14},
    .bloco = {kRodapeGuiaAvulsoKravenholt},
};

const Layout kCertificadoAvulsoKravenholt{
    .rotina = "ImpressaoCertificadoSanitarioAvulsoKravenholt",
    .formulario = Formulario::Avulso,
    .colunas = {.quantidade = "VOLUME", .natureza = "NATUREZA"},
    .variantes = {{.F = 11, .N = 12, .descricao = 9, .peso = 76, .quantidade = 97, .natureza = 110}},
    .larguraQuantidade = 10,
    .continuacao = {.lugar = LugarContinuacao::UltimaLinhaItem, .soAposItens = true, .coluna = 124},
    .observacao = {.estilo = EstiloObservacao::PedacosX,
                   .fontes = {FonteObs::Memo1},
                   .largura = 126,
                   .preenchimento = 'X',
                   .coluna = 9,
                   .separador = {.caractere = '*', .tamanho = 73, .coluna = 9, .fonte = rdTamanho05cpp}},
    .bloco = {kRodapeCertificadoAvulsoKravenholt},
};

}  // namespace
}  // namespace impressao

void ImpressaoGuiaTransitoAvulsoKravenholt(void* formVariable) {
  impressao::Executa(formVariable, impressao::kGuiaAvulsoKravenholt);
}

void ImpressaoCertificadoSanitarioAvulsoKravenholt(void* formVariable) {
  impressao::Executa(formVariable, impressao::kCertificadoAvulsoKravenholt);
}

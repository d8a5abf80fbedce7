// The page block: its rows' field sources and conditions, and the number
// formats the item line shares with it.

#include "framework/Rotinas.h"
#include "platform/data/DBTables.h"
#include "platform/host/CertificadoInspecao.h"
#include "platform/rtl/SysUtils.h"
#include "printing/ExecucaoImpressao.h"

namespace impressao {

namespace {

QString Formato(const char* formato, const QString& padrao) {
  return formato ? QString::fromLatin1(formato) : padrao;
}

// With the transfer split ticked (and read by the row), its edit; else the other source.
QString Desdobrado(const Execucao& x, const LinhaBloco& l, const TEdit& edit, const QString& senao) {
  return !(l.variacao & kSemDesdobramento) && x.f.CheckBox2->Checked() ? edit.Text() : senao;
}

// The override edit when it counts, else "DIVERSOS" when the form decided so, else the value.
QString ComDiversos(const Execucao& x, const LinhaBloco& l, const TEdit& edit, const QString& valor) {
  if (!(l.variacao & kSemSubstituto)) {
    const QString texto = edit.Text();
    if (l.variacao & kSubstitutoAparado ? !Trim(texto).isEmpty() : !texto.isEmpty()) return texto;
  }
  return x.f.ImprimeDiversos ? QStringLiteral("DIVERSOS") : valor;
}

// A document value, or with kDaLinha the current row's column, or with
// kDaEmpresa Q_Empresa's column `coluna` (Coluna: the row's `coluna` unless kDaEmpresa).
QString DaFonte(const Execucao& x, const LinhaBloco& l, const char* colunaDaLinha, const QString& documento) {
  if (l.variacao & kDaEmpresa) return x.f.Q_Empresa->FieldByName(QLatin1String(l.coluna))->AsString();
  if (l.variacao & kDaLinha || l.campo == Campo::Coluna) return x.Texto(colunaDaLinha);
  return documento;
}

QString Origem(const Execucao& x, const LinhaBloco& l) {
  if (!(l.variacao & kSemDesdobramento) && x.f.CheckBox2->Checked()) return x.f.edtEstabelecimentoOrigem->Text();
  const QString estabelecimento = x.Texto("ESTABELECIMENTO_ORIGEM");
  if (!estabelecimento.isEmpty()) return estabelecimento;
  if (!(l.variacao & kOrigemEdtSif)) return x.Texto("MARCA") + QStringLiteral(" - S.I.F ") + x.Texto("SIF");
  const QString sif = x.f.EdtSIF->Text();
  return QStringLiteral("SIF - ") + (Trim(sif).isEmpty() ? x.Texto("SIF") : sif);
}

bool Imprime(const Execucao& x, const LinhaBloco& l, ContextoBloco contexto) {
  const std::uint16_t c = l.condicao;
  const TF_CertificadoInspecao& f = x.f;
  return !((c & kSoVariante0 && x.variante != 0) || (c & kSoVariante1 && x.variante != 1) ||
           (c & kSeTemperatura && f.edGrau1->Text() == QLatin1String("0")) || (c & kSeVias && !(f.edVias->Value() > 0)) ||
           (c & kSeHoraLacre && f.AdrockDateTimeEdit3->Time() == 0) ||
           (c & kSoNaQuebra && contexto == ContextoBloco::Final) || (c & kSoNoFim && contexto != ContextoBloco::Final));
}

}  // namespace

QString Peso(double valor, int largura, const char* formato) {
  return AlinharDireita(FormatFloat(Formato(formato, QStringLiteral(",0.000")), valor), largura);
}

QString Quantidade(double valor, int largura, const char* formato) {
  return AlinharDireita(FormatFloat(Formato(formato, QStringLiteral(",0.00")), valor), largura);
}

QString TextoCampo(const Execucao& x, const LinhaBloco& l) {
  const TF_CertificadoInspecao& f = x.f;
  const bool daLinha = l.variacao & kDaLinha;
  switch (l.campo) {
    case Campo::Texto:
      return QString::fromUtf8(l.texto);
    case Campo::Coluna:
      return QString::fromUtf8(l.texto) + DaFonte(x, l, l.coluna, QString());
    case Campo::Notas:
      // The document an invoice change closes is that invoice's.
      if (x.contexto == ContextoBloco::TrocaNota) return FloatToStr(x.notaAtual);
      return !(l.variacao & kSemSubstituto) && !f.edit_notas->Text().isEmpty() ? f.edit_notas->Text()
                                                                                  : x.Texto("NOTAS");
    case Campo::Serie:
      return f.edSerie->Text();
    case Campo::TotalPeso:
      return Peso(x.totalPeso, l.largura, l.formato);
    case Campo::TotalQuantidade:
      return Quantidade(x.totalQuantidade, l.largura, l.formato);
    case Campo::Temperatura:
      return f.edGrau1->Text() + u' ' + f.edGrau2->Text();
    case Campo::PontoEmbarque:
      return Desdobrado(x, l, *f.edtPontoEmbarque, x.Texto("PONTO_EMBARQUE"));
    case Campo::Marca:
      return Desdobrado(x, l, *f.edtMarca, x.Texto("MARCA"));
    case Campo::Origem:
      return Origem(x, l);
    case Campo::Remetente:
      return Desdobrado(x, l, *f.edtRemetente, DaFonte(x, l, "REMETENTE", x.remetente));
    case Campo::Embarcador:
      return Desdobrado(x, l, *f.edtEmbarcador, DaFonte(x, l, "EMBARCADOR", x.embarcador));
    case Campo::Consignatario:
      return ComDiversos(x, l, *f.edit_consignatario, DaFonte(x, l, "CONSIGNATARIO", x.consignatario));
    case Campo::Destino:
      return ComDiversos(x, l, *f.edit_destino, l.variacao & kDoDocumento ? x.destino : x.Texto("DESTINO"));
    case Campo::HoraLacre:
      return FormatDateTime(FormatSettings().LongTimeFormat, f.AdrockDateTimeEdit3->Time());
    case Campo::Vias:
      return FormatFloat(QStringLiteral("00"), f.edVias->Value());
    case Campo::Cidade:
      return AlinharDireita(
          (daLinha ? x.Texto("CIDADE") : f.Q_Empresa->FieldByName(QStringLiteral("CIDADE"))->AsString()) +
              QString::fromUtf8(l.texto),
          l.largura);
    case Campo::Dia:
      return FormatDateTime(QStringLiteral("dd"), x.data);
    case Campo::Mes:
      return MesExtenso(DecodificarDataHora(x.data).Mes);
    case Campo::Ano:
      return FormatDateTime(Formato(l.formato, QStringLiteral("yyyy")), x.data);
    case Campo::Gancho:
      return l.gancho(x);
  }
  return {};
}

namespace {

// The layout's row of the table, or the row of `trocas` that replaces it.
const LinhaBloco& Trocada(const Bloco& bloco, const LinhaBloco& l) {
  for (const LinhaBloco& t : bloco.trocas)
    if (t.campo == l.campo && t.em.linha == l.em.linha) return t;
  return l;
}

}  // namespace

void ImprimeBloco(Execucao& x, ContextoBloco contexto) {
  x.contexto = contexto;
  const PorNota& porNota = x.layout.porNota;
  const Bloco& bloco =
      contexto == ContextoBloco::TrocaNota && !porNota.bloco.linhas.empty() ? porNota.bloco : x.layout.bloco;
  int base = 0;
  if (bloco.relativo) {
    x.L += x.V().avancoBloco;
    base = x.L;
  }
  for (const LinhaBloco& linha : bloco.linhas) {
    const LinhaBloco& l = Trocada(bloco, linha);
    if (!Imprime(x, l, contexto)) continue;
    const Lugar& p = x.variante == 1 && !l.outra.Vazio() ? l.outra : l.em;
    x.Imprime(base + p.linha, p.coluna, l.fonte, TextoCampo(x, l));
  }
}

}  // namespace impressao

#include "printing/FormularioCertificado.h"

#include "framework/U_KESTO.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The form in the host's variable, when it is of class F. The cast crosses
// the libraries: the class's type lives in the platform library that host and
// plug-in share.
template <class F>
F& FormularioDoHost(void* formVariable, const char* rotina, const char* classe) {
  const QString nome = QLatin1String(rotina);
  if (!formVariable)
    throw Exception(
        QStringLiteral("%1: o endereço do formulário %2 não foi informado.").arg(nome, QLatin1String(classe)));
  TForm* form = *static_cast<TForm**>(formVariable);
  if (!form) throw Exception(QStringLiteral("%1: o formulário %2 não está criado.").arg(nome, QLatin1String(classe)));
  F* certificado = dynamic_cast<F*>(form);
  if (!certificado)
    throw Exception(QStringLiteral("%1: o formulário recebido (%2) não é um %3.")
                        .arg(nome, form->ClassName(), QLatin1String(classe)));
  return *certificado;
}

}  // namespace

TF_CertificadoInspecao& LeFormularioCertificado(void* formVariable, const char* rotina) {
  return FormularioDoHost<TF_CertificadoInspecao>(formVariable, rotina, "TF_CertificadoInspecao");
}

TF_CertificadoInspecaoAvulsa& LeFormularioCertificadoAvulsa(void* formVariable, const char* rotina) {
  return FormularioDoHost<TF_CertificadoInspecaoAvulsa>(formVariable, rotina, "TF_CertificadoInspecaoAvulsa");
}

QString TrocaQuebrasDeLinha(const QString& texto) {
  QString resultado = texto;
  const qsizetype n = Trim(texto).size();
  for (qsizetype i = 0; i < n; ++i)
    if (resultado[i] == u'\r' || resultado[i] == u'\n') resultado[i] = u' ';
  return resultado;
}

QString TF_CertificadoInspecao::RemoveQuebraLinha(const QString& Texto) { return TrocaQuebrasDeLinha(Texto); }

QString TF_CertificadoInspecaoAvulsa::RemoveQuebraLinha(const QString& Texto) { return TrocaQuebrasDeLinha(Texto); }

namespace {

// A Null billing method (no configuration row) is no "METODO_C".
bool PerguntaMetodoFaturamentoC() {
  const Variant metodo = RetornaConfiguracaoSistema(QStringLiteral("calculo_faturamento"));
  return !metodo.IsNull() && metodo.AsString() == QLatin1String("METODO_C");
}

// The billing method of the print run under way (main thread only).
const bool* metodoDaExecucao = nullptr;

}  // namespace

bool MetodoFaturamentoC() { return metodoDaExecucao ? *metodoDaExecucao : PerguntaMetodoFaturamentoC(); }

std::shared_ptr<void> FixaMetodoFaturamento() {
  // The guard holds the method and, to put back when it goes, the one before it.
  struct Guarda {
    const bool* anterior = metodoDaExecucao;
    bool metodoC = PerguntaMetodoFaturamentoC();
  };
  auto guarda = std::make_shared<Guarda>();
  metodoDaExecucao = &guarda->metodoC;
  return std::shared_ptr<void>(guarda.get(), [guarda](void*) { metodoDaExecucao = guarda->anterior; });
}

bool OutroConsignatarioEOutroDestino(TDataSet& relatorio, int primeira, int fim, const QString& consignatario,
                                     const QString& destino) {
  const int c = relatorio.FieldByName(QStringLiteral("CONSIGNATARIO"))->Index();
  const int d = relatorio.FieldByName(QStringLiteral("DESTINO"))->Index();
  bool outroConsignatario = false, outroDestino = false;
  for (int linha = primeira; linha < fim && !(outroConsignatario && outroDestino); ++linha) {
    outroConsignatario = outroConsignatario || relatorio.ValueAt(linha, c).AsString() != consignatario;
    outroDestino = outroDestino || relatorio.ValueAt(linha, d).AsString() != destino;
  }
  return outroConsignatario && outroDestino;
}

// The decision reads every row of the report, not only the one after the
// first item: a first order of several lines would otherwise rule
// "DIVERSOS" out for good while the destination prints from a later row
// (another customer's city beside the first customer's name). Without
// "DIVERSOS" every consignee or every destination is the first one, so the
// pair printed together is one row's.
void TF_CertificadoInspecao::VerificaDiversos() {
  if (MetodoFaturamentoC()) {
    PrimeiroConsignatario = ConsignatarioGuardado;
    PrimeiroDestino = DestinoGuardado;
  }
  ConsignatarioAtual = Q_Relatorio->FieldByName(QStringLiteral("CONSIGNATARIO"))->AsString();
  DestinoAtual = Q_Relatorio->FieldByName(QStringLiteral("DESTINO"))->AsString();
  if (DiversosVerificado) return;
  ImprimeDiversos = QuantidadeRegistros > 1 &&
                    OutroConsignatarioEOutroDestino(*Q_Relatorio, 0, Q_Relatorio->RecordCount(),
                                                    PrimeiroConsignatario, PrimeiroDestino);
  DiversosVerificado = true;
}

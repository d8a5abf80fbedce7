#include "integration/IntegracaoProtheus.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>

#include "datamodule/DataModule.h"
#include "platform/data/DBTables.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr std::array<const char*, 14> kRecursos = {
    "riGRUPO",           "riFAMILIA",    "riPRODUTO",          "riRECEBIMENTOANIMAIS", "riACERTOPECUARISTA",
    "riABATE",           "riQUARTEIO",   "riDESOSSA",          "riRECLASSIFICACAO",    "riREPROCESSO",
    "riINVENTARIO",      "riROMANEIOEXPEDICAO", "riDEVOLUCAOFISICA", "riRECEPCAOPRODUTO",
};

void MensagemInformacao(const QString& texto) {
  MessageDlgTitled(QStringLiteral(".:: Informação ::."), texto, TMsgDlgType::mtInformation, mbOK);
}

// The letter the registered procedures take for an operation.
QString LetraOperacao(int operacao) {
  switch (operacao) {
    case 0: return QStringLiteral("I");
    case 1: return QStringLiteral("U");
    case 2: return QStringLiteral("D");
    default: return QString();
  }
}

}  // namespace

QString NomeRecursoIntegracao(TRecursoIntegracaoProtheus recurso) {
  const auto i = static_cast<std::size_t>(recurso);
  if (i >= kRecursos.size()) return QString();
  return QString::fromLatin1(kRecursos[i]).mid(2);
}

bool ExisteIntegracaoProtheus() {
  TQuery q;
  q.DatabaseName = kDataBaseName;
  q.SQL.SetText(QStringLiteral(
      "SELECT COUNT(*) QTDE FROM KESTO_MAT.INTEGRACAO_API A\n"
      " WHERE INSTR(UPPER(A.NOME), 'PROTHEUS') > 0 AND A.URL IS NOT NULL"));
  q.Open();
  return q.FieldByName(QStringLiteral("QTDE"))->AsInteger() > 0;
}

bool RecursoIntegracaoHabilitadoEm(const QString& databaseName, const QString& NomeApi, const QString& NomeRecurso) {
  TQuery q;
  q.DatabaseName = databaseName;
  q.SQL.SetText(QStringLiteral(
      "SELECT COUNT(*) QTDE FROM KESTO_MAT.INTEGRACAO_API A, KESTO_MAT.INTEGRACAO_RECURSO R\n"
      " WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API\n"
      "   AND INSTR(UPPER(A.NOME), UPPER(:NOME_API)) > 0\n"
      "   AND A.URL IS NOT NULL\n"
      "   AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO)"));
  q.ParamByName(QStringLiteral("NOME_API")).SetAsString(NomeApi);
  q.ParamByName(QStringLiteral("NOME_RECURSO")).SetAsString(NomeRecurso);
  q.Open();
  return q.FieldByName(QStringLiteral("QTDE"))->AsInteger() > 0;
}

bool RecursoIntegracaoHabilitado(const QString& NomeApi, const QString& NomeRecurso) {
  return RecursoIntegracaoHabilitadoEm(kDataBaseName, NomeApi, NomeRecurso);
}

bool NomeRotinaIntegracaoValido(const QString& nome) {
  // Two or three unquoted Oracle identifiers joined by dots, nothing else.
  static const QRegularExpression plain(QStringLiteral(
      "\\A[A-Za-z][A-Za-z0-9_$#]{0,127}(\\.[A-Za-z][A-Za-z0-9_$#]{0,127}){1,2}\\z"));
  return plain.match(nome).hasMatch();
}

QString LiteralTextoSql(const QString& texto) {
  QString doubled = texto;
  doubled.replace(u'\'', QStringLiteral("''"));
  return u'\'' + doubled + u'\'';
}

bool ExecutaIntegracaoProtheus(TRecursoIntegracaoProtheus Recurso, const QString& Chave, int Operacao,
                               const QString& Complemento) {
  const QString recurso = NomeRecursoIntegracao(Recurso);
  try {
    TQuery q;
    q.DatabaseName = kDataBaseName;
    q.SQL.SetText(QStringLiteral(
        "SELECT R.STORED_PROCEDURE FROM KESTO_MAT.INTEGRACAO_API A, KESTO_MAT.INTEGRACAO_RECURSO R\n"
        " WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API\n"
        "   AND R.NOME_RECURSO = :NOME_RECURSO\n"
        "   AND INSTR(UPPER(A.NOME), 'PROTHEUS') > 0\n"
        "   AND A.URL IS NOT NULL\n"
        " ORDER BY A.ID_INTEGRACAO_API, R.ID_INTEGRACAO_RECURSO"));
    q.ParamByName(QStringLiteral("NOME_RECURSO")).SetAsString(recurso);
    q.Open();
    if (q.IsEmpty()) {
      MensagemInformacao(QStringLiteral("Recurso (") + recurso +
                         QStringLiteral(") não lozalizado no Console de Integração. Por favor verifique."));
      return false;
    }
    const QString procedimento = q.FieldByName(QStringLiteral("STORED_PROCEDURE"))->AsString().trimmed();
    q.Close();
    if (!NomeRotinaIntegracaoValido(procedimento)) {
      MensagemInformacao(QStringLiteral("O procedimento (") + procedimento + QStringLiteral(") do recurso (") + recurso +
                         QStringLiteral(") no Console de Integração não é um nome de rotina válido. "
                                        "Por favor verifique."));
      return false;
    }

    QStringList argumentos{LiteralTextoSql(Chave), LiteralTextoSql(LetraOperacao(Operacao))};
    if (Recurso == riRECLASSIFICACAO) argumentos << LiteralTextoSql(Complemento);
    TQuery bloco;
    bloco.DatabaseName = kDataBaseName;
    bloco.SQL.Add(QStringLiteral("BEGIN"));
    bloco.SQL.Add(procedimento + u'(');
    bloco.SQL.Add(argumentos.join(u',') + QStringLiteral(");"));
    bloco.SQL.Add(QStringLiteral("END;"));
    bloco.ExecSQL();
    return true;
  } catch (const Exception& e) {
    MensagemInformacao(e.Message());
    return false;
  }
}

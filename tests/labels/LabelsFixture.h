#pragma once
// A fresh ERP database adopted as "Data_Base" for the label tests, with the
// connection parameters a job's worker connection needs, a company, products,
// inbound lots and helpers that write layouts.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

#include "datamodule/DataModule.h"
#include "devices/Perifericos.h"
#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/data/DBTables.h"
#include "support/ErpTestDatabase.h"
#include "support/LabelJobs.h"

namespace labelstest {

inline const char* kSetUp = "BEGIN KESTO.SET_NLS_PARAMETERS; KESTO.PKG_KESTO.SET_EMPRESA(1); END;";

class LabelsDatabase {
 public:
  explicit LabelsDatabase(testsupport::ErpStorage storage = testsupport::DefaultErpStorage()) : erp(storage) {
    qputenv("ClientName", "BALANCA01");
    db.SetDatabaseName(kDataBaseName);
    db.Params().SetText(QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3")
                            .arg(erp.FileName(), erp.user, erp.password));
    db.AfterConnect = [](TDatabase& d) {
      TQuery q;
      q.DatabaseName = d.DatabaseName();
      q.SQL.Add(QString::fromLatin1(kSetUp));
      q.ExecSQL();
    };
    erp.session->Execute(QString::fromLatin1(kSetUp));
    db.SetHandle(erp.session.get());
    erp.RunScript(QStringLiteral(
        "INSERT INTO KESTO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'FRIGORIFICO TESTE');\n"
        "INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (101, '4512', 'COXÃO MOLE');\n"
        "INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, DATA_PRODUCAO, PESO, QUANTIDADE)"
        " VALUES (700101, '00010001001', 101, DATE '2024-03-11', 19.85, 4);\n"));
    TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(0);
    // Label files a failed run may have left.
    QDir pasta(PastaTemporaria());
    for (const QString& f : pasta.entryList({QStringLiteral("etiqueta_*")}, QDir::Files | QDir::System)) pasta.remove(f);
  }
  ~LabelsDatabase() {
    EXPECT_TRUE(testsupport::WaitForLabelJobs());
    db.SetHandle(nullptr);
    TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(800);
  }

  void Run(const QString& script) const { erp.RunScript(script); }
  Variant Value(const QString& sql) const {
    engine::Result r = erp.session->Execute(sql);
    return r.rows.empty() ? Variant::Null() : r.rows[0][0];
  }
  // A ZPL layout: its data query and the 203, 300 and 600 dpi templates.
  void ZplLayout(int id, const QString& sql, const QString& t203, const QString& t300 = QString(),
                 const QString& t600 = QString()) const {
    erp.session->Execute(
        QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, LAYOUT_ETIQUETA, "
                       "LAYOUT_ETIQUETA_300DPI, LAYOUT_ETIQUETA_600DPI) VALUES (:ID, 'ZPL', :SQL, 1, 1, :T1, :T2, :T3)"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("SQL"), sql}, {QStringLiteral("T1"), t203},
         {QStringLiteral("T2"), t300}, {QStringLiteral("T3"), t600}});
  }
  // A field layout: its data query; records and fields added with Record / Field.
  void FieldLayout(int id, const QString& sql, int ativo = 1) const {
    erp.session->Execute(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT) "
                                        "VALUES (:ID, 'CAMPOS', :SQL, :ATIVO, 0)"),
                         {{QStringLiteral("ID"), id}, {QStringLiteral("SQL"), sql}, {QStringLiteral("ATIVO"), ativo}});
  }
  void Record(int layout, int id, int ordem, int fixo) const {
    erp.session->Execute(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP_REGISTRO, ID_LAYOUT_EXP, "
                                        "ORDEM, FIXO) VALUES (%1, %2, %3, %4)")
                             .arg(id)
                             .arg(layout)
                             .arg(ordem)
                             .arg(fixo));
  }
  // TIPO, CONTEUDO, FORMATO, TAMANHO and ELIMINA_ESPACO_VAZIO; a null Variant writes NULL.
  void Field(int record, int ordem, const QString& tipo, const Variant& conteudo, const Variant& formato = Variant::Null(),
             const Variant& tamanho = Variant::Null(), int elimina = 0) const {
    erp.session->Execute(
        QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_CAMPO, ID_LAYOUT_EXP_REGISTRO, ORDEM, TIPO, "
                       "CONTEUDO, FORMATO, TAMANHO, ELIMINA_ESPACO_VAZIO) VALUES (%1, %2, %3, :TIPO, :C, :F, :T, %4)")
            .arg(record * 100 + ordem)
            .arg(record)
            .arg(ordem)
            .arg(elimina),
        {{QStringLiteral("TIPO"), tipo}, {QStringLiteral("C"), conteudo}, {QStringLiteral("F"), formato},
         {QStringLiteral("T"), tamanho}});
  }

  testsupport::ErpTestDatabase erp;
  TDatabase db;
};

// A printer on 127.0.0.1 that stops taking bytes: it listens with a small
// receive buffer and never accepts, so the kernel takes the connection and
// a few bytes, then the sender is held back for good.
class SilentPrinter {
 public:
  SilentPrinter() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int small = 4096;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      ADD_FAILURE() << "no listening socket";
    port_ = ntohs(a.sin_port);
  }
  ~SilentPrinter() { ::close(fd_); }
  QString Url() const { return QStringLiteral("socket://127.0.0.1:%1").arg(port_); }
  int fd_ = -1;
  int port_ = 0;
};

// Labels as a capture reads them, without their closing CR LF.
inline QList<QByteArray> Strip(const QList<QByteArray>& labels) {
  QList<QByteArray> out;
  for (QByteArray l : labels) out << l.chopped(2);
  return out;
}

// A box label request as the reception forms make it.
inline TEtiqueta BoxLabel(int layout, const QString& port, const QString& box = QStringLiteral("00010001001")) {
  TEtiqueta etq;
  etq.numeroCaixa = box;
  etq.idLoteEntrada = 700101.0;
  etq.idLayoutImpressao = layout;
  etq.portaImpressora = port;
  etq.imprimeTesteira = true;
  etq.codigoEmpresa = 1;
  etq.qtdEtiquetas = 1;
  return etq;
}

}  // namespace labelstest

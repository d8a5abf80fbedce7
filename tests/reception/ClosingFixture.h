#pragma once
// The reception tests of closing and undoing a closing, the inconsistency
// history and the divergence report: the reception plant of
// tests/fixtures/reception/ and, on top of it, the receptions of
// tests/fixtures/reception/encerramento/; an outside ERP whose registered
// procedure writes a row on the caller's connection; the webhook API as a real
// HTTP server.

#include "support/HttpTestPeer.h"
#include "tests/reception/ReceptionFixture.h"

namespace receptiontest {

// The outside ERP's reception procedure, as the registry names it. Each call
// writes a row into KESTO.LOG_LEITURA_ETIQUETA (CHAVE the key, CODBAR the
// operation, PROCESSO "ERP EXTERNO") on the connection it runs on.
extern const char* const kProcedimentoErpExterno;

class ClosingTest : public ReceptionTest {
 protected:
  void CarregaDados() override;
  void TearDown() override;

  // Registers the outside ERP (its reception resource naming the procedure).
  void RegistraErpExterno() const;
  // Registers the webhook API at the test peer's address (or `url`).
  void RegistraWebhook(const QString& url = {}) const;

  // The calls of the outside ERP's procedure, "key|operation" in order, read
  // on a connection of its own (so only committed rows show).
  QStringList ChamadasErpExterno() const;
  // The rows of a query, "a|b|c" each, read on a connection of its own.
  QStringList Linhas(const QString& sql) const;
  // The header's closing and undo stamps and printed mark as stored.
  QString Carimbos(int idRecepcao) const;

  testsupport::HttpTestPeer peer;
};

}  // namespace receptiontest

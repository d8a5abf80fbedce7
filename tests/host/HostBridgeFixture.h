#pragma once
// The library loaded as the host loads it, on a fresh ERP database whose test
// session plays the host's connection.

#include <gtest/gtest.h>

#include "datamodule/DataModule.h"
#include "host/Library.h"
#include "platform/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Paths.h"
#include "reception/U_Recepcao_Produto.h"
#include "support/ErpTestDatabase.h"

class HostBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LibrarySettings::Set(QString::fromLatin1(engine::kRolePasswordSetting), erp.rolePassword);
    library::Load();
  }
  void TearDown() override {
    library::LibExit();
    DefineFabricaListaRecepcao(nullptr);
    LibrarySettings::Unset(QString::fromLatin1(engine::kRolePasswordSetting));
    Clock::Reset();
  }

  // Writes one connection-parameter row as the host does.
  void Row(const QString& name, const QString& value, int order) const {
    erp.session->Execute(QStringLiteral("INSERT INTO KESTO.KESTO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:1, :2, :3)"),
                         {{QStringLiteral("1"), name}, {QStringLiteral("2"), value}, {QStringLiteral("3"), order}});
  }
  int SessionRows() const {
    return erp.session->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.KESTO_SESSION")).rows[0][0].AsInteger();
  }
  void Sync() const { library::DBSync(erp.session.get()); }
  TDatabase& Db() const { return *DataModule_Library->Database1; }

  testsupport::ErpTestDatabase erp;
};

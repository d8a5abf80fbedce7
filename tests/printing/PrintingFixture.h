#pragma once
// The print tests' database: the demo data the host's first run loads, with
// the library loaded and given the test session as the host gives it.

#include <gtest/gtest.h>

#include "host/Library.h"
#include "platform/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Paths.h"
#include "support/CertificateForm.h"
#include "support/ErpTestDatabase.h"

class PrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LibrarySettings::Set(QString::fromLatin1(engine::kRolePasswordSetting), erp.rolePassword);
    library::Load();
    library::DBSync(erp.session.get());
  }
  void TearDown() override {
    library::LibExit();
    LibrarySettings::Unset(QString::fromLatin1(engine::kRolePasswordSetting));
    Clock::Reset();
  }
  // The billing method of the configuration row.
  void BillingMethod(const QString& method) const {
    erp.session->Execute(QStringLiteral("UPDATE KESTO.CONFIG_KESTO SET CALCULO_FATURAMENTO = :1"),
                         {{QStringLiteral("1"), method}});
  }

  testsupport::ErpTestDatabase erp{testsupport::ErpContents::Demo};
};

// The log of a failure that is dealt with where nobody sees it.

#include <gtest/gtest.h>

#include <QStringList>
#include <stdexcept>

#include "platform/rtl/Exceptions.h"

namespace {
QStringList loggedWarnings;
void keepLoggedWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg) loggedWarnings << message;
}
}  // namespace

// Whatever its kind, the failure reaches the log with its text (accents
// kept); the silent abort, and no failure at all, write nothing.
TEST(LogException, WritesWhereAndWhatFailedButNothingForTheSilentAbort) {
  const QtMessageHandler previous = qInstallMessageHandler(keepLoggedWarning);
  const struct {
    std::exception_ptr error;
    const char* line;
  } cases[] = {
      {std::make_exception_ptr(EFOpenError(QString::fromUtf8("Cannot create file \"PORT.INI\". Permissão negada"))),
       "onde: Cannot create file \"PORT.INI\". Permissão negada"},
      {std::make_exception_ptr(std::runtime_error("disk full")), "onde: disk full"},
      {std::make_exception_ptr(42), "onde of an unknown kind"},
      {std::make_exception_ptr(EAbort()), nullptr},
      {std::exception_ptr(), nullptr},
  };
  for (const auto& c : cases) {
    loggedWarnings.clear();
    LogException("onde", c.error);
    const QStringList expected = c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList();
    EXPECT_EQ(loggedWarnings, expected) << (c.line ? c.line : "(none)");
  }
  // Inside a catch, by default the failure being handled.
  loggedWarnings.clear();
  try {
    throw Exception(QStringLiteral("falha"));
  } catch (...) {
    LogException("aqui");
  }
  qInstallMessageHandler(previous);
  EXPECT_EQ(loggedWarnings, QStringList{QStringLiteral("aqui: falha")});
}

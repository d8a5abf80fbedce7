/*
 * Holds an exception's text as both QString and UTF-8, and turns a captured exception into a log
 * line.
 */
#include "platform/rtl/Exceptions.h"

#include <QtGlobal>

Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}

Exception::~Exception() = default;

void Exception::SetMessage(const QString& message) {
  message_ = message;
  utf8_ = message_.toStdString();
}

void Abort() { throw EAbort(); }

void LogException(const char* where, const std::exception_ptr& error) {
  if (!error) return;
  // Rethrowing recovers the concrete type; EAbort must be caught before its base Exception, or it
  // would be logged.
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    // The silent abort says nothing, here as anywhere.
  } catch (const Exception& e) {
    qWarning("%s: %s", where, qUtf8Printable(e.Message()));
  } catch (const std::exception& e) {
    qWarning("%s: %s", where, e.what());
  } catch (...) {
    qWarning("%s of an unknown kind", where);
  }
}

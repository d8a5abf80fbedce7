#pragma once
// The runtime's exception family. Every failure the system reports to a person
// carries its text in Message; EAbort is the silent abort, which ends an
// operation without any dialog.

#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(QString message = {});
  ~Exception() override;
  const QString& Message() const noexcept { return message_; }
  void SetMessage(const QString& message);
  const char* what() const noexcept override { return utf8_.c_str(); }
  // Name of the concrete class, as the exception dialog shows it.
  virtual const char* ClassName() const noexcept { return "Exception"; }

 private:
  QString message_;
  std::string utf8_;
};

// The silent abort: handlers swallow it without a message.
class EAbort : public Exception {
 public:
  explicit EAbort(QString message = QStringLiteral("Operation aborted")) : Exception(std::move(message)) {}
  const char* ClassName() const noexcept override { return "EAbort"; }
};

class EConvertError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EConvertError"; }
};

class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EDatabaseError"; }
};

class EFOpenError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EFOpenError"; }
};

// Raises the silent abort.
[[noreturn]] void Abort();

// Writes `error` (by default the one being handled) to the log as "where: text",
// for a failure that is dealt with where nobody sees it; the silent abort
// writes nothing.
void LogException(const char* where, const std::exception_ptr& error = std::current_exception());

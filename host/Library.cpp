#include "host/Library.h"

#include "platform/rtl/Exceptions.h"

namespace library {

namespace {
[[noreturn]] void notAvailable(const char* what) {
  throw Exception(QStringLiteral("%1 ainda não está disponível nesta versão da biblioteca.").arg(QLatin1String(what)));
}
}  // namespace

void DBSync(void*) { notAvailable("DBSync"); }

void LibExit() {}

void ExRecepcaoProduto(bool) { notAvailable("Ex_F_Recepcao_Produto"); }

}  // namespace library

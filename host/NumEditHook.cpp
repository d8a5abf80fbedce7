#include "host/NumEditHook.h"

#include "framework/NumEdit.h"

namespace library {
void SetNumEditExceptionHandler(std::function<void(std::exception_ptr)> handler) {
  TNumEdit::SetExceptionHandler(std::move(handler));
}
}  // namespace library

#pragma once
// Installs where the numeric edit sends the errors of its handlers. Kept in a
// unit of its own: the numeric edit's header and the ui layer's both define an
// alignment type, so no unit may include the two.

#include <exception>
#include <functional>

namespace library {
void SetNumEditExceptionHandler(std::function<void(std::exception_ptr)> handler);
}

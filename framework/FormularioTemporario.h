#pragma once
// A form created for one showing and freed when the scope ends, also when the
// showing ends with an exception:
//
//   FormularioTemporario<TF_Preview> f(Application().CreateForm<TF_Preview>());
//   f->Execute(report);

#include <QPointer>

template <class F>
class FormularioTemporario {
 public:
  explicit FormularioTemporario(F* form) : form_(form) {}
  ~FormularioTemporario() {
    if (form_) form_->Free();
  }
  FormularioTemporario(const FormularioTemporario&) = delete;
  FormularioTemporario& operator=(const FormularioTemporario&) = delete;
  F* operator->() const { return form_.data(); }
  F* get() const { return form_.data(); }

 private:
  QPointer<F> form_;
};

#pragma once
// The fuzzer's bytes read in order as the values a fuzz target builds its
// input from; past the end everything reads as 0.

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace fuzz_bytes {

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t I32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | U8();
    return int32_t(v);
  }
  uint64_t U64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | U8();
    return v;
  }
  double F64() {
    const uint64_t bits = U64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  // A layout row's number: mostly a small one, sometimes any int.
  int Numero() {
    const uint8_t tipo = U8();
    if (tipo < 0xF0) return int(int8_t(U8()));
    static const int kExtremos[] = {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0, -1};
    return tipo < 0xF8 ? I32() : kExtremos[tipo % std::size(kExtremos)];
  }
  QString Resto() const {
    return QString::fromUtf8(reinterpret_cast<const char*>(data_ + at_), qsizetype(size_ - std::min(at_, size_)));
  }
  QString Texto(size_t n) {
    QString s;
    for (size_t i = 0; i < n; ++i) s += QChar(U8());
    return s;
  }
  QString Digitos(size_t n) {
    QString s;
    for (size_t i = 0; i < n; ++i) s += QChar(u'0' + U8() % 10);
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace fuzz_bytes

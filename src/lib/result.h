// Result<T>: a value or one error text. Errors travel as values up to the
// bridge; only the dispatcher turns library exceptions into them.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace qt {

struct Error {
  std::string text;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : data_(std::in_place_index<1>, std::move(error)) {}

  explicit operator bool() const { return data_.index() == 0; }
  bool ok() const { return data_.index() == 0; }
  T& operator*() & { return std::get<0>(data_); }
  T&& operator*() && { return std::get<0>(std::move(data_)); }
  T* operator->() { return &std::get<0>(data_); }
  const T& value() const& { return std::get<0>(data_); }
  const Error& error() const& { return std::get<1>(data_); }
  Error&& error() && { return std::get<1>(std::move(data_)); }

 private:
  std::variant<T, Error> data_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  explicit operator bool() const { return !failed_; }
  bool ok() const { return !failed_; }
  const Error& error() const& { return error_; }
  Error&& error() && { return std::move(error_); }

 private:
  Error error_;
  bool failed_ = false;
};

inline Error make_error(std::string text) { return Error{std::move(text)}; }

}  // namespace qt

#define QT_CONCAT_INNER(a, b) a##b
#define QT_CONCAT(a, b) QT_CONCAT_INNER(a, b)

// Returns the error of `expr` from the enclosing function.
#define QT_TRY(expr)                                             \
  do {                                                           \
    auto&& qt_try_result = (expr);                               \
    if (!qt_try_result) return std::move(qt_try_result).error(); \
  } while (0)

// Declares `decl` from the value of `expr`, or returns its error.
#define QT_TRY_ASSIGN(decl, expr)                                                            \
  auto QT_CONCAT(qt_try_, __LINE__) = (expr);                                                \
  if (!QT_CONCAT(qt_try_, __LINE__)) return std::move(QT_CONCAT(qt_try_, __LINE__)).error(); \
  decl = std::move(*QT_CONCAT(qt_try_, __LINE__))

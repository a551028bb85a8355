#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Base of the framework's exceptions; ClassName is what an unhandled one is reported as.
class RuntimeException : public std::runtime_error {
  public:
    explicit RuntimeException(const std::string& message = "") : std::runtime_error(message) {}
    virtual std::string ClassName() const { return "RuntimeException"; }
};

// A method or property used on Nil.
class NilObjectException : public RuntimeException {
  public:
    explicit NilObjectException(const std::string& message = "") : RuntimeException(message) {}
    std::string ClassName() const override { return "NilObjectException"; }
};

// A value viewed as a kind that it does not hold.
class TypeMismatchException : public RuntimeException {
  public:
    explicit TypeMismatchException(const std::string& message = "") : RuntimeException(message) {}
    std::string ClassName() const override { return "TypeMismatchException"; }
};

// Raises NilObjectException when the reference is Nil, and answers it otherwise.
template <class Pointer>
const Pointer& NotNil(const Pointer& reference) {
    if (reference == nullptr) {
        throw NilObjectException();
    }
    return reference;
}

}  // namespace platform

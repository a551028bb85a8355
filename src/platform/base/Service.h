#pragma once

namespace platform {

// The one implementation of a platform interface that the program uses: the real one, unless a
// test has put a fake in its place for the length of a scope.
template <class Interface>
class Service {
  public:
    static Interface& Get() { return override_ != nullptr ? *override_ : Real(); }

    // Defined once for each interface, beside its real implementation.
    static Interface& Real();

    class Override {
      public:
        explicit Override(Interface& fake) : previous_(override_) { override_ = &fake; }
        ~Override() { override_ = previous_; }
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

      private:
        Interface* previous_;
    };

  private:
    static inline Interface* override_ = nullptr;
};

}  // namespace platform

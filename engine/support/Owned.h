#pragma once

#include <utility>

// An owning, move-only pointer whose deleter is fixed where the object is handed over, while the
// object's type is complete. A class can then own and destroy objects of types that it only
// forward-declares: the dictionary manager owns the dictionaries, stores and histories of later
// modules this way, and deletes them through their own destructors.
template <class T>
class Owned {
public:
    Owned() = default;
    Owned(std::nullptr_t) {} // NOLINT(google-explicit-constructor): reads like a null pointer
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)),
          destroy_(std::exchange(other.destroy_, nullptr)) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
            destroy_ = std::exchange(other.destroy_, nullptr);
        }
        return *this;
    }
    ~Owned() { reset(); }

    // Takes ownership of an object of type U (T itself or a class derived from it).
    template <class U>
    static Owned Adopt(U* object) {
        Owned owned;
        owned.object_ = object;
        owned.destroy_ = [](T* pointer) { delete static_cast<U*>(pointer); };
        return owned;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    // Gives up ownership without deleting; the caller deletes the object.
    T* release() {
        destroy_ = nullptr;
        return std::exchange(object_, nullptr);
    }
    void reset() {
        T* object = std::exchange(object_, nullptr);
        auto destroy = std::exchange(destroy_, nullptr);
        if (object != nullptr) {
            destroy(object);
        }
    }

private:
    T* object_ = nullptr;
    void (*destroy_)(T*) = nullptr; // deletes object_ as the type it was adopted as
};

// Constructs a T and owns it.
template <class T, class... Args>
Owned<T> MakeOwned(Args&&... args) {
    return Owned<T>::Adopt(new T(std::forward<Args>(args)...));
}

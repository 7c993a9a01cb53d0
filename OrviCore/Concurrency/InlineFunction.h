#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace orvi {

template <class Signature> class InlineFunction;

// A move-only function that keeps a callable of up to `capacity` bytes inside itself, so that the
// small work handed from thread to thread (a job's wake-up above all) costs no allocation; a larger
// callable is kept on the heap. Calling an empty one is a fault of the program.
template <class R, class... Args> class InlineFunction<R(Args...)> {
  public:
    static constexpr size_t capacity = 6 * sizeof(void*);

    InlineFunction() noexcept = default;

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) InlineFunction(F&& callable)
        : InlineFunction(std::in_place_type<std::decay_t<F>>, std::forward<F>(callable)) {}

    // The callable made from `arguments` where it is kept, moved nowhere on the way.
    template <class Callable, class... Arguments>
    requires std::is_invocable_r_v<R, Callable&, Args...>
    explicit InlineFunction(std::in_place_type_t<Callable>, Arguments&&... arguments) {
        if constexpr (keptInside<Callable>) {
            ::new (static_cast<void*>(storage_)) Callable(std::forward<Arguments>(arguments)...);
            call_ = [](void* storage, Args&&... args) -> R {
                return std::invoke(*std::launder(static_cast<Callable*>(storage)),
                                   std::forward<Args>(args)...);
            };
            manage_ = [](void* target, void* source) noexcept {
                auto* held = std::launder(static_cast<Callable*>(source));
                if (target) {
                    ::new (target) Callable(std::move(*held));
                }
                held->~Callable();
            };
        } else {
            ::new (static_cast<void*>(storage_))
                Callable*(new Callable(std::forward<Arguments>(arguments)...));
            call_ = [](void* storage, Args&&... args) -> R {
                return std::invoke(**static_cast<Callable**>(storage), std::forward<Args>(args)...);
            };
            manage_ = [](void* target, void* source) noexcept {
                Callable* held = *static_cast<Callable**>(source);
                if (target) {
                    ::new (target) Callable*(held);
                } else {
                    delete held;
                }
            };
        }
    }

    InlineFunction(InlineFunction&& other) noexcept { take(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { reset(); }

    explicit operator bool() const noexcept { return call_ != nullptr; }
    R operator()(Args... args) { return call_(storage_, std::forward<Args>(args)...); }

  private:
    template <class Callable>
    static constexpr bool keptInside =
        sizeof(Callable) <= capacity &&
        alignof(Callable) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<Callable>;

    // Moves the callable from `source` into `target` and ends it in `source`; with no target, only
    // ends it.
    using Manage = void (*)(void* target, void* source) noexcept;
    using Call = R (*)(void* storage, Args&&... args);

    void take(InlineFunction& other) noexcept {
        if (other.call_) {
            other.manage_(storage_, other.storage_);
            call_ = std::exchange(other.call_, nullptr);
            manage_ = std::exchange(other.manage_, nullptr);
        }
    }
    void reset() noexcept {
        if (call_) {
            manage_(nullptr, storage_);
            call_ = nullptr;
            manage_ = nullptr;
        }
    }

    alignas(std::max_align_t) unsigned char storage_[capacity];
    Call call_ = nullptr;
    Manage manage_ = nullptr;
};

} // namespace orvi

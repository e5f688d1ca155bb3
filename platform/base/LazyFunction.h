#pragma once
// An event handler that costs one pointer until it is set. A std::function
// takes 32 bytes whether it holds anything or not, and the objects a show
// holds by the thousand carry several handlers that are set only on the few
// the user works with. It is set, cleared, tested, called, copied and moved as
// a std::function is.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <class Signature>
class TLazyFunction;

template <class R, class... Args>
class TLazyFunction<R(Args...)> {
public:
    using TFunction = std::function<R(Args...)>;

    TLazyFunction() = default;
    TLazyFunction(std::nullptr_t) {}
    TLazyFunction(TLazyFunction &&) noexcept = default;
    TLazyFunction &operator=(TLazyFunction &&) noexcept = default;
    TLazyFunction(const TLazyFunction &other)
        : m_function(other.m_function ? std::make_unique<TFunction>(*other.m_function) : nullptr)
    {
    }
    TLazyFunction &operator=(const TLazyFunction &other)
    {
        if (this != &other) m_function = other.m_function ? std::make_unique<TFunction>(*other.m_function) : nullptr;
        return *this;
    }

    TLazyFunction &operator=(std::nullptr_t)
    {
        m_function.reset();
        return *this;
    }
    // Anything a std::function of the signature takes; an empty one clears.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TLazyFunction>>>
    TLazyFunction &operator=(F &&f)
    {
        TFunction function(std::forward<F>(f));
        if (function) m_function = std::make_unique<TFunction>(std::move(function));
        else m_function.reset();
        return *this;
    }

    explicit operator bool() const { return m_function != nullptr; }
    // Called unset, it throws std::bad_function_call as a std::function does.
    R operator()(Args... args) const
    {
        if (!m_function) throw std::bad_function_call();
        return (*m_function)(std::forward<Args>(args)...);
    }

private:
    std::unique_ptr<TFunction> m_function;
};

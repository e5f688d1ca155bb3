#pragma once
// Runs a clean-up when the scope ends, on every way out. While an exception
// unwinds the scope, a failure of the clean-up itself is dropped so that the
// first failure reaches the caller; on a normal exit it passes on.
#include <exception>
#include <utility>

template <class F>
class ScopeGuard {
public:
    explicit ScopeGuard(F f) : m_f(std::move(f)), m_exceptions(std::uncaught_exceptions()) {}
    ~ScopeGuard() noexcept(false)
    {
        if (m_dismissed) return;
        if (std::uncaught_exceptions() > m_exceptions) {
            try {
                m_f();
            } catch (...) {
            }
            return;
        }
        m_f();
    }
    ScopeGuard(const ScopeGuard &) = delete;
    ScopeGuard &operator=(const ScopeGuard &) = delete;
    // The clean-up is not run.
    void Dismiss() { m_dismissed = true; }

private:
    F m_f;
    int m_exceptions;
    bool m_dismissed = false;
};

#pragma once
// The message of the exception of class E that f raises, or "no exception"
// when it raises none (another class passes through and fails the test).
#include <QString>
#include <functional>

template <class E>
QString MessageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const E &e) {
        return e.Message();
    }
    return QStringLiteral("no exception");
}

#include "platform/base/LazyFunction.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

TEST(LazyFunction, HoldsCallsCopiesAndClearsAsAStdFunction)
{
    TLazyFunction<int(int)> handler;
    EXPECT_FALSE(handler);
    EXPECT_THROW(handler(1), std::bad_function_call);

    int calls = 0;
    handler = [&calls](int x) {
        ++calls;
        return x * 2;
    };
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler(21), 42);

    // A copy holds its own function: clearing one leaves the other.
    TLazyFunction<int(int)> copy = handler;
    handler = nullptr;
    EXPECT_FALSE(handler);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy(1), 2);
    EXPECT_EQ(calls, 2);

    TLazyFunction<int(int)> moved = std::move(copy);
    EXPECT_TRUE(moved);
    EXPECT_EQ(moved(3), 6);

    // An empty std::function clears, as assigning it to a std::function does.
    moved = std::function<int(int)>();
    EXPECT_FALSE(moved);
    copy = moved;
    EXPECT_FALSE(copy);
}

// Callback equality by (object, member operation) and the dead-target rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Engine.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

struct Plain {
    int hits = 0;
    void A() { ++hits; }
    // Adds 10 where A adds 1, so the total in hits shows which of the two ran and how often.
    void B() { hits += 10; }
};

class Comp : public Component {
public:
    int hits = 0;
    void Close() { ++hits; }
};

TEST(CallbackTest, EqualityTable) {
    Plain x, y;
    Action xa(&x, &Plain::A), xa2(&x, &Plain::A), xb(&x, &Plain::B), ya(&y, &Plain::A);
    auto lambda = [] {};
    // Two callbacks made separately from one lambda count as different, as there is no object and
    // member to compare. A copy of a callback still equals its source.
    Action l1(lambda), l2(lambda);
    Action l1copy = l1;
    Action empty1, empty2;

    // The table holds pointers, so the callbacks themselves are compared and not further copies of
    // them.
    struct Case {
        const Action* a;
        const Action* b;
        bool equal;
    } cases[] = {
        {&xa, &xa2, true},    {&xa, &xb, false},        {&xa, &ya, false},     {&l1, &l2, false},
        {&l1, &l1copy, true}, {&empty1, &empty2, true}, {&xa, &empty1, false}, {&l1, &xa, false},
    };
    for (auto& c : cases) EXPECT_EQ(*c.a == *c.b, c.equal);
}

TEST(CallbackTest, ListRemovesTheSameCallback) {
    Plain x;
    std::vector<Action> list{Action(&x, &Plain::A), Action(&x, &Plain::B), Action(&x, &Plain::A)};
    // A freshly built callback finds the stored one by equality. Only the first of the two
    // matching entries is erased, leaving B and then A.
    auto it = std::find(list.begin(), list.end(), Action(&x, &Plain::A));
    list.erase(it);
    ASSERT_EQ(list.size(), 2u);
    list[0]();
    list[1]();
    // 10 from B plus 1 from the A that stayed.
    EXPECT_EQ(x.hits, 11);
}

TEST(CallbackTest, CallbackOnDestroyedComponentIsNeverCalled) {
    test::Harness h;
    Comp* c = nullptr;
    h.BuildScene("S", [&](Scene& s) { c = s.root()->AddChild("C")->AddComponent<Comp>(); });
    Action close(c, &Comp::Close);
    close();
    EXPECT_EQ(c->hits, 1);
    EXPECT_TRUE(close.IsCallable());
    // No frame runs between this call and the checks, so outside a frame the target must read as
    // destroyed at once. From here on c dangles and must not be used.
    h.engine().Destroy(c->node());
    EXPECT_TRUE(close.TargetDestroyed());
    EXPECT_FALSE(close.IsCallable());
    close();  // would touch freed memory if called; ASan proves it is not
}

TEST(CallbackTest, ArgumentsAndResults) {
    struct Adder {
        int base = 5;
        int Add(int v) { return base + v; }
    } adder;
    Callback<int(int)> f(&adder, &Adder::Add);
    EXPECT_EQ(f(2), 7);
    Callback<int(int)> none;
    // An empty callback gives a zero result, where an empty std::function would throw.
    EXPECT_EQ(none(2), 0);
}

}  // namespace

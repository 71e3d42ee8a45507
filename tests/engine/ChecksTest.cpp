// Calls that break the engine's rules fail with a message in every build (the shipped build
// strips assert): no engine, a second engine, a missing platform service, a cycle in the node
// tree, detaching a node that is not a child.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/testing/Harness.h"

namespace {

void ExpectFailure(const std::function<void()>& call, const std::string& words) {
    try {
        call();
        ADD_FAILURE() << "no failure; expected: " << words;
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
    }
}

TEST(Checks, WithoutAnEngine) {
    ASSERT_EQ(engine::Engine::CurrentOrNull(), nullptr);
    ExpectFailure([] { (void)engine::Engine::Current(); }, "no engine running");
}

TEST(Checks, BrokenCallsOnARunningEngine) {
    engine::test::Harness h;
    engine::Node* parent = nullptr;
    engine::Node* child = nullptr;
    engine::Node* stranger = nullptr;
    h.BuildScene("T", [&](engine::Scene& s) {
        parent = s.root()->AddChild("Parent");
        child = parent->AddChild("Child");
        stranger = s.root()->AddChild("Stranger");
    });
    ExpectFailure([&] { engine::Engine second; }, "one engine at a time");
    EXPECT_EQ(&engine::Engine::Current(), &h.engine());
    ExpectFailure([&] { parent->SetParent(child); }, "SetParent");
    ExpectFailure([&] { parent->SetParent(parent); }, "SetParent");
    ExpectFailure([&] { parent->SetParent(nullptr); }, "SetParent");
    ExpectFailure([&] { (void)parent->DetachChild(stranger); }, "DetachChild");
    ExpectFailure([&] { (void)h.engine().Instantiate(engine::NodeTemplate{"X", nullptr}, nullptr); }, "parent");
    // Nothing moved.
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(stranger->parent(), parent->parent());
    h.engine().SetService<engine::UrlOpener>(nullptr);
    ExpectFailure([] { (void)engine::Platform::Urls(); }, "the platform service UrlOpener is not installed");
}

}  // namespace

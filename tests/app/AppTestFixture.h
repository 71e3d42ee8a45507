// The fixture of the application shell tests: a harness whose run starts with no player data
// loaded, no scene-loaded listener and the analytics services not yet initialised, as a fresh
// process would.
#pragma once

#include <gtest/gtest.h>

#include "app/SceneLoader.h"
#include "data/DataManager.h"
#include "engine/testing/Harness.h"
#include "services/FirebaseInit.h"

namespace kestrune::test {

class AppTest : public ::testing::Test {
protected:
    AppTest() {
        DataManager::Unload();
        SceneLoader::OnSceneLoaded = {};
        FirebaseInit::ResetRunState();
    }
    ~AppTest() override {
        SceneLoader::OnSceneLoaded = {};
        DataManager::Unload();
    }
    [[nodiscard]] std::string ActiveScene() {
        engine::Scene* s = h.engine().activeScene();
        return s ? s->name() : std::string();
    }

    engine::test::Harness h;
};

}  // namespace kestrune::test

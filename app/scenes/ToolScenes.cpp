/*
 * Two lists grow through the Add functions and are read later: named scene builders, handed to the
 * engine in the order they were added, and menu extensions, run in order on a scene that is
 * already built. Whatever is added after RegisterToolScenes or ExtendMenu has run waits for the
 * next call.
 */
#include "app/scenes/ToolScenes.h"

namespace kestrune {

namespace {
std::vector<std::pair<std::string, engine::SceneBuilder>>& List() {
    // Built on the first call, so static initialisers in other source files can add to it in
    // whatever order they run.
    static std::vector<std::pair<std::string, engine::SceneBuilder>> list;
    return list;
}
}  // namespace

void AddToolScene(std::string name, engine::SceneBuilder builder) {
    List().emplace_back(std::move(name), std::move(builder));
}

const std::vector<std::pair<std::string, engine::SceneBuilder>>& ToolScenes() { return List(); }

bool HasToolScene(const std::string& name) {
    for (const auto& [n, b] : List())
        if (n == name) return true;
    return false;
}

void RegisterToolScenes(engine::Engine& engine) {
    for (const auto& [name, builder] : List()) engine.RegisterScene(name, builder);
}

namespace {
std::vector<engine::SceneBuilder>& MenuExtensions() {
    static std::vector<engine::SceneBuilder> list;
    return list;
}
}  // namespace

void AddMenuExtension(engine::SceneBuilder extension) { MenuExtensions().push_back(std::move(extension)); }

void ExtendMenu(engine::Scene& scene) {
    for (const auto& extension : MenuExtensions()) extension(scene);
}

}  // namespace kestrune

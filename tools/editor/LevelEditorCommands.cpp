/*
 * Adds the generate, flatten and reorder commands under `level` and carries them out.
 * RegisterLevelEditorCommands binds the options to shared structs; when the parser runs a
 * command's callback, the filled struct goes to RunGenerate, RunFlatten or RunReorder, and the
 * returned exit code is stored in the context. RunGenerate draws levels until one fits, or hands
 * over to the difficulty search when --target is given. Problems are reported through Fail, and
 * results go to standard output as text or, for generate and reorder, as JSON on request.
 */
#include "tools/editor/LevelEditorCommands.h"

#include <iostream>
#include <memory>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "content/LevelInfo.h"
#include "engine/core/Random.h"
#include "tools/InputFile.h"
#include "tools/editor/FlattenLevelImage.h"
#include "tools/editor/GenerateOptions.h"
#include "tools/editor/LevelGenerator.h"
#include "tools/editor/LevelOrder.h"

namespace kestrune::tools {

namespace {

namespace fs = std::filesystem;
using editor::LevelGeneratorSettings;
using editor::SymmetryType;

struct FlattenOptions {
    std::string input;
    std::string alternate = "Both";
    std::string output;
};

struct ReorderOptions {
    std::string order;
    std::string folder;
    bool json = false;
};

// Limit of the plain generator; with --target, RunGenerateForTarget applies its own limit of 16.
// The help text of --layers spells the 64 out, so the two must change together.
constexpr int kMaxGeneratedLayers = 64;

// sscanf must fill exactly three fields: "9x9" gives 3, "9" gives 1, and "9x9a" gives 4 because
// extra catches the trailing character. size is already written when the range check fails, so it
// may be used only after a true result.
bool ParseSize(const std::string& text, engine::Vec2Int& size) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    size = {w, h};
    return w >= 1 && w <= 9 && h >= 1 && h <= 9;
}

int RunGenerate(const GenerateOptions& o) {
    if (!o.target.empty()) return RunGenerateForTarget(o);
    LevelGeneratorSettings s;
    if (!ParseSize(o.size, s.footprint))
        return Fail(kExitBadArguments, "--size must be WxH with W and H from 1 to 9, not " + o.size);
    const std::optional<AlternateType> alternate = ParseAlternateType(o.alternate);
    if (!alternate)
        return Fail(kExitBadArguments, "--alternate must be Both, Horizontal or Vertical, not " + o.alternate);
    s.alternateType = *alternate;
    const std::optional<SymmetryType> symmetry = editor::ParseSymmetryType(o.symmetry);
    if (!symmetry)
        return Fail(kExitBadArguments,
                    "--symmetry must be None, TwoHorizontal, TwoVertical or Four, not " + o.symmetry);
    if (o.layersGiven) {
        // 0 is no level at all, not "pick for me": that is leaving --layers out.
        if (o.layers < 1 || o.layers > kMaxGeneratedLayers)
            return Fail(kExitBadArguments, fmt::format("--layers must be from 1 to {} (leave it out for a random 3 "
                                                       "to 6), not {}",
                                                       kMaxGeneratedLayers, o.layers));
        // The upper bound is exclusive: 4 layers become the bounds 4 and 5, which leave 4 as the
        // one choice. Without --layers the defaults of LevelGeneratorSettings stand.
        s.minLayerCount = o.layers;
        s.maxLayerCount = o.layers + 1;
    }
    // An empty list means that the option was not given and leaves the defaults in lo and hi. On
    // bad input the error has already been reported through Fail, so the callers just return the
    // exit code and must not print again.
    auto range = [](const std::vector<int>& v, int& lo, int& hi, const char* name) -> bool {
        if (v.empty()) return true;
        if (v.size() != 2 || v[0] < 0 || v[1] < v[0]) {
            Fail(kExitBadArguments, fmt::format("{} must be MIN,MAX with 0 <= MIN <= MAX (MAX exclusive)", name));
            return false;
        }
        lo = v[0];
        hi = v[1];
        return true;
    };
    if (!range(o.bottomTiles, s.minBottomLayerTileCount, s.maxBottomLayerTileCount, "--bottom-tiles"))
        return kExitBadArguments;
    if (!range(o.decrement, s.minTileCountDecrementEachLayer, s.maxTileCountDecrementEachLayer, "--decrement"))
        return kExitBadArguments;
    // The shared generator is seeded once, before the first draw. Redraws below carry on the same
    // sequence, so they differ from each other while one seed still leads to the same final level.
    // The cast to 32 bits loses nothing, as --seed admits at most 4294967295.
    if (o.seed >= 0) engine::Random::Seed(static_cast<std::uint32_t>(o.seed));
    else engine::Random::SeedFromDevice();

    // A playable level needs a tile count divisible by 3: draw again (same settings) until it is.
    LevelInfo level;
    level.alternateType = s.alternateType;
    int attempts = 0;
    for (;;) {
        ++attempts;
        // The order matters: the image is made from the new grids, then MakeMatrixs runs, and
        // tileCount is read only after both. level is reused for each draw, so its figures must
        // belong to the current grids before they are tested.
        level.layerMatrixList = editor::GenerateLevelGrids(s, *symmetry);
        level.levelImage = level.MakeLevelImageFromMatrixs();
        level.MakeMatrixs();
        // Without --playable the first draw is taken whatever its count. With it, 45 tiles pass
        // and 46 are drawn again. The test for more than 0 is needed because 0 % 3 is also 0, and
        // an empty level would count as playable.
        if (!o.playable || (level.tileCount % 3 == 0 && level.tileCount > 0)) break;
        // Some settings may never give a multiple of 3, so the loop is capped. The cap comes after
        // the test above, so a fitting 1000th draw is still accepted.
        if (attempts >= 1000)
            return Fail(kExitBadArguments,
                        "no level with a tile count divisible by 3 in 1000 draws: change the settings");
    }
    std::string error;
    if (!LevelInfo::SaveLevelImagePng(level.levelImage, o.output, &error)) return Fail(kExitBadInput, error);
    const int reveal = level.GetRevealTileCount();
    const float difficulty = level.CalDifficulty();
    if (o.json) {
        nlohmann::ordered_json j;
        j["output"] = o.output;
        j["layerCount"] = level.layerCount;
        j["tileCount"] = level.tileCount;
        j["revealTileCount"] = reveal;
        j["difficulty"] = difficulty;
        j["alternateType"] = std::string(AlternateTypeName(s.alternateType));
        j["draws"] = attempts;
        std::cout << JsonLine(j);
    } else {
        std::cout << fmt::format("{}: {} layers, {} tiles, {} uncovered, difficulty {:.1f}{}\n", o.output,
                                 level.layerCount, level.tileCount, reveal, difficulty,
                                 level.tileCount % 3 == 0 ? "" : " (not a multiple of 3: use --playable to play it)");
    }
    return kExitOk;
}

int RunFlatten(const FlattenOptions& o) {
    // The type is taken from the option, not from the picture, so a Horizontal or Vertical level
    // needs --alternate to be read correctly.
    const std::optional<AlternateType> alternate = ParseAlternateType(o.alternate);
    if (!alternate)
        return Fail(kExitBadArguments, "--alternate must be Both, Horizontal or Vertical, not " + o.alternate);
    engine::Picture::LoadResult img = LoadPictureInput(o.input);
    if (!img.ok()) return Fail(kExitBadInput, img.error);
    const engine::Picture view = editor::FlattenLevelImage(img.picture, *alternate);
    std::string error;
    if (!view.SavePng(o.output, &error)) return Fail(kExitBadInput, error);
    std::cout << o.output << '\n';
    return kExitOk;
}

int RunReorder(const ReorderOptions& o) {
    std::vector<int> order;
    std::string error;
    if (!editor::ParseOrder(o.order, order, &error)) return Fail(kExitBadArguments, "--order: " + error);
    fs::path dir = o.folder;
    // The content root works too.
    if (fs::is_directory(dir / "Assets/_Kestrune/Levels")) dir /= "Assets/_Kestrune/Levels";
    // A reorder cut short may have left the images folder under its staging name: the journal
    // beside it says so, and ApplyLevelOrder finishes that one first.
    if (!fs::is_directory(dir / "Images") && !fs::exists(dir / LevelOrderJournal::kFileName))
        return Fail(kExitBadInput, (dir / "Images").string() + ": no level images folder");
    const editor::ReorderResult r = editor::ApplyLevelOrder(dir, order);
    // The exit code is chosen by the wording of the error: a message containing "order must"
    // blames the --order argument, anything else the folder or its files. Rewording such messages
    // in ApplyLevelOrder would change the exit code here.
    if (!r.ok())
        return Fail(r.error.find("order must") != std::string::npos ? kExitBadArguments : kExitBadInput, r.error);
    if (o.json) std::cout << nlohmann::ordered_json{{"levels", order.size()}, {"order", order}}.dump() << '\n';
    else std::cout << fmt::format("{}: {} levels in the new order\n", dir.string(), order.size());
    return kExitOk;
}

}  // namespace

void RegisterLevelEditorCommands(CLI::App& app, ToolContext& context) {
    CLI::App* level = nullptr;
    // get_subcommand throws when `level` does not exist yet, so this works whether or not another
    // registration has made it first. A command found here keeps its own settings;
    // require_subcommand is applied only to a new one.
    try {
        level = app.get_subcommand("level");
    } catch (const CLI::OptionNotFound&) {
        level = app.add_subcommand("level", "Level images");
        level->require_subcommand(1);
    }

    // The options bind to the struct's fields by reference, and parsing happens after this
    // function has returned. The callback's copy of the shared pointer keeps the struct alive
    // until then; a plain local would dangle.
    auto gen = std::make_shared<GenerateOptions>();
    CLI::App* genCmd = level->add_subcommand(
        "generate", "Write a random level image (the editor's generator), or one made for a bot's win rate (--target)");
    CLI::Option* layers =
        genCmd->add_option("--layers", gen->layers, "Number of layers, 1 to 64 (default: random, 3 to 6)");
    genCmd->add_option("--size", gen->size, "Centred footprint of the full layers in cells, WxH (1..9)")
        ->capture_default_str();
    genCmd->add_option("--alternate", gen->alternate, "Size of the odd layers: Both, Horizontal or Vertical")
        ->capture_default_str();
    genCmd->add_option("--symmetry", gen->symmetry, "None, TwoHorizontal, TwoVertical or Four")->capture_default_str();
    // The seed the generator takes whole: a larger number would be cut to another seed's level.
    genCmd
        ->add_option(
            "--seed", gen->seed,
            "Seed of the random generator, 0 to 4294967295 (default: from the device; the same seed gives the same "
            "level)")
        ->check(CLI::Range(0LL, 4294967295LL));
    // The delimiter lets one argument hold both numbers: 20,64 fills the vector with 20 and 64.
    // Any other count is refused while parsing, but the order of the two is checked later, in
    // RunGenerate.
    genCmd
        ->add_option("--bottom-tiles", gen->bottomTiles,
                     "Bottom layer's tile count MIN,MAX (MAX exclusive; default 20,64)")
        ->delimiter(',')
        ->expected(2);
    genCmd
        ->add_option("--decrement", gen->decrement,
                     "Decrease from layer to layer MIN,MAX (MAX exclusive; default 10,20)")
        ->delimiter(',')
        ->expected(2);
    genCmd->add_flag("--playable", gen->playable, "Draw again until the tile count is a multiple of 3");
    // ---- generating for a difficulty ----
    genCmd->add_option("--target", gen->target,
                       "Search for a level the bot wins this often: WIN or WIN:BAND (default band 0.05), "
                       "for example 0.6:0.1");
    genCmd->add_option("--policy", gen->policy, "With --target, the bot: careful, casual or casual:RATE")
        ->capture_default_str();
    genCmd->add_option("--picture", gen->pictures,
                       "With --target, draw the shapes from these pictures (imported as `level import` does) "
                       "instead of the generator's");
    genCmd->add_option("--tiles", gen->tiles, "With --target, the level's tile count MIN,MAX (default 30,150)")
        ->delimiter(',')
        ->expected(2);
    genCmd
        ->add_option("--min-covered", gen->minCovered,
                     "With --target, tiles hidden under the layer above at the start, at least")
        ->capture_default_str();
    genCmd->add_option("--max-types", gen->maxTypes, "With --target, tile types at most")->capture_default_str();
    // No default is captured here, as the help would then show the -1 that stands for "from the
    // target".
    genCmd->add_option("--question-marks", gen->questionMarks,
                       "With --target, the share of tiles dealt as question marks (default: none from a target of "
                       "0.85, rising to 8 % at 0.4)");
    genCmd->add_option("--root", gen->root, "With --target, the project folder holding Assets/")->capture_default_str();
    genCmd->add_option("--chapter", gen->chapter, "With --target, the chapter whose tile types are dealt (0-based)")
        ->capture_default_str();
    genCmd
        ->add_option("--threads", gen->threads,
                     "With --target, threads for the bot and the solver (the level does "
                     "not depend on it)")
        ->capture_default_str();
    genCmd->add_option("--attempts", gen->attempts, "With --target, shapes tried at most")->capture_default_str();
    genCmd->add_option("--runs", gen->runs, "With --target, bot plays that confirm a candidate")->capture_default_str();
    genCmd->add_option("--quick-runs", gen->quickRuns, "With --target, bot plays per step of the search")
        ->capture_default_str();
    genCmd->add_option("--deals", gen->deals, "With --target, deals the solver must prove (95 % of them)")
        ->capture_default_str();
    genCmd->add_option("--record", gen->record, "With --target, also write the level record (.asset) naming the image");
    genCmd->add_flag("--keep-closest", gen->keepClosest,
                     "With --target, write the nearest level when none lies in the band (exit status 0)");
    genCmd->add_option("-o,--output", gen->output, "Level image to write (PNG)")->required();
    genCmd->add_flag("--json", gen->json, "Print one JSON object");
    // count() tells a typed option from its default: --size 9x9 sets sizeGiven although the text
    // equals the default, and RunGenerateForTarget then pins the footprint. The flags must be set
    // before RunGenerate reads them. context is captured by reference, so it must outlive the
    // parsing.
    genCmd->callback([gen, layers, genCmd, &context] {
        gen->layersGiven = layers->count() > 0;
        gen->sizeGiven = genCmd->get_option("--size")->count() > 0;
        gen->alternateGiven = genCmd->get_option("--alternate")->count() > 0;
        gen->symmetryGiven = genCmd->get_option("--symmetry")->count() > 0;
        context.exitCode = RunGenerate(*gen);
    });

    auto flat = std::make_shared<FlattenOptions>();
    CLI::App* flatCmd = level->add_subcommand("flatten", "Write the 18 x 18 top view of a level image");
    flatCmd->add_option("input", flat->input, "Level image (PNG), or - for standard input")->required();
    flatCmd->add_option("--alternate", flat->alternate, "Size of the odd layers: Both, Horizontal or Vertical")
        ->capture_default_str();
    flatCmd->add_option("-o,--output", flat->output, "Top view to write (PNG)")->required();
    flatCmd->callback([flat, &context] { context.exitCode = RunFlatten(*flat); });

    auto reorder = std::make_shared<ReorderOptions>();
    CLI::App* reorderCmd =
        level->add_subcommand("reorder", "Put the numbered levels of a levels folder in a new order");
    reorderCmd
        ->add_option(
            "--order", reorder->order,
            "Old level numbers in their new order, every level of the folder once (3,1,2 for a folder of three)")
        ->required();
    reorderCmd->add_option("folder", reorder->folder, "Levels folder (holding Images/ and Infos/) or the content root")
        ->required();
    reorderCmd->add_flag("--json", reorder->json, "Print one JSON object");
    // A callback returns nothing to the parser, so the exit code reaches the program through
    // context, as for the other two commands.
    reorderCmd->callback([reorder, &context] { context.exitCode = RunReorder(*reorder); });
}

}  // namespace kestrune::tools

// `level generate --target WIN[:BAND]`: the difficulty search (DifficultySearch.h) on the
// catalogue's chapter, the level image (and optionally its record) written, the figures printed.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "content/CatalogueLoader.h"
#include "content/GameInformation.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "tools/InputFile.h"
#include "tools/Progress.h"
#include "tools/ToolContext.h"
#include "tools/editor/DifficultySearch.h"
#include "tools/editor/GenerateOptions.h"

namespace kestrune::tools {

namespace {

namespace fs = std::filesystem;
using editor::DifficultyCandidate;
using editor::DifficultySearchResult;
using editor::DifficultySearchSettings;

constexpr int kMaxThreads = 256;

// Succeeds only if the whole text is one number: from_chars stops at the first character it cannot
// use, so "0.6x" reads as 0.6 but leaves end before the x and is refused. Empty text fails through
// ec. The locale plays no part, so the decimal sign is a point on every machine.
bool ParseNumber(const std::string& text, double& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// "0.6" or "0.6:0.1"; the band defaults to 0.05.
bool ParseTarget(const std::string& text, double& win, double& band) {
    // For "0.6:0.1" colon is 3, so the win rate is read from "0.6" and the band from "0.1".
    // Without a colon it is npos, and substr(0, npos) is the whole text. A trailing colon, as in
    // "0.6:", leaves an empty band, which ParseNumber refuses.
    const size_t colon = text.find(':');
    band = 0.05;
    // The ranges are written as negated conditions because from_chars also accepts "nan": its
    // comparisons are false, so the negation refuses it, where win < 0 || win > 1 would let it
    // pass.
    if (!ParseNumber(text.substr(0, colon), win) || !(win >= 0 && win <= 1)) return false;
    if (colon != std::string::npos && (!ParseNumber(text.substr(colon + 1), band) || !(band > 0 && band <= 1)))
        return false;
    return true;
}

// The record names its image relative to the content root when the image lies inside it.
std::string ImageForRecord(const std::string& output, const std::string& root) {
    // weakly_canonical resolves links and dots in the part of a path that exists and tolerates a
    // missing tail, so the two can be compared name by name. With the root at /p, /p/Assets/a.png
    // gives Assets/a.png; /q/a.png gives ../q/a.png, whose leading ".." shows that it lies
    // outside, and the full path is returned.
    std::error_code ec;
    const fs::path image = fs::weakly_canonical(fs::absolute(output, ec), ec);
    const fs::path base = fs::weakly_canonical(fs::absolute(root, ec), ec);
    const fs::path rel = image.lexically_relative(base);
    if (!ec && !rel.empty() && *rel.begin() != "..") return rel.generic_string();
    return image.generic_string();
}

nlohmann::ordered_json LevelJson(const DifficultyCandidate& c, const LevelInfo& level) {
    return {{"layerCount", level.layerCount},
            {"tileCount", level.tileCount},
            {"revealTileCount", c.revealTileCount},
            {"alternateType", std::string(AlternateTypeName(level.alternateType))},
            {"usedTileTypeCount", c.usedTileTypeCount},
            {"unknownTileCount", c.unknownTileCount},
            {"minNumberOfTileComboStayOn2Layer", c.planted2},
            {"minNumberOfTileComboStayOn3Layer", c.planted3},
            {"shape", c.shape.how}};
}

}  // namespace

// Works in four stages: check the options, load pictures and catalogue, search, then write and
// print. A failure returns at once with its exit code, and no output file is touched before the
// search has delivered a level to write.
int RunGenerateForTarget(const GenerateOptions& o) {
    DifficultySearchSettings s;
    if (!ParseTarget(o.target, s.win, s.band))
        return Fail(kExitBadArguments,
                    "--target must be WIN or WIN:BAND with WIN from 0 to 1 and BAND above 0 and at "
                    "most 1 (for example 0.6:0.1), not " +
                        o.target);
    if (!PlayPolicy::Parse(o.policy, s.policy))
        return Fail(kExitBadArguments,
                    fmt::format("--policy {} is not a policy (careful, casual or casual:RATE)", o.policy));
    if (!o.bottomTiles.empty() || !o.decrement.empty() || o.playable)
        return Fail(kExitBadArguments,
                    "--target chooses the tile counts itself (always playable): leave out "
                    "--bottom-tiles, --decrement and --playable, and bound the level with --tiles");
    if (o.threads < 1 || o.threads > kMaxThreads)
        return Fail(kExitBadArguments, fmt::format("--threads must be from 1 to {}", kMaxThreads));
    if (o.attempts < 1 || o.attempts > 10000) return Fail(kExitBadArguments, "--attempts must be from 1 to 10000");
    if (o.quickRuns < 1 || o.quickRuns > 1000) return Fail(kExitBadArguments, "--quick-runs must be from 1 to 1000");
    if (o.runs < 1 || o.deals < 1 || o.runs + o.deals > 3000)
        return Fail(kExitBadArguments, "--runs and --deals must be at least 1 and together at most 3000");
    editor::ShapeSpace& space = s.space;
    if (!o.tiles.empty()) {
        if (o.tiles.size() != 2 || o.tiles[0] < 3 || o.tiles[1] < o.tiles[0] || o.tiles[1] > 1000)
            return Fail(kExitBadArguments, "--tiles must be MIN,MAX with 3 <= MIN <= MAX <= 1000");
        space.minTiles = o.tiles[0];
        space.maxTiles = o.tiles[1];
    }
    // The given flags decide, not the values: GenerateOptions carries defaults meant for the plain
    // generator, and taking over its "9x9" unasked would pin the footprint to 9. Whatever is not
    // given keeps the defaults of the search space.
    if (o.layersGiven) {
        if (o.layers < 1 || o.layers > 16)
            return Fail(kExitBadArguments, "--layers must be from 1 to 16 with --target");
        space.minLayers = space.maxLayers = o.layers;
    }
    if (o.sizeGiven) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        // Exactly three conversions must succeed: "6x6" yields 3, "6" yields 1, and "6x6a" yields
        // 4 because extra takes the stray character. The space holds a single number for the
        // footprint, hence w must equal h.
        if (std::sscanf(o.size.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w != h ||
            w < 4 || w > 9)
            return Fail(kExitBadArguments,
                        "--size with --target must be a square footprint from 4x4 to 9x9, not " + o.size);
        space.footprint = w;
    }
    if (o.symmetryGiven) {
        space.symmetry = editor::ParseSymmetryType(o.symmetry);
        if (!space.symmetry)
            return Fail(kExitBadArguments,
                        "--symmetry must be None, TwoHorizontal, TwoVertical or Four, not " + o.symmetry);
    }
    if (o.alternateGiven) {
        space.alternate = ParseAlternateType(o.alternate);
        if (!space.alternate)
            return Fail(kExitBadArguments, "--alternate must be Both, Horizontal or Vertical, not " + o.alternate);
    }
    if (o.minCovered < 0) return Fail(kExitBadArguments, "--min-covered must be 0 or more");
    space.minCovered = o.minCovered;
    // The default of -1 skips this block and leaves s.questionMarks as it was, so that the share
    // follows from the target; 0 is a real request for none.
    if (o.questionMarks >= 0) {
        if (o.questionMarks > 1) return Fail(kExitBadArguments, "--question-marks must be a share from 0 to 1");
        s.questionMarks = o.questionMarks;
    }
    // pictures and pictureNames run in parallel: entry i of one belongs to entry i of the other,
    // so both must grow together. The name drops folder and extension: art/fish.png becomes fish.
    for (const std::string& name : o.pictures) {
        engine::Picture::LoadResult img = LoadPictureInput(name);
        if (!img.ok()) return Fail(kExitBadInput, img.error);
        space.pictures.push_back(std::move(img.picture));
        space.pictureNames.push_back(fs::path(name).stem().string());
    }
    if (o.maxTypes < 1) return Fail(kExitBadArguments, "--max-types must be at least 1");
    s.maxTypes = o.maxTypes;
    s.threads = o.threads;
    s.attempts = o.attempts;
    s.quickRuns = o.quickRuns;
    s.confirmRuns = o.runs;
    s.solverDeals = o.deals;
    // Without --seed one is drawn here and kept in s.seed, so the search and the JSON output use
    // the same number.
    if (o.seed >= 0) {
        s.seed = static_cast<std::uint64_t>(o.seed);
    } else {
        engine::Random::SeedFromDevice();
        s.seed = engine::Random::Shared().Next();
    }

    // The catalogue is a component, so it needs a node in an engine to live in. eng must outlast
    // the search, which reads the chapter and comboInfo straight out of the catalogue.
    engine::Engine eng;
    auto* catalogue = eng.persistentRoot()->AddChild("GameInformation")->AddComponent<GameInformation>();
    const CatalogueLoader::Result loaded = CatalogueLoader::Load(o.root, *catalogue);
    if (!loaded.ok()) return Fail(kExitBadInput, loaded.error);
    const int chapters = static_cast<int>(catalogue->chapterInfos.size());
    if (o.chapter < 0 || o.chapter >= chapters)
        return Fail(kExitBadArguments,
                    fmt::format("--chapter {} is not a chapter (the catalogue has {})", o.chapter, chapters));
    const ChapterInfo& chapter = catalogue->chapterInfos[static_cast<size_t>(o.chapter)];

    ::tools::Progress progress("generate", s.attempts);
    // p.attempt is a running total while Step is given an increment, so shown remembers the last
    // total: reports of 1, 2 and 4 become steps of 1, 1 and 2.
    int shown = 0;
    const DifficultySearchResult r = editor::SearchForDifficulty(s, chapter, catalogue->comboInfo, nullptr,
                                                                 [&](const editor::DifficultySearchProgress& p) {
                                                                     progress.Step(p.attempt - shown);
                                                                     shown = p.attempt;
                                                                 });
    progress.Done();
    // Three outcomes are told apart: an error text is answered as bad arguments, no level means
    // that no shape was drawn at all, and a level without found is the nearest miss, which is
    // written only with --keep-closest.
    if (!r.error.empty()) return Fail(kExitBadArguments, r.error);
    if (!r.level)
        return Fail(kExitBadInput, fmt::format("no shape of the asked space was drawn in {} attempts: "
                                               "widen --tiles, --layers or --size",
                                               r.tried.size()));
    const DifficultyCandidate& c = *r.level;
    if (!r.found && !o.keepClosest)
        return Fail(kExitBadInput,
                    fmt::format("no level with a win rate of {:.2f} +- {:.2f} that the solver proves was found in {} "
                                "shapes (the nearest: {:.3f}, {} of {} deals proven); nothing written (--keep-closest "
                                "writes the nearest)",
                                s.win, s.band, r.tried.size(), c.rate, c.winnable, c.deals));
    // The image is saved first, so no record is written for an image that could not be saved.
    // levelImagePath is needed by the record alone and is therefore set only when one is asked
    // for.
    LevelInfo level = c.ToLevelInfo();
    std::string error;
    if (!LevelInfo::SaveLevelImagePng(level.levelImage, o.output, &error)) return Fail(kExitBadInput, error);
    if (!o.record.empty()) {
        level.levelImagePath = ImageForRecord(o.output, o.root);
        if (!level.SaveAsset(o.record, &error)) return Fail(kExitBadInput, error);
    }
    // Without found this point is reached only under --keep-closest. The warning does not change
    // the exit code, which stays kExitOk.
    if (!r.found) Warn(fmt::format("no level within the band: wrote the nearest ({:.3f})", c.rate));

    if (o.json) {
        nlohmann::ordered_json tried = nlohmann::ordered_json::array();
        for (const editor::DifficultyAttempt& a : r.tried) {
            nlohmann::ordered_json t{{"shape", a.shape},   {"tiles", a.tiles}, {"reveal", a.reveal},
                                     {"layers", a.layers}, {"types", a.types}, {"outcome", a.outcome}};
            // A negative rate marks an attempt that has no quick rate; the key is left out rather
            // than printed with a meaningless number.
            if (a.rate >= 0) t["quickRate"] = a.rate;
            tried.push_back(std::move(t));
        }
        nlohmann::ordered_json out;
        out["output"] = o.output;
        if (!o.record.empty()) out["record"] = o.record;
        out["found"] = r.found;
        out["target"] = s.win;
        out["band"] = s.band;
        out["policy"] = s.policy.Name();
        out["seed"] = s.seed;
        out["level"] = LevelJson(c, level);
        out["bot"] = {{"runs", c.runs}, {"wins", c.wins}, {"rate", c.rate},
                      {"low", c.low},   {"high", c.high}, {"firstSeed", c.botSeed}};
        out["solver"] = {{"deals", c.deals},
                         {"winnable", c.winnable},
                         {"share", c.solverShare()},
                         {"firstSeed", c.solverSeed},
                         {"nodeLimit", s.solverNodes}};
        out["attempts"] = r.tried.size();
        out["measurements"] = r.measurements;
        out["tried"] = std::move(tried);
        std::cout << JsonLine(out);
    } else {
        std::cout << fmt::format(
            "{}: {} layers, {} tiles ({} uncovered), {} types, {} question marks, planted {}+{} "
            "({})\n",
            o.output, level.layerCount, level.tileCount, c.revealTileCount, c.usedTileTypeCount, c.unknownTileCount,
            c.planted2, c.planted3, c.shape.how);
        std::cout << fmt::format(
            "{} bot: {} of {} plays won, {:.3f} (95 % interval {:.3f} to {:.3f}); target {:.2f} "
            "+- {:.2f}\n",
            s.policy.Name(), c.wins, c.runs, c.rate, c.low, c.high, s.win, s.band);
        std::cout << fmt::format("solver: {} of {} deals proven winnable; {} shapes tried, {} measures\n", c.winnable,
                                 c.deals, r.tried.size(), r.measurements);
    }
    return kExitOk;
}

}  // namespace kestrune::tools

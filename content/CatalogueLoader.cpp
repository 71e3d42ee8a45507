// Catalogue and settings loading. Structural problems in the catalogue (missing file, bad JSON,
// a missing or wrongly typed field) stop the load and leave the target untouched; content
// problems (a level record that is not there, a broken invariant) are collected and the load
// goes on, with an unreadable level standing in its list as an empty level.
#include "content/CatalogueLoader.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <set>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "content/ContentFiles.h"
#include "content/ContentRanges.h"
#include "content/JsonFields.h"
#include "content/LevelOrderJournal.h"
#include "engine/core/Log.h"

namespace kestrune {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using LevelList = std::vector<std::shared_ptr<LevelInfo>>;

namespace {

// A relative name is taken from the content root; an absolute one is used unchanged, which lets a
// caller point at a catalogue or record outside it.
fs::path Resolve(const fs::path& root, const std::string& file) {
    fs::path p(file);
    return p.is_absolute() ? p : root / p;
}

// The pattern is a GameInformation constant, and fmt::runtime moves its check from compile time to
// the call, so a malformed pattern shows up as an fmt exception while loading.
std::string LevelInfoPath(std::int32_t n) { return fmt::format(fmt::runtime(GameInformation::levelInfoPathFormat), n); }

// Level records are read after the catalogue's structure: Get hands out the level object at
// once (its list positions and shared identity are what the structure needs) and LoadAll then
// reads every record and image, shared out over a few threads. The 300-odd small PNG decodes
// are most of the catalogue's cost at start-up; problems are still reported in the order the
// catalogue first names the levels.
class LevelCache {
public:
    // Keeps a reference to the caller's problem list, so that list must outlive every call to
    // LoadAll and must not be moved away before the last one.
    LevelCache(fs::path root, std::vector<std::string>& problems) : root_(std::move(root)), problems_(problems) {}

    // The same record named twice is one level object, as one asset would be.
    std::shared_ptr<LevelInfo> Get(const std::string& assetFile) {
        // The key is the text of the path, not the file behind it. Level number 7 and a string
        // spelling out exactly what LevelInfoPath(7) returns meet in one object, while two
        // different spellings of one path make two.
        if (auto it = levels_.find(assetFile); it != levels_.end()) return it->second;
        auto level = std::make_shared<LevelInfo>();
        level->assetPath = assetFile;
        // The queue and the map hold the same object, so whatever LoadAll writes into it later
        // appears in every list that already received the pointer. Until then only assetPath is
        // set.
        pending_.push_back({assetFile, level});
        levels_[assetFile] = level;
        return level;
    }

    void LoadAll() {
        // One result and one failure slot per queued level, sized before any thread starts. Each
        // index is handed out once, so no two threads write the same slot and the vectors need no
        // lock.
        std::vector<LevelInfo::LoadResult> results(pending_.size());
        std::vector<std::exception_ptr> failures(pending_.size());
        std::atomic<size_t> next{0};
        auto work = [&] {
            // The post-increment on the atomic claims an index, and whichever thread is free takes
            // the next one, so a slow image does not hold up the rest. With 20 levels the counter
            // ends above 20, which only tells each thread to stop.
            for (size_t i = next++; i < pending_.size(); i = next++) {
                try {
                    results[i] = LevelInfo::LoadFromAsset(root_, pending_[i].file);
                } catch (...) {
                    // An exception leaving a thread's function would end the program through
                    // std::terminate, so it is parked here and raised again on the calling thread
                    // after the join.
                    failures[i] = std::current_exception();
                }
            }
        };
        // Small catalogues (tests, tools on one level) are not worth a thread.
        const size_t threads =
            pending_.size() < 16 ? 0
                                 : std::min<size_t>(kMaxThreads, std::max(1u, std::thread::hardware_concurrency()) - 1);
        // The count covers helpers only, as the calling thread works too. Eight cores give min(3,
        // 7) = 3 helpers and four readers, two cores give one helper, and an unknown core count
        // (reported as 0) is raised to 1 and gives none.
        std::vector<std::thread> pool;
        try {
            for (size_t t = 0; t < threads; ++t) pool.emplace_back(work);
        } catch (const std::system_error&) {
            // No thread to be had (or none at all, as in the single-threaded browser build): this
            // one does the rest.
        }
        // The calling thread drains the same counter, so all records are read even when no helper
        // was started.
        work();
        // The join must come before the results are looked at: it guarantees that the helpers have
        // finished writing, and a std::thread destroyed while still joinable would terminate the
        // program.
        for (std::thread& t : pool) t.join();
        // Results are applied in queue order on one thread, which keeps the messages in the same
        // order from run to run however the reading was shared out.
        for (size_t i = 0; i < pending_.size(); ++i) {
            // With several failures the one earliest in the queue is raised. The levels before it
            // are already filled by then, and the queue is not cleared.
            if (failures[i]) std::rethrow_exception(failures[i]);
            LevelInfo::LoadResult& r = results[i];
            LevelInfo& level = *pending_[i].level;
            if (r.ok()) {
                // Assigns into the existing object instead of replacing the pointer, because the
                // chapter, tutorial and level lists already share that object.
                level = std::move(*r.level);
                for (auto& w : r.warnings) problems_.push_back(std::move(w));
            } else {
                problems_.push_back(r.error);
                level = std::move(*LevelInfo::MakeUnreadable(pending_[i].file, r.error));
            }
        }
        // The map stays, so a later Get still finds the loaded levels, and another LoadAll would
        // read only records named since this one.
        pending_.clear();
    }

    [[nodiscard]] bool Exists(const std::string& assetFile) const {
        // A level that has been named before counts as existing without a look at the disk, even
        // if its record later turns out to be unreadable.
        return levels_.count(assetFile) || fs::is_regular_file(Resolve(root_, assetFile));
    }

private:
    // Helper threads on top of the calling one, so at most four records are read at a time.
    static constexpr size_t kMaxThreads = 3;
    struct Pending {
        std::string file;
        std::shared_ptr<LevelInfo> level;
    };
    fs::path root_;
    std::vector<std::string>& problems_;
    std::map<std::string, std::shared_ptr<LevelInfo>> levels_;
    // Levels in the order they were first named, which is also the order in which LoadAll reports
    // their problems.
    std::vector<Pending> pending_;
};

// A level reference: "path/LevelInfo7.asset", a level number 7, or a range {"from": 1, "to": 15}.
LevelList ReadLevelRefs(JsonFields& f, const Json& array, const std::string& where, LevelCache& cache) {
    // On failure the list returned is incomplete, so callers have to check f.ok() before using it.
    LevelList out;
    for (size_t i = 0; i < array.size() && f.ok(); ++i) {
        const Json& ref = array[i];
        const std::string path = JsonFields::Index(where, i);
        if (ref.is_string()) {
            // A single reference, by path or by number, is not looked up on disk here. If its
            // record is missing, LoadAll reports a problem and the load goes on, unlike a range
            // whose last record is missing.
            out.push_back(cache.Get(ref.get<std::string>()));
        } else if (ref.is_number_integer()) {
            const std::int32_t n = f.IntValue(ref, path, ranges::kLevelNumber);
            if (!f.ok()) break;
            out.push_back(cache.Get(LevelInfoPath(n)));
        } else if (ref.is_object()) {
            const std::int64_t from = f.Int(ref, "from", path, std::nullopt, ranges::kLevelNumber);
            const std::int64_t to = f.Int(ref, "to", path, std::nullopt, ranges::kLevelNumber);
            if (!f.ok()) break;
            // Both ends are included, so a range holds to - from + 1 levels. From 1 to 100000
            // differs by 99999 and passes; from 1 to 100001 differs by 100000 and is refused.
            if (to < from || to - from >= ranges::kMaxLevelsInRange) {
                f.Fail(path, fmt::format("is a range from {} to {}; it must go upwards and hold at most {} levels",
                                         from, to, ranges::kMaxLevelsInRange));
                break;
            }
            // A range past the last record would fill the chapter with unplayable levels.
            if (!cache.Exists(LevelInfoPath(static_cast<std::int32_t>(to)))) {
                // Walks back to the last record that exists, to name it in the message. With
                // records 1 to 15 and a range from 1 to 20, it stops at 15. If none exists, it
                // ends at from - 1, which selects the second message.
                std::int64_t last = to - 1;
                while (last >= from && !cache.Exists(LevelInfoPath(static_cast<std::int32_t>(last)))) --last;
                f.Fail(path,
                       last >= from
                           ? fmt::format("is a range from {} to {}, but the level records end at {}", from, to, last)
                           : fmt::format("is a range from {} to {}, but none of its level records exists", from, to));
                break;
            }
            // Only the end of the range was checked, so a gap in the middle passes here and
            // becomes an unreadable level with a reported problem. The narrowing cast loses
            // nothing because kLevelNumber ends at 1000000.
            for (std::int64_t n = from; n <= to; ++n)
                out.push_back(cache.Get(LevelInfoPath(static_cast<std::int32_t>(n))));
        } else {
            // Numbers with a fraction part also arrive here, even 7.0, since the JSON library
            // stores them as floating point and not as integers.
            f.Fail(path, "must be a level record path, a level number or {\"from\":..,\"to\":..}, not " +
                             std::string(JsonFields::TypeName(ref)));
        }
    }
    return out;
}

std::vector<TileTypeInfo> ReadTileTypes(JsonFields& f, const Json& array, const std::string& where) {
    std::vector<TileTypeInfo> out;
    for (size_t i = 0; i < array.size() && f.ok(); ++i) {
        const std::string path = JsonFields::Index(where, i);
        TileTypeInfo t;
        // A repeated id is accepted at this point. CheckInvariants reports it later, and
        // ChapterInfo::FindTileType then returns the first entry that has it.
        t.id = f.Int(array[i], "id", path, std::nullopt, ranges::kTileTypeId);
        t.sprReveal = f.String(array[i], "sprReveal", path);
        t.sprCover = f.String(array[i], "sprCover", path);
        out.push_back(std::move(t));
    }
    return out;
}

ChapterInfo ReadChapter(JsonFields& f, const Json& j, const std::string& where, LevelCache& cache) {
    ChapterInfo c;
    c.chapterID = f.Int(j, "chapterID", where, std::nullopt, ranges::kChapterId);
    c.chapterNameTerm = f.String(j, "chapterNameTerm", where);
    c.chapterDescriptionTerm = f.String(j, "chapterDescriptionTerm", where);
    c.isInfinite = f.Bool(j, "isInfinite", where, false);
    c.sprUnlock = f.String(j, "sprUnlock", where, "");
    c.sprLock = f.String(j, "sprLock", where, "");
    c.menuBackgroundTemplate = f.String(j, "menuBackgroundTemplate", where, "");
    c.gameplayBackgroundTemplate = f.String(j, "gameplayBackgroundTemplate", where, "");
    c.sprCatSlotIdle = f.String(j, "sprCatSlotIdle", where, "");
    c.sprCatSlotPickedTile = f.String(j, "sprCatSlotPickedTile", where, "");
    c.sprDecorTheme = f.String(j, "sprDecorTheme", where, "");
    c.startLevel = f.Int(j, "startLevel", where, std::nullopt, ranges::kDisplayedLevel);
    c.endLevel = f.Int(j, "endLevel", where, std::nullopt, ranges::kDisplayedLevel);
    // Names the folder below kTileSpriteFolder for generated tile types. With the default, picture
    // 3 becomes Assets/_Kestrune/Sprites/Tile/1.CountryHome/3.png, with 3_Cover.png beside it.
    c.tileTypeImagePath = f.String(j, "tileTypeImagePath", where, "1.CountryHome");
    c.imageStartName = f.Int(j, "imageStartName", where, 0, ranges::kTilePictureNumber);
    // With both picture numbers left out, the span 0 to -1 holds -1 - 0 + 1 = 0 pictures, so a
    // chapter without pictures gets no generated tile types.
    c.imageEndName = f.Int(j, "imageEndName", where, -1, ranges::kTilePictureNumber);
    // Both ends count, so 0 to 999 is the largest span starting at 0. Refusing more here matters
    // because CreateAndAssignTileInfos would silently cut the list at the limit.
    if (f.ok() && std::int64_t{c.imageEndName} - c.imageStartName + 1 > ranges::kMaxTileTypes)
        f.Fail(where, fmt::format("has tile pictures {} to {}; a chapter holds at most {} tile types", c.imageStartName,
                                  c.imageEndName, ranges::kMaxTileTypes));
    // Stops before tile types are generated or levels queued from fields that failed to read.
    if (!f.ok()) return c;
    // An explicit list wins, and the picture numbers then create nothing. Otherwise the types come
    // from the picture folder and numbers, which must already be set.
    if (f.Has(j, "tileTypeInfos"))
        c.tileTypeInfos =
            ReadTileTypes(f, f.Array(j, "tileTypeInfos", where), JsonFields::Join(where, "tileTypeInfos"));
    else c.CreateAndAssignTileInfos();
    if (!f.ok()) return c;
    c.levelInfos = ReadLevelRefs(f, f.Array(j, "levelInfos", where), JsonFields::Join(where, "levelInfos"), cache);
    return c;
}

// Only reports and changes nothing. It has to run after LevelCache::LoadAll, because the tutorial
// check counts tiles in a level that is an empty shell before that.
void CheckInvariants(const GameInformation& g, const std::string& file, std::vector<std::string>& problems) {
    for (size_t i = 0; i < g.chapterInfos.size(); ++i) {
        const ChapterInfo& c = g.chapterInfos[i];
        const std::string at = fmt::format("{}: chapterInfos[{}]", file, i);
        if (c.chapterID != static_cast<int>(i))
            problems.push_back(fmt::format("{} has chapterID {}; it must equal its position {}", at, c.chapterID, i));
        if (c.levelInfos.empty()) problems.push_back(at + " has no levels");
        if (c.tileTypeInfos.empty()) problems.push_back(at + " has no tile types");
        // A fresh set for each chapter, so two chapters may use the same id. An id that appears
        // three times in one chapter is reported twice.
        std::set<std::int32_t> ids;
        for (const TileTypeInfo& t : c.tileTypeInfos)
            if (!ids.insert(t.id).second) problems.push_back(fmt::format("{} has the tile type id {} twice", at, t.id));
    }
    if (g.tutorialMapInfos.size() < 2)
        problems.push_back(
            fmt::format("{}: tutorialMapInfos holds {} maps; the tutorial needs two", file, g.tutorialMapInfos.size()));
    if (g.tutorialMapInfos.size() >= 2) {
        const LevelInfo& map2 = *g.tutorialMapInfos[1];
        // Three layers are requested because the check reads indices 1 and 2. A map with a
        // loadError is passed over below, as its missing tiles would only repeat a problem LoadAll
        // has reported.
        const std::vector<std::int32_t> counts = map2.GetLayersTileCount(3);
        if (map2.loadError.empty() && (counts[2] < 2 || counts[1] < 1))
            problems.push_back(
                fmt::format("{}: the second tutorial map needs at least two tiles on layer 2 and one on "
                            "layer 1 (it has {} and {})",
                            map2.assetPath, counts[2], counts[1]));
    }
    if (g.comboInfo.comboScores.empty()) problems.push_back(file + ": comboInfo.comboScores is empty");
    // Independent of the check above: three times and no scores give both messages, while two
    // empty lists give only the first.
    if (g.comboInfo.comboScores.size() != g.comboInfo.comboTimes.size())
        problems.push_back(fmt::format("{}: comboInfo has {} scores but {} times; they must pair up", file,
                                       g.comboInfo.comboScores.size(), g.comboInfo.comboTimes.size()));
}

}  // namespace

CatalogueLoader::Result CatalogueLoader::ApplyConfig(const std::string& jsonText, const std::string& fileName,
                                                     GameInformation& into) {
    Result r;
    JsonFields f(fileName);
    const Json j = f.Parse(jsonText);
    // One branch makes a new object, so the conditional yields a temporary Json; binding it to a
    // const reference keeps it alive to the end of the function.
    const Json& links = f.ok() ? f.Object(j, "links", "", true) : Json::object();
    const Json& store = f.ok() ? f.Object(j, "store", "", true) : Json::object();
    // Read everything first, so a bad field leaves every setting as it was.
    const std::string googlePlay = f.String(links, "googlePlayLink", "links", into.googlePlayLink);
    // The current value serves as the default, so a field absent from the file keeps what the
    // target already holds.
    const std::string instagram = f.String(links, "instagramLink", "links", into.instagramLink);
    const std::string fanpage = f.String(links, "fanpageLink", "links", into.fanpageLink);
    const std::string privacy = f.String(links, "privacyPolicyLink", "links", into.privacyPolicyLink);
    const std::string terms = f.String(links, "termOfServiceLink", "links", into.termOfServiceLink);
    const std::string lumadelsStore = f.String(links, "lumadelsStoreLink", "links", into.lumadelsStoreLink);
    const std::string itune = f.String(store, "ituneId", "store", into.ituneId);
    const std::string iosHost = f.String(store, "iosStoreHost", "store", into.iosStoreHost);
    const std::string appId = f.String(store, "applicationIdentifier", "store", into.applicationIdentifier);
    const std::string lumadelsId = f.String(store, "lumadelsBundleID", "store", into.lumadelsBundleID);
    // Unlike the links, this falls back to false and not to the current value, so applying a
    // config without the field turns the designer tools off.
    const bool designerTools = f.ok() && f.Bool(j, "designerTools", "", false);
    // The single gate for all the reads above; nothing has been written to the target before it.
    if (!f.ok()) {
        r.error = f.error();
        return r;
    }
    into.googlePlayLink = googlePlay;
    into.instagramLink = instagram;
    into.fanpageLink = fanpage;
    into.privacyPolicyLink = privacy;
    into.termOfServiceLink = terms;
    into.lumadelsStoreLink = lumadelsStore;
    into.ituneId = itune;
    into.iosStoreHost = iosHost;
    into.applicationIdentifier = appId;
    into.lumadelsBundleID = lumadelsId;
    into.designerTools = designerTools;
    return r;
}

CatalogueLoader::Result CatalogueLoader::Load(const fs::path& contentRoot, GameInformation& into,
                                              const std::string& catalogueFile, const std::string& configFile) {
    std::string text, error;
    // ReadText leaves the file's name out of its message, so it is put in front here.
    if (!ContentFiles::ReadText(Resolve(contentRoot, catalogueFile), text, &error)) {
        Result r;
        r.error = catalogueFile + ": " + error;
        return r;
    }
    return LoadText(text, contentRoot, into, catalogueFile, configFile);
}

CatalogueLoader::Result CatalogueLoader::LoadText(const std::string& text, const fs::path& contentRoot,
                                                  GameInformation& into, const std::string& catalogueFile,
                                                  const std::string& configFile) {
    Result r;
    std::string error;
    JsonFields f(catalogueFile);
    const Json j = f.Parse(text);
    // Valid JSON can also be an array or a bare value. The f.ok() test keeps this message from
    // being raised on top of a parse error.
    if (f.ok() && !j.is_object()) f.Fail("", "the catalogue must be a JSON object");
    if (!f.ok()) {
        r.error = f.error();
        return r;
    }

    std::vector<std::string> problems;
    // A level reorder cut short is finished or undone before any level is read, so the levels'
    // images and records are read in one order.
    const fs::path levelsDir = LevelOrderJournal::LevelsFolder(contentRoot);
    const LevelOrderJournal::Recovery recovery = LevelOrderJournal::RecoverBeforeReading(levelsDir);
    // A failed recovery does not stop the load and becomes the first entry in the problem list. A
    // completed one is only logged as a warning, and having nothing to recover is silent.
    if (!recovery.ok()) problems.push_back(recovery.error);
    else if (recovery.outcome != LevelOrderJournal::Recovery::Outcome::Nothing)
        engine::Log::Warning("{}", recovery.Describe(levelsDir));
    // The cache appends to the same list, so problems come out as recovery, levels, invariants,
    // then settings.
    LevelCache cache(contentRoot, problems);
    std::vector<std::string> languages;
    const Json& codes = f.Array(j, "allLanguageCodes", "");
    for (size_t i = 0; i < codes.size(); ++i)
        languages.push_back(f.StringValue(codes[i], JsonFields::Index("allLanguageCodes", i)));

    std::vector<HelpItemInfo> helpItems;
    const Json& helpArray = f.Array(j, "helpItemInfos", "");
    for (size_t i = 0; i < helpArray.size() && f.ok(); ++i) {
        const std::string path = JsonFields::Index("helpItemInfos", i);
        HelpItemInfo h;
        const std::string type = f.String(helpArray[i], "type", path);
        // If the type field itself was missing or not a string, the reader has already failed, and
        // the f.ok() test below avoids a second complaint about an empty name.
        if (auto t = ParseHelpItemType(type)) h.type = *t;
        else if (f.ok()) f.Fail(path + ".type", "must be Undo, Hint or Shuffle, not \"" + type + "\"");
        h.sprite = f.String(helpArray[i], "sprite", path);
        helpItems.push_back(std::move(h));
    }

    std::vector<ChapterInfo> chapters;
    const Json& chapterArray = f.Array(j, "chapterInfos", "");
    for (size_t i = 0; i < chapterArray.size() && f.ok(); ++i)
        chapters.push_back(ReadChapter(f, chapterArray[i], JsonFields::Index("chapterInfos", i), cache));

    LevelList tutorials =
        f.ok() ? ReadLevelRefs(f, f.Array(j, "tutorialMapInfos", ""), "tutorialMapInfos", cache) : LevelList{};
    LevelList all;
    if (f.Has(j, "levelInfos")) {
        // These references go through the same cache, so a level listed both here and in a chapter
        // is one object and is read once.
        all = ReadLevelRefs(f, f.Array(j, "levelInfos", ""), "levelInfos", cache);
    } else {
        // Without an explicit list, every chapter level once, in chapter order.
        std::set<const LevelInfo*> seen;
        // Comparing addresses is enough because the cache hands out one object per path. Chapters
        // with levels 1, 2 and 2, 3 give 1, 2, 3.
        for (const ChapterInfo& c : chapters)
            for (const auto& l : c.levelInfos)
                if (seen.insert(l.get()).second) all.push_back(l);
    }

    ComboInfo combo;
    const Json& comboJson = f.Object(j, "comboInfo", "");
    const Json& scores = f.Array(comboJson, "comboScores", "comboInfo");
    for (size_t i = 0; i < scores.size(); ++i)
        combo.comboScores.push_back(
            f.IntValue(scores[i], JsonFields::Index("comboInfo.comboScores", i), ranges::kComboScore));
    const Json& times = f.Array(comboJson, "comboTimes", "comboInfo");
    for (size_t i = 0; i < times.size(); ++i)
        combo.comboTimes.push_back(
            f.FloatValue(times[i], JsonFields::Index("comboInfo.comboTimes", i), ranges::kComboSeconds));

    const std::int32_t rewardScore = f.Int(j, "rewardScore", "", 10000, ranges::kRewardScore);
    const std::string questionReveal = f.String(j, "questionReveal", "", "");
    const std::string questionCovered = f.String(j, "questionCovered", "", "");
    const float offset = f.Float(j, "_3DTranslateOffset", "", 0.f, ranges::kTranslateOffset);
    // The last structural check. Up to here levels have only been queued, so a catalogue with a
    // wrong field costs no record or image reads and the target is still untouched.
    if (!f.ok()) {
        r.error = f.error();
        return r;
    }

    // Runs before the first assignment to the target, so an exception raised again by LoadAll also
    // leaves it as it was. The lists built above see the loaded levels through their shared
    // pointers.
    cache.LoadAll();
    into.allLanguageCodes = std::move(languages);
    into.helpItemInfos = std::move(helpItems);
    into.chapterInfos = std::move(chapters);
    into.levelInfos = std::move(all);
    into.tutorialMapInfos = std::move(tutorials);
    into.comboInfo = std::move(combo);
    into.rewardScore = rewardScore;
    into.questionReveal = questionReveal;
    into.questionCovered = questionCovered;
    into._3DTranslateOffset = offset;
    // Checks the target and not the local lists, which have just been moved from.
    CheckInvariants(into, catalogueFile, problems);

    // The settings never stop the game: without them the links are empty.
    std::string configText;
    if (!ContentFiles::ReadText(Resolve(contentRoot, configFile), configText, &error)) {
        problems.push_back(configFile + ": " + error);
    } else {
        // The error goes into the problem list and not into r.error, so the result still counts as
        // ok and the settings keep their previous values.
        Result c = ApplyConfig(configText, configFile, into);
        if (!c.ok()) problems.push_back(c.error);
    }
    // Moved only now, since the cache, the invariant check and the settings step all add to this
    // list.
    r.problems = std::move(problems);
    return r;
}

}  // namespace kestrune

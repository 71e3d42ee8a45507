/*
 * Searches for a level a bot wins at a requested rate, trying one random shape per attempt.
 * Search::Run draws a shape, TryShape measures steps of its ladder of design values and picks one,
 * Confirm measures that pick again and has its deals solved, and Keep updates the best and nearest
 * candidates. The move TryShape returns shifts the depth of the next draw, so attempts depend on
 * each other and run in order. Only the plays and the solving inside an attempt are given several
 * threads.
 */
#include "tools/editor/DifficultySearch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <system_error>
#include <thread>

#include "gameplay/model/Simulation.h"
#include "gameplay/model/Solver.h"

namespace kestrune::editor {

namespace {

constexpr int kMinTypes = 2;
constexpr double kPlantShares[] = {0.0, 0.125, 0.25};
constexpr double kDepthStep = 0.2;
// Every seed a search uses lies in its own block, far above the seeds 1, 2, ... that the
// statistics and the shipped-level check play, so their measures are always fresh.
constexpr std::uint64_t kSeedBase = 1'000'000;
// Within a block the quick plays start at offset 0, the confirming plays at 1000 and the solver's
// deals right after those. Seed 1 with 400 confirming plays gives 1,004,096, 1,005,096 and
// 1,005,496. The run limits checked in SearchForDifficulty keep the three ranges apart and inside
// the block.
constexpr std::uint64_t kSeedBlock = 4096;
constexpr std::uint64_t kSeedBlocks = 1'000'000;
constexpr std::uint64_t kConfirmOffset = 1000;

struct Step {
    int types = 0;
    int plant = 0;  // index into kPlantShares
};

// The values from the easiest to the hardest the shape allows.
std::vector<Step> Ladder(int triples, int layers, int chapterTypes) {
    std::vector<Step> steps;
    // Each type needs a triple of its own, so 24 tiles allow at most 8 types. The floor of 1 keeps
    // the ladder from being empty, which TryShape relies on when it reads front().
    const int maxTypes = std::max(1, std::min(chapterTypes, triples));
    const int plants = layers >= 2 ? 3 : 1;
    // Planting varies fastest: (2,0), (2,1), (2,2), (3,0) and so on. With 8 types and at least two
    // layers that makes 7 * 3 = 21 steps.
    for (int t = std::min(kMinTypes, maxTypes); t <= maxTypes; ++t)
        for (int p = 0; p < plants; ++p) steps.push_back({t, p});
    return steps;
}

struct Values {
    int types = 0, unknown = 0, planted2 = 0, planted3 = 0;
};

Values ValuesFor(const Step& s, int tiles, int layers, int unknown) {
    Values v;
    const int triples = tiles / 3;
    v.types = s.types;
    v.unknown = std::min(unknown, tiles);
    // For 72 tiles (24 triples) and a share of 0.25, 6 triples are planted: 3 over three layers
    // and 3 over two. With only two layers all 6 go to planted2, and with one layer none are
    // planted.
    const int planted = static_cast<int>(std::lround(triples * kPlantShares[s.plant]));
    v.planted3 = layers >= 3 ? planted / 2 : 0;
    v.planted2 = layers >= 2 ? std::min(planted - v.planted3, triples - v.planted3) : 0;
    return v;
}

void Apply(LevelSetup& setup, const Values& v) {
    setup.rules.usedTileTypeCount = v.types;
    setup.rules.unknownTileCount = v.unknown;
    setup.rules.minNumberOfTileComboStayOn2Layer = v.planted2;
    setup.rules.minNumberOfTileComboStayOn3Layer = v.planted3;
}

void Wilson(int wins, int runs, double& low, double& high) {
    // No plays say nothing about the rate, so the interval is the whole range; this also avoids
    // dividing by zero. For comparison, 240 wins in 400 plays give about 0.551 to 0.647.
    if (runs <= 0) {
        low = 0, high = 1;
        return;
    }
    constexpr double z = 1.96;
    const double n = runs, p = wins / n;
    const double d = 1 + z * z / n;
    const double centre = (p + z * z / (2 * n)) / d;
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d;
    low = std::max(0.0, centre - half);
    high = std::min(1.0, centre + half);
}

// Deals seed ... seed + deals - 1 that the solver proves winnable, on `threads` threads.
int ProvenDeals(const LevelSetup& setup, std::uint64_t seed, int deals, std::int64_t nodes, int threads,
                const std::atomic<bool>* cancel) {
    SolveOptions options;
    options.limitMs = 0;  // work, not time: the same answer on any machine
    options.maxNodes = nodes;
    options.cancel = cancel;
    // One char per deal, not vector<bool>: the threads write neighbouring elements at once, and
    // packed bits would make that a data race.
    std::vector<char> won(static_cast<size_t>(std::max(deals, 0)), 0);
    threads = std::clamp(threads, 1, std::max(1, deals));
    auto work = [&](int k) {
        // Thread k takes every threads-th deal: with 3 threads and 8 deals, stripe 1 solves deals
        // 1, 4 and 7. The stripes never overlap, so no lock is needed.
        for (int i = k; i < deals; i += threads) {
            // Deals skipped here stay 0 and count as not proven, so the total means nothing after
            // a cancel; Confirm checks for that.
            if (cancel && cancel->load()) return;
            const SolveResult r = Solve(DealLevel(setup, seed + static_cast<std::uint64_t>(i)), options);
            won[static_cast<size_t>(i)] = r.verdict == SolveVerdict::Winnable ? 1 : 0;
        }
    };
    std::vector<std::thread> pool;
    int started = 1;
    try {
        for (; started < threads; ++started) pool.emplace_back(work, started);
    } catch (const std::system_error&) {
        // No more threads: the stripes left are solved here.
    }
    // The calling thread solves stripe 0 and then any stripe that got no thread, so every deal is
    // covered however many threads started.
    work(0);
    for (int k = started; k < threads; ++k) work(k);
    // The workers use this function's locals by reference, so all must end before the count and
    // the return.
    for (auto& t : pool) t.join();
    return static_cast<int>(std::count(won.begin(), won.end(), 1));
}

// Carries the state of one search. It keeps references to the settings, chapter, combo and
// progress callback, so it must not outlive the call that supplied them.
class Search {
public:
    Search(const DifficultySearchSettings& s, const ChapterInfo& chapter, const ComboInfo& combo,
           const std::atomic<bool>* cancel, const std::function<void(const DifficultySearchProgress&)>& progress)
        : s_(s), chapter_(chapter), combo_(combo), cancel_(cancel), progress_(progress) {
        const std::uint64_t base = kSeedBase + (s.seed % kSeedBlocks) * kSeedBlock;
        quickSeed_ = base;
        confirmSeed_ = base + kConfirmOffset;
        solverSeed_ = confirmSeed_ + static_cast<std::uint64_t>(s.confirmRuns);
    }

    DifficultySearchResult Run() {
        engine::Rng rng(s_.seed ^ 0x5DEECE66DULL);
        const bool careful = s_.policy.kind == PlayPolicy::Kind::Careful;
        // A lower target starts deeper: at 0.6 a careful bot starts at 1.2 * 0.4 = 0.48, any other
        // at 0.24.
        double depth = std::clamp((careful ? 1.2 : 0.6) * (1 - s_.win), 0.0, 1.0);
        const double marks = s_.questionMarks ? *s_.questionMarks : QuestionMarkShare(s_.win);
        for (int attempt = 0; attempt < s_.attempts && !Cancelled(); ++attempt) {
            attempt_ = attempt;
            DifficultyAttempt tried;
            // Varies only this draw; the depth carried to the next attempt does not include it.
            const double jitter = 0.15 * (rng.Value() - 0.5);
            std::optional<Shape> shape = DrawShape(s_.space, depth + jitter, rng);
            if (!shape) {
                tried.outcome = "no shape";
                result_.tried.push_back(tried);
                // A failed draw uses up an attempt and leaves the depth as it was.
                continue;
            }
            const int unknown = static_cast<int>(std::lround(shape->tiles * std::clamp(marks, 0.0, 1.0)));
            const double move = TryShape(*shape, unknown, tried);
            result_.tried.push_back(tried);
            if (Done()) break;
            depth = std::clamp(depth + move, 0.0, 1.0);
        }
        result_.cancelled = Cancelled();
        // Candidates kept before a cancel are still returned, so a result can be both found and
        // cancelled.
        if (best_) {
            result_.level = *best_;
            result_.found = true;
        } else if (nearest_) {
            result_.level = *nearest_;
        }
        return result_;
    }

private:
    [[nodiscard]] bool Cancelled() const { return cancel_ && cancel_->load(); }
    // Stricter than being kept as best: with target 0.6 and band 0.1 the search stops early only
    // for a confirmed rate from 0.55 to 0.65. Otherwise it goes on looking for a closer one.
    [[nodiscard]] bool Done() const { return best_ && std::abs(best_->rate - s_.win) <= s_.band / 2; }

    void Report() {
        if (!progress_) return;
        DifficultySearchProgress p;
        p.attempt = attempt_ + 1;
        p.attempts = s_.attempts;
        p.measurements = result_.measurements;
        const std::optional<DifficultyCandidate>& shown = best_ ? best_ : nearest_;
        p.haveBest = shown.has_value();
        if (shown) p.bestRate = shown->rate;
        progress_(p);
    }

    // Each call counts as one measurement and sends one report, whatever the number of plays.
    double Measure(const LevelSetup& setup, std::uint64_t seed, int runs, int& wins) {
        const SimulationSummary sum = Simulate(setup, s_.policy, seed, runs, s_.threads, cancel_);
        ++result_.measurements;
        wins = sum.wins;
        Report();
        return sum.winRate();
    }

    // Walks the ladder of one shape; returns how the depth should move for the next shape.
    double TryShape(const Shape& shape, int unknown, DifficultyAttempt& tried) {
        LevelInfo level;
        level.layerMatrixList = shape.grids;
        level.alternateType = shape.alternate;
        level.levelImage = level.MakeLevelImageFromMatrixs();
        level.MakeMatrixs();
        const int layers = level.layerCount;
        tried.shape = shape.how;
        tried.tiles = level.tileCount;
        tried.reveal = level.GetRevealTileCount();
        tried.layers = layers;
        const std::vector<Step> ladder =
            Ladder(level.tileCount / 3, layers, std::min(s_.maxTypes, static_cast<int>(chapter_.tileTypeInfos.size())));
        level.usedTileTypeCount = ladder.front().types;
        LevelSetup setup = LevelSetup::Make(level, chapter_, combo_);
        // Quick rates by ladder index. The ends and the final pick are asked for again, and the
        // cache spares replaying them. Every step plays the same seeds, so the steps are compared
        // on equal terms.
        std::map<int, double> quick;
        auto rateAt = [&](int j) {
            if (auto it = quick.find(j); it != quick.end()) return it->second;
            Apply(setup, ValuesFor(ladder[static_cast<size_t>(j)], level.tileCount, layers, unknown));
            int wins = 0;
            return quick[j] = Measure(setup, quickSeed_, s_.quickRuns, wins);
        };
        const int last = static_cast<int>(ladder.size()) - 1;
        int lo = 0, hi = last;
        const double hardest = rateAt(hi);
        double move = 0;
        int pick = -1;
        // With target 0.6 and band 0.1, a hardest step won more than 0.7 of the time means no step
        // is expected to be hard enough, so the next shape goes deeper. The easiest step is
        // measured only if this test fails.
        if (hardest > s_.win + s_.band) {
            tried.outcome = "too easy";
            pick = hi;
            move = kDepthStep;
        } else if (const double easiest = rateAt(lo); easiest < s_.win - s_.band) {
            tried.outcome = "too hard";
            pick = lo;
            move = -kDepthStep;
        } else {
            // Takes the win rate to fall along the ladder: steps at or above the target become lo,
            // the others hi, until the two are neighbours. A ladder of 21 steps needs at most 5
            // further measures.
            while (hi - lo > 1 && !Cancelled()) {
                const int mid = (lo + hi) / 2;
                (rateAt(mid) >= s_.win ? lo : hi) = mid;
            }
            // On a tie the easier step wins.
            pick = std::abs(rateAt(lo) - s_.win) <= std::abs(rateAt(hi) - s_.win) ? lo : hi;
        }
        if (Cancelled()) return 0;
        tried.types = ladder[static_cast<size_t>(pick)].types;
        tried.rate = rateAt(pick);
        // Shapes found too easy or too hard are confirmed as well, so that nearest_ has something
        // to offer when nothing reaches the band.
        DifficultyCandidate c = Confirm(shape, level, setup,
                                        ValuesFor(ladder[static_cast<size_t>(pick)], level.tileCount, layers, unknown));
        Keep(c);
        if (tried.outcome.empty()) {
            tried.outcome = !c.inBand ? "outside the band" : !c.proven ? "not proven" : "in the band";
            // A shape the solver cannot prove asks for more open tiles with fewer types.
            if (c.inBand && !c.proven) move = -kDepthStep / 2;
        }
        return move;
    }

    DifficultyCandidate Confirm(const Shape& shape, LevelInfo& level, LevelSetup& setup, const Values& v) {
        Apply(setup, v);
        DifficultyCandidate c;
        c.shape = shape;
        c.shape.grids = level.layerMatrixList;
        c.usedTileTypeCount = v.types;
        c.unknownTileCount = v.unknown;
        c.planted2 = v.planted2;
        c.planted3 = v.planted3;
        c.revealTileCount = level.GetRevealTileCount();
        c.runs = s_.confirmRuns;
        c.botSeed = confirmSeed_;
        c.rate = Measure(setup, confirmSeed_, s_.confirmRuns, c.wins);
        Wilson(c.wins, c.runs, c.low, c.high);
        const double se = std::sqrt(c.rate * (1 - c.rate) / std::max(1, c.runs));
        // The standard error narrows the band. With 400 plays, target 0.6 and band 0.1, a rate of
        // 0.67 passes (0.07 against about 0.076) and 0.68 does not (0.08 against about 0.077).
        c.inBand = std::abs(c.rate - s_.win) <= s_.band - se;
        c.solverSeed = solverSeed_;
        c.deals = s_.solverDeals;
        if (!Cancelled())
            c.winnable = ProvenDeals(setup, solverSeed_, s_.solverDeals, s_.solverNodes, s_.threads, cancel_);
        // A share of 0.95 of 50 deals is 47.5, so 48 must be proven. The small tolerance keeps
        // rounding from failing a count that meets the share exactly.
        c.proven = !Cancelled() && c.winnable >= s_.solverShare * c.deals - 1e-9;
        return c;
    }

    void Keep(const DifficultyCandidate& c) {
        // A cancel may have cut the plays or the solving short, so the figures cannot be compared
        // with earlier ones.
        if (Cancelled()) return;
        const double miss = std::abs(c.rate - s_.win);
        if (c.inBand && c.proven && (!best_ || miss < std::abs(best_->rate - s_.win))) best_ = c;
        // The nearest proven level first, then the nearest at all.
        auto rank = [this](const DifficultyCandidate& d) {
            // Pairs compare by their first member, then the second: a proven level 0.2 off the
            // target ranks before an unproven one 0.01 off.
            return std::pair{d.proven ? 0 : 1, std::abs(d.rate - s_.win)};
        };
        if (!nearest_ || rank(c) < rank(*nearest_)) nearest_ = c;
    }

    const DifficultySearchSettings& s_;
    const ChapterInfo& chapter_;
    const ComboInfo& combo_;
    const std::atomic<bool>* cancel_;
    const std::function<void(const DifficultySearchProgress&)>& progress_;
    std::uint64_t quickSeed_ = 0, confirmSeed_ = 0, solverSeed_ = 0;
    int attempt_ = 0;
    DifficultySearchResult result_;
    std::optional<DifficultyCandidate> best_, nearest_;
};

}  // namespace

// At a target of 0.6 this is 0.08 * 0.25 / 0.45, about 0.044, or 3 of 72 tiles after Run's
// rounding.
double QuestionMarkShare(double win) { return 0.08 * std::clamp((0.85 - win) / 0.45, 0.0, 1.0); }

// Rebuilds the record from the stored grids in the same order as TryShape: grids and alternate
// type first, then the image made from them, then the matrices. The design values are copied last.
LevelInfo DifficultyCandidate::ToLevelInfo() const {
    LevelInfo level;
    level.layerMatrixList = shape.grids;
    level.alternateType = shape.alternate;
    level.levelImage = level.MakeLevelImageFromMatrixs();
    level.MakeMatrixs();
    level.usedTileTypeCount = usedTileTypeCount;
    level.unknownTileCount = unknownTileCount;
    level.minNumberOfTileComboStayOn2Layer = planted2;
    level.minNumberOfTileComboStayOn3Layer = planted3;
    return level;
}

DifficultySearchResult SearchForDifficulty(const DifficultySearchSettings& settings, const ChapterInfo& chapter,
                                           const ComboInfo& combo, const std::atomic<bool>* cancel,
                                           const std::function<void(const DifficultySearchProgress&)>& progress) {
    DifficultySearchResult out;
    // The first failing check sets the error and the rest are skipped. The win and band tests are
    // written as negated ranges so that NaN is refused too.
    if (chapter.tileTypeInfos.empty()) out.error = "the chapter has no tile types";
    else if (!(settings.win >= 0 && settings.win <= 1)) out.error = "the target win rate must lie between 0 and 1";
    else if (!(settings.band > 0 && settings.band <= 1)) out.error = "the band must lie above 0 and at most 1";
    else if (settings.maxTypes < 1) out.error = "at least one tile type must be allowed";
    else if (settings.space.minTiles > settings.space.maxTiles || settings.space.maxTiles < 3)
        out.error = "the tile range holds no whole triple";
    else if (settings.quickRuns < 1 || settings.quickRuns > static_cast<int>(kConfirmOffset) ||
             settings.confirmRuns < 1 || settings.solverDeals < 1 ||
             settings.confirmRuns + settings.solverDeals > static_cast<int>(kSeedBlock - kConfirmOffset))
        out.error = "the plays and deals per measure are out of range";
    if (!out.error.empty()) return out;
    return Search(settings, chapter, combo, cancel, progress).Run();
}

}  // namespace kestrune::editor

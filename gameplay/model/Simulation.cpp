/*
 * Turns a level into an immutable setup, deals boards from it and lets a bot play them to a
 * result, once or many times over several threads. One seed fixes a game: it drives the deal, the
 * generator then goes on into the model, and the bot gets the same seed. Player keeps its board,
 * deal memory and model between games, so a Player belongs to one thread at a time. Simulate gives
 * each thread its own Player and its own partial sums, and adds these up after the join.
 */
#include "gameplay/model/Simulation.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include "gameplay/model/TileDeal.h"

namespace kestrune {

// Problems are collected, not thrown: the setup comes back even when the list is not empty, so the
// caller has to look at it before dealing.
LevelSetup LevelSetup::Make(LevelInfo& level, const ChapterInfo& chapter, const ComboInfo& combo, int tutorialMap,
                            int multiplier, int addition) {
    LevelSetup s;
    s.layout = std::make_shared<const BoardLayout>(BoardLayout::FromLevel(level));
    s.problems = level.DealLimitProblems();
    if (chapter.tileTypeInfos.empty()) s.problems.push_back("its chapter has no tile types");
    s.rules = DealRules::FromLevel(level, 0);
    for (const TileTypeInfo& t : chapter.tileTypeInfos) s.rules.typeIds.push_back(t.id);
    s.rules.multiplier = multiplier;
    s.rules.addition = addition;
    s.rules.secondTutorialMap = tutorialMap == 1;
    s.config.comboScores = combo.comboScores;
    s.config.comboTimes = combo.comboTimes;
    s.config.typeIds = s.rules.typeIds;
    return s;
}

DealtBoard DealLevel(const LevelSetup& setup, std::uint64_t seed) {
    engine::Rng rng(seed);
    return DealBoard(setup.layout, setup.rules, rng);
}

// Deals the same board as DealLevel for an equal seed, since both start a new generator from it.
RulesModel StartModel(const LevelSetup& setup, std::uint64_t seed, bool recordEvents) {
    engine::Rng rng(seed);
    DealtBoard board = DealBoard(setup.layout, setup.rules, rng);
    RulesConfig config = setup.config;
    config.recordEvents = recordEvents;
    return RulesModel(std::move(board), std::move(config), rng);
}

// The board goes round: Reset takes the new one and leaves the model's old one here, whose memory
// the next deal fills again.
struct Player::Memory {
    TileDeal deal;
    DealtBoard board;
    std::unique_ptr<RulesModel> model;
    RulesConfig config;
};

Player::Player() : memory_(std::make_unique<Memory>()) {}
Player::~Player() = default;

PlayResult Player::Play(const LevelSetup& setup, const PlayPolicy& policy, std::uint64_t seed, int maxFrames) {
    Memory& m = *memory_;
    engine::Rng rng(seed);
    DealBoard(setup.layout, setup.rules, rng, m.board, m.deal);
    m.config = setup.config;
    m.config.recordEvents = false;
    if (!m.model) {
        m.model = std::make_unique<RulesModel>(std::move(m.board), m.config, rng);
    } else {
        m.model->Reset(std::move(m.board), m.config, rng);
    }
    RulesModel& game = *m.model;
    ModelBot bot(policy, seed);
    PlayResult run;
    int frames = 0;
    // The result is tested before the bot moves, so frames counts the Advance calls: a game won in
    // the 100th gives 100. A win in the very last frame allowed still counts, as it is read after
    // the loop.
    for (; frames < maxFrames; ++frames) {
        if (game.won() || game.lost()) break;
        bot.Step(game);
        game.Advance(kBotFrameSeconds);
    }
    run.won = game.won();
    run.lost = game.lost();
    // The frame limit ran out with neither a win nor a loss.
    run.stuck = !run.won && !run.lost;
    run.picks = game.picks();
    run.undos = bot.undos;
    run.hints = bot.hints;
    run.shuffles = bot.shuffles;
    run.score = game.score();
    run.frames = frames;
    return run;
}

PlayResult PlayLevel(const LevelSetup& setup, const PlayPolicy& policy, std::uint64_t seed, int maxFrames) {
    Player player;
    return player.Play(setup, policy, seed, maxFrames);
}

SimulationSummary Simulate(const LevelSetup& setup, const PlayPolicy& policy, std::uint64_t seed, int runs, int threads,
                           const std::atomic<bool>* cancel) {
    SimulationSummary out;
    runs = std::max(runs, 0);
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // No more threads than games: 8 threads for 3 runs become 3. With 0 runs one thread is left,
    // and its loop plays nothing.
    threads = std::max(1, std::min(threads, std::max(runs, 1)));
    out.threads = threads;
    const auto start = std::chrono::steady_clock::now();
    // Each thread plays its own stripe of seeds; the sums do not depend on who played what.
    std::vector<SimulationSummary> parts(static_cast<size_t>(threads));
    // Writes only to parts[k], so the sums need no lock. With 10 runs and 4 threads, stripe 1
    // plays games 1, 5 and 9.
    auto work = [&](int k) {
        SimulationSummary& p = parts[static_cast<size_t>(k)];
        Player player;
        for (int i = k; i < runs; i += threads) {
            // Looked at between games only: a game under way is finished, and those already
            // counted stay in the sums.
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                p.cancelled = true;
                return;
            }
            // The seed depends on the game's number alone, not on the thread count.
            const PlayResult r = player.Play(setup, policy, seed + static_cast<std::uint64_t>(i));
            ++p.runs;
            p.wins += r.won ? 1 : 0;
            p.losses += r.lost ? 1 : 0;
            p.stuck += r.stuck ? 1 : 0;
            p.picks += r.picks;
            p.undos += r.undos;
            p.hints += r.hints;
            p.shuffles += r.shuffles;
        }
    };
    if (threads == 1) {
        work(0);
    } else {
        std::vector<std::thread> pool;
        // Reserved before any thread runs: growing the vector later could throw bad_alloc, which
        // the catch below does not take, and destroying a joinable thread ends the program.
        pool.reserve(static_cast<size_t>(threads));
        int started = 0;
        try {
            for (; started < threads; ++started) pool.emplace_back(work, started);
        } catch (const std::system_error&) {
            // The system starts no more threads (--threads 1000 in little memory): the stripes
            // left are played here, so the figures stay the same instead of ending in terminate.
            out.threads = started + 1;
        }
        // Empty when all threads started. If 3 of 8 did, stripes 3 to 7 run here one after
        // another, beside the pool.
        for (int k = started; k < threads; ++k) work(k);
        for (auto& t : pool) t.join();
    }
    for (const SimulationSummary& p : parts) {
        out.runs += p.runs;
        out.wins += p.wins;
        out.losses += p.losses;
        out.stuck += p.stuck;
        out.picks += p.picks;
        out.undos += p.undos;
        out.hints += p.hints;
        out.shuffles += p.shuffles;
        out.cancelled |= p.cancelled;
    }
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return out;
}

}  // namespace kestrune

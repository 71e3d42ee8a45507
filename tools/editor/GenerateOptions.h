// The options of `kestrune-tools level generate`: a random level as the editor's generator draws
// it, or, with --target, a level searched for a bot's win rate (GenerateForDifficulty.cpp).
#pragma once

#include <string>
#include <vector>

namespace kestrune::tools {

struct GenerateOptions {
    int layers = 0;
    bool layersGiven = false;  // not given: the editor's random 3 to 6 (searched with --target)
    std::string size = "9x9";
    bool sizeGiven = false;
    std::string alternate = "Both";
    bool alternateGiven = false;
    std::string symmetry = "None";
    bool symmetryGiven = false;
    long long seed = -1;
    std::vector<int> bottomTiles;
    std::vector<int> decrement;
    bool playable = false;
    std::string output;
    bool json = false;

    // ---- --target ----
    std::string target;  // WIN or WIN:BAND; empty: a random level
    std::string policy = "careful";
    std::vector<std::string> pictures;
    std::vector<int> tiles;  // MIN,MAX
    int minCovered = 0;
    int maxTypes = 15;
    double questionMarks = -1;  // < 0: from the target
    std::string root = ".";
    int chapter = 0;
    int threads = 1;
    int attempts = 40;
    int runs = 400;
    int quickRuns = 150;
    int deals = 50;
    std::string record;
    bool keepClosest = false;
};

// `level generate --target ...`; the exit code.
int RunGenerateForTarget(const GenerateOptions& options);

}  // namespace kestrune::tools

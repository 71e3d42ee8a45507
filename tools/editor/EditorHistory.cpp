/*
 * Passes whole levels between two stacks with the newest step at the back, so a step is restored
 * by replacing the level, not by replaying edits.
 */
#include "tools/editor/EditorHistory.h"

namespace kestrune::editor {

void EditorHistory::Record(EditorLevel before) {
    undo_.push_back(std::move(before));
    while (undo_.size() > kMaxSteps) undo_.pop_front();
    redo_.clear();
}

bool EditorHistory::Undo(EditorLevel& current) {
    if (undo_.empty()) return false;
    redo_.push_back(std::move(current));
    current = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool EditorHistory::Redo(EditorLevel& current) {
    if (redo_.empty()) return false;
    // No trimming is needed here: undo and redo just pass steps across, so both stacks together
    // stay within kMaxSteps.
    undo_.push_back(std::move(current));
    current = std::move(redo_.back());
    redo_.pop_back();
    return true;
}

void EditorHistory::Clear() {
    undo_.clear();
    redo_.clear();
}

}  // namespace kestrune::editor

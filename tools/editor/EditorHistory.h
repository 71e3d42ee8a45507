// Undo and redo of the editor's level: every edit is one step holding the level as it was before
// (a paint stroke, from press to release, is one edit). At most kMaxSteps are kept; the oldest
// go first. A new edit after an undo drops the steps that could have been redone.
#pragma once

#include <deque>

#include "tools/editor/EditorLevel.h"

namespace kestrune::editor {

class EditorHistory {
public:
    static constexpr size_t kMaxSteps = 200;

    // `before` is the level as it was before the edit just made.
    void Record(EditorLevel before);
    // Puts `current` on the other stack and gives back the level to show; false when empty.
    bool Undo(EditorLevel& current);
    bool Redo(EditorLevel& current);
    void Clear();
    [[nodiscard]] size_t undoCount() const { return undo_.size(); }
    [[nodiscard]] size_t redoCount() const { return redo_.size(); }

private:
    std::deque<EditorLevel> undo_, redo_;
};

}  // namespace kestrune::editor

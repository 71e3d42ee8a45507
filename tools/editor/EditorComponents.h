// The level editor's small components: one tile, one layer grid, and the side panel's layer,
// symmetry and alternate buttons. The drawing itself lives in the scene controller's
// EditorLevel; a tile reports a paint to its grid, which writes the level (mirrored by the
// symmetry mode), and the controller refreshes every tile's looks from the level each frame.
#pragma once

#include <functional>
#include <vector>

#include "content/AlternateType.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"
#include "tools/editor/SymmetryType.h"

namespace kestrune::editor {

class LevelEditorSceneController;
class EditorTileLayerContainerController;

class EditorTileController : public engine::Component,
                             public engine::IPointerEnterHandler,
                             public engine::IPointerExitHandler {
public:
    std::function<void(EditorTileController&)> onSetIncluded;
    engine::Handle<engine::Image> img;
    engine::Handle<engine::Text> txtLayer;
    bool included = false;
    int layer = 0;
    engine::Vec2Int pos;
    bool isMouseHovering = false;
    bool isHoldingMouseDown = false;
    engine::Handle<EditorTileLayerContainerController> container;

    // Sets the cell; with callAction the change is reported (and so mirrored) through the grid.
    void SetIncluded(bool value, bool callAction);
    // Looks only: covered tiles are grey, uncovered white (included tiles only).
    void SetCoverred(bool coverred);
    // Tiles of the layers not being edited are faint and ignore the mouse.
    void SetTransparent(bool transparent);
    // Looks from the current state (included, covered, transparent, edited layer).
    void ApplyLooks(bool coverred, bool transparent, bool editedLayer);

    void Start() override;
    void Update() override;
    void OnPointerEnter(engine::PointerEventData&) override { isMouseHovering = true; }
    void OnPointerExit(engine::PointerEventData&) override { isMouseHovering = false; }
};

class EditorTileLayerContainerController : public engine::Component {
public:
    engine::Handle<LevelEditorSceneController> levelEditorSceneController;
    int layer = 0;
    engine::Vec2Int layerSize;
    std::vector<engine::Handle<EditorTileController>> editorTileList;
    engine::Handle<engine::GridLayoutGroup> gridLayoutGroup;

    // Builds the tile objects for a grid of this size (row 0 at the top).
    void Spawn(engine::Vec2Int size);
    // A tile reported a change: written to the level with the symmetry mode.
    void EditorTileOnSetIncluded(EditorTileController& tile);
    [[nodiscard]] EditorTileController* TileAt(engine::Vec2Int pos) const;

    // The layer operations, on this layer of the editor's level.
    void TranslateLayer(engine::Vec2Int dir);
    void ScaleDownLayer();
    void MakeHollow();
    void SwapEditorTiles(EditorTileLayerContainerController& other);
    void AddRow();
    void AddColumn();
    void RemoveRow();
    void RemoveColumn();

    static constexpr float kCell = 84;
    static constexpr float kSpacing = 4;
};

class LayerButtonController : public engine::Component {
public:
    int layer = 0;
    engine::Handle<engine::Node> border;
    engine::Handle<engine::Text> txtLayer;
    std::function<void(LayerButtonController&)> onClick;
    std::function<void(LayerButtonController&)> clearOnClick;

    void Refresh(bool selected, int layerNumber = -1);
    void OnClick() {
        if (onClick) onClick(*this);
    }
    void ClearOnClick() {
        if (clearOnClick) clearOnClick(*this);
    }
};

class SymmetryButtonController : public engine::Component {
public:
    SymmetryType type = SymmetryType::None;
    engine::Handle<engine::Node> border;
    std::function<void(SymmetryButtonController&)> onClick;
    void Refresh(bool selected) {
        if (border) border->SetActive(selected);
    }
    void OnClick() {
        if (onClick) onClick(*this);
    }
};

class AlternateButtonController : public engine::Component {
public:
    AlternateType type = AlternateType::Both;
    engine::Handle<engine::Node> border;
    std::function<void(AlternateButtonController&)> onClick;
    void Refresh(bool selected) {
        if (border) border->SetActive(selected);
    }
    void OnClick() {
        if (onClick) onClick(*this);
    }
};

}  // namespace kestrune::editor

/*
 * Turns mouse presses over a grid of tile objects into writes to the editor's level, and sets how
 * those tiles look. Spawn builds the tiles and hands them a callback; Update calls SetIncluded on
 * a press, and the callback carries the change to the grid component, which writes the level with
 * the current symmetry mode. The layer operations reach the same level through the scene
 * controller. The grid's layer number must be set before Spawn, because the tiles copy it.
 */
#include "tools/editor/EditorComponents.h"

#include "engine/core/Engine.h"
#include "engine/ui/Input.h"
#include "tools/editor/LevelEditorSceneController.h"

namespace kestrune::editor {

using engine::Color;

// Both paths write the level: the callback mirrors the change, while the fallback sets this one
// cell without symmetry. The fallback also runs when callAction is true but no callback is set.
void EditorTileController::SetIncluded(bool value, bool callAction) {
    included = value;
    if (callAction && onSetIncluded) {
        onSetIncluded(*this);
    } else if (container && container->levelEditorSceneController) {
        EditorLevel& level = container->levelEditorSceneController->level();
        if (layer >= 0 && layer < level.layerCount()) level.layers[static_cast<size_t>(layer)].SetCell(pos, value);
    }
    ApplyLooks(false, false, true);
}

void EditorTileController::SetCoverred(bool coverred) {
    if (included) ApplyLooks(coverred, false, true);
}

// Clearing the hover flag means a tile that becomes editable again waits for a new pointer enter
// before it paints. Passing false draws the tile as uncovered, so a SetCoverred call has to follow
// this one, not precede it.
void EditorTileController::SetTransparent(bool transparent) {
    if (transparent) isMouseHovering = false;
    ApplyLooks(false, transparent, !transparent);
}

void EditorTileController::ApplyLooks(bool coverred, bool transparent, bool editedLayer) {
    if (!img || !txtLayer) return;
    // Set before the early return for empty cells, because an empty cell of the edited layer must
    // still receive the mouse to be painted.
    img->raycastTarget = !transparent;
    if (!included) {
        // The edited layer shows its empty cells faintly, so the designer sees where to paint.
        img->color = editedLayer ? Color{1, 1, 1, 0.08f} : Color{1, 1, 1, 0};
        txtLayer->color = Color{0, 0, 0, 0};
        return;
    }
    // Transparent is tested first, so it wins when a tile is also covered.
    if (transparent) {
        img->color = Color{1, 1, 1, 0.2f};
        txtLayer->color = Color{0, 0, 0, 0.1f};
    } else if (coverred) {
        img->color = Color{0.4f, 0.4f, 0.4f, 1};
        txtLayer->color = Color{0.4f, 0.4f, 0.4f, 1};
    } else {
        img->color = Color{1, 1, 1, 1};
        txtLayer->color = Color{0, 0, 0, 1};
    }
}

void EditorTileController::Start() {
    if (txtLayer) txtLayer->text = std::to_string(layer);
}

void EditorTileController::Update() {
    using engine::Input;
    // The holding flag belongs to the tile, so a drag with the button down paints each newly
    // entered tile once, and coming back to a tile in the same stroke does not write it again.
    if (isMouseHovering && !isHoldingMouseDown && img && img->raycastTarget) {
        // A press and release within one frame (a quick click) still paints.
        if (Input::GetMouseButton(0) || Input::GetMouseButtonDown(0)) {
            isHoldingMouseDown = true;
            SetIncluded(true, true);
        }
        // Tested after the first button, so with both buttons down the tile ends up erased.
        if (Input::GetMouseButton(1) || Input::GetMouseButtonDown(1)) {
            isHoldingMouseDown = true;
            SetIncluded(false, true);
        }
    }
    // Either button's release ends the press: a tile erased with the secondary button takes the
    // next press at once.
    if (Input::GetMouseButtonUp(0) || Input::GetMouseButtonUp(1)) isHoldingMouseDown = false;
}

// ---- layer grid ----

void EditorTileLayerContainerController::Spawn(engine::Vec2Int size) {
    layerSize = size;
    editorTileList.clear();
    if (gridLayoutGroup) gridLayoutGroup->constraintCount = std::max(1, size.x);
    // One gap fewer than cells: 8 columns give 8 * (84 + 4) - 4 = 700.
    node()->sizeDelta = {size.x * (kCell + kSpacing) - kSpacing, size.y * (kCell + kSpacing) - kSpacing};
    // Row by row, so that a tile's place in editorTileList matches the index TileAt computes.
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            engine::Node* n = node()->AddChild("Tile");
            n->sizeDelta = {kCell, kCell};
            auto* img = n->AddComponent<engine::Image>();
            img->color = Color{1, 1, 1, 0};
            engine::Node* label = n->AddChild("Layer");
            label->StretchToParent();
            auto* text = label->AddComponent<engine::Text>();
            text->fontSize = 30;
            // The label covers the whole tile, so it must let the pointer through to the image
            // beneath.
            text->raycastTarget = false;
            text->color = Color{0, 0, 0, 0};
            auto* tile = n->AddComponent<EditorTileController>();
            tile->img = img;
            tile->txtLayer = text;
            tile->layer = layer;
            tile->pos = {x, y};
            tile->container = this;
            // The callback holds a plain pointer to this component, which therefore has to outlive
            // its tiles' use of it.
            tile->onSetIncluded = [this](EditorTileController& t) { EditorTileOnSetIncluded(t); };
            editorTileList.emplace_back(tile);
        }
}

EditorTileController* EditorTileLayerContainerController::TileAt(engine::Vec2Int pos) const {
    if (pos.x < 0 || pos.y < 0 || pos.x >= layerSize.x || pos.y >= layerSize.y) return nullptr;
    // In a grid 8 wide, position (2, 1) is entry 1 * 8 + 2 = 10.
    const size_t i = static_cast<size_t>(pos.y) * static_cast<size_t>(layerSize.x) + static_cast<size_t>(pos.x);
    return i < editorTileList.size() ? editorTileList[i].get() : nullptr;
}

// Mirrored cells change in the level here, while the tile objects that show them keep their own
// included flag.
void EditorTileLayerContainerController::EditorTileOnSetIncluded(EditorTileController& tile) {
    LevelEditorSceneController* editor = levelEditorSceneController.get();
    if (!editor || layer >= editor->level().layerCount()) return;
    editor->level().layers[static_cast<size_t>(layer)].SetIncluded(tile.pos, tile.included,
                                                                   editor->currentSymmetryType);
}

// Name takes the whole signature, parameters included. The generated methods do nothing without an
// editor or when the level has no such layer, and they leave this component's layerSize and tiles
// alone.
#define KESTRUNE_LAYER_OP(Name, call)                                          \
    void EditorTileLayerContainerController::Name {                            \
        LevelEditorSceneController* editor = levelEditorSceneController.get(); \
        if (!editor || layer >= editor->level().layerCount()) return;          \
        editor->level().layers[static_cast<size_t>(layer)].call;               \
    }
KESTRUNE_LAYER_OP(TranslateLayer(engine::Vec2Int dir), TranslateLayer(dir))
KESTRUNE_LAYER_OP(ScaleDownLayer(), ScaleDownLayer())
KESTRUNE_LAYER_OP(MakeHollow(), MakeHollow())
KESTRUNE_LAYER_OP(AddRow(), AddRow())
KESTRUNE_LAYER_OP(AddColumn(), AddColumn())
KESTRUNE_LAYER_OP(RemoveRow(), RemoveRow())
KESTRUNE_LAYER_OP(RemoveColumn(), RemoveColumn())
#undef KESTRUNE_LAYER_OP

void EditorTileLayerContainerController::SwapEditorTiles(EditorTileLayerContainerController& other) {
    LevelEditorSceneController* editor = levelEditorSceneController.get();
    if (!editor) return;
    EditorLevel& level = editor->level();
    if (layer >= level.layerCount() || other.layer >= level.layerCount()) return;
    level.layers[static_cast<size_t>(layer)].SwapEditorTiles(level.layers[static_cast<size_t>(other.layer)]);
}

// A layerNumber of -1 keeps the number and label the button already has.
void LayerButtonController::Refresh(bool selected, int layerNumber) {
    if (layerNumber != -1) {
        layer = layerNumber;
        if (txtLayer) txtLayer->text = std::to_string(layerNumber);
    }
    if (border) border->SetActive(selected);
}

}  // namespace kestrune::editor

// Small builders shared by the UI tests: a node with a rect at a design position, an image
// button that counts its clicks.
#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace engine::test {

inline Node* AddRect(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node* n = parent->AddChild(name);
    n->anchoredPosition = pos;
    n->sizeDelta = size;
    return n;
}

inline Image* AddImage(Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color c = Color::White()) {
    Image* img = AddRect(parent, name, pos, size)->AddComponent<Image>();
    img->color = c;
    return img;
}

struct CountingButton {
    Button* button = nullptr;
    int clicks = 0;
};

inline Button* AddButton(Node* parent, const std::string& name, Vec2 pos, Vec2 size, int* clicks) {
    Image* img = AddImage(parent, name, pos, size);
    Button* b = img->node()->AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
}

}  // namespace engine::test

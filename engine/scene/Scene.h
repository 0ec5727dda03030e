#pragma once
#include "engine/scene/Node.h"

namespace eng {

// The root of what is on screen; its size is the visible size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

// A full-screen node whose init hook may fail (create then returns null).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

// A solid rectangle, full screen by default.
class ColorLayer : public Layer {
public:
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
};

}  // namespace eng

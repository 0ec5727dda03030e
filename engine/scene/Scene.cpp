#include "engine/scene/Scene.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

Scene* Scene::create() {
    return createNode<Scene>();
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

Layer* Layer::create() {
    return createNode<Layer>();
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

ColorLayer* ColorLayer::create(const Color4B& color) {
    Size vs = Director::getInstance()->getVisibleSize();
    return create(color, vs.width, vs.height);
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    auto* l = new ColorLayer();
    if (!l->initWithColor(color, width, height)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& m) {
    Color4B c(getColor(), getOpacity());
    if (c.a == 0) return;
    float w = contentSize_.width, h = contentSize_.height;
    Vec2 p0 = m.apply({0, 0}), p1 = m.apply({w, 0}), p2 = m.apply({w, h}), p3 = m.apply({0, h});
    Vertex q[4] = {
        {p0.x, p0.y, c, 0, 0}, {p1.x, p1.y, c, 1, 0}, {p2.x, p2.y, c, 1, 1}, {p3.x, p3.y, c, 0, 1}};
    renderer.drawQuad(nullptr, q, BlendMode::Normal);
}

}  // namespace eng

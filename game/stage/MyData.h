#pragma once
// One spawn record read from a map: what (node tag) and where (points).
namespace game {

struct MyData {
    int tag = 0;
    float x = 0, y = 0;
    MyData() = default;
    MyData(int t, float px, float py) : tag(t), x(px), y(py) {}
};

}  // namespace game

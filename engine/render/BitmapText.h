#pragma once
// Text drawn from a bitmap font: one quad per glyph, kerning applied, lines
// split at '\n' and aligned to the widest. The font size is in points; the
// glyphs scale by size / nominal size, where the nominal size is the font's
// "info size" (else its line height) in points. Content size follows.
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Node.h"

namespace eng {

class BMFont;

class BitmapText : public Node {
public:
    // Null (one log line naming the file and the reason) when the font or
    // its picture cannot be loaded.
    static BitmapText* create(const std::string& fntFile, const std::string& text = "",
                              TextHAlign align = TextHAlign::Left);
    BitmapText();
    ~BitmapText() override;
    bool initWithFont(const std::string& fntFile, const std::string& text,
                      TextHAlign align = TextHAlign::Left);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Points; non-positive or non-finite sizes are ignored.
    void setFontSize(float points);
    float getFontSize() const { return fontSize_; }
    // The size at which glyphs show at their own pixel size / content scale.
    float getNominalFontSize() const;
    void setAlignment(TextHAlign a);
    TextHAlign getAlignment() const { return align_; }
    BMFont* getFont() const { return font_; }
    size_t getLineCount() const { return lineCount_; }
    // Glyph quads built so far (a rebuild happens only on a change).
    unsigned getLayoutCount() const { return layoutCount_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void relayout();

    BMFont* font_ = nullptr;  // retained
    std::string text_;
    float fontSize_ = 0;
    TextHAlign align_ = TextHAlign::Left;
    struct Quad {
        int page;
        float x0, y0, x1, y1;  // points, node space
        float u0, v0, u1, v1;
    };
    std::vector<Quad> quads_;
    size_t lineCount_ = 0;
    unsigned layoutCount_ = 0;
    std::vector<Vertex> verts_;
    std::vector<int> indices_;
};

}  // namespace eng

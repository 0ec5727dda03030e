#pragma once
// TrueType text (SDL_ttf): font file and size, wrap width, alignment, UTF-8.
// Sizes are in points; glyphs are rasterised at points x content scale so
// they stay sharp. The text is laid out at once when something changes (the
// content size is always current) and rasterised only when it is next
// needed, so a label changed many times in a tick renders once, and an
// unchanged label never renders again. Colour and opacity tint the picture
// and cost no re-render.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

struct _TTF_Font;

namespace eng {

class Texture;

enum class TextHAlign : uint8_t { Left, Center, Right };
enum class TextVAlign : uint8_t { Top, Center, Bottom };

class TextLabel : public Node {
public:
    // Null, with one log line naming the font file and the reason, when the
    // font cannot be loaded. dimensions (points): a fixed box when non-zero;
    // a zero height lets the box grow with the lines.
    static TextLabel* create(const std::string& text, const std::string& fontFile, float fontSize,
                             const Size& dimensions = Size(), TextHAlign hAlign = TextHAlign::Left,
                             TextVAlign vAlign = TextVAlign::Top);
    TextLabel();
    ~TextLabel() override;
    // For subclasses: false when the font cannot be loaded.
    bool initWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                      const Size& dimensions = Size(), TextHAlign hAlign = TextHAlign::Left,
                      TextVAlign vAlign = TextVAlign::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // False (the label keeps its font) when the new font cannot be loaded.
    bool setFont(const std::string& fontFile, float fontSize);
    bool setFontSize(float fontSize) { return setFont(fontFile_, fontSize); }
    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    // Same as setColor plus opacity; a tint, not a re-render.
    void setTextColor(const Color4B& c);
    Color4B getTextColor() const { return {color_, opacity_}; }

    // Lines break at spaces (inside a word when one word is too long) once
    // they would pass this width; 0 = no wrapping. The box is as wide as the
    // longest line.
    void setMaxLineWidth(float points);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // A fixed box; text wraps at its width and aligns inside it.
    void setDimensions(const Size& points);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlign a);
    void setVerticalAlignment(TextVAlign a);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    TextVAlign getVerticalAlignment() const { return vAlign_; }

    // Laid-out lines (UTF-8).
    const std::vector<std::string>& getLines() const { return lines_; }
    // Code points of the text that the font has no glyph for.
    const std::vector<uint32_t>& getMissingGlyphs() const { return missing_; }
    // Rasterises now if needed; null for an empty label.
    Texture* getTexture();
    // How many times the text was rasterised.
    unsigned getRenderCount() const { return renderCount_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void relayout();
    void rasterise();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 0;
    Size dimensions_;
    float maxLineWidth_ = 0;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;

    _TTF_Font* font_ = nullptr;  // owned by the font cache
    std::vector<std::string> lines_;
    std::vector<int> lineWidths_;  // pixels
    int boxW_ = 0, boxH_ = 0, lineSkip_ = 0;
    std::vector<uint32_t> missing_;
    Texture* texture_ = nullptr;  // retained
    bool dirty_ = false;
    unsigned renderCount_ = 0;
};

}  // namespace eng

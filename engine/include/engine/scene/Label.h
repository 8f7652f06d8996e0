#pragma once

#include <string>

#include "engine/render/BitmapFont.h"
#include "engine/render/GlyphLayout.h"
#include "engine/render/QuadBatch.h"
#include "engine/scene/Node.h"

namespace engine {

/// A line (or lines) of UTF-8 text drawn with an AngelCode bitmap font, tinted by the node's colour.
/// The content size is the laid-out text's size in points (font pixels divided by the director's content
/// scale factor); the anchor point defaults to the centre. Text does not wrap unless a width is set.
class Label : public Node {
public:
    /// A new autoreleased label of `text` in the font file `fontFile`; null (with one log line naming the
    /// file) when the font cannot be read.
    static Label* createWithBMFont(const std::string& fontFile, const std::string& text,
                                   TextAlignment alignment = TextAlignment::Left, float maxLineWidth = 0.0f);

    /// Second construction phase: finds the font and lays the text out.
    bool initWithBMFont(const std::string& fontFile, const std::string& text, TextAlignment alignment,
                        float maxLineWidth);

    /// Replaces the text (UTF-8); glyphs the font lacks are skipped with one log line per text.
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    /// Alignment of the lines inside the widest line.
    void setAlignment(TextAlignment alignment);
    TextAlignment getAlignment() const { return m_alignment; }
    /// Width in points past which lines break at a space; 0 for no limit.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return m_maxLineWidth; }
    /// The font file name.
    const std::string& getBMFontFilePath() const { return m_font->getName(); }
    /// Number of lines of the current text.
    int getStringNumLines() const { return m_layout.lineCount; }

    void draw(Renderer& renderer, const AffineTransform& world) override;
    /// Adds "text" and "font".
    void describe(ValueMap& description) const override;

protected:
    Label() = default;

private:
    void relayout();

    RefPtr<BitmapFont> m_font;
    std::string m_text;
    TextAlignment m_alignment = TextAlignment::Left;
    float m_maxLineWidth = 0.0f;
    GlyphLayout m_layout;
    std::vector<QuadBatch> m_pageBatches;
};

}  // namespace engine

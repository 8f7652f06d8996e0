/*
 * Shows a string in a bitmap font as one node. Each change of text, alignment or line width goes
 * through relayout(), which asks layoutText() for glyph positions and turns them into quads
 * grouped by font page. draw() then submits those stored batches with the node's current colour
 * and opacity, so tinting needs no new layout.
 */
#include "engine/scene/Label.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/base/Log.h"
#include "engine/scene/NodeServices.h"

namespace engine {

Label* Label::createWithBMFont(const std::string& fontFile, const std::string& text, TextAlignment alignment,
                               float maxLineWidth) {
    return createAutoreleased(new Label(), &Label::initWithBMFont, fontFile, text, alignment, maxLineWidth);
}

bool Label::initWithBMFont(const std::string& fontFile, const std::string& text, TextAlignment alignment,
                           float maxLineWidth) {
    if (!Node::init()) {
        return false;
    }
    BitmapFont* font = BitmapFont::get(fontFile);
    if (!font) {
        return false;
    }
    // The font must be set before relayout(), which dereferences it without a check.
    m_font = RefPtr<BitmapFont>(font);
    m_text = text;
    m_alignment = alignment;
    m_maxLineWidth = maxLineWidth;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    relayout();
}

void Label::setAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    m_maxLineWidth = width;
    relayout();
}

void Label::relayout() {
    const float scale = NodeServices::getContentScaleFactor();
    // Layout works in pixels, while the node's sizes are in points. At a scale of 2, a maximum
    // width of 100 is passed as 200, and a result 180 pixels wide gives a content width of 90.
    m_layout = layoutText(m_font->getData(), m_text, m_alignment, m_maxLineWidth * scale);
    for (std::uint32_t missing : m_layout.missing) {
        logPrint(LogPriority::Warn, "font", "%s: no glyph for U+%04X in \"%s\"", m_font->getName().c_str(),
                 missing, m_text.c_str());
    }
    setContentSize(m_layout.sizeInPixels / scale);

    const auto& pages = m_font->getPages();
    // One empty batch per font page, which also drops the old quads. draw() pairs batches and
    // pages by index.
    m_pageBatches.assign(pages.size(), QuadBatch());
    for (const PlacedGlyph& glyph : m_layout.glyphs) {
        // A glyph naming a page the font lacks is skipped, as it would index past the batches.
        if (glyph.page < 0 || glyph.page >= static_cast<int>(pages.size())) {
            continue;
        }
        const Texture& page = *pages[static_cast<std::size_t>(glyph.page)];
        const Rect destination(glyph.quad.origin / scale, glyph.quad.size / scale);
        m_pageBatches[static_cast<std::size_t>(glyph.page)].add(
            makeTextureQuad(destination, glyph.sourceInPixels, page.getContentSizeInPixels(), false));
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& world) {
    const auto& pages = m_font->getPages();
    const Color4B color(getColor(), getOpacity());
    for (std::size_t page = 0; page < m_pageBatches.size(); ++page) {
        m_pageBatches[page].draw(renderer, world, pages[page].get(), color);
    }
}

void Label::describe(ValueMap& description) const {
    Node::describe(description);
    description["text"] = m_text;
    description["font"] = m_font->getName();
}

}  // namespace engine

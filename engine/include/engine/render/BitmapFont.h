#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/io/BitmapFontData.h"
#include "engine/io/Texture.h"

namespace engine {

/// A bitmap font ready to draw: the parsed BMFont file and its page textures, cached by file name.
class BitmapFont : public Ref {
public:
    /// The font of the file `name` (found through `FileUtils`), read and cached on first use. Null, with one
    /// log line naming the file and the reason, when the file or one of its pages cannot be read.
    static BitmapFont* get(const std::string& name);
    /// Forgets every cached font (fonts in use stay alive with their users).
    static void removeAll();

    /// The file name the font was asked for by.
    const std::string& getName() const { return m_name; }
    /// The parsed file.
    const BitmapFontData& getData() const { return m_data; }
    /// Page textures by page id.
    const std::vector<RefPtr<Texture>>& getPages() const { return m_pages; }

private:
    BitmapFont(std::string name, BitmapFontData data, std::vector<RefPtr<Texture>> pages);

    std::string m_name;
    BitmapFontData m_data;
    std::vector<RefPtr<Texture>> m_pages;
};

}  // namespace engine

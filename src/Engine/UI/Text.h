// A UI text: a string (UTF-8, with optional <b>, <i> and <colour=#...> markup) in a font, size and colour,
// aligned in the element's rectangle in one of nine ways, wrapped at its width, and optionally shrunk to fit
// (best fit). Glyphs are rasterised at the screen's pixel density into the shared glyph atlas, so the type stays
// sharp at every window size. An Outline on the same object strokes the glyphs; a Shadow drops a copy behind.
// Exposed to animation clips: "colour", "size", "raycastTarget".
#pragma once

#include "Engine/UI/Font.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/TextLayout.h"

#include <memory>
#include <string>

namespace Engine::UI
{

struct TextSettings
{
    std::string text;
    // None: Font::Rounded().
    std::shared_ptr<Font> font;
    float size = 40.0f;
    Colour colour{0.2f, 0.13f, 0.2f, 1.0f};
    Alignment alignment = Alignment::Centre;
    bool wrap = true;
    bool markup = true;
    bool bold = false;
    bool italic = false;
    float lineSpacing = 1.0f;
    bool bestFit = false;
    float bestFitMinSize = 10.0f;
    float bestFitMaxSize = 40.0f;
    bool raycastTarget = true;
};

class Text : public Graphic
{
public:
    explicit Text(const TextSettings& settings = {});

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    const std::shared_ptr<Font>& GetFont() const { return m_font; }
    void SetFont(std::shared_ptr<Font> font) { m_font = std::move(font); }
    float Size() const { return m_size; }
    void SetSize(float size) { m_size = size; }
    Alignment GetAlignment() const { return m_alignment; }
    void SetAlignment(Alignment alignment) { m_alignment = alignment; }
    bool Wraps() const { return m_wrap; }
    void SetWrap(bool wrap) { m_wrap = wrap; }
    bool HasMarkup() const { return m_markup; }
    void SetMarkup(bool markup) { m_markup = markup; }
    void SetBold(bool bold) { m_bold = bold; }
    void SetItalic(bool italic) { m_italic = italic; }
    void SetLineSpacing(float spacing) { m_lineSpacing = spacing; }
    void SetBestFit(bool enabled, float minSize, float maxSize);

    // The layout in the current rectangle (kept until something it depends on changes).
    const TextLayoutResult& Layout() const;
    // The size the best fit chose, or the size when best fit is off.
    float UsedSize() const { return Layout().size; }

    void BuildMesh(UIMesh& mesh, const MeshContext& context) const override;
    void BuildOutline(UIMesh& mesh, const MeshContext& context, float thickness, const Colour& colour) const override;
    // Width: the widest line unwrapped (or wrapped at `widthLimit`); height: the lines' total height.
    Vector2 PreferredSize(float widthLimit) const override;

private:
    struct LayoutKey
    {
        std::string text;
        const Font* font = nullptr;
        float size = 0.0f;
        Alignment alignment = Alignment::Centre;
        bool wrap = true;
        bool markup = true;
        bool bold = false;
        bool italic = false;
        float lineSpacing = 1.0f;
        bool bestFit = false;
        float bestFitMinSize = 0.0f;
        float bestFitMaxSize = 0.0f;
        Vector2 area{0.0f};

        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };

    LayoutKey KeyFor(Vector2 area) const;
    const TextLayoutResult& LayoutIn(Vector2 area) const;
    void BuildGlyphs(UIMesh& mesh, const MeshContext& context, int outlinePixels, const Colour* recolour) const;
    const Font* FontInUse() const;

    std::string m_text;
    std::shared_ptr<Font> m_font;
    float m_size = 40.0f;
    Alignment m_alignment = Alignment::Centre;
    bool m_wrap = true;
    bool m_markup = true;
    bool m_bold = false;
    bool m_italic = false;
    float m_lineSpacing = 1.0f;
    bool m_bestFit = false;
    float m_bestFitMinSize = 10.0f;
    float m_bestFitMaxSize = 40.0f;

    mutable LayoutKey m_cachedKey;
    mutable TextLayoutResult m_cached;
    mutable bool m_hasCache = false;
};

} // namespace Engine::UI

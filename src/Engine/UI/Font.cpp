/*
 * Finds font files on disk, opens them as the faces of a family, and picks a face and glyph for
 * each character. The two shared fonts are built on first use from FindFontFile and Load, with
 * Plain serving as the fallback of Rounded. A lookup in Find goes through the family's own faces
 * before it follows the chain of fallbacks. The resulting GlyphSource points at a face its font
 * owns, so that font must outlive it.
 */
#include "Engine/UI/Font.h"

#include "Engine/Base/Log.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Engine::UI
{
namespace
{

// Synthetic bold strokes are wider, so its glyphs advance a little more.
constexpr float EMBOLDEN_ADVANCE_EM = 0.04f;

// An absent style and a file that fails to open both end as a null face, which FindOwn skips.
std::unique_ptr<FontFace> OpenIfGiven(const std::string& path)
{
    return path.empty() ? nullptr : FontFace::Open(path);
}

} // namespace

std::string Font::FindFontFile(std::string_view fileName)
{
    namespace fs = std::filesystem;
    // The first match wins, so a file in the environment's folder takes precedence over an
    // installed one of the same name.
    std::vector<fs::path> folders;
    if (const char* own = std::getenv("SCOOPS_FONT_DIR"); own != nullptr && *own != '\0')
    {
        folders.emplace_back(own);
    }
    // The folders Debian's font packages install to, then everything under the system's font roots.
    folders.emplace_back("/usr/share/fonts/truetype/comfortaa");
    folders.emplace_back("/usr/share/fonts/truetype/dejavu");
    // Passing an error code keeps a missing or unreadable folder from throwing: it counts as
    // having no such file.
    std::error_code error;
    for (const fs::path& folder : folders)
    {
        const fs::path candidate = folder / fileName;
        if (fs::is_regular_file(candidate, error))
        {
            return candidate.string();
        }
    }
    std::vector<fs::path> roots{"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    {
        roots.push_back(fs::path(home) / ".local/share/fonts");
    }
    for (const fs::path& root : roots)
    {
        if (!fs::is_directory(root, error))
        {
            continue;
        }
        // A walk that fails ends there, and the search goes on with the next root.
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
             it != end; it.increment(error))
        {
            if (error)
            {
                break;
            }
            if (it->path().filename() == fileName && it->is_regular_file(error))
            {
                return it->path().string();
            }
        }
    }
    return {};
}

// Only the regular face is required, because the metrics, Find and the synthesised styles use it
// without a null check.
std::shared_ptr<Font> Font::Load(std::string name, const FontFiles& files, std::shared_ptr<Font> fallback)
{
    std::unique_ptr<FontFace> regular = FontFace::Open(files.regular);
    if (regular == nullptr)
    {
        Log::Error("text: the font '{}' has no readable regular face", name);
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<Font> font(new Font());
    font->m_name = std::move(name);
    font->m_regular = std::move(regular);
    font->m_bold = OpenIfGiven(files.bold);
    font->m_italic = OpenIfGiven(files.italic);
    font->m_boldItalic = OpenIfGiven(files.boldItalic);
    font->m_fallback = std::move(fallback);
    return font;
}

std::shared_ptr<Font> Font::Plain()
{
    // Runs once per process and keeps its result, even a null one: a font installed later is not
    // noticed until a restart.
    static const std::shared_ptr<Font> s_plain = []
    {
        const std::string regular = FindFontFile("DejaVuSans.ttf");
        if (regular.empty())
        {
            Log::Error("text: DejaVu Sans is not installed (fonts-dejavu-core); texts draw nothing");
            return std::shared_ptr<Font>();
        }
        return Load("DejaVu Sans", {.regular = regular,
                                    .bold = FindFontFile("DejaVuSans-Bold.ttf"),
                                    .italic = FindFontFile("DejaVuSans-Oblique.ttf"),
                                    .boldItalic = FindFontFile("DejaVuSans-BoldOblique.ttf")});
    }();
    return s_plain;
}

std::shared_ptr<Font> Font::Rounded()
{
    static const std::shared_ptr<Font> s_rounded = []
    {
        std::string regular = FindFontFile("Comfortaa-Regular.ttf");
        if (regular.empty())
        {
            regular = FindFontFile("Comfortaa[wght].ttf");
        }
        if (regular.empty())
        {
            Log::Warning("text: Comfortaa is not installed (fonts-comfortaa); texts use DejaVu Sans");
            return Plain();
        }
        std::shared_ptr<Font> font =
            Load("Comfortaa", {.regular = regular, .bold = FindFontFile("Comfortaa-Bold.ttf")}, Plain());
        // Still null when Plain found nothing, so callers must check the result.
        return font != nullptr ? font : Plain();
    }();
    return s_rounded;
}

// Answers for exactly the style asked: a family with bold and italic files but no bold italic one
// gives false for both together.
bool Font::HasFace(bool bold, bool italic) const
{
    if (bold && italic)
    {
        return m_boldItalic != nullptr;
    }
    if (bold)
    {
        return m_bold != nullptr;
    }
    if (italic)
    {
        return m_italic != nullptr;
    }
    return true;
}

bool Font::FindOwn(char32_t codepoint, bool bold, bool italic, GlyphSource& source) const
{
    // The nearest real face first; what it lacks of the style is synthesised.
    struct Choice
    {
        const FontFace* face;
        bool embolden;
        bool slant;
    };
    // Ordered by how little must be synthesised. For bold italic, a real bold face that is slanted
    // comes before a real italic one that is emboldened, and the regular face with both comes
    // last.
    std::vector<Choice> choices;
    if (bold && italic)
    {
        choices = {{m_boldItalic.get(), false, false},
                   {m_bold.get(), false, true},
                   {m_italic.get(), true, false},
                   {m_regular.get(), true, true}};
    }
    else if (bold)
    {
        choices = {{m_bold.get(), false, false}, {m_regular.get(), true, false}};
    }
    else if (italic)
    {
        choices = {{m_italic.get(), false, false}, {m_regular.get(), false, true}};
    }
    else
    {
        choices = {{m_regular.get(), false, false}};
    }
    for (const Choice& choice : choices)
    {
        if (choice.face == nullptr)
        {
            continue;
        }
        // Glyph 0 means the face lacks the character, so the next choice is tried: a character
        // missing from the bold file can still come from the regular one, emboldened.
        if (const std::uint32_t glyph = choice.face->GlyphIndex(codepoint); glyph != 0)
        {
            // An advance of 0.60 em becomes 0.64 when emboldened; slanting leaves it unchanged.
            source = {choice.face, glyph, choice.embolden, choice.slant,
                      choice.face->Advance(glyph) + (choice.embolden ? EMBOLDEN_ADVANCE_EM : 0.0f)};
            return true;
        }
    }
    return false;
}

GlyphSource Font::Find(char32_t codepoint, bool bold, bool italic) const
{
    GlyphSource source;
    // Each family tries all its choices before the next is asked, so a synthesised bold of this
    // family is preferred to a real bold of the fallback.
    for (const Font* font = this; font != nullptr; font = font->m_fallback.get())
    {
        if (font->FindOwn(codepoint, bold, italic, source))
        {
            return source;
        }
    }
    // Nobody has it: this family's missing-glyph box.
    return {m_regular.get(), 0, false, false, m_regular->Advance(0)};
}

float Font::Kerning(const GlyphSource& left, const GlyphSource& right)
{
    // Glyph indices mean something only within their own face, so a pair that spans a fallback or
    // two style files gets no kerning. Synthesised and plain glyphs of one face still kern.
    if (left.face == nullptr || left.face != right.face)
    {
        return 0.0f;
    }
    return left.face->Kerning(left.glyph, right.glyph);
}

} // namespace Engine::UI

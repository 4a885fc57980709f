// Texts: the fonts found on the system (Comfortaa with DejaVu Sans behind it, bold faces and synthesised styles),
// markup and UTF-8, line breaking, the nine alignments, best fit, and the glyphs drawn from the atlas.
#include "UITestScene.h"

#include "Engine/Render/Texture.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/GlyphAtlas.h"
#include "Engine/UI/RichText.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/TextLayout.h"

#include <cmath>
#include <string>

namespace
{
using namespace UITest;

// Checks text handling from font files up to drawn quads, each stage judged by the output of the
// one before it. The font and markup tests call the lookup, parser and decoder directly. The
// layout tests go through Lay, which parses markup and lays the characters out in Comfortaa, and
// they read the resulting lines, pens and sizes back. The last three tests use real Text
// components in the headless scene, two of them inspecting the painted vertices. Expected
// positions come from the font's own metrics or from a second layout, so few glyph measurements
// are written down as numbers.
const Font& Rounded()
{
    const std::shared_ptr<Font> font = Font::Rounded();
    // ASSERT_NE would not compile here, because it returns without a value and this function
    // returns a reference.
    EXPECT_NE(font, nullptr);
    return *font;
}

// Collects one line's glyphs in layout order. Spaces leave no glyph in the layout, so "one two"
// reads back as "onetwo". The cast to char keeps code points intact only for ASCII, so tests using
// this must stay with plain letters.
std::string LineText(const TextLayoutResult& layout, int line)
{
    std::string text;
    for (const LaidGlyph& glyph : layout.glyphs)
    {
        if (glyph.line == line)
        {
            text.push_back(static_cast<char>(glyph.codepoint));
        }
    }
    return text;
}

// Markup is always on here, so a tag in the text takes effect instead of being laid out. Tests
// pass an area width of -1 to measure a text's natural width on a single line.
TextLayoutResult Lay(const std::string& text, TextLayoutSettings settings, Vector2 area)
{
    return LayOutText(ParseRichText(text, true), Rounded(), settings, area);
}

TEST(Fonts, TheRoundedTypeHasABoldFaceAndFallsBackToDejaVu)
{
    const Font& font = Rounded();
    EXPECT_EQ(font.Name(), "Comfortaa");
    ASSERT_NE(font.Fallback(), nullptr);
    EXPECT_EQ(font.Fallback()->Name(), "DejaVu Sans");
    EXPECT_TRUE(font.HasFace(true, false));

    const GlyphSource bold = font.Find(U'A', true, false);
    // A real bold file exists, so the glyph must come from it and must not also be thickened
    // artificially.
    EXPECT_TRUE(bold.face->IsBold());
    EXPECT_FALSE(bold.embolden);
    // No italic file: the regular face slanted.
    const GlyphSource italic = font.Find(U'A', false, true);
    // Comparing the face pointers shows that italic reuses the very same regular face and differs
    // only in the slant flag.
    EXPECT_EQ(italic.face, font.Find(U'A', false, false).face);
    EXPECT_TRUE(italic.slant);

    // A star the rounded face lacks comes from DejaVu Sans; a character nobody has is the missing-glyph box.
    const GlyphSource star = font.Find(U'\u2605', false, false);
    EXPECT_EQ(star.face->FamilyName(), "DejaVu Sans");
    EXPECT_NE(star.glyph, 0u);
    const GlyphSource none = font.Find(U'\uE000', false, false);
    // Glyph 0 is the missing-glyph box. It must come from the first font and not the fallback, so
    // a failed search ends where it started.
    EXPECT_EQ(none.glyph, 0u);
    EXPECT_EQ(none.face->FamilyName(), "Comfortaa");
}

TEST(Fonts, PlainIsDejaVuSansWithItsOwnStyles)
{
    const std::shared_ptr<Font> plain = Font::Plain();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Name(), "DejaVu Sans");
    EXPECT_FALSE(plain->Find(U'a', true, false).embolden);
    EXPECT_FALSE(Font::FindFontFile("DejaVuSans.ttf").empty());
    EXPECT_TRUE(Font::FindFontFile("NoSuchFont-Regular.ttf").empty());
}

TEST(Fonts, AFontFileThatCannotBeReadGivesNoneAndSaysWhich)
{
    // The capture has to exist before the load, or the message would be gone by the time it is
    // looked for.
    Log::Capture capture;
    EXPECT_EQ(Font::Load("Broken", {.regular = "/nonexistent/broken.ttf"}), nullptr);
    EXPECT_TRUE(capture.Contains("text: cannot read the font file '/nonexistent/broken.ttf'"));
}

TEST(RichText, ReadsBoldItalicAndColourTagsAndLeavesTheRestAsWritten)
{
    // Tags produce no characters of their own, so only B, X, r and g remain. The italic nests
    // inside the bold, both spellings of colour are accepted, and the eight-digit form carries
    // alpha last: 80 in hex is 128, giving 128/255.
    const std::vector<StyledCharacter> characters =
        ParseRichText("<b>B<i>X</i></b><colour=#FF000080>r</colour><color=#00ff00>g</color>", true);
    ASSERT_EQ(characters.size(), 4u);
    EXPECT_TRUE(characters[0].bold && !characters[0].italic);
    EXPECT_TRUE(characters[1].bold && characters[1].italic);
    EXPECT_FALSE(characters[2].bold);
    ASSERT_TRUE(characters[2].colour.has_value());
    EXPECT_NEAR(characters[2].colour->r, 1.0f, 1e-6f);
    EXPECT_NEAR(characters[2].colour->a, 128.0f / 255.0f, 1e-6f);
    ASSERT_TRUE(characters[3].colour.has_value());
    EXPECT_NEAR(characters[3].colour->g, 1.0f, 1e-6f);

    // Closing tags with nothing open, unknown tags, colours not written in hex, a bare less-than
    // sign and an unfinished tag all stay as visible text.
    EXPECT_EQ(StripRichText("a </b> <u>c</u> <colour=red> 1<2 <b"), "a </b> <u>c</u> <colour=red> 1<2 <b");
    EXPECT_EQ(StripRichText("<b>Level</b> 3"), "Level 3");
    // With markup off the tags count as ordinary characters: 3 + 1 + 4 = 8.
    EXPECT_EQ(ParseRichText("<b>x</b>", false).size(), 8u);
    // The last two arguments are the style the text starts with, which applies even when markup is
    // off.
    EXPECT_TRUE(ParseRichText("x", false, true, false)[0].bold);
}

TEST(RichText, DecodesUtf8AndReplacesBrokenBytes)
{
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x98\x85"), (std::u32string{U'a', U'\u00E9', U'\u2605'}));
    // The literal is split because a hex escape takes every hex digit after it, and would swallow
    // the b. The final C3 announces a second byte that never comes, so it is replaced as well.
    EXPECT_EQ(DecodeUtf8("a\xFF"
                         "b\xC3"),
              (std::u32string{U'a', 0xFFFD, U'b', 0xFFFD}));
    // Each byte is replaced separately, giving two replacement characters and not one for the
    // pair.
    EXPECT_EQ(DecodeUtf8("\xC0\x80"), (std::u32string{0xFFFD, 0xFFFD})); // an overlong zero
}

TEST(TextLayout, BreaksLinesAtSpacesWithinTheWidth)
{
    const TextLayoutSettings settings{.size = 40};
    const float oneTwo = Lay("one two", settings, {-1, 100}).extent.x;
    // The extra unit keeps rounding from pushing "two" off a line that is exactly as wide as the
    // words.
    const TextLayoutResult layout = Lay("one two three four", settings, {oneTwo + 1, 400});
    ASSERT_GE(layout.lines.size(), 2u);
    EXPECT_EQ(LineText(layout, 0), "onetwo");
    for (const TextLine& line : layout.lines)
    {
        EXPECT_LE(line.width, oneTwo + 1);
    }
    EXPECT_TRUE(layout.fits);

    // Without wrapping everything stays on one line; explicit breaks always break.
    EXPECT_EQ(Lay("one two three four", {.size = 40, .wrap = false}, {oneTwo + 1, 400}).lines.size(), 1u);
    // The two breaks in a row leave an empty line that still counts: one, two, nothing, three.
    EXPECT_EQ(Lay("one\ntwo\n\nthree", settings, {1000, 400}).lines.size(), 4u);

    // A word wider than the line is broken between its characters, and does not count as fitting.
    const TextLayoutResult broken = Lay("unbelievable", settings, {oneTwo * 0.5f, 400});
    EXPECT_GE(broken.lines.size(), 2u);
    EXPECT_FALSE(broken.fits);
}

TEST(TextLayout, LinesStepByTheFontsLineHeight)
{
    const TextLayoutResult layout = Lay("a\nb", {.size = 50, .lineSpacing = 1.5f}, {200, 400});
    ASSERT_EQ(layout.lines.size(), 2u);
    // Y grows upwards, so the first baseline is the larger. One step is the line height times 50
    // times 1.5.
    EXPECT_NEAR(layout.lines[0].baseline - layout.lines[1].baseline, Rounded().LineHeight() * 50 * 1.5f, 1e-3f);
    // Line spacing acts between baselines only, so two lines add one step of 75 line heights to a
    // single line's ascent and descent.
    EXPECT_NEAR(layout.extent.y, (Rounded().Ascender() - Rounded().Descender()) * 50 + Rounded().LineHeight() * 75,
                1e-3f);
}

// One alignment with the shares of spare room expected from it; the name becomes the suffix of the
// test's name.
struct AlignCase
{
    const char* name;
    Alignment alignment;
    float left; // where the line starts, as a share of the room left beside it
    float top;  // where the block's top is, as a share of the room left above and below it (1 at the top)
};

class TextAlignment : public testing::TestWithParam<AlignCase>
{
};

TEST_P(TextAlignment, PlacesLinesInTheRectangle)
{
    const Vector2 area(600, 300);
    const TextLayoutResult layout = Lay("Hi", {.size = 40, .alignment = GetParam().alignment}, area);
    ASSERT_EQ(layout.lines.size(), 1u);
    const float spareWidth = area.x - layout.lines[0].width;
    EXPECT_NEAR(layout.glyphs.front().pen.x, spareWidth * GetParam().left, 1e-3f);
    const float blockTop = layout.lines[0].baseline + Rounded().Ascender() * 40;
    const float spareHeight = area.y - layout.extent.y;
    // The area's origin is at its bottom. If the block were 50 tall, the spare height would be
    // 250, so the top edge would lie at 50 for bottom alignments, 175 for centred ones and 300 for
    // top ones.
    EXPECT_NEAR(blockTop, layout.extent.y + spareHeight * GetParam().top, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    NinePlaces, TextAlignment,
    testing::Values(AlignCase{"TopLeft", Alignment::TopLeft, 0, 1}, AlignCase{"Top", Alignment::Top, 0.5f, 1},
                    AlignCase{"TopRight", Alignment::TopRight, 1, 1}, AlignCase{"Left", Alignment::Left, 0, 0.5f},
                    AlignCase{"Centre", Alignment::Centre, 0.5f, 0.5f}, AlignCase{"Right", Alignment::Right, 1, 0.5f},
                    AlignCase{"BottomLeft", Alignment::BottomLeft, 0, 0},
                    AlignCase{"Bottom", Alignment::Bottom, 0.5f, 0},
                    AlignCase{"BottomRight", Alignment::BottomRight, 1, 0}),
    [](const testing::TestParamInfo<AlignCase>& param) { return std::string(param.param.name); });

TEST(TextLayout, TrailingSpacesDoNotPushALineOffCentre)
{
    const TextLayoutResult plain = Lay("Hi", {.size = 40, .alignment = Alignment::Centre}, {600, 300});
    const TextLayoutResult spaced = Lay("Hi   ", {.size = 40, .alignment = Alignment::Centre}, {600, 300});
    // Counting the three spaces in the line's width would shift the H left by half their width.
    EXPECT_NEAR(plain.glyphs.front().pen.x, spaced.glyphs.front().pen.x, 1e-4f);
}

TEST(TextLayout, BestFitShrinksToTheLargestSizeThatFits)
{
    const std::string sentence = "Three scoops of strawberry with sprinkles, please!";
    const TextLayoutSettings settings{.size = 40, .bestFit = true, .bestFitMinSize = 10, .bestFitMaxSize = 120};
    const Vector2 area(500, 200);
    const TextLayoutResult fitted = Lay(sentence, settings, area);
    EXPECT_TRUE(fitted.fits);
    EXPECT_LT(fitted.size, 120);
    EXPECT_GT(fitted.size, 10);
    // Best fit settles on whole sizes, which makes one size larger the next candidate to try
    // below.
    EXPECT_EQ(fitted.size, std::floor(fitted.size));
    // Laid out without best fit, the next size up must overflow; this is what proves the result is
    // the largest and not merely one that fits.
    EXPECT_FALSE(Lay(sentence, {.size = fitted.size + 1}, area).fits);

    // Short texts grow to the largest size; a text that never fits stays at the smallest.
    EXPECT_EQ(Lay("Go", {.bestFit = true, .bestFitMinSize = 10, .bestFitMaxSize = 60}, area).size, 60);
    // The minimum wins over fitting: at 30 the sentence still overflows the 50 by 20 area, yet the
    // size goes no lower.
    EXPECT_EQ(Lay(sentence, {.bestFit = true, .bestFitMinSize = 30, .bestFitMaxSize = 60}, {50, 20}).size, 30);
}

TEST(TextLayout, BoldTextIsWiderAndKeepsItsColourTags)
{
    const float regular = Lay("Scoops", {.size = 40}, {-1, 100}).extent.x;
    const float bold = Lay("<b>Scoops</b>", {.size = 40}, {-1, 100}).extent.x;
    EXPECT_GT(bold, regular);
    const TextLayoutResult tinted = Lay("a<colour=#ff8800>b</colour>", {.size = 40}, {-1, 100});
    ASSERT_EQ(tinted.glyphs.size(), 2u);
    // A glyph outside any colour tag carries no colour of its own, which leaves the choice to
    // whoever draws it.
    EXPECT_FALSE(tinted.glyphs[0].colour.has_value());
    EXPECT_TRUE(tinted.glyphs[1].colour.has_value());
}

TEST_F(UIScene, TextsDrawSharpGlyphsFromTheAtlasAtTheScreensDensity)
{
    // Half the reference size in both directions gives a canvas scale of 0.5.
    SetScreen({540, 960});
    SceneObject& label = Element("Label", {.sizeDelta = {800, 200}});
    Text& text = label.AddComponent<Text>(TextSettings{.text = "Level 12", .size = 80});
    m_scene.StepFrame();
    const CanvasDrawList list = Paint();
    // All glyphs share the atlas texture, so the whole label fits in one batch.
    ASSERT_EQ(list.Batches().size(), 1u);
    const CanvasBatch& batch = list.Batches()[0];
    EXPECT_EQ(batch.texture, GlyphAtlas::Shared().GetTexture());
    EXPECT_EQ(batch.vertices.size(), 7u * 6u); // seven glyphs with ink, two triangles each
    // Glyphs were rasterised at 40 pixels (80 units at half scale), and their quads sit on whole pixels.
    const CanvasVertex& corner = batch.vertices[0];
    EXPECT_EQ(corner.position.x, std::round(corner.position.x));
    EXPECT_EQ(corner.position.y, std::round(corner.position.y));
    float tallest = 0;
    // Each quad takes six vertices: the first is its low corner, the second lies directly above it
    // and the third is the opposite corner.
    for (std::size_t i = 0; i + 2 < batch.vertices.size(); i += 6)
    {
        tallest = std::max(tallest, batch.vertices[i + 1].position.y - batch.vertices[i].position.y);
    }
    EXPECT_GT(tallest, 25.0f);
    // Quads drawn without the half scale would be twice as tall, over 50 pixels, and fail this
    // bound.
    EXPECT_LT(tallest, 40.0f);
    // The atlas holds their coverage where the quads point.
    const Texture& atlas = *GlyphAtlas::Shared().GetTexture();
    // Texture coordinates run from 0 to 1, so multiplying by the atlas size gives the texel
    // rectangle of the first glyph, the L.
    const Vector2Int low(batch.vertices[0].uv * Vector2(atlas.Size()));
    const Vector2Int high(batch.vertices[2].uv * Vector2(atlas.Size()));
    float ink = 0;
    for (int y = low.y; y < high.y; ++y)
    {
        for (int x = low.x; x < high.x; ++x)
        {
            ink = std::max(ink, atlas.GetPixel(x, y).a);
        }
    }
    EXPECT_GT(ink, 0.5f);
    EXPECT_EQ(batch.vertices[0].colour, text.GetColour());
}

TEST_F(UIScene, AnOutlinedTextDrawsStrokedGlyphsBehindItsOwn)
{
    SceneObject& label = Element("Label", {.sizeDelta = {800, 200}});
    label.AddComponent<Text>(TextSettings{.text = "Yum", .size = 80});
    // The outline doubles the three glyphs and the shadow then doubles that result, which gives
    // the four layers counted below.
    label.AddComponent<Outline>(OutlineSettings{.colour = {0, 0, 0, 1}, .thickness = 6});
    label.AddComponent<Shadow>(ShadowSettings{.colour = {0, 0, 0, 0.5f}, .offset = {0, -8}});
    const CanvasDrawList list = Paint();
    ASSERT_EQ(list.Batches().size(), 1u);
    const std::vector<CanvasVertex>& vertices = list.Batches()[0].vertices;
    // Quads 0 to 2 are the outline's shadow, 3 to 5 the letters' shadow, 6 to 8 the outline and 9
    // to 11 the letters. Later quads cover earlier ones, so this order is what keeps the letters
    // on top.
    ASSERT_EQ(vertices.size(), 4u * 3u * 6u); // shadow of outline and glyphs, outline, glyphs
    const auto width = [&](std::size_t quad)
    { return vertices[quad * 6 + 2].position.x - vertices[quad * 6].position.x; };
    // The outline's glyphs are wider by the stroke on both sides, and drawn in the outline's colour.
    EXPECT_NEAR(width(6) - width(9), 12.0f, 2.0f);
    EXPECT_EQ(vertices[6 * 6].colour, Colour(0, 0, 0, 1));
    EXPECT_NEAR(vertices[0].colour.a, 0.5f, 1e-6f);
    // Quads 3 and 9 are both the Y, once as shadow and once as letter, so their distance is the
    // shadow's offset alone.
    EXPECT_NEAR(vertices[9 * 6].position.y - vertices[3 * 6].position.y, 8.0f, 1e-3f);
}

TEST_F(UIScene, TextLayoutsFollowTheirRectangle)
{
    SceneObject& label = Element("Label", {.sizeDelta = {2000, 200}});
    Text& text = label.AddComponent<Text>(TextSettings{.text = "a few words to wrap", .size = 60});
    EXPECT_EQ(text.Layout().lines.size(), 1u);
    label.GetComponent<Rectangle>()->SetSizeDelta({200, 600});
    // No frame is stepped after the resize, so asking for the layout must itself notice the new
    // rectangle.
    EXPECT_GT(text.Layout().lines.size(), 1u);
    text.SetBestFit(true, 10, 60);
    EXPECT_TRUE(text.Layout().fits);
    EXPECT_LE(text.UsedSize(), 60);
}

} // namespace

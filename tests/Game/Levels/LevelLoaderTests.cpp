// Loading and checking the level and topping files: a small sound assets folder made in a temporary folder loads
// with shared toppings; each broken variant of it fails with the one message that names its file and field; and the
// shipped assets pass, with tubs and pictures that fit their orders.
#include "Game/Levels/GameTestSupport.h"

#include "Engine/Render/Texture.h"
#include "Engine/UI/Sprite.h"
#include "Game/Levels/DataFile.h"
#include "Game/Levels/LevelLoader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace
{
using namespace GameTests;
using Json = nlohmann::json;
namespace fs = std::filesystem;

// The fixture writes a complete, valid assets folder from code, so each test starts from files
// that load and can change just one thing. LevelLoaderTest checks what LoadAssets makes of the
// sound folder; BrokenFolder applies one fault per case and compares the whole error text.
// ShippedLevels loads the real assets once and lets its tests read the shared result. The helpers
// below write, read and edit the files; the two colours here fill the pictures and match the
// palette that WriteLevel writes.
const Engine::Colour32 RED{255, 0, 0, 255};
const Engine::Colour32 GREEN{0, 255, 0, 255};

// Replaces whatever the file held. Binary mode keeps the bytes as given, and the stream closes on
// return, so the loader sees the full text.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

void WriteJson(const fs::path& path, const Json& json)
{
    WriteText(path, json.dump(2));
}

// Throws on text that is not JSON, so it suits the sound files only; the case with invalid JSON
// uses WriteText instead.
Json ReadJson(const fs::path& path)
{
    std::ifstream file(path);
    return Json::parse(file);
}

// Reads the whole file, changes it in memory and writes it back, so the fields that `edit` leaves
// alone stay valid and the loader meets just the intended fault.
void EditJson(const fs::path& path, const std::function<void(Json&)>& edit)
{
    Json json = ReadJson(path);
    edit(json);
    WriteJson(path, json);
}

// A picture of `width` x `height`, its left half red and its right half green (rows from the top, as in the file).
void WritePicture(const fs::path& path, int width = 8, int height = 8)
{
    Engine::Texture texture({.width = width, .height = height});
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Each row is the same, so these pictures look alike whichever way up they are read;
            // the pixel cases below are what test the row order.
            texture.SetPixel(x, y, Engine::ToColour(x < width / 2 ? RED : GREEN));
        }
    }
    ASSERT_TRUE(texture.WritePng(path.string()));
}

// A sound assets folder: three toppings and two levels.
class LevelLoaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Keeps the log quiet while the tests break files on purpose.
        m_quiet = std::make_unique<SaveDataTests::QuietLog>();
        const fs::path toppings = Assets() / "toppings";
        fs::create_directories(toppings);
        WriteTopping("caramel", "CARAMEL", {});
        // Sprinkles name a template because a SPRINKLES topping without one is refused; caramel
        // may leave the list empty.
        WriteTopping("sprinkles", "SPRINKLES", {"Prefabs/Sprinkles/SprinkleRod"});
        WriteTopping("cherry", "ONE_SHOT", {"Prefabs/Sprinkles/Cherry"});
        fs::create_directories(Assets() / "levels");
        // The index counts from 0, so 1 means "second", and 2 would already be outside this list.
        WriteJson(Assets() / "levels" / "levels.json", {{"loopBackLevel", 1}, {"levels", {"first", "second"}}});
        WriteLevel("first", {"caramel", "sprinkles"}, {"caramel"});
        // Sprinkles are in both levels so that a test can check that the two share one object. The
        // cherry is offered only here, which lets a case ask for it in the first level as wanted
        // but not offered.
        WriteLevel("second", {"sprinkles", "cherry"}, {"cherry", "sprinkles"});
    }

    void WriteTopping(const std::string& id, const std::string& type, const std::vector<std::string>& templates)
    {
        WritePicture(Assets() / "toppings" / (id + ".png"), 4, 4);
        // The icon is named relative to the topping's own folder. The rate follows from the
        // templates: 0 for a topping without pieces, otherwise 40.
        WriteJson(Assets() / "toppings" / (id + ".json"), {{"iconImage", id + ".png"},
                                                           {"sauceType", type},
                                                           {"sprinkleTemplates", templates},
                                                           {"sprinkleEmitterRate", templates.empty() ? 0 : 40},
                                                           {"sprinkleEmitterRadius", 0.35}});
    }

    void WriteLevel(const std::string& name, const std::vector<std::string>& offered,
                    const std::vector<std::string>& required)
    {
        const fs::path folder = Assets() / "levels" / name;
        fs::create_directories(folder);
        for (const char* picture : {"surface.png", "subsurface.png", "flavours.png", "reference.png"})
        {
            // All four are the same 8 x 8 picture in red and green, which meets both the
            // equal-size rule and the rule that the flavour map holds palette colours only.
            WritePicture(folder / picture);
        }
        // The palette writes green as #00FF00 and the ball as #00ff00, so a sound load also shows
        // that the case of the digits does not matter. The shares are 70 + 30.
        WriteJson(folder / "level.json",
                  {{"iceCreamSurfaceImage", "surface.png"},
                   {"iceCreamSubSurfaceImage", "subsurface.png"},
                   {"iceCreamFlavoursImage", "flavours.png"},
                   {"availableColours", {"#FF0000", "#00FF00"}},
                   {"balls",
                    {{{"ballSize", 1},
                      {"ballColours",
                       {{{"color", "#FF0000"}, {"percentage", 70}}, {{"color", "#00ff00"}, {"percentage", 30}}}}}}},
                   {"offeredToppings", offered},
                   {"requiredToppings", required},
                   {"referenceImage", "reference.png"}});
    }

    const fs::path& Assets() const { return m_folder.Path(); }
    fs::path First() const { return Assets() / "levels" / "first" / "level.json"; }

    // GoogleTest builds a new fixture for each test, so the damage done by one case does not reach
    // the next.
    SaveDataTests::TemporaryFolder m_folder;
    std::unique_ptr<SaveDataTests::QuietLog> m_quiet;
};

TEST_F(LevelLoaderTest, ASoundFolderLoadsWithEveryFieldAndSharedToppings)
{
    const LevelLoader::LoadResult result = LevelLoader::LoadAssets(Assets());
    // An ASSERT with the loader's message: without a good load the levels read below would not
    // exist.
    ASSERT_TRUE(result.Ok()) << result.error;
    const LevelSet& set = result.levelSet;
    ASSERT_EQ(set.levels.size(), 2u);
    EXPECT_EQ(set.loopBackLevel, 1);
    EXPECT_EQ(set.toppings.All().size(), 3u);

    const Level& first = *set.levels[0];
    EXPECT_EQ(first.name, "first");
    EXPECT_EQ(first.iceCreamSurfaceImage->Size(), Engine::Vector2Int(8, 8));
    EXPECT_EQ(first.iceCreamSubSurfaceImage->Size(), Engine::Vector2Int(8, 8));
    // Readable pixels: the file's top-left pixel is the texture's last row (rows run from the bottom).
    EXPECT_EQ(first.iceCreamFlavoursImage->GetPixels32()[0], RED);
    // Index 7 is the right end of the bottom row, as the picture is 8 wide; index 0 is its left
    // end.
    EXPECT_EQ(first.iceCreamFlavoursImage->GetPixels32()[7], GREEN);
    // Point filtering keeps a sample on one exact palette colour; blending across the border would
    // make a mix of red and green that is in no palette.
    EXPECT_EQ(first.iceCreamFlavoursImage->Filter(), Engine::TextureFilter::Point);
    ASSERT_EQ(first.availableColours.size(), 2u);
    EXPECT_EQ(first.availableColours[1], Engine::Colour(0, 1, 0, 1));
    ASSERT_EQ(first.balls.size(), 1u);
    ASSERT_EQ(first.balls[0].ballColours.size(), 2u);
    EXPECT_EQ(first.balls[0].ballColours[1].color, Engine::Colour(0, 1, 0, 1));
    // Kept as the percentage from the file, not turned into 0.7.
    EXPECT_EQ(first.balls[0].ballColours[0].percentage, 70.0f);
    ASSERT_NE(first.referenceImage, nullptr);
    EXPECT_EQ(first.referenceImage->GetTexture()->Size(), Engine::Vector2Int(8, 8));

    const ToppingRef caramel = set.toppings.Find("caramel");
    const ToppingRef sprinkles = set.toppings.Find("sprinkles");
    ASSERT_NE(caramel, nullptr);
    EXPECT_EQ(caramel->sauceType, ToppingTypes::ToppingType::CARAMEL);
    EXPECT_TRUE(caramel->sprinkleTemplates.empty());
    ASSERT_NE(caramel->iconImage, nullptr);
    EXPECT_EQ(sprinkles->sprinkleTemplates, std::vector<std::string>{"Prefabs/Sprinkles/SprinkleRod"});
    EXPECT_EQ(sprinkles->sprinkleEmitterRate, 40.0f);
    // The file holds a decimal that is read as a double; narrowed to float, it must equal the
    // literal exactly.
    EXPECT_EQ(sprinkles->sprinkleEmitterRadius, 0.35f);
    EXPECT_EQ(set.toppings.Find("cherry")->sauceType, ToppingTypes::ToppingType::ONE_SHOT);
    // The same topping in two levels is the very same object.
    EXPECT_EQ(first.offeredToppings, (std::vector<ToppingRef>{caramel, sprinkles}));
    // Compares pointers, not contents: pour records tell toppings apart by object, so a copy for
    // each level would be a different topping.
    EXPECT_EQ(first.requiredToppings[0], caramel);
    EXPECT_EQ(set.levels[1]->offeredToppings[0], sprinkles);
    EXPECT_EQ(set.levels[1]->requiredToppings[1], sprinkles);
}

struct BrokenCase
{
    const char* name;
    // Gets the root of a sound folder and makes the single fault; it runs after SetUp and before
    // the load.
    std::function<void(const fs::path& assets)> breakIt;
    // The file the message names, and what it says after the file's path.
    const char* file;
    // Compared in full unless startOnly is set, so a change to the loader's wording has to be made
    // here too.
    const char* message;
    // Only the start of the message is fixed (the rest is the JSON reader's own words).
    bool startOnly = false;
};

class BrokenFolder : public LevelLoaderTest, public testing::WithParamInterface<BrokenCase>
{
};

TEST_P(BrokenFolder, FailsWithOneMessageNamingTheFileAndTheField)
{
    // The fault is made before the capture opens, so the captured lines come from the load alone.
    GetParam().breakIt(Assets());
    Engine::Log::Capture capture;
    const LevelLoader::LoadResult result = LevelLoader::LoadAssets(Assets());
    ASSERT_FALSE(result.Ok());
    EXPECT_TRUE(result.levelSet.levels.empty()) << "a broken folder gives no levels at all";
    // The loader puts the file's full path, a colon and a space before its message; the case gives
    // only the part below the assets folder.
    const std::string expected = (Assets() / GetParam().file).string() + ": " + GetParam().message;
    if (GetParam().startOnly)
    {
        EXPECT_EQ(result.error.substr(0, expected.size()), expected);
    }
    else
    {
        EXPECT_EQ(result.error, expected);
    }
    // The loader's own line is the message itself (a picture that does not decode adds the texture's line).
    EXPECT_TRUE(capture.Contains(result.error));
}

// Relative to the assets root, because the case functions are plain lambdas that cannot reach the
// fixture's First().
const fs::path FIRST = fs::path("levels") / "first";

void EditFirst(const fs::path& assets, const std::function<void(Json&)>& edit)
{
    EditJson(assets / FIRST / "level.json", edit);
}

// Each case breaks one rule and leaves the others satisfied, because the loader reports a single
// message and a second fault could hide the one being tested. The entries in a message count from
// 0: the colour pushed after two valid ones is availableColours[2]. Ranges are written with both
// ends included, so 101 and -5 lie just beyond 0..100, and a loop-back of 2 beyond 0..1.
INSTANTIATE_TEST_SUITE_P(
    LevelLoader, BrokenFolder,
    testing::Values(
        BrokenCase{"MissingPicture", [](const fs::path& a) { fs::remove(a / FIRST / "flavours.png"); },
                   "levels/first/level.json", "iceCreamFlavoursImage: flavours.png is missing"},
        BrokenCase{"UnreadablePicture",
                   [](const fs::path& a) { WriteText(a / FIRST / "surface.png", "not a picture"); },
                   "levels/first/level.json", "iceCreamSurfaceImage: surface.png is not a readable PNG picture"},
        BrokenCase{"SizeMismatch", [](const fs::path& a) { WritePicture(a / FIRST / "flavours.png", 8, 7); },
                   "levels/first/level.json",
                   "iceCreamFlavoursImage: flavours.png is 8 x 7, but the surface picture surface.png is 8 x 8; they "
                   "must be the same size"},
        BrokenCase{"OffPalettePixel",
                   [](const fs::path& a)
                   {
                       std::shared_ptr<Engine::Texture> map =
                           Engine::Texture::Load((a / FIRST / "flavours.png").string());
                       // SetPixel counts rows from the bottom and the message from the top: row 8
                       // - 1 - 2 = 5 of the texture is row 2 of the file, hence the pixel (3, 2).
                       map->SetPixel(3, 8 - 1 - 2, Engine::ToColour(Engine::Colour32{255, 0, 255, 255}));
                       ASSERT_TRUE(map->WritePng((a / FIRST / "flavours.png").string()));
                   },
                   "levels/first/level.json",
                   "iceCreamFlavoursImage: flavours.png pixel (3, 2) from the top left is #FF00FF, which is not one "
                   "of availableColours"},
        BrokenCase{"AShadeOffByOne",
                   [](const fs::path& a)
                   {
                       std::shared_ptr<Engine::Texture> map =
                           Engine::Texture::Load((a / FIRST / "flavours.png").string());
                       // Row 7 is the top row, reported as (0, 0). A red of 254 instead of 255 is
                       // refused, so the map must match the palette exactly and is not matched to
                       // the nearest entry.
                       map->SetPixel(0, 7, Engine::ToColour(Engine::Colour32{254, 0, 0, 255}));
                       ASSERT_TRUE(map->WritePng((a / FIRST / "flavours.png").string()));
                   },
                   "levels/first/level.json",
                   "iceCreamFlavoursImage: flavours.png pixel (0, 0) from the top left is #FE0000, which is not one "
                   "of availableColours"},
        BrokenCase{"NoBalls", [](const fs::path& a) { EditFirst(a, [](Json& j) { j["balls"] = Json::array(); }); },
                   "levels/first/level.json", "balls: must hold at least one entry"},
        BrokenCase{"ABallWithoutColours",
                   [](const fs::path& a)
                   { EditFirst(a, [](Json& j) { j["balls"][0]["ballColours"] = Json::array(); }); },
                   "levels/first/level.json", "balls[0].ballColours: must hold at least one entry"},
        BrokenCase{"Share101",
                   [](const fs::path& a)
                   { EditFirst(a, [](Json& j) { j["balls"][0]["ballColours"][1]["percentage"] = 101; }); },
                   "levels/first/level.json", "balls[0].ballColours[1].percentage: 101 is outside 0..100"},
        BrokenCase{"NegativeShare",
                   [](const fs::path& a)
                   { EditFirst(a, [](Json& j) { j["balls"][0]["ballColours"][0]["percentage"] = -5; }); },
                   "levels/first/level.json", "balls[0].ballColours[0].percentage: -5 is outside 0..100"},
        BrokenCase{"WantedColourNotInTheTub",
                   [](const fs::path& a)
                   {
                       EditFirst(a,
                                 [](Json& j)
                                 {
                                     // Blue joins the palette but has no pixel in the map, which
                                     // only matters once a ball asks for it.
                                     j["availableColours"].push_back("#0000FF");
                                     // Not a palette colour itself, so it is judged by the
                                     // nearest: #0000EE differs from #0000FF by 17 in blue alone,
                                     // far closer than red or green. The map then holds no pixel
                                     // of that entry.
                                     j["balls"][0]["ballColours"][1]["color"] = "#0000EE";
                                 });
                   },
                   "levels/first/level.json",
                   "balls[0].ballColours[1].color: #0000EE is judged as #0000FF, which the flavour map does not hold, "
                   "so no ball can be scooped with it"},
        BrokenCase{"NoPalette",
                   [](const fs::path& a) { EditFirst(a, [](Json& j) { j["availableColours"] = Json::array(); }); },
                   "levels/first/level.json", "availableColours: must hold at least one entry"},
        BrokenCase{"PaletteColourTwice",
                   [](const fs::path& a) { EditFirst(a, [](Json& j) { j["availableColours"].push_back("#ff0000"); }); },
                   "levels/first/level.json", "availableColours[2]: #FF0000 is already availableColours[0]"},
        BrokenCase{"NotAColour",
                   [](const fs::path& a) { EditFirst(a, [](Json& j) { j["availableColours"][0] = "red"; }); },
                   "levels/first/level.json", "availableColours[0]: must be a colour written \"#RRGGBB\", not \"red\""},
        BrokenCase{"UnknownTopping",
                   [](const fs::path& a) { EditFirst(a, [](Json& j) { j["offeredToppings"][1] = "fudge"; }); },
                   "levels/first/level.json", "offeredToppings[1]: there is no topping \"fudge\""},
        BrokenCase{"ToppingOfferedTwice",
                   [](const fs::path& a) { EditFirst(a, [](Json& j) { j["offeredToppings"].push_back("caramel"); }); },
                   "levels/first/level.json", "offeredToppings[2]: \"caramel\" is listed twice"},
        BrokenCase{"WantedButNotOffered",
                   [](const fs::path& a) { EditFirst(a, [](Json& j) { j["requiredToppings"] = {"cherry"}; }); },
                   "levels/first/level.json", "requiredToppings[0]: \"cherry\" is wanted but not in offeredToppings"},
        BrokenCase{"NothingToPour",
                   [](const fs::path& a)
                   {
                       EditFirst(a,
                                 [](Json& j)
                                 {
                                     // A cherry is a ONE_SHOT topping, so it does not count as
                                     // something to pour.
                                     j["offeredToppings"] = {"cherry"};
                                     // Emptied as well, since the caramel wanted before is no
                                     // longer offered and would be reported as a different fault.
                                     j["requiredToppings"] = Json::array();
                                 });
                   },
                   "levels/first/level.json", "offeredToppings: must offer at least one sauce or sprinkles"},
        BrokenCase{"MisspeltField",
                   [](const fs::path& a)
                   {
                       EditFirst(a,
                                 [](Json& j)
                                 {
                                     // The value moves to the misspelt name and the right name
                                     // goes away. The message must point at the unknown field,
                                     // which is what an author would have to correct, and not
                                     // merely report a picture as absent.
                                     j["refrenceImage"] = j["referenceImage"];
                                     j.erase("referenceImage");
                                 });
                   },
                   "levels/first/level.json", "refrenceImage: is not a field of this object (misspelt?)"},
        BrokenCase{"NotJson", [](const fs::path& a) { WriteText(a / FIRST / "level.json", "{ \"balls\": [ }"); },
                   "levels/first/level.json", "is not valid JSON (", true},
        BrokenCase{"MissingLevelFile", [](const fs::path& a) { fs::remove(a / FIRST / "level.json"); },
                   "levels/first/level.json", "is missing"},
        BrokenCase{"LoopBackOutsideTheList",
                   [](const fs::path& a)
                   { EditJson(a / "levels" / "levels.json", [](Json& j) { j["loopBackLevel"] = 2; }); },
                   "levels/levels.json", "loopBackLevel: 2 is outside the list of levels (0..1)"},
        BrokenCase{"NoLevels",
                   [](const fs::path& a)
                   { EditJson(a / "levels" / "levels.json", [](Json& j) { j["levels"] = Json::array(); }); },
                   "levels/levels.json", "levels: must hold at least one entry"},
        BrokenCase{"MissingList", [](const fs::path& a) { fs::remove(a / "levels" / "levels.json"); },
                   "levels/levels.json", "is missing"},
        BrokenCase{"UnknownToppingKind",
                   [](const fs::path& a)
                   { EditJson(a / "toppings" / "caramel.json", [](Json& j) { j["sauceType"] = "caramel"; }); },
                   "toppings/caramel.json",
                   "sauceType: \"caramel\" is not a kind of topping (CARAMEL, CHOCOLATE, RASPBERRY, STRAWBERRY, "
                   "SPRINKLES or ONE_SHOT)"},
        BrokenCase{"SprinklesWithoutPieces",
                   [](const fs::path& a) {
                       // The same empty list is fine for caramel; it is the SPRINKLES type that
                       // requires a piece to drop.
                       EditJson(a / "toppings" / "sprinkles.json",
                                [](Json& j) { j["sprinkleTemplates"] = Json::array(); });
                   },
                   "toppings/sprinkles.json", "sprinkleTemplates: a SPRINKLES topping needs at least one template"},
        BrokenCase{"MissingIcon", [](const fs::path& a) { fs::remove(a / "toppings" / "cherry.png"); },
                   "toppings/cherry.json", "iconImage: cherry.png is missing"}),
    [](const testing::TestParamInfo<BrokenCase>& param) { return std::string(param.param.name); });

TEST(ToppingTypes, NamesAreExactAndNumbered)
{
    using Type = ToppingTypes::ToppingType;
    // The level files hold these names as text, so the conversion must be exact: lower case and
    // empty text give NONE, which is how the loader can recognise an unknown kind.
    EXPECT_EQ(ToppingTypes::ToppingTypeFromString("SPRINKLES"), Type::SPRINKLES);
    EXPECT_EQ(static_cast<int>(ToppingTypes::ToppingTypeFromString("ONE_SHOT")), 5);
    EXPECT_EQ(ToppingTypes::ToppingTypeFromString("sprinkles"), Type::NONE);
    EXPECT_EQ(ToppingTypes::ToppingTypeFromString(""), Type::NONE);
    EXPECT_EQ(ToppingTypes::ToppingTypeName(Type::CARAMEL), "CARAMEL");
    // A number outside the enum is named NONE, so the name lookup has to cope with values that
    // have no entry.
    EXPECT_EQ(ToppingTypes::ToppingTypeName(static_cast<Type>(9)), "NONE");
    // NONE follows the six real kinds, numbered 0 to 5, so a new kind placed before it would shift
    // this value.
    EXPECT_EQ(static_cast<int>(Type::NONE), 6);
    EXPECT_EQ(static_cast<int>(ToppingTypes::FluidRenderType::SEMI_TRANSPARENT), 1);
}

// --- The shipped levels ----------------------------------------------------------------------------------------

class ShippedLevels : public testing::Test
{
protected:
    // Runs once before the suite's tests, so the large pictures are decoded a single time. The
    // tests share the result and must only read it.
    static void SetUpTestSuite()
    {
        // Silences the log for the load only; it ends with this function.
        SaveDataTests::QuietLog quiet;
        s_result = new LevelLoader::LoadResult(LevelLoader::LoadAssets(SCOOPS_ASSETS));
    }
    static void TearDownTestSuite()
    {
        delete s_result;
        // Cleared after the delete so that no stale pointer is left behind should the suite be set
        // up again.
        s_result = nullptr;
    }
    static LevelLoader::LoadResult* s_result;
};
// A static member needs this definition outside the class; it stays null until SetUpTestSuite
// fills it.
LevelLoader::LoadResult* ShippedLevels::s_result = nullptr;

TEST_F(ShippedLevels, PassTheCheckWithTwentyLevelsLoopingBackToTheFifth)
{
    ASSERT_TRUE(s_result->Ok()) << s_result->error;
    // A lower bound, so levels can be added without touching this test.
    EXPECT_GE(s_result->levelSet.levels.size(), 20u);
    // Counted from 0, so 4 is the fifth level.
    EXPECT_EQ(s_result->levelSet.loopBackLevel, 4);
    // A set makes the comparison independent of load order, yet a missing or an additional topping
    // still fails it.
    std::set<std::string> ids;
    for (const ToppingRef& topping : s_result->levelSet.toppings.All())
    {
        ids.insert(topping->id);
    }
    EXPECT_EQ(ids, (std::set<std::string>{"caramel", "chocolate", "raspberry", "strawberry", "sprinkles", "cherry"}));
}

TEST_F(ShippedLevels, GrowFromOneBallOfOneColourToThreeBallsOfSeveral)
{
    // A failed load gives no levels, and front() on an empty list is undefined, so the test has to
    // stop here.
    ASSERT_TRUE(s_result->Ok());
    const auto& levels = s_result->levelSet.levels;
    EXPECT_EQ(levels.front()->balls.size(), 1u);
    EXPECT_EQ(levels.front()->balls[0].ballColours.size(), 1u);
    size_t mostBalls = 0;
    size_t mostColours = 0;
    for (const auto& level : levels)
    {
        mostBalls = std::max(mostBalls, level->balls.size());
        for (const BallRequirement& ball : level->balls)
        {
            mostColours = std::max(mostColours, ball.ballColours.size());
            float total = 0.0f;
            for (const auto& colour : ball.ballColours)
            {
                total += colour.percentage;
            }
            // Compared without a tolerance: whole percentages such as 50 + 30 + 20 add up exactly
            // in float. The loader limits each share but accepts other totals, so this rule is
            // kept here for the shipped orders.
            EXPECT_EQ(total, 100.0f) << level->name << ": the shipped orders add up to a whole ball";
        }
        EXPECT_FALSE(level->requiredToppings.empty()) << level->name;
    }
    // Exact values, not limits: some level must reach three balls and some ball three colours, and
    // none may go beyond.
    EXPECT_EQ(mostBalls, 3u);
    EXPECT_EQ(mostColours, 3u);
}

// Every wanted colour has room in the tub: a region big enough to scoop a ball's share from, and the painted surface
// shows the flavour map's regions (the ball is painted from the surface, so what the player sees is what is judged).
TEST_F(ShippedLevels, TubsHoldEveryWantedColourInABigRegionThatTheSurfaceShows)
{
    ASSERT_TRUE(s_result->Ok());
    for (const auto& level : s_result->levelSet.levels)
    {
        const Engine::Texture& map = *level->iceCreamFlavoursImage;
        const Engine::Texture& surface = *level->iceCreamSurfaceImage;
        EXPECT_EQ(surface.Size(), Engine::Vector2Int(512, 512)) << level->name;
        EXPECT_EQ(map.Size(), surface.Size()) << level->name;
        EXPECT_EQ(level->iceCreamSubSurfaceImage->Size(), surface.Size()) << level->name;
        EXPECT_EQ(level->referenceImage->GetTexture()->Size(), Engine::Vector2Int(256, 384)) << level->name;
        // One counter per palette entry: how many pixels of the flavour map hold that colour.
        std::vector<int> counts(level->availableColours.size(), 0);
        int agreeing = 0;
        for (size_t i = 0; i < map.GetPixels32().size(); ++i)
        {
            // One index serves both pictures: they have the same size, so i is the same spot in
            // the map and in the painted surface.
            const Engine::Colour flavour = Engine::ToColour(map.GetPixels32()[i]);
            const Engine::Colour painted = Engine::ToColour(surface.GetPixels32()[i]);
            // The start value of 0 is safe to count with, because the loader has already refused
            // maps with a pixel outside the palette, so the loop finds a real match.
            int own = 0;
            int nearest = 0;
            for (size_t c = 0; c < level->availableColours.size(); ++c)
            {
                const auto& colours = level->availableColours;
                // Compared as 8-bit colours, the form in which the map stores them, so float
                // rounding cannot separate equal shades.
                own = Engine::ToColour32(colours[c]) == Engine::ToColour32(flavour) ? static_cast<int>(c) : own;
                // The painted surface has shading and rarely equals a palette colour, so it is
                // matched to the nearest. The strict comparison keeps the lower index on a tie, as
                // BestColourMatch does.
                nearest = Engine::Maths::ColourDistanceSquared(painted, colours[c]) <
                                  Engine::Maths::ColourDistanceSquared(painted, colours[static_cast<size_t>(nearest)])
                              ? static_cast<int>(c)
                              : nearest;
            }
            ++counts[static_cast<size_t>(own)];
            // Counts the pixels where the colour that the player sees is nearest to the flavour
            // that the map gives.
            agreeing += own == nearest ? 1 : 0;
        }
        const float pixels = static_cast<float>(map.GetPixels32().size());
        // Of 512 x 512 = 262144 pixels, roughly 236000 have to agree; the rest leaves room for
        // painted details and soft edges between regions.
        EXPECT_GT(static_cast<float>(agreeing) / pixels, 0.9f) << level->name;
        for (const BallRequirement& ball : level->balls)
        {
            for (const auto& wanted : ball.ballColours)
            {
                int match = 0;
                for (size_t c = 0; c < level->availableColours.size(); ++c)
                {
                    // Looks for the colour itself, not the nearest one: shipped orders must use
                    // exact palette colours, although the loader would accept a close shade.
                    match = level->availableColours[c] == wanted.color ? static_cast<int>(c) : match;
                }
                // If nothing matched, `match` is still 0 and entry 0 differs from the wanted
                // colour, so this line reports it.
                EXPECT_EQ(level->availableColours[static_cast<size_t>(match)], wanted.color) << level->name;
                // More than 15 percent of the tub, about 39300 pixels at 512 x 512. This is far
                // stricter than the loader, which only insists that the colour is in the map at
                // all.
                EXPECT_GT(static_cast<float>(counts[static_cast<size_t>(match)]) / pixels, 0.15f)
                    << level->name << " " << DataFile::FormatColour(wanted.color);
            }
        }
    }
}

} // namespace

// Plans the cut of one ball for the player bot: a path over the tub, in surface UV, whose strip brings the wanted
// flavours into the ball in the wanted shares and keeps off the others. It knows how the ball samples the surface
// (a pair of points at its two sides every sample spacing, the ball growing with every pair and turning from curl
// into ball after 1.6 sizes of travel, nothing sampled over dug cells) and how the painter spreads the strip over
// the ball while it is shorter than a turn (evenly along, and across from side to side). It tries straight runs
// (through one flavour's middle, or along where two meet, the strip straddling them) and paths of one straight leg
// per flavour joined where two flavours touch, predicts each one's shares from the flavour map, judges the best of
// them again shifted by the finger's likely error, and keeps the one that meets the target with the most room to
// spare and the least travel to its start.
//
// It plans; it does not steer. The path is followed by the bot's finger, which corrects from where the scoop really
// is; the prediction judges a strip somewhat wider than the ball's to leave room for that.
#pragma once

#include "Engine/Base/Maths.h"
#include "Game/Bot/FlavourMap.h"
#include "Game/Levels/BallRequirement.h"

#include <vector>

class OrderPlanner
{
public:
    // How the ball takes ice cream as it travels (the ice-cream ball's editor data).
    struct BallModel
    {
        // World units of travel between two samples.
        float sampleSpacing = 0.31415927f;
        // Half the strip's width, in ball sizes.
        float stripHalfWidth = 0.5f;
        float startSize = 1.0f;
        // Size gained per world unit scooped.
        float growthRate = 0.25f;
        // Ball sizes of travel that turn the curl into a ball.
        float ballPhaseDistance = 1.6f;
    };

    struct Settings
    {
        BallModel ball;
        // World units per UV along x and z (the surface's size).
        Engine::Vector2 worldPerUV{14.0f, 14.0f};
        // The path keeps inside this square of UV, a little inside where the scoop stops (0.06 and 0.94). Where
        // the strip's sides reach beyond the surface the painter paints black, and the prediction counts that.
        float minUV = 0.09f;
        float maxUV = 0.91f;
        // World units scooped after the ball is ready: the painter paints the whole ball in its first frame of
        // ball phase, and only while the ball is still scooping over ice cream.
        float extension = 0.45f;
        // World units the legs tried run on beyond the planned end, for a ball that turns late over dug cells;
        // a plan keeps only what it needs.
        float slack = 1.5f;
        // The strip is judged this many times wider than it is: room for the finger's error.
        float stripWidening = 1.3f;
        // What a world unit of travel to the path's start weighs against the shares' error (a sum of shares).
        float approachCost = 0.01f;
        // Directions tried for a straight leg, and the spacing (UV) of the start points tried for one flavour.
        int directions = 16;
        float startSpacing = 0.04f;
        // Where two flavours meet, at most this many places are tried; for three flavours, at most this many pairs
        // of places (one on each border).
        int crossingPoints = 60;
        int crossingPairs = 120;
        // World units by which the best plans are shifted each way and judged again (the finger's error).
        float robustnessShift = 0.25f;
    };

    // What the ball should be made of, per palette colour.
    struct Target
    {
        // The share to aim at (0..1).
        std::vector<float> shares;
        // The least share that counts as a pass (0 for a colour that is not needed).
        std::vector<float> minimumShares;
        // The colours that may be in the ball, and the least share that they must make up together.
        std::vector<bool> allowed;
        float minimumAllowedTotal = 0.0f;

        // The colours with a share to aim at, largest share first (ties: the lower index).
        std::vector<int> NeededColours() const;
    };

    // The order of one ball, as the judging reads it: each wanted colour is its nearest palette colour; a colour
    // with a share must reach `margin` above the tenth that passes, and the wanted colours together `margin`
    // above nine tenths.
    static Target OrderTarget(const std::vector<BallRequirement::BallColour>& wanted,
                              const std::vector<Engine::Colour>& palette, float margin = 0.06f);
    // A ball of one palette colour only, at least `minimum` of it.
    static Target SingleColourTarget(int colour, int paletteSize, float minimum = 0.94f);
    // Whether shares pass a target (with the margins it holds).
    static bool Meets(const Target& target, const std::vector<float>& shares);

    // Which cells of the surface are dug already (the depth map's grid, x + width × y, 0.5 and more is dug).
    struct DugCells
    {
        int width = 0;
        int height = 0;
        std::vector<float> depth;
        bool IsDug(Engine::Vector2 uv) const;
    };

    // What a cut along a path would bring into the ball.
    struct Prediction
    {
        // The ball turns and is let go `extension` later, all before the path ends.
        bool complete = false;
        // Per palette colour, when the ball turns (the painter's full paint) and when it is let go.
        std::vector<float> sharesAtBall;
        std::vector<float> sharesAtRelease;
        // Path length (world units) at which the ball turns and at which it is let go.
        float ballAt = 0.0f;
        float releaseAt = 0.0f;
    };

    struct Plan
    {
        // UV polyline; the cut starts at the first point.
        std::vector<Engine::Vector2> path;
        // The flavours in the order the path crosses them.
        std::vector<int> colourOrder;
        Prediction prediction;
        bool meetsTarget = false;
        // Lower is better: the shares' error, the missed passes and the travel to the start; `error` without the
        // travel.
        float score = 0.0f;
        float error = 0.0f;
    };

    OrderPlanner() = default;
    explicit OrderPlanner(Settings settings) : m_settings(settings) {}

    // The best path for `target` from the scoop standing at `scoopUV`. An empty path when nothing can be cut at all
    // (no flavour map, or no room inside the bounds).
    Plan MakePlan(const FlavourMap& map, const DugCells& dug, const Target& target, Engine::Vector2 scoopUV) const;
    Prediction Predict(const FlavourMap& map, const DugCells& dug, const std::vector<Engine::Vector2>& path) const;

    // World units along x and z from one UV to another.
    float WorldDistance(Engine::Vector2 a, Engine::Vector2 b) const;
    // The curl's length in world units on untouched ice cream.
    float CurlLength() const;
    const Settings& GetSettings() const { return m_settings; }

private:
    void Consider(const FlavourMap& map, const DugCells& dug, const Target& target, Engine::Vector2 scoopUV,
                  std::vector<Engine::Vector2> path, const std::vector<int>& order, std::vector<Plan>& shortlist) const;
    Plan MostRobust(const FlavourMap& map, const DugCells& dug, const Target& target,
                    std::vector<Plan>& shortlist) const;
    bool Inside(Engine::Vector2 uv) const;
    Engine::Vector2 Direction(float radians) const;
    // `lengthWorld` world units along a UV direction that is a unit vector in world units.
    Engine::Vector2 Along(Engine::Vector2 direction, float lengthWorld) const;
    // The strip a path gives: its pairs (side B, side A) up to the release, how many of them when the ball turns,
    // and the path lengths at those two moments.
    struct Strip
    {
        std::vector<Engine::Vector2> pairs;
        int pairsAtBall = 0;
        float ballAt = 0.0f;
        float releaseAt = 0.0f;
    };
    // False when the path ends before the release.
    bool Walk(const DugCells& dug, const std::vector<Engine::Vector2>& path, Strip& strip) const;
    // The shares of the strip's first `count` pairs as the painter spreads them, read at columns × rows points.
    std::vector<float> StripShares(const FlavourMap& map, const std::vector<Engine::Vector2>& pairs, int count,
                                   int columns, int rows) const;

    Settings m_settings;
};

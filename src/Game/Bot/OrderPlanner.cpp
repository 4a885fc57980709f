#include "Game/Bot/OrderPlanner.h"

#include "Game/Flow/GameManager.h"
#include "Game/Scooping/CellIndex.h"

#include <algorithm>
#include <array>
#include <cmath>

using Engine::Vector2;

namespace
{

// World units between two points of the walk along a path: a frame's travel at the bot's speed, since the ball
// looks at its size and whether it is over ice cream once a frame. The samples themselves are placed exactly.
constexpr float WALK_STEP = 0.05f;
// Along and across the strip, the points at which the painter's spread of it is read.
constexpr int STRIP_COLUMNS = 24;
constexpr int STRIP_ROWS = 6;
// The coarse look that sorts out most paths, and how far above the shortlist's last it may come and still be
// looked at closely (coarse shares are off by a few hundredths).
constexpr int COARSE_COLUMNS = 10;
constexpr int COARSE_ROWS = 3;
constexpr float COARSE_SLACK = 0.25f;
// The painter reads the strip from half a sample behind the head on average.
constexpr float STRIP_OFFSET = 0.5f;
// What a missed pass weighs against the shares' error: any plan that passes beats every plan that does not.
constexpr float VIOLATION_WEIGHT = 10.0f;
// Angles between one leg and the next that are tried; sharper turns would run the ball back over its own
// channel.
constexpr float TURNS_DEGREES[] = {-90.0f, -45.0f, 0.0f, 45.0f, 90.0f};
// World units of path kept beyond the planned release, for a ball that turns a little late.
constexpr float KEPT_BEYOND_RELEASE = 0.5f;
// The best plans by the first judging that are judged again, shifted.
constexpr int SHORTLIST = 24;
// Places on each of two borders looked at for the pairs that a middle flavour's leg joins.
constexpr int BORDER_POINTS_FOR_PAIRS = 400;
// World units either side of a meeting point at which a way across it must show the flavours it joins.
constexpr float CROSSING_CHECK = 0.3f;
// Lengths of the first leg tried, against the share it should bring.
constexpr float FIRST_LEG_SCALES[] = {0.85f, 1.0f, 1.15f};

const OrderPlanner::DugCells NOTHING_DUG{};

Vector2 Rotate(Vector2 v, float degrees)
{
    const float r = degrees * Engine::Maths::DEG_TO_RAD;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace

// --- Targets ----------------------------------------------------------------------------------------------------

std::vector<int> OrderPlanner::Target::NeededColours() const
{
    std::vector<int> needed;
    for (size_t i = 0; i < shares.size(); ++i)
    {
        if (shares[i] > 0.0f)
        {
            needed.push_back(static_cast<int>(i));
        }
    }
    std::stable_sort(needed.begin(), needed.end(),
                     [this](int a, int b) { return shares[static_cast<size_t>(a)] > shares[static_cast<size_t>(b)]; });
    return needed;
}

OrderPlanner::Target OrderPlanner::OrderTarget(const std::vector<BallRequirement::BallColour>& wanted,
                                               const std::vector<Engine::Colour>& palette, float margin)
{
    const size_t count = palette.size();
    Target target{.shares = std::vector<float>(count, 0.0f),
                  .minimumShares = std::vector<float>(count, 0.0f),
                  .allowed = std::vector<bool>(count, false),
                  .minimumAllowedTotal = std::min(1.0f, 1.0f - GameManager::MAX_TOLERATED_WRONG_COLOURS + margin)};
    if (count == 0)
    {
        return target;
    }
    float total = 0.0f;
    for (const BallRequirement::BallColour& colour : wanted)
    {
        const auto k = static_cast<size_t>(GameManager::BestColourMatch(colour.color, palette));
        target.allowed[k] = true;
        const float share = std::max(0.0f, colour.percentage) * 0.01f;
        if (share > 0.0f)
        {
            target.shares[k] += share;
            target.minimumShares[k] = GameManager::MIN_REQUIRED_RIGHT_COLOUR + margin;
            total += share;
        }
    }
    // The shares of an order need not add up to a whole; the ball always does.
    if (total > 0.0f)
    {
        for (float& share : target.shares)
        {
            share /= total;
        }
    }
    return target;
}

OrderPlanner::Target OrderPlanner::SingleColourTarget(int colour, int paletteSize, float minimum)
{
    const auto count = static_cast<size_t>(std::max(0, paletteSize));
    Target target{.shares = std::vector<float>(count, 0.0f),
                  .minimumShares = std::vector<float>(count, 0.0f),
                  .allowed = std::vector<bool>(count, false),
                  .minimumAllowedTotal = minimum};
    if (colour >= 0 && static_cast<size_t>(colour) < count)
    {
        target.shares[static_cast<size_t>(colour)] = 1.0f;
        target.minimumShares[static_cast<size_t>(colour)] = minimum;
        target.allowed[static_cast<size_t>(colour)] = true;
    }
    return target;
}

namespace
{
// How far shares fall short of a target: 0 when they pass.
float Violation(const OrderPlanner::Target& target, const std::vector<float>& shares)
{
    float violation = 0.0f;
    float allowedTotal = 0.0f;
    for (size_t i = 0; i < target.shares.size() && i < shares.size(); ++i)
    {
        violation += std::max(0.0f, target.minimumShares[i] - shares[i]);
        if (target.allowed[i])
        {
            allowedTotal += shares[i];
        }
    }
    return violation + std::max(0.0f, target.minimumAllowedTotal - allowedTotal);
}

float Error(const OrderPlanner::Target& target, const std::vector<float>& shares)
{
    float error = 0.0f;
    for (size_t i = 0; i < target.shares.size() && i < shares.size(); ++i)
    {
        error += std::fabs(shares[i] - target.shares[i]);
    }
    return error;
}
} // namespace

bool OrderPlanner::Meets(const Target& target, const std::vector<float>& shares)
{
    return shares.size() >= target.shares.size() && Violation(target, shares) <= 0.0f;
}

bool OrderPlanner::DugCells::IsDug(Vector2 uv) const
{
    // As the depth map reads itself: off the map is ice cream.
    if (depth.empty() || !(uv.x >= 0.0f && uv.x < 1.0f && uv.y >= 0.0f && uv.y < 1.0f))
    {
        return false;
    }
    const int x = CellIndex::Clamped(uv.x * static_cast<float>(width), 0, width - 1);
    const int y = CellIndex::Clamped(uv.y * static_cast<float>(height), 0, height - 1);
    return depth[static_cast<size_t>(x) + static_cast<size_t>(width) * static_cast<size_t>(y)] >= 0.5f;
}

// --- Geometry ---------------------------------------------------------------------------------------------------

float OrderPlanner::WorldDistance(Vector2 a, Vector2 b) const
{
    return glm::length((b - a) * m_settings.worldPerUV);
}

float OrderPlanner::CurlLength() const
{
    // The ball turns once d >= k × size, and grows a step at every sample: walked sample by sample, as it does.
    const BallModel& ball = m_settings.ball;
    if (ball.sampleSpacing <= 0.0f)
    {
        return 0.0f;
    }
    float size = ball.startSize;
    float travelled = 0.0f;
    constexpr int MOST_SAMPLES = 1000;
    for (int sample = 0; sample < MOST_SAMPLES; ++sample)
    {
        const float next = travelled + ball.sampleSpacing;
        // Between samples the size holds, so the ball may turn before the next one.
        if (ball.ballPhaseDistance * size <= next)
        {
            return std::max(travelled, ball.ballPhaseDistance * size);
        }
        travelled = next;
        size += ball.growthRate * ball.sampleSpacing;
    }
    return travelled;
}

bool OrderPlanner::Inside(Vector2 uv) const
{
    return uv.x >= m_settings.minUV && uv.x <= m_settings.maxUV && uv.y >= m_settings.minUV && uv.y <= m_settings.maxUV;
}

Vector2 OrderPlanner::Direction(float radians) const
{
    return {std::cos(radians), std::sin(radians)};
}

Vector2 OrderPlanner::Along(Vector2 direction, float lengthWorld) const
{
    return direction * lengthWorld / m_settings.worldPerUV;
}

// --- Prediction -------------------------------------------------------------------------------------------------

std::vector<float> OrderPlanner::StripShares(const FlavourMap& map, const std::vector<Vector2>& pairs, int count,
                                             int columns, int rows) const
{
    std::vector<float> shares(static_cast<size_t>(map.PaletteSize()), 0.0f);
    count = std::min(count, static_cast<int>(pairs.size() / 2));
    if (count <= 0 || shares.empty())
    {
        return shares;
    }
    for (int column = 0; column < columns; ++column)
    {
        // Evenly along the strip from its head, as the painter spreads a strip shorter than one turn.
        const float u = (static_cast<float>(column) + 0.5f) / static_cast<float>(columns);
        const float x = std::min(u * static_cast<float>(count - 1) + STRIP_OFFSET, static_cast<float>(count - 1));
        const int i = std::min(static_cast<int>(x), count - 1);
        const int next = std::min(i + 1, count - 1);
        const float f = x - static_cast<float>(i);
        const Vector2 sideB = pairs[static_cast<size_t>(2 * i)] +
                              (pairs[static_cast<size_t>(2 * next)] - pairs[static_cast<size_t>(2 * i)]) * f;
        const Vector2 sideA = pairs[static_cast<size_t>(2 * i + 1)] +
                              (pairs[static_cast<size_t>(2 * next + 1)] - pairs[static_cast<size_t>(2 * i + 1)]) * f;
        for (int row = 0; row < rows; ++row)
        {
            const float v = (static_cast<float>(row) + 0.5f) / static_cast<float>(rows);
            shares[static_cast<size_t>(map.ColourAt(sideB + (sideA - sideB) * v))] += 1.0f;
        }
    }
    for (float& share : shares)
    {
        share /= static_cast<float>(columns * rows);
    }
    return shares;
}

bool OrderPlanner::Walk(const DugCells& dug, const std::vector<Vector2>& path, Strip& strip) const
{
    const BallModel& ball = m_settings.ball;
    strip.pairs.clear();
    strip.pairsAtBall = 0;
    strip.ballAt = 0.0f;
    strip.releaseAt = 0.0f;
    float size = ball.startSize;
    float travelled = 0.0f;  // over ice cream, as the ball counts it
    float pathLength = 0.0f; // along the path
    float sinceSample = 0.0f;
    float travelledAtBall = -1.0f;
    for (size_t leg = 0; leg + 1 < path.size(); ++leg)
    {
        const Vector2 from = path[leg];
        const Vector2 to = path[leg + 1];
        const float length = WorldDistance(from, to);
        if (length <= 0.0f)
        {
            continue;
        }
        const Vector2 worldDirection = (to - from) * m_settings.worldPerUV / length;
        // Square to the path, in UV per world unit.
        const Vector2 across = Vector2(-worldDirection.y, worldDirection.x) / m_settings.worldPerUV;
        const int steps = std::max(1, static_cast<int>(std::ceil(length / WALK_STEP)));
        const float step = length / static_cast<float>(steps);
        for (int s = 1; s <= steps; ++s)
        {
            const Vector2 at = from + (to - from) * (static_cast<float>(s) / static_cast<float>(steps));
            pathLength += step;
            if (dug.IsDug(at))
            {
                continue;
            }
            travelled += step;
            sinceSample += step;
            while (sinceSample >= ball.sampleSpacing)
            {
                // Where along this step the sample fell, as the ball spaces its samples along its way.
                sinceSample -= ball.sampleSpacing;
                const Vector2 point = at - (to - from) * (sinceSample / length);
                const Vector2 offset = across * (ball.stripHalfWidth * size * m_settings.stripWidening);
                strip.pairs.push_back(point + offset);
                strip.pairs.push_back(point - offset);
                size += ball.growthRate * ball.sampleSpacing;
            }
            if (travelledAtBall < 0.0f && travelled >= ball.ballPhaseDistance * size)
            {
                travelledAtBall = travelled;
                strip.ballAt = pathLength;
                strip.pairsAtBall = static_cast<int>(strip.pairs.size() / 2);
            }
            if (travelledAtBall >= 0.0f && travelled >= travelledAtBall + m_settings.extension)
            {
                strip.releaseAt = pathLength;
                return true;
            }
        }
    }
    return false;
}

OrderPlanner::Prediction OrderPlanner::Predict(const FlavourMap& map, const DugCells& dug,
                                               const std::vector<Vector2>& path) const
{
    Strip strip;
    Prediction prediction;
    if (!Walk(dug, path, strip))
    {
        return prediction;
    }
    prediction.complete = true;
    prediction.ballAt = strip.ballAt;
    prediction.releaseAt = strip.releaseAt;
    prediction.sharesAtBall = StripShares(map, strip.pairs, strip.pairsAtBall, STRIP_COLUMNS, STRIP_ROWS);
    prediction.sharesAtRelease =
        StripShares(map, strip.pairs, static_cast<int>(strip.pairs.size() / 2), STRIP_COLUMNS, STRIP_ROWS);
    return prediction;
}

// --- Planning ---------------------------------------------------------------------------------------------------

void OrderPlanner::Consider(const FlavourMap& map, const DugCells& dug, const Target& target, Vector2 scoopUV,
                            std::vector<Vector2> path, const std::vector<int>& order,
                            std::vector<Plan>& shortlist) const
{
    // A cut that starts on a flavour the ball must not have takes it at once.
    if (path.empty() || !Inside(path.front()) || !target.allowed[static_cast<size_t>(map.ColourAt(path.front()))])
    {
        return;
    }
    thread_local Strip strip;
    if (!Walk(dug, path, strip))
    {
        return;
    }
    const int allPairs = static_cast<int>(strip.pairs.size() / 2);
    // A coarse look first: most paths are far off, and only those that may make the shortlist are looked at
    // closely.
    if (static_cast<int>(shortlist.size()) >= SHORTLIST)
    {
        const std::vector<float> atRelease = StripShares(map, strip.pairs, allPairs, COARSE_COLUMNS, COARSE_ROWS);
        const float coarse = Error(target, atRelease) + VIOLATION_WEIGHT * Violation(target, atRelease);
        if (coarse > shortlist.back().score + COARSE_SLACK)
        {
            return;
        }
    }
    Prediction prediction;
    prediction.complete = true;
    prediction.ballAt = strip.ballAt;
    prediction.releaseAt = strip.releaseAt;
    prediction.sharesAtBall = StripShares(map, strip.pairs, strip.pairsAtBall, STRIP_COLUMNS, STRIP_ROWS);
    prediction.sharesAtRelease = StripShares(map, strip.pairs, allPairs, STRIP_COLUMNS, STRIP_ROWS);
    // Only the path up to the release (and a little beyond, for a late one) is followed: it must lie inside, and
    // the rest is dropped.
    const float keep = prediction.releaseAt + KEPT_BEYOND_RELEASE;
    std::vector<Vector2> kept{path.front()};
    float walked = 0.0f;
    for (size_t i = 0; i + 1 < path.size() && walked < keep; ++i)
    {
        const float length = WorldDistance(path[i], path[i + 1]);
        const Vector2 end = walked + length <= keep || length <= 0.0f
                                ? path[i + 1]
                                : path[i] + (path[i + 1] - path[i]) * ((keep - walked) / length);
        if (!Inside(end))
        {
            return;
        }
        kept.push_back(end);
        walked += length;
    }
    path = std::move(kept);
    const float violation =
        std::max(Violation(target, prediction.sharesAtBall), Violation(target, prediction.sharesAtRelease));
    const float error = 0.5f * (Error(target, prediction.sharesAtBall) + Error(target, prediction.sharesAtRelease));
    const float score =
        error + VIOLATION_WEIGHT * violation + m_settings.approachCost * WorldDistance(scoopUV, path.front());
    if (static_cast<int>(shortlist.size()) >= SHORTLIST && score >= shortlist.back().score)
    {
        return;
    }
    Plan plan{.path = std::move(path),
              .colourOrder = order,
              .prediction = prediction,
              .meetsTarget = violation <= 0.0f,
              .score = score,
              .error = error + VIOLATION_WEIGHT * violation};
    const auto at = std::upper_bound(shortlist.begin(), shortlist.end(), plan.score,
                                     [](float value, const Plan& other) { return value < other.score; });
    shortlist.insert(at, std::move(plan));
    if (static_cast<int>(shortlist.size()) > SHORTLIST)
    {
        shortlist.pop_back();
    }
}

OrderPlanner::Plan OrderPlanner::MostRobust(const FlavourMap& map, const DugCells& dug, const Target& target,
                                            std::vector<Plan>& shortlist) const
{
    // The finger follows a path to within a few tenths of a unit: each shortlisted path is judged again shifted
    // that far each way, by the worst of the shifts, so a plan that passes only when followed exactly loses to
    // one that passes anyway.
    const float shift = m_settings.robustnessShift;
    const std::array<Vector2, 4> shifts{Vector2(shift, 0.0f), Vector2(-shift, 0.0f), Vector2(0.0f, shift),
                                        Vector2(0.0f, -shift)};
    Plan* best = nullptr;
    float bestScore = 0.0f;
    for (Plan& plan : shortlist)
    {
        float worst = plan.score;
        for (const Vector2& offset : shifts)
        {
            std::vector<Vector2> moved = plan.path;
            for (Vector2& point : moved)
            {
                point += offset / m_settings.worldPerUV;
            }
            const Prediction prediction = Predict(map, dug, moved);
            if (!prediction.complete)
            {
                continue;
            }
            const float violation =
                std::max(Violation(target, prediction.sharesAtBall), Violation(target, prediction.sharesAtRelease));
            const float error =
                0.5f * (Error(target, prediction.sharesAtBall) + Error(target, prediction.sharesAtRelease));
            worst = std::max(worst, error + VIOLATION_WEIGHT * violation + (plan.score - plan.error));
        }
        if (best == nullptr || worst < bestScore)
        {
            best = &plan;
            bestScore = worst;
        }
    }
    return best != nullptr ? std::move(*best) : Plan{};
}

OrderPlanner::Plan OrderPlanner::MakePlan(const FlavourMap& map, const DugCells& dug, const Target& target,
                                          Vector2 scoopUV) const
{
    std::vector<Plan> shortlist;
    std::vector<int> needed = target.NeededColours();
    if (map.IsEmpty() || needed.empty())
    {
        return {};
    }
    // A tub nothing has been dug from yet needs no look at its cells.
    const bool anyDug = std::any_of(dug.depth.begin(), dug.depth.end(), [](float depth) { return depth >= 0.5f; });
    const DugCells& cells = anyDug ? dug : NOTHING_DUG;
    // Three flavours at most are laid out along one path; a fourth would get no straight run of its own.
    if (needed.size() > 3)
    {
        needed.resize(3);
    }
    const float curl = CurlLength();
    const float tail = m_settings.extension + m_settings.slack;
    const int directions = std::max(4, m_settings.directions);
    const float turn = 2.0f * Engine::Maths::PI / static_cast<float>(directions);

    // Straight runs from every start point in every direction: one flavour's middle, or the line along which two
    // flavours meet, the strip straddling it.
    {
        const float length = curl + tail;
        for (float v = m_settings.minUV; v <= m_settings.maxUV; v += m_settings.startSpacing)
        {
            for (float u = m_settings.minUV; u <= m_settings.maxUV; u += m_settings.startSpacing)
            {
                for (int d = 0; d < directions; ++d)
                {
                    const Vector2 start(u, v);
                    const Vector2 end = start + Along(Direction(turn * static_cast<float>(d)), length);
                    Consider(map, cells, target, scoopUV, {start, end}, needed, shortlist);
                }
            }
        }
    }
    if (needed.size() == 1)
    {
        return MostRobust(map, cells, target, shortlist);
    }

    std::vector<int> order = needed;
    std::sort(order.begin(), order.end());
    do
    {
        std::vector<float> lengths;
        for (const int colour : order)
        {
            lengths.push_back(target.shares[static_cast<size_t>(colour)] * curl);
        }
        if (order.size() == 2)
        {
            // Two flavours: into the first, across where they meet, on through the second.
            for (const Vector2& meet : map.Boundary(order[0], order[1], m_settings.crossingPoints))
            {
                for (int d = 0; d < directions; ++d)
                {
                    const Vector2 in = Direction(turn * static_cast<float>(d));
                    // Only ways that come out of the first flavour here and go on into the second.
                    if (map.ColourAt(meet - Along(in, CROSSING_CHECK)) != order[0])
                    {
                        continue;
                    }
                    for (const float degrees : TURNS_DEGREES)
                    {
                        const Vector2 out = Rotate(in, degrees);
                        if (map.ColourAt(meet + Along(out, CROSSING_CHECK)) != order[1])
                        {
                            continue;
                        }
                        for (const float scale : FIRST_LEG_SCALES)
                        {
                            const float first = lengths[0] * scale;
                            const float second = std::max(0.0f, curl - first) + tail;
                            Consider(map, cells, target, scoopUV,
                                     {meet - Along(in, first), meet, meet + Along(out, second)}, order, shortlist);
                        }
                    }
                }
            }
        }
        else
        {
            // Three flavours: the middle one is crossed from where it meets the first to where it meets the third.
            // Such pairs of places lie where the three come close (in a swirl, near its middle): they are found
            // among many places on both borders, and then thinned.
            const std::vector<Vector2> firstMeets = map.Boundary(order[0], order[1], BORDER_POINTS_FOR_PAIRS);
            const std::vector<Vector2> secondMeets = map.Boundary(order[1], order[2], BORDER_POINTS_FOR_PAIRS);
            std::vector<std::pair<Vector2, Vector2>> pairs;
            for (const Vector2& a : firstMeets)
            {
                for (const Vector2& b : secondMeets)
                {
                    const float middle = WorldDistance(a, b);
                    if (middle >= 0.5f * lengths[1] && middle <= 1.8f * lengths[1] && middle > 0.0f)
                    {
                        pairs.emplace_back(a, b);
                    }
                }
            }
            const size_t step = std::max<size_t>(1, pairs.size() / static_cast<size_t>(m_settings.crossingPairs));
            for (size_t p = 0; p < pairs.size(); p += step)
            {
                const auto [a, b] = pairs[p];
                const float middle = WorldDistance(a, b);
                const Vector2 through = (b - a) * m_settings.worldPerUV / middle;
                const float last = std::max(0.0f, curl - lengths[0] - middle) + tail;
                for (const float inDegrees : TURNS_DEGREES)
                {
                    const Vector2 in = Rotate(through, inDegrees);
                    if (map.ColourAt(a - Along(in, CROSSING_CHECK)) != order[0])
                    {
                        continue;
                    }
                    for (const float outDegrees : TURNS_DEGREES)
                    {
                        const Vector2 out = Rotate(through, outDegrees);
                        if (map.ColourAt(b + Along(out, CROSSING_CHECK)) != order[2])
                        {
                            continue;
                        }
                        for (const float scale : FIRST_LEG_SCALES)
                        {
                            const float first = lengths[0] * scale;
                            Consider(map, cells, target, scoopUV,
                                     {a - Along(in, first), a, b, b + Along(out, last + lengths[0] - first)}, order,
                                     shortlist);
                        }
                    }
                }
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
    return MostRobust(map, cells, target, shortlist);
}

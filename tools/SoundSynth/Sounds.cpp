// The recipes, in the order of Recipes(): first the sound list's entries, then the game's own sounds.
// Notes are MIDI numbers (60 = middle C); times are seconds from the start of the sound.
#include "Sounds.h"

#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace SoundSynth
{

namespace
{

// Rate for the one-shot recipes. The loop recipes below declare a local rate of LOOP_RATE instead,
// and inside them each helper call has to be given that one: rendering at one rate and labelling
// the result with the other shifts pitch and length by a factor of two.
constexpr int R = ONE_SHOT_RATE;

// Shorthand for the recipes. Twelve steps make an octave and seven a fifth, so Hz(note + 12)
// doubles the frequency.
double Hz(double note)
{
    return NoteFrequency(note);
}

// Room to ring out before reverb and trimming.
void AddTail(Samples& samples, int rate, double seconds)
{
    samples.resize(samples.size() + static_cast<size_t>(seconds * rate), 0.0);
}

// Common ending of the one-shots: 0.8 s of silence is appended first so the reverb has somewhere
// to decay, and Finish later cuts what stays quiet. Loop flag and peak keep their defaults (no
// loop, -3 dB). Loops must not go through here, as the added tail would break their length.
Sound OneShot(Samples samples, double reverb, double room = 0.6)
{
    AddTail(samples, R, 0.8);
    // A reverb of 0 leaves the sound dry, and room then has no effect; AutoButton and Talk use
    // that.
    if (reverb > 0.0)
    {
        AddReverb(samples, R, reverb, room);
    }
    return {.samples = std::move(samples), .rate = R};
}

// -- The sound list

Sound Example()
{
    // A friendly two-note chime: the sound that plays when nothing better was chosen.
    Samples s;
    // The buffer starts empty and grows with what is mixed into it. The bell on 84 and the marimba
    // an octave below start together, and the second bell follows 90 ms later, a fifth up.
    MixInto(s, Bell(R, Hz(84), 0.35), 0.0, R, 0.6);
    MixInto(s, Marimba(R, Hz(72), 0.6), 0.0, R, 0.3);
    MixInto(s, Bell(R, Hz(91), 0.4), 0.09, R, 0.45);
    return OneShot(std::move(s), 0.18);
}

Sound ButtonPositive()
{
    // A bubbly rising fifth: yes.
    Samples s;
    MixInto(s, Bubble(R, 520.0, 0.07, 0.9), 0.0, R, 0.35);
    MixInto(s, Marimba(R, Hz(84), 0.3), 0.0, R, 0.55);
    // 84 to 91 is seven semitones, the rising fifth. The quiet bell on the next line doubles this
    // second note only, so the accent falls on the upper one.
    MixInto(s, Marimba(R, Hz(91), 0.4), 0.065, R, 0.7);
    MixInto(s, Bell(R, Hz(91), 0.15), 0.065, R, 0.18);
    return OneShot(std::move(s), 0.12);
}

Sound ButtonNegative()
{
    // A soft falling fourth, duller than the positive one: no, or back, without scolding.
    Samples s;
    MixInto(s, Bubble(R, 430.0, 0.09, -0.45), 0.0, R, 0.3);
    MixInto(s, Marimba(R, Hz(79), 0.3), 0.0, R, 0.6);
    MixInto(s, Marimba(R, Hz(74), 0.4), 0.08, R, 0.7);
    // The filter runs over the finished mix, so bubble and both marimba notes are dulled alike,
    // and it runs before OneShot, so the reverb is fed the dulled sound too. It carries state from
    // sample to sample, which is why one instance passes over the buffer in order.
    OnePole dull(2600.0, R);
    for (double& sample : s)
    {
        sample = dull.Process(sample);
    }
    return OneShot(std::move(s), 0.1);
}

// Like the other recipes with randomness, it seeds its own generator with a fixed number, so the
// result does not depend on which sounds were rendered before it. Adding or moving a random draw
// changes the draws after it within the same recipe.
Sound AutoButton()
{
    // A short, soft tap for every press: a woody tock with a tiny bright edge.
    Random random(4);
    Samples s(static_cast<size_t>(0.06 * R), 0.0);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double t = static_cast<double>(i) / R;
        // The frequency falls from 1000 Hz towards 480 Hz and is at about 671 Hz after 4 ms.
        // Because it changes with each sample, the phase is summed step by step; computing sin(TAU
        // * f * t) directly would bend the pitch wrongly.
        phase += TAU * (480.0 + 520.0 * std::exp(-t / 0.004)) / R;
        s[i] = std::sin(phase) * StrikeEnvelope(t, 0.0008, 0.011);
    }
    MixInto(s, Tick(R, 2800.0, 0.003, random), 0.0, R, 0.35);
    return OneShot(std::move(s), 0.0);
}

Sound UpgradeButton()
{
    // A quick rising sparkle: something got better.
    Random random(5);
    Samples s;
    MixInto(s, Bubble(R, 380.0, 0.28, 3.0), 0.0, R, 0.2);
    const double notes[] = {84, 88, 91, 96};
    // Four notes of a C major chord, 60 ms apart, each bell a little louder than the last (0.33 up
    // to 0.45), with a marimba an octave below.
    for (int i = 0; i < 4; ++i)
    {
        MixInto(s, Bell(R, Hz(notes[i]), 0.3), 0.06 * i, R, 0.33 + 0.04 * i);
        MixInto(s, Marimba(R, Hz(notes[i] - 12), 0.6), 0.06 * i, R, 0.25);
    }
    // C, D, E, G, A and C, a pentatonic scale, so whichever note is drawn fits the C chord. The %
    // 6 below has to match the number of entries.
    const double sparkle[] = {96, 98, 100, 103, 105, 108};
    for (int i = 0; i < 8; ++i)
    {
        const double note = sparkle[random.Next() % 6];
        MixInto(s, Bell(R, Hz(note), 0.18), random.Range(0.2, 0.55), R, random.Range(0.05, 0.1));
    }
    return OneShot(std::move(s), 0.2);
}

// Four key points over 85 ms, in order of time. The second column climbs from 300 to 335 and eases
// back to 322, and the last column starts and ends at 0 so that repeated blips join without
// clicks. No reverb, or the letters would smear into each other.
Sound Talk()
{
    // One syllable of a little voice for the typewriter text: short enough to repeat per letter.
    Random random(6);
    Samples s = Voice(R,
                      {{0.0, 300, VOWEL_A, 0.0},
                       {0.012, 312, VOWEL_A, 1.0},
                       {0.05, 335, VOWEL_E, 0.85},
                       {0.085, 322, VOWEL_E, 0.0}},
                      0.05, 0.0, random);
    return OneShot(std::move(s), 0.0);
}

Sound NewRecord()
{
    // A bright jingle: a run up to the top note, a chord, and a sprinkle of sparkles.
    Random random(7);
    Samples s;
    const struct
    {
        double time;
        double note;
    } run[] = {{0.0, 79}, {0.1, 84}, {0.2, 88}, {0.3, 91}, {0.45, 88}, {0.55, 91}, {0.7, 96}};
    for (const auto& step : run)
    {
        // Only the closing note, 96 at 0.7 s, rings for 0.6; the others get 0.3 so the run stays
        // distinct. The exact comparison works because whole numbers like 96 are stored exactly in
        // a double.
        const double ring = step.note == 96 ? 0.6 : 0.3;
        MixInto(s, Marimba(R, Hz(step.note - 12), ring), step.time, R, 0.4);
        MixInto(s, Bell(R, Hz(step.note), ring), step.time, R, 0.3);
    }
    for (const double note : {72.0, 76.0, 79.0, 84.0})
    {
        // The chord lands with the top note of the run at 0.7 s. Each semitone above 72 delays a
        // string by 2 ms, so the four start at 0, 8, 14 and 24 ms, like a strum.
        MixInto(s, Pluck(R, Hz(note), 0.8, 0.8, random), 0.7 + (note - 72.0) * 0.002, R, 0.18);
    }
    MixInto(s, Kick(R, 0.8), 0.7, R, 0.35);
    const double glitter[] = {96, 98, 100, 103, 105, 108};
    for (int i = 0; i < 6; ++i)
    {
        MixInto(s, Bell(R, Hz(glitter[i]), 0.22), 0.78 + 0.07 * i, R, 0.09);
    }
    return OneShot(std::move(s), 0.2);
}

// Returns bare samples rather than a Sound, so that PrizeBoxCoins can layer several coins and add
// tail and reverb once for the whole shower.
Samples Coin(double note)
{
    // The two-tone coin: a short low blip, then the ringing upper note.
    Samples s(static_cast<size_t>(0.4 * R), 0.0);
    Oscillator square(R);
    OnePole soft(4200.0, R);
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double t = static_cast<double>(i) / R;
        // For the first 55 ms the lower note sounds at a flat level, then the pitch jumps five
        // semitones and the strike envelope starts from its own zero, hence t - 0.055. The bell
        // mixed in below starts at the same 0.055 s; change all of these together.
        const double f = t < 0.055 ? Hz(note) : Hz(note + 5);
        const double envelope = t < 0.055 ? 0.8 : StrikeEnvelope(t - 0.055, 0.001, 0.09);
        s[i] = soft.Process(square.Square(f)) * envelope * 0.35;
    }
    MixInto(s, Bell(R, Hz(note + 5), 0.3), 0.055, R, 0.35);
    return s;
}

Sound PrizeBoxCoins()
{
    // A little shower of coins, each a step higher than the last.
    Samples s;
    // The gaps widen from 0.11 to 0.15 s, so the shower slows down, while transpose walks up a
    // major scale. The last coin, for example, blips on 90 at 0.52 s and rings on 95 from 0.575 s.
    const struct
    {
        double time;
        double transpose;
        double gain;
    } coins[] = {{0.0, 0, 0.55}, {0.11, 2, 0.5}, {0.23, 4, 0.5}, {0.37, 5, 0.45}, {0.52, 7, 0.5}};
    for (const auto& coin : coins)
    {
        MixInto(s, Coin(83 + coin.transpose), coin.time, R, coin.gain);
    }
    return OneShot(std::move(s), 0.12);
}

Sound PrizeBoxTopReward()
{
    // The big one: a rising swell, a bright chord with a thump, then glitter settling in the room.
    Random random(9);
    // The swell lasts 0.55 s and the chord comes at hit, also 0.55. The two values must stay
    // equal, or a gap or an overlap appears between them.
    Samples s(static_cast<size_t>(0.55 * R), 0.0);
    Svf sweep;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double u = static_cast<double>(i) / static_cast<double>(s.size());
        // u runs from 0 to just under 1, so the band climbs evenly in pitch from 300 to 3000 Hz,
        // passing about 949 Hz halfway. The filter is retuned for each sample but keeps its state,
        // and the u * u level makes the noise rush in late.
        sweep.Set(300.0 * std::pow(10.0, u), 1.6, R);
        s[i] = sweep.Process(random.Bipolar()).band * u * u * 0.5;
    }
    MixInto(s, Bubble(R, 200.0, 0.55, 4.0), 0.0, R, 0.15);
    const double hit = 0.55;
    MixInto(s, Kick(R, 1.4), hit, R, 0.6);
    MixInto(s, Snap(R, random), hit, R, 0.2);
    for (const double note : {72.0, 76.0, 79.0})
    {
        MixInto(s, Brass(R, Hz(note), 0.9), hit, R, 0.22);
    }
    for (const double note : {84.0, 88.0, 91.0, 96.0})
    {
        // Bells and, below, plucks are spread by height: 84, 88, 91 and 96 start 0, 16, 28 and 48
        // ms after the hit. The lowest note of each group falls exactly on the thump.
        MixInto(s, Bell(R, Hz(note), 0.6), hit + (note - 84.0) * 0.004, R, 0.18);
    }
    for (const double note : {60.0, 67.0, 72.0, 76.0})
    {
        MixInto(s, Pluck(R, Hz(note), 1.0, 0.7, random), hit + (note - 60.0) * 0.002, R, 0.16);
    }
    const double glitter[] = {96, 98, 100, 103, 105};
    for (int i = 0; i < 14; ++i)
    {
        // The glitter starts at 0.62 s at the earliest, just after the hit, so it does not give
        // the chord away. The % 5 must match the length of the array.
        MixInto(s, Bell(R, Hz(glitter[random.Next() % 5]), 0.25), random.Range(0.62, 1.8), R,
                random.Range(0.05, 0.12));
    }
    // High-passed noise that loses about 63 % of its level every 0.5 s. At the end of its 1.8 s it
    // is down to roughly 3 %, so the buffer can stop there without an audible cut.
    Samples shimmer(static_cast<size_t>(1.8 * R), 0.0);
    Svf bright;
    bright.Set(7000.0, 0.7, R);
    for (size_t i = 0; i < shimmer.size(); ++i)
    {
        shimmer[i] = bright.Process(random.Bipolar()).high * std::exp(-static_cast<double>(i) / R / 0.5);
    }
    MixInto(s, shimmer, hit, R, 0.05);
    return OneShot(std::move(s), 0.25, 0.8);
}

Sound PrizeBoxKeyUnlocked()
{
    // Click, clack, the lock gives, and a magic chime runs up.
    Random random(10);
    Samples s;
    // The first two ticks are only 2 ms apart and are heard as one click with a bright and a
    // darker part; the third, at 0.13 s, is the clack.
    MixInto(s, Tick(R, 3800.0, 0.006, random), 0.0, R, 0.5);
    MixInto(s, Tick(R, 2200.0, 0.01, random), 0.002, R, 0.3);
    MixInto(s, Tick(R, 3200.0, 0.008, random), 0.13, R, 0.5);
    Samples clunk(static_cast<size_t>(0.2 * R), 0.0);
    double phase = 0.0;
    for (size_t i = 0; i < clunk.size(); ++i)
    {
        const double t = static_cast<double>(i) / R;
        // The lock's thud slides from 200 Hz down towards 140 Hz, with the phase summed per sample
        // because the pitch moves. It is mixed in at 0.14 s, 10 ms behind the clack.
        phase += TAU * (140.0 + 60.0 * std::exp(-t / 0.02)) / R;
        clunk[i] = std::sin(phase) * StrikeEnvelope(t, 0.002, 0.045);
    }
    MixInto(s, clunk, 0.14, R, 0.55);
    // A D major chord running upwards from 0.3 s, one note each 55 ms. The two pads on D and A
    // start with it and fill in underneath.
    const double chime[] = {86, 90, 93, 98, 102};
    for (int i = 0; i < 5; ++i)
    {
        MixInto(s, Bell(R, Hz(chime[i]), 0.45), 0.3 + 0.055 * i, R, 0.3);
    }
    MixInto(s, Pad(R, Hz(74), 0.6), 0.3, R, 0.15);
    MixInto(s, Pad(R, Hz(81), 0.6), 0.3, R, 0.12);
    return OneShot(std::move(s), 0.25, 0.75);
}

// -- The game's own sounds

Sound ScoopScrapeLoop()
{
    // The scoop dragging through ice cream: a soft, grainy scrape, steady enough to loop under the finger.
    constexpr int rate = LOOP_RATE;
    // At 22050 samples a second the loop is 44100 samples and the fade 5512, the fraction being
    // dropped. Both are counted in samples, as CrossfadeIntoLoop takes them.
    const auto length = static_cast<size_t>(2.0 * rate);
    const auto fade = static_cast<size_t>(0.25 * rate);
    Random random(13);
    SmoothRandom centre(random, 3.0, rate);
    SmoothRandom grain(random, 14.0, rate);
    SmoothRandom crunch(random, 8.0, rate);
    Svf scrape;
    OnePole low(350.0, rate);
    Samples s(length + fade, 0.0);
    for (double& sample : s)
    {
        scrape.Set(1500.0 + 500.0 * centre.Next(), 1.1, rate);
        // One noise value feeds both filters, so the bright scrape and the low crunch come from
        // the same grain. Calling the generator separately for each would also shift all later
        // draws.
        const double noise = random.Bipolar();
        sample = scrape.Process(noise).band * (0.65 + 0.35 * grain.Next()) +
                 low.Process(noise) * 1.2 * (0.5 + 0.5 * crunch.Next());
    }
    CrossfadeIntoLoop(s, length, fade);
    // No tail or reverb here, since the length is the loop itself. The peak of -10 dB replaces the
    // default of -3 dB.
    return {.samples = std::move(s), .rate = rate, .loop = true, .peakDecibels = -10.0};
}

// Three layers share one loop: a tone falling from 155 Hz towards 65 Hz for the weight, a noise
// burst that dies away within a few hundredths of a second for the impact, and darker noise under
// a Hann curve for the squish.
Sound BallDrop()
{
    // A scoop landing on the cone: a soft thud with a wet little plop on top.
    Random random(14);
    Samples s(static_cast<size_t>(0.4 * R), 0.0);
    double phase = 0.0;
    OnePole impact(900.0, R);
    OnePole squish(400.0, R);
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double t = static_cast<double>(i) / R;
        phase += TAU * (65.0 + 90.0 * std::exp(-t / 0.03)) / R;
        const double noise = random.Bipolar();
        s[i] = 0.8 * std::sin(phase) * StrikeEnvelope(t, 0.003, 0.08) +
               0.5 * impact.Process(noise) * std::exp(-t / 0.012) + 0.5 * squish.Process(noise) * Hann(t, 0.12);
    }
    MixInto(s, Bubble(R, 260.0, 0.06, 1.6), 0.008, R, 0.45);
    return OneShot(std::move(s), 0.08, 0.4);
}

// Flow and bubbles are looped in different ways before they are added. The steady noise bed is
// crossfaded at its seam; the bubbles are separate events, so what rings past the end is folded
// onto the start and none is cut off.
Sound SaucePourLoop()
{
    // Sauce pouring from the bottle: a thick, low flow with gloopy bubbles rising through it.
    constexpr int rate = LOOP_RATE;
    const auto length = static_cast<size_t>(3.0 * rate);
    const auto fade = static_cast<size_t>(0.3 * rate);
    Random random(15);
    SmoothRandom swell(random, 2.0, rate);
    // Two poles of low-pass: sauce is thick, so the flow is a dark rumble with no hiss in it.
    Svf thick;
    thick.Set(380.0, 0.8, rate);
    Svf body;
    body.Set(220.0, 2.0, rate);
    Samples bed(length + fade, 0.0);
    for (double& sample : bed)
    {
        const double noise = random.Bipolar();
        sample = (thick.Process(noise).low * 1.5 + body.Process(noise).band * 0.5) * (0.7 + 0.3 * swell.Next());
    }
    CrossfadeIntoLoop(bed, length, fade);

    Samples bubbles(length, 0.0);
    for (int i = 0; i < 40; ++i)
    {
        // Start times are drawn from the whole 3 s and must cover the same span as length. A
        // bubble begun at 2.95 s, say, spills over the end, and FoldIntoLoop adds that part at the
        // beginning.
        MixInto(bubbles,
                Bubble(rate, random.Range(130.0, 320.0), random.Range(0.06, 0.13), random.Range(1.2, 2.6)),
                random.Range(0.0, 3.0), rate, random.Range(0.25, 0.6));
    }
    for (int i = 0; i < 5; ++i) // now and then a deep glug
    {
        MixInto(bubbles, Bubble(rate, random.Range(80.0, 110.0), 0.16, 1.0), random.Range(0.0, 3.0), rate, 0.7);
    }
    FoldIntoLoop(bubbles, length);
    for (size_t i = 0; i < length; ++i)
    {
        // Both buffers have been brought to the loop length by now, so sample i is the same moment
        // in each. The bed is turned down to 0.35 to keep the bubbles in front.
        bed[i] = bed[i] * 0.35 + bubbles[i];
    }
    return {.samples = std::move(bed), .rate = rate, .loop = true, .peakDecibels = -9.0};
}

// Scatters 150 ticks over 2 s, about 75 a second, with a faint hiss below. As in SaucePourLoop,
// the separate ticks are folded and the steady noise is crossfaded, and only then are they summed.
Sound SprinklesLoop()
{
    // Sprinkles falling from the shaker: a light rattle of tiny ticks, some bouncing twice.
    constexpr int rate = LOOP_RATE;
    const auto length = static_cast<size_t>(2.0 * rate);
    const auto fade = static_cast<size_t>(0.2 * rate);
    Random random(16);
    Samples ticks(length, 0.0);
    for (int i = 0; i < 150; ++i)
    {
        const double at = random.Range(0.0, 2.0);
        // Frequency and gain are kept in variables because the bounce reuses them.
        const double frequency = random.Range(2800.0, 7000.0);
        const double gain = random.Range(0.1, 0.5);
        MixInto(ticks, Tick(rate, frequency, random.Range(0.002, 0.006), random), at, rate, gain);
        // About three ticks in ten bounce: 6 to 14 ms later, 5 % higher and at 0.4 of the gain.
        // The highest possible bounce is 7350 Hz, still below the 11025 Hz limit of the loop rate.
        if (random.Uniform() < 0.3)
        {
            MixInto(ticks, Tick(rate, frequency * 1.05, 0.002, random), at + random.Range(0.006, 0.014), rate,
                    gain * 0.4);
        }
    }
    FoldIntoLoop(ticks, length);
    Samples hiss(length + fade, 0.0);
    Svf high;
    high.Set(5000.0, 0.7, rate);
    for (double& sample : hiss)
    {
        sample = high.Process(random.Bipolar()).high * 0.04;
    }
    CrossfadeIntoLoop(hiss, length, fade);
    for (size_t i = 0; i < length; ++i)
    {
        ticks[i] += hiss[i];
    }
    return {.samples = std::move(ticks), .rate = rate, .loop = true, .peakDecibels = -9.0};
}

// The last column dips to 0.2 at 0.17 s, which splits the cry into two syllables. The second
// column then climbs to 640, twice the starting value, before the voice closes at 0.5 s. All three
// customer voices use the same reverb and room, so change them together.
Sound CustomerHappy()
{
    // "Ooh-wee!": delighted, rising at the end.
    Random random(17);
    Samples s = Voice(R,
                      {{0.0, 320, VOWEL_U, 0.0},
                       {0.03, 330, VOWEL_U, 0.9},
                       {0.13, 300, VOWEL_A, 0.8},
                       {0.17, 320, VOWEL_A, 0.2},
                       {0.2, 400, VOWEL_A, 0.7},
                       {0.3, 560, VOWEL_E, 1.0},
                       {0.42, 640, VOWEL_I, 0.8},
                       {0.5, 600, VOWEL_I, 0.0}},
                      0.04, 6.0, random);
    return OneShot(std::move(s), 0.06, 0.3);
}

// The dip to 0.1 at 0.21 s separates the two hums. The second rises to 290 and sinks to 220, below
// where it began, so it does not sound like a question.
Sound CustomerOkay()
{
    // "Hmm-mm": not bad, not great; a shrug up and back down.
    Random random(18);
    Samples s = Voice(R,
                      {{0.0, 240, VOWEL_M, 0.0},
                       {0.04, 245, VOWEL_M, 0.8},
                       {0.17, 240, VOWEL_M, 0.7},
                       {0.21, 230, VOWEL_M, 0.1},
                       {0.25, 250, VOWEL_M, 0.7},
                       {0.38, 290, VOWEL_E, 0.75},
                       {0.52, 240, VOWEL_E, 0.6},
                       {0.62, 220, VOWEL_E, 0.0}},
                      0.06, 2.0, random);
    return OneShot(std::move(s), 0.06, 0.3);
}

// One unbroken fall from 420 to 210, an octave over 0.75 s, while the vowel closes from A through
// O to U.
Sound CustomerSad()
{
    // "Aww": a disappointed sigh that sinks, a little wobbly.
    Random random(19);
    Samples s = Voice(R,
                      {{0.0, 420, VOWEL_A, 0.0},
                       {0.05, 410, VOWEL_A, 0.9},
                       {0.3, 330, VOWEL_O, 0.8},
                       {0.55, 240, VOWEL_U, 0.6},
                       {0.75, 210, VOWEL_U, 0.0}},
                      0.12, 5.0, random);
    return OneShot(std::move(s), 0.06, 0.3);
}

// star must be 0, 1 or 2, as it indexes notes directly. It also sets the seed, so each star gets
// its own sparkles, and raises the bubble from 350 to 430 and 510.
Sound StarPop(int star)
{
    // A star popping in: a pop and a ping, each star a step up the chord (E, G, C).
    Random random(20 + static_cast<std::uint64_t>(star));
    const double notes[] = {88, 91, 96};
    const double note = notes[star];
    Samples s;
    MixInto(s, Bubble(R, 350.0 + 80.0 * star, 0.035, 2.0), 0.0, R, 0.35);
    MixInto(s, Bell(R, Hz(note), 0.3), 0.01, R, 0.5);
    MixInto(s, Bell(R, Hz(note + 12), 0.15), 0.01, R, 0.15);
    const double sparkle[] = {100, 103, 105, 108};
    for (int i = 0; i < 3; ++i)
    {
        MixInto(s, Bell(R, Hz(sparkle[random.Next() % 4]), 0.15), random.Range(0.05, 0.2), R, 0.06);
    }
    return OneShot(std::move(s), 0.15);
}

// Recipes are stored as plain function pointers without parameters, so each star needs a small
// function of its own to supply the number.
Sound StarPop1()
{
    return StarPop(0);
}
Sound StarPop2()
{
    return StarPop(1);
}
Sound StarPop3()
{
    return StarPop(2);
}

Sound LevelComplete()
{
    // Ta-ta-ta-taaa: a brass fanfare on C with a timpani thump, bells running up and a shimmer.
    Random random(24);
    Samples s;
    const double pickup[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
    {
        MixInto(s, Brass(R, Hz(pickup[i]), 0.09), 0.11 * i, R, 0.35);
    }
    // The pickup notes fall at 0, 0.11 and 0.22 s; the hit waits 0.14 s instead of 0.11, a slight
    // breath before the long chord. Everything after is placed relative to hit, so moving it moves
    // the whole chord.
    const double hit = 0.36;
    MixInto(s, Brass(R, Hz(84), 1.1), hit, R, 0.35);
    for (const double note : {60.0, 67.0, 76.0})
    {
        MixInto(s, Brass(R, Hz(note), 1.1), hit, R, 0.2);
    }
    MixInto(s, Kick(R, 2.0), hit, R, 0.55);
    MixInto(s, Bass(R, Hz(36), 0.5), hit, R, 0.3);
    MixInto(s, Snap(R, random), hit, R, 0.15);
    for (const double note : {60.0, 64.0, 67.0, 72.0})
    {
        MixInto(s, Pluck(R, Hz(note), 1.2, 0.7, random), hit + (note - 60.0) * 0.002, R, 0.15);
    }
    const double run[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i)
    {
        // The bells start 90 ms after the hit, at 0.45 s, to leave the brass attack clear, and end
        // at 0.73 s.
        MixInto(s, Bell(R, Hz(run[i]), 0.5), hit + 0.09 + 0.07 * i, R, 0.2);
    }
    Samples shimmer(static_cast<size_t>(2.0 * R), 0.0);
    Svf bright;
    bright.Set(6500.0, 0.7, R);
    for (size_t i = 0; i < shimmer.size(); ++i)
    {
        shimmer[i] = bright.Process(random.Bipolar()).high * std::exp(-static_cast<double>(i) / R / 0.7);
    }
    MixInto(s, shimmer, hit, R, 0.06);
    return OneShot(std::move(s), 0.22, 0.8);
}

Sound Whoosh()
{
    // Air rushing past as one screen slides over another.
    Random random(25);
    const double length = 0.6;
    Samples s(static_cast<size_t>(length * R), 0.0);
    Svf band;
    OnePole rumble(300.0, R);
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double u = static_cast<double>(i) / static_cast<double>(s.size());
        // The band sweeps from 300 up to 3000 Hz during the first 55 % and then down to 800 Hz.
        // Both halves give 3000 at u = 0.55, so the sweep has no jump there; at u = 0.775 it is
        // near 1549 Hz.
        const double cutoff = u < 0.55 ? 300.0 * std::pow(10.0, u / 0.55) : 3000.0 * std::pow(800.0 / 3000.0, (u - 0.55) / 0.45);
        band.Set(cutoff, 1.6, R);
        // Level peaks at 1 at the same turning point, about 0.33 s in, and reaches zero at both
        // ends. At u = 0.275 it is 0.25. Move 0.55 and 0.45 together in both formulas, as they
        // must add up to 1.
        const double envelope = u < 0.55 ? std::pow(u / 0.55, 2.0) : std::pow((1.0 - u) / 0.45, 1.5);
        const double noise = random.Bipolar();
        s[i] = (band.Process(noise).band + rumble.Process(noise) * 0.6) * envelope;
    }
    return OneShot(std::move(s), 0.1);
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. The first field serves as file name and as the key for --only, so it has to be
// unique: a second entry of the same name would overwrite the first one's file.
const std::vector<SoundRecipe>& Recipes()
{
    static const std::vector<SoundRecipe> recipes{
        {"Example", "sound list Example: a friendly two-note chime", Example},
        {"ButtonPositive", "sound list ButtonPositive: a bubbly rising fifth (confirm, pop-up buttons)", ButtonPositive},
        {"ButtonNegative", "sound list ButtonNegative: a soft falling fourth (cancel, close)", ButtonNegative},
        {"AutoButton", "sound list AutoButton: a short soft click for every pressed control", AutoButton},
        {"UpgradeButton", "sound list UpgradeButton: a quick rising sparkle", UpgradeButton},
        {"Talk", "sound list Talk: one short talking blip per letter of typewriter text", Talk},
        {"NewRecord", "sound list NewRecord: a bright jingle for a new best score", NewRecord},
        {"PrizeBoxCoins", "sound list PrizeBoxCoins: a shower of coins, rising", PrizeBoxCoins},
        {"PrizeBoxTopReward", "sound list PrizeBoxTopReward: swell, chord and glitter for the top prize",
         PrizeBoxTopReward},
        {"PrizeBoxKeyUnlocked", "sound list PrizeBoxKeyUnlocked: key click-clack and a magic chime",
         PrizeBoxKeyUnlocked},
        {"MusicMainLoop", "sound list MusicMain: the in-game music, a bouncy 16 s loop in C (120 BPM)", MusicMainLoop},
        {"MusicMenuLoop", "sound list MusicMenu: the menu music, a music-box waltz, a 13.3 s loop in F (108 BPM)",
         MusicMenuLoop},
        {"ScoopScrapeLoop", "the scoop cutting through ice cream: a soft grainy scrape (2 s loop)", ScoopScrapeLoop},
        {"BallDrop", "a ball landing on the cone: a soft thud with a plop", BallDrop},
        {"SaucePourLoop", "sauce pouring: a thick flow with gloopy bubbles (3 s loop)", SaucePourLoop},
        {"SprinklesLoop", "sprinkles falling: a light rattle (2 s loop)", SprinklesLoop},
        {"CustomerHappy", "the customer delighted: \"ooh-wee!\"", CustomerHappy},
        {"CustomerOkay", "the customer so-so: \"hmm-mm\"", CustomerOkay},
        {"CustomerSad", "the customer disappointed: \"aww\"", CustomerSad},
        {"StarPop1", "the first star popping in (E)", StarPop1},
        {"StarPop2", "the second star popping in (G, higher)", StarPop2},
        {"StarPop3", "the third star popping in (C, highest)", StarPop3},
        {"LevelComplete", "the level-complete fanfare", LevelComplete},
        {"Whoosh", "a whoosh for screen transitions", Whoosh},
    };
    return recipes;
}

// Changes the sound in place, and the order matters: an offset left in would count as signal when
// the quiet end is trimmed, and levelling comes last so that the earlier steps cannot move the
// peak again. A peak of -3 dB is about 0.71 of full scale.
void Finish(Sound& sound)
{
    RemoveOffset(sound.samples, sound.rate, sound.loop);
    if (!sound.loop)
    {
        TrimAndFade(sound.samples, sound.rate, -45.0, 0.1);
    }
    Normalise(sound.samples, sound.peakDecibels);
}

} // namespace SoundSynth

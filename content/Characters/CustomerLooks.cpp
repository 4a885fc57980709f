/*
 * Builds the fixed table of customers once and hands out a read-only reference to it. Each entry
 * starts from the defaults of CustomerLook and its rig, overwrites what sets that person apart,
 * and is then added to the list. A field that is not set keeps its default, so changing a default
 * in the headers changes those customers too. The result is plain data: no model or clip is built
 * here.
 */
#include "content/Characters/CustomerLooks.h"

namespace Content::Customers
{

using Engine::Colour;

// The first call runs the lambda and later calls return the same vector, so references to its
// entries stay valid until static data is destroyed at exit.
const std::vector<CustomerLook>& CustomerLooks()
{
    static const std::vector<CustomerLook> looks = []
    {
        std::vector<CustomerLook> all;

        // Milo: a lively ginger lad in a mint striped tee, freckled, quick on his feet.
        CustomerLook milo;
        milo.name = "Milo";
        milo.gender = Character::Gender::MALE;
        // Colours are red, green, blue and alpha from 0 to 1; alpha is 1 throughout this table.
        milo.skin = {1.0f, 0.84f, 0.72f, 1.0f};
        milo.blush = {1.0f, 0.56f, 0.56f, 1.0f};
        milo.hair = {0.95f, 0.48f, 0.18f, 1.0f};
        // The brows are a darker shade of the hair, here and for the other three, so change the
        // two together.
        milo.brows = {0.78f, 0.34f, 0.12f, 1.0f};
        milo.eyes = {0.12f, 0.2f, 0.3f, 1.0f};
        milo.top = {0.42f, 0.84f, 0.72f, 1.0f};
        milo.topAccent = {1.0f, 0.98f, 0.94f, 1.0f};
        milo.bottom = {0.32f, 0.42f, 0.7f, 1.0f};
        milo.shoes = {0.96f, 0.36f, 0.34f, 1.0f};
        milo.hairStyle = HairStyle::Quiff;
        milo.outfit = Outfit::StripedTee;
        milo.freckles = true;
        // The shortest step of the four, paired with the highest bounce: two steps take 0.48
        // seconds, against 0.64 for Rose.
        milo.stepSeconds = 0.24f;
        milo.bounce = 1.15f;
        // push_back copies the look, so a field set after this line would not reach the list.
        all.push_back(milo);

        // Lola: tall and slim, dark hair in two buns, a pink spotted dress and gold hoops.
        CustomerLook lola;
        lola.name = "Lola";
        lola.gender = Character::Gender::FEMALE;
        // Milo keeps the default rig throughout; Lola overrides hers one measure at a time and
        // leaves torsoCentre, legSpacing and legRadius as they are.
        lola.rig.hipHeight = 8.6f;
        lola.rig.torsoRadii = {2.9f, 4.8f, 2.5f};
        // The shoulder's x of 2.55 stays inside the torso's x radius of 2.9, as it does for Gus
        // (3.45 in 3.9) and Rose (3.1 in 3.6), so alter the two together.
        lola.rig.shoulder = {2.55f, 7.5f, 0.0f};
        lola.rig.armLength = 4.7f;
        lola.rig.armRadius = 0.62f;
        lola.rig.handRadius = 0.82f;
        lola.rig.neckHeight = 9.3f;
        lola.rig.headRadius = 3.4f;
        lola.skin = {0.86f, 0.62f, 0.46f, 1.0f};
        lola.blush = {0.95f, 0.45f, 0.45f, 1.0f};
        lola.hair = {0.28f, 0.16f, 0.12f, 1.0f};
        lola.brows = {0.22f, 0.12f, 0.09f, 1.0f};
        lola.eyes = {0.16f, 0.09f, 0.06f, 1.0f};
        lola.top = {1.0f, 0.45f, 0.62f, 1.0f};
        lola.topAccent = {1.0f, 0.95f, 0.97f, 1.0f};
        lola.bottom = {0.86f, 0.3f, 0.48f, 1.0f};
        lola.shoes = {0.98f, 0.82f, 0.3f, 1.0f};
        lola.hairStyle = HairStyle::SpaceBuns;
        lola.outfit = Outfit::SpottedDress;
        lola.earrings = true;
        lola.stepSeconds = 0.27f;
        lola.bounce = 1.0f;
        all.push_back(lola);

        // Gus: a big, gentle man with black curls, round glasses, a moustache, a mustard jumper and a bow tie.
        CustomerLook gus;
        gus.name = "Gus";
        gus.gender = Character::Gender::MALE;
        gus.rig.hipHeight = 8.0f;
        gus.rig.torsoRadii = {3.9f, 5.0f, 3.3f};
        gus.rig.torsoCentre = 3.9f;
        gus.rig.shoulder = {3.45f, 7.7f, 0.0f};
        gus.rig.armLength = 5.0f;
        gus.rig.armRadius = 0.85f;
        gus.rig.handRadius = 1.0f;
        gus.rig.legSpacing = 1.7f;
        gus.rig.legRadius = 1.25f;
        gus.rig.neckHeight = 9.8f;
        gus.rig.headRadius = 3.6f;
        gus.skin = {0.55f, 0.36f, 0.26f, 1.0f};
        gus.blush = {0.72f, 0.32f, 0.3f, 1.0f};
        gus.hair = {0.13f, 0.1f, 0.1f, 1.0f};
        gus.brows = {0.12f, 0.09f, 0.09f, 1.0f};
        gus.eyes = {0.1f, 0.06f, 0.05f, 1.0f};
        gus.top = {0.98f, 0.74f, 0.24f, 1.0f};
        gus.topAccent = {0.3f, 0.5f, 0.86f, 1.0f};
        gus.bottom = {0.36f, 0.3f, 0.28f, 1.0f};
        gus.shoes = {0.5f, 0.3f, 0.2f, 1.0f};
        gus.hairStyle = HairStyle::Curls;
        gus.outfit = Outfit::Jumper;
        gus.glasses = true;
        gus.moustache = true;
        gus.stepSeconds = 0.3f;
        gus.bounce = 0.85f;
        all.push_back(gus);

        // Nana Rose: small and round, a lavender-grey bun, pearls and a lilac cardigan; slow and sweet.
        CustomerLook rose;
        rose.name = "Rose";
        rose.gender = Character::Gender::FEMALE;
        rose.rig.hipHeight = 7.8f;
        rose.rig.torsoRadii = {3.6f, 4.5f, 3.1f};
        rose.rig.torsoCentre = 3.5f;
        rose.rig.shoulder = {3.1f, 7.0f, 0.0f};
        // Of the arm only the length changes; armRadius, handRadius and the leg measures keep
        // their defaults.
        rose.rig.armLength = 4.6f;
        rose.rig.neckHeight = 8.9f;
        rose.rig.headRadius = 3.5f;
        rose.skin = {1.0f, 0.86f, 0.78f, 1.0f};
        rose.blush = {1.0f, 0.6f, 0.66f, 1.0f};
        rose.hair = {0.84f, 0.82f, 0.92f, 1.0f};
        rose.brows = {0.66f, 0.62f, 0.74f, 1.0f};
        rose.eyes = {0.22f, 0.16f, 0.3f, 1.0f};
        rose.top = {0.72f, 0.6f, 0.92f, 1.0f};
        rose.topAccent = {1.0f, 0.97f, 0.9f, 1.0f};
        rose.bottom = {0.48f, 0.38f, 0.62f, 1.0f};
        rose.shoes = {0.55f, 0.36f, 0.5f, 1.0f};
        rose.hairStyle = HairStyle::TopBun;
        rose.outfit = Outfit::Cardigan;
        rose.glasses = true;
        rose.pearls = true;
        rose.stepSeconds = 0.32f;
        rose.bounce = 0.75f;
        all.push_back(rose);

        return all;
    }();
    return looks;
}

} // namespace Content::Customers

// Contact begins: once per pair on the step they start touching, to the components of both sides, between dynamic,
// kinematic and static colliders alike (two static ones never meet), and safe when a callback destroys things.
#include "PhysicsScene.h"

namespace
{
using namespace PhysicsTesting;

// Both recorders sit on the two sides of one pair, so what they hear must mirror: the same step,
// with normals and relative velocities of opposite sign. The normal a side hears points from the
// other object towards itself.
TEST_F(PhysicsScene, ADroppedBallAndItsGroundEachHearTheContactOnce)
{
    SceneObject& ground = Ground();
    ContactRecorder& groundEar = ground.AddComponent<ContactRecorder>();
    SceneObject& ball = Ball({0.0f, 1.5f, 0.0f});
    ContactRecorder& ballEar = ball.AddComponent<ContactRecorder>();
    Frames(180); // falls, lands, rests, sleeps

    // These two are ASSERTs because heard[0] is read below; with an empty list the test must stop
    // here.
    ASSERT_EQ(ballEar.heard.size(), 1u);
    ASSERT_EQ(groundEar.heard.size(), 1u);
    const ContactRecorder::Heard& onBall = ballEar.heard[0];
    EXPECT_EQ(onBall.other, "Ground");
    EXPECT_EQ(groundEar.heard[0].other, "Ball");
    EXPECT_EQ(onBall.step, groundEar.heard[0].step);
    EXPECT_GE(onBall.points, 1);
    EXPECT_NEAR(onBall.normal.y, 1.0f, 1e-3f) << "the ball is pushed up";
    EXPECT_NEAR(groundEar.heard[0].normal.y, -1.0f, 1e-3f);
    // It fell one metre: it met the ground at about 4.4 units per second.
    EXPECT_NEAR(onBall.relativeVelocity.y, -std::sqrt(2.0f * 9.81f * 1.0f), 0.2f);
    // Each side measures the other's speed against its own, so the ball hears about -4.43 and the
    // ground about +4.43, and the two cancel out.
    EXPECT_NEAR(groundEar.heard[0].relativeVelocity.y, -onBall.relativeVelocity.y, 1e-5f);
}

// The body sits on the bar and its only collider on a child. A recorder on either object hears the
// landing, and hears it once although the contact belongs to both.
TEST_F(PhysicsScene, AContactDeliveredToABodyReachesItsObjectAndTheColliders)
{
    Ground();
    SceneObject& bar = scene.CreateObject("Bar");
    bar.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    bar.AddComponent<RigidBody>();
    ContactRecorder& barEar = bar.AddComponent<ContactRecorder>();
    SceneObject& end = scene.CreateObject("End", &bar.GetTransform());
    end.AddComponent<SphereCollider>(0.25f);
    ContactRecorder& endEar = end.AddComponent<ContactRecorder>();
    Frames(90);
    EXPECT_EQ(barEar.CountFrom("Ground"), 1);
    EXPECT_EQ(endEar.CountFrom("Ground"), 1);
}

// Kinematic and static pairs: one side moves into the other by its transform alone.
struct MeetingCase
{
    // Becomes the last part of the test's name through the lambda at the instantiation, so it must
    // be unique and made of letters, digits or underscores.
    const char* name;
    // True gives the mover a kinematic body, false leaves it a static collider.
    bool moverKinematicBody;
    bool standerHasBody; // a kinematic body, or a static collider
    bool expectContact;
};

class Meetings : public PhysicsScene, public testing::WithParamInterface<MeetingCase>
{
};

// Boxes of size 1 meet when their centres are 1 apart. The mover starts at x = -3 and takes 20
// steps of 0.125, so it touches at x = -1 after 16 steps and ends at -0.5. The remaining steps and
// the 30 frames after them overlap all the while, so a count of one also shows that staying in
// touch reports nothing new.
TEST_P(Meetings, ReportOnceWhenOneSideMovesIntoTheOther)
{
    const MeetingCase& meeting = GetParam();
    const BodySettings kinematic{.kinematic = true};
    SceneObject& mover =
        Box({-3.0f, 0.0f, 0.0f}, Vector3(1.0f), "Mover", meeting.moverKinematicBody ? &kinematic : nullptr);
    SceneObject& stander =
        Box({0.0f, 0.0f, 0.0f}, Vector3(1.0f), "Stander", meeting.standerHasBody ? &kinematic : nullptr);
    ContactRecorder& moverEar = mover.AddComponent<ContactRecorder>();
    ContactRecorder& standerEar = stander.AddComponent<ContactRecorder>();
    Frames(90); // long enough for a kinematic body at rest to fall asleep

    for (int frame = 0; frame < 20; ++frame)
    {
        mover.GetTransform().Translate({0.125f, 0.0f, 0.0f}); // ends half inside the stander
        Frames(1);
    }
    Frames(30);
    const int expected = meeting.expectContact ? 1 : 0;
    EXPECT_EQ(moverEar.CountFrom("Stander"), expected);
    EXPECT_EQ(standerEar.CountFrom("Mover"), expected);
    EXPECT_NEAR(mover.GetTransform().Position().x, -0.5f, 1e-5f) << "transforms move them; nothing pushes back";

    if (meeting.expectContact)
    {
        // Out and back in: a second contact.
        mover.GetTransform().SetPosition({-3.0f, 0.0f, 0.0f});
        // A step has to see the pair apart before the mover returns. With both moves made between
        // two steps, the pair would never have parted and no second contact would begin. The
        // counts are running totals, hence 2 below.
        Frames(2);
        mover.GetTransform().SetPosition({-0.5f, 0.0f, 0.0f});
        Frames(2);
        EXPECT_EQ(moverEar.CountFrom("Stander"), 2);
        EXPECT_EQ(standerEar.CountFrom("Mover"), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Meetings,
                         testing::Values(MeetingCase{"KinematicIntoKinematic", true, true, true},
                                         MeetingCase{"KinematicIntoStatic", true, false, true},
                                         MeetingCase{"StaticIntoKinematic", false, true, true},
                                         MeetingCase{"StaticIntoStatic", false, false, false}),
                         [](const testing::TestParamInfo<MeetingCase>& param)
                         { return std::string(param.param.name); });

// Covers both ways of destroying inside a callback: at once, while the step's contacts are still
// being delivered, and at the end of the frame. The other pair's contact must still arrive in
// either case.
TEST_F(PhysicsScene, ACallbackMayDestroyTheOtherObject)
{
    // Kinematic pieces meet a kill collider in the same step. The kill collider's component destroys the first at
    // once, before the first could hear; the second destroys itself at the end of the frame when it hears.
    SceneObject& kill = Box({0.0f, 0.0f, 0.0f}, {4.0f, 0.2f, 4.0f}, "Kill");
    kill.SetLayer(Layers::NameToLayer("KillFluidParticles"));
    ContactRecorder& killEar = kill.AddComponent<ContactRecorder>();
    killEar.react = [&](const Contact& contact)
    {
        // This callback runs for both pieces. Without the name check it would destroy the second
        // as well, and the second's own delayed destruction would go untested.
        if (contact.otherObject->Name() == "First")
        {
            scene.Destroy(*contact.otherObject, Destruction::Now);
        }
    };
    const BodySettings piece{.kinematic = true};
    SceneObject& first = Box({0.0f, 1.0f, 0.0f}, Vector3(0.1f), "First", &piece);
    ContactRecorder& firstEar = first.AddComponent<ContactRecorder>();
    SceneObject& second = Box({1.0f, 1.0f, 0.0f}, Vector3(0.1f), "Second", &piece);
    ContactRecorder& secondEar = second.AddComponent<ContactRecorder>();
    secondEar.react = [&](const Contact&) { scene.Destroy(second); };
    // One frame with the pieces well above the kill box, which reaches only up to y = 0.1. Both
    // are then moved into it between frames, so both contacts begin in the same step.
    Frames(1);

    first.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    second.GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
    // Taken while both objects are alive. After the next frame the plain references first and
    // second must not be used, and only these can tell that the objects are gone.
    Ref<SceneObject> firstRef(first);
    Ref<SceneObject> secondRef(second);
    // Kept outside the recorder, because firstEar goes away with its object and could not be asked
    // afterwards.
    bool firstHeardAnything = false;
    firstEar.react = [&](const Contact&) { firstHeardAnything = true; };
    Frames(1);

    EXPECT_TRUE(firstRef.IsMissing());
    EXPECT_TRUE(secondRef.IsMissing());
    EXPECT_FALSE(firstHeardAnything);
    EXPECT_EQ(killEar.CountFrom("First"), 1);
    EXPECT_EQ(killEar.CountFrom("Second"), 1);
    // Later steps must not bring back pairs whose objects are gone.
    Frames(5);
    EXPECT_EQ(World().BodyCount(), 0);
    EXPECT_EQ(World().TouchingPairCount(), 0);
}

// The ball carries two recorders, and the first destroys the ball before the second has its turn.
// The other ball starts at the same height with the same radius, so it lands in the same step and
// its contact has to survive that destruction.
TEST_F(PhysicsScene, ACallbackMayDestroyItsOwnObjectAndOthersStillHear)
{
    Ground();
    SceneObject& ball = Ball({0.0f, 0.6f, 0.0f});
    int earlyHeard = 0;
    int lateHeard = 0;
    ball.AddComponent<ContactRecorder>().react = [&](const Contact&)
    {
        // Counted before the destroy, since this callback belongs to a recorder on the very object
        // being destroyed.
        ++earlyHeard;
        scene.Destroy(ball, Destruction::Now);
    };
    ball.AddComponent<ContactRecorder>().react = [&](const Contact&) { ++lateHeard; };
    SceneObject& other = Ball({3.0f, 0.6f, 0.0f}, 0.5f, {}, "Other");
    ContactRecorder& otherEar = other.AddComponent<ContactRecorder>();
    Frames(30);
    EXPECT_EQ(earlyHeard, 1);
    EXPECT_EQ(lateHeard, 0) << "a destroyed object's components hear nothing more";
    EXPECT_EQ(otherEar.CountFrom("Ground"), 1);
    // The body left is the other ball's; the ground is a collider without one.
    EXPECT_EQ(World().BodyCount(), 1);
}

// Two ways of being deaf: a disabled component on a living object, and an enabled one on an object
// already marked for destruction.
TEST_F(PhysicsScene, ComponentsThatCannotHearDoNot)
{
    Ground();
    SceneObject& ball = Ball({0.0f, 0.6f, 0.0f});
    ContactRecorder& disabled = ball.AddComponent<ContactRecorder>();
    disabled.SetEnabled(false);
    SceneObject& doomed = Ball({3.0f, 0.6f, 0.0f}, 0.5f, {}, "Doomed");
    bool doomedHeard = false;
    doomed.AddComponent<ContactRecorder>().react = [&](const Contact&) { doomedHeard = true; };
    scene.Destroy(doomed); // at the end of the frame: from now on it hears nothing
    Frames(30);
    EXPECT_TRUE(disabled.heard.empty());
    EXPECT_FALSE(doomedHeard);
}

TEST_F(PhysicsScene, TheCollisionMatrixKeepsLayersApart)
{
    const int pieces = Layers::NameToLayer("Sprinkle");
    SceneObject& ground = Ground();
    ContactRecorder& groundEar = ground.AddComponent<ContactRecorder>();
    SceneObject& ball = Ball({0.0f, 0.6f, 0.0f});
    ball.SetLayer(pieces);
    // The setting has no direction: it is set as default against pieces and read back the other
    // way round.
    World().SetLayersCollide(Layers::DEFAULT, pieces, false);
    EXPECT_FALSE(World().LayersCollide(pieces, Layers::DEFAULT));
    EXPECT_TRUE(World().LayersCollide(pieces, pieces));
    Frames(30);
    EXPECT_LT(ball.GetTransform().Position().y, 0.0f) << "it falls through the ground";
    EXPECT_TRUE(groundEar.heard.empty());

    // A change of layer takes effect at the next step.
    ball.GetTransform().SetPosition({0.0f, 0.6f, 0.0f});
    // The ball has been falling for 30 frames, and moving its transform does not by itself stand
    // for a stop, so its speed is cleared before it drops again.
    ball.GetComponent<RigidBody>()->SetVelocity(Vector3(0.0f));
    ball.SetLayer(Layers::DEFAULT);
    Frames(60);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.01f);
    EXPECT_EQ(groundEar.heard.size(), 1u);
}

// The ball passes right through the gate, from y = 1 to below -1. One report each shows that
// entering counts and leaving adds nothing.
TEST_F(PhysicsScene, TriggersReportButLetThingsThrough)
{
    SceneObject& gate = scene.CreateObject("Gate");
    gate.AddComponent<BoxCollider>(Vector3(4.0f, 0.2f, 4.0f), ColliderSettings{.trigger = true});
    ContactRecorder& gateEar = gate.AddComponent<ContactRecorder>();
    SceneObject& ball = Ball({0.0f, 1.0f, 0.0f}, 0.2f);
    ContactRecorder& ballEar = ball.AddComponent<ContactRecorder>();
    Frames(60);
    EXPECT_LT(ball.GetTransform().Position().y, -1.0f);
    EXPECT_EQ(gateEar.CountFrom("Ball"), 1);
    EXPECT_EQ(ballEar.CountFrom("Gate"), 1);
}

TEST_F(PhysicsScene, AFallingKinematicPieceHearsALandedOneAndTumbles)
{
    // The way sprinkles pile up: a landed piece is kinematic on the "Sprinkle" layer; a falling kinematic piece
    // that touches it becomes dynamic and comes to rest on it.
    const int pieces = Layers::NameToLayer("Sprinkle");
    Ground();
    const BodySettings frozen{.kinematic = true, .useGravity = false};
    SceneObject& landed = Box({0.0f, 0.05f, 0.0f}, {0.3f, 0.1f, 0.3f}, "Landed", &frozen);
    landed.SetLayer(pieces);
    SceneObject& falling = Box({0.05f, 1.0f, 0.0f}, {0.1f, 0.1f, 0.1f}, "Falling", &frozen);
    RigidBody& fallingBody = *falling.GetComponent<RigidBody>();
    ContactRecorder& ear = falling.AddComponent<ContactRecorder>();
    ear.react = [&](const Contact& contact)
    {
        // The kinematic check makes the switch happen once; later contacts with landed pieces
        // leave the body as it is.
        if (contact.otherObject->Layer() == pieces && fallingBody.IsKinematic())
        {
            // The piece was created with gravity off, so making it dynamic alone would leave it
            // hanging where it touched.
            fallingBody.SetUseGravity(true);
            fallingBody.SetKinematic(false);
        }
    };
    Frames(90);
    // Declared outside the loop so that the check below can tell a switch from running out of
    // tries. The landed top is at 0.1 and the falling box's half height is 0.05, so they touch
    // near y = 0.15, about 85 steps of 0.01 down from 1.0.
    int frames = 0;
    for (; frames < 100 && fallingBody.IsKinematic(); ++frames)
    {
        falling.GetTransform().Translate({0.0f, -0.01f, 0.0f});
        Frames(1);
    }
    EXPECT_EQ(ear.CountFrom("Landed"), 1);
    EXPECT_LT(frames, 100);
    ASSERT_FALSE(fallingBody.IsKinematic());
    Frames(120);
    EXPECT_NEAR(falling.GetTransform().Position().y, 0.15f, 0.01f) << "it rests on the landed piece";
    EXPECT_TRUE(fallingBody.IsSleeping());
}

// The ball stays on the ground while its body turns kinematic, then dynamic again, then changes
// mass. The pair never parts, so the ground's count must stay at the one contact heard at the
// start.
TEST_F(PhysicsScene, ChangingABodysKindDoesNotStartItsContactsAgain)
{
    SceneObject& ground = Ground();
    ContactRecorder& groundEar = ground.AddComponent<ContactRecorder>();
    SceneObject& ball = Ball({0.0f, 0.5f, 0.0f});
    RigidBody& body = *ball.GetComponent<RigidBody>();
    Frames(30);
    ASSERT_EQ(groundEar.heard.size(), 1u);
    body.SetKinematic(true);
    Frames(5);
    body.SetKinematic(false);
    body.SetMass(3.0f);
    Frames(30);
    EXPECT_EQ(groundEar.heard.size(), 1u);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.01f);
}

} // namespace

// The pop-up base: set-up under the root canvas, the open count and the events, closing at once or after the
// "Outro" state's first pass, the back button, and what happens without a canvas or a template.
#include "Core/Events/CoreEvents.h"
#include "Core/PopUps/PopUpForceConnection.h"
#include "Core/SaveData/AudioService.h"
#include "Core/SaveData/Cantrel.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Resources.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Rectangle.h"
#include "PopUpTestSupport.h"

#include <gtest/gtest.h>

namespace PopUpTests
{
namespace
{
using namespace Engine;
using VLCore::PopUpBase;

// Publishes the core UI during construction, after the base fixture has made the canvas, so
// ShowPopup finds a parent in each test of this class. A test that needs the state before
// publishing has to use PopUpFixture itself, as the last one does.
class PopUpBaseTest : public PopUpFixture
{
protected:
    PopUpBaseTest() { PublishCoreUI(); }

    // Makes a callback that counts its runs. It refers to the caller's variable, so that variable
    // must live as long as a pop-up can still call back. Two pop-ups may share one counter.
    std::function<void()> Count(int& calls)
    {
        return [&calls] { ++calls; };
    }
};

TEST_F(PopUpBaseTest, TwoOpenPopUpsAreCountedAndAnnouncedAndSitOnTopOfTheCanvas)
{
    PopUpEventLog events;
    // An ordinary child made before the pop-ups, giving the sibling order below something to be
    // compared with.
    SceneObject& screen = m_scene.CreateObject("Screen", &m_canvas->GetTransform());
    TestPopUp* first = PopUpBase::ShowPopup<TestPopUp>(PLAIN);
    TestPopUp* second = PopUpBase::ShowPopup<TestPopUp>(WITH_OUTRO);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    EXPECT_EQ(PopUpBase::NumPopupsActive(), 2);
    EXPECT_TRUE(PopUpBase::IsTherePopupActive());
    EXPECT_EQ(events.shown, (std::vector<PopUpBase*>{first, second}));
    // The count events carry the number open after the change, so the first pop-up announces 1 and
    // the second 2.
    EXPECT_EQ(events.shownCounts, (std::vector<int>{1, 2}));
    EXPECT_EQ(first->GetTransform().Parent(), &m_canvas->GetTransform());
    EXPECT_GT(first->GetTransform().SiblingIndex(), screen.GetTransform().SiblingIndex());
    // Later siblings sit on top. With the screen and two pop-ups the canvas has 3 children, so the
    // newest must be at index 2.
    EXPECT_EQ(second->GetTransform().SiblingIndex(), m_canvas->GetTransform().ChildCount() - 1);
    // Whether a pop-up has an animator separates the two ways of closing: without one it closes at
    // once, with one it can play its outro first.
    EXPECT_EQ(first->GetUIAnimator(), nullptr);
    EXPECT_NE(second->GetUIAnimator(), nullptr);

    m_scene.Destroy(first->GetSceneObject(), Destruction::Now);
    m_scene.Destroy(second->GetSceneObject(), Destruction::Now);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_FALSE(PopUpBase::IsTherePopupActive());
}

TEST_F(PopUpBaseTest, ClosingWithoutAnOutroCallsBackAtOnceAndTheCountDropsWhenDestroyed)
{
    PopUpEventLog events;
    int calls = 0;
    // Held as a Ref because the object is destroyed by the StepFrame below. The Ref can then be
    // asked whether its target is gone, where a raw pointer would dangle.
    Ref<TestPopUp> closing = PopUpBase::ShowPopup<TestPopUp>(PLAIN, Count(calls));
    TestPopUp* staying = PopUpBase::ShowPopup<TestPopUp>(PLAIN);
    ASSERT_EQ(PopUpBase::NumPopupsActive(), 2);

    closing->Close();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 2) << "counted until it is destroyed, at the end of the frame";
    closing->Close(); // a second press on the way out changes nothing
    EXPECT_EQ(calls, 1);

    // The end of this frame carries out the destruction that Close asked for. The count goes from
    // 2 to 1, and the closed event reports that new value, 1.
    m_scene.StepFrame();
    EXPECT_TRUE(closing.IsMissing());
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    ASSERT_EQ(events.closed.size(), 1u);
    EXPECT_EQ(events.closedCounts, (std::vector<int>{1}));
    // The recorded pointer now refers to a destroyed pop-up, so it may be compared but not
    // followed.
    EXPECT_NE(events.closed[0], staying);
}

// Records what the pop-up base asks of the audio service; the clip reference is only an identity here.
class AudioServiceWitness : public VLCore::AudioService
{
public:
    // Records each request without playing anything. The clip is kept by address, so a test can
    // check which reference was passed, and the callback is dropped, so code waiting for a sound
    // to end would never hear back from this witness.
    void Play(const VLAudio::AudioClipReference& clipRef, int channel, std::uint64_t delay, bool force, bool looping,
              std::function<void()> /*callback*/, float pitch) override
    {
        plays.push_back({&clipRef, channel, delay, force, looping, pitch});
    }
    void PlayOneShot(const VLAudio::AudioClipReference&, int, float, float) override {}
    void Stop(int) override {}
    void SetChannelVolumeInTime(int, float, float) override {}
    bool GetSFXEnabled() const override { return true; }
    void SetSFXEnabled(bool) override {}
    bool GetMusicEnabled() const override { return true; }
    void SetMusicEnabled(bool) override {}
    const VLAudio::AudioSoundList* GetAudioSoundList() const override { return nullptr; }
    // Resolves a single name. Any other name gives null, so a recorded clip equal to NEGATIVE
    // shows that the pop-up base looked up exactly "ButtonNegative".
    const VLAudio::AudioClipReference* FindSound(std::string_view name) const override
    {
        return name == "ButtonNegative" ? NEGATIVE : nullptr;
    }

    // Filled by position in Play, so the order of these fields must match the braces there. The
    // int and bool members would accept some swapped values without a compile error.
    struct PlayCall
    {
        const VLAudio::AudioClipReference* clip;
        int channel;
        std::uint64_t delay;
        bool force;
        bool looping;
        float pitch;
    };
    std::vector<PlayCall> plays;
    // Never looked into: any address names the sound.
    static inline const char s_negativeToken = 0;
    // A distinct non-null address, fit for comparison only. A char lies behind it, so reading it
    // as a clip reference would be undefined behaviour.
    static inline const auto* NEGATIVE = reinterpret_cast<const VLAudio::AudioClipReference*>(&s_negativeToken);
};

TEST_F(PopUpBaseTest, ClosingPlaysTheNegativeButtonSoundOnTheEffectsChannel)
{
    AudioServiceWitness audio;
    VLCore::Cantrel::InitialiseAudioCantrel(&audio);
    TestPopUp* popUp = PopUpBase::ShowPopup<TestPopUp>(PLAIN);
    popUp->Close();
    // Asserted, not merely expected, because the next line indexes the list. It also shows that
    // one Close makes exactly one request.
    ASSERT_EQ(audio.plays.size(), 1u);
    const auto& play = audio.plays[0];
    EXPECT_EQ(play.clip, AudioServiceWitness::NEGATIVE);
    EXPECT_EQ(play.channel, 2);
    EXPECT_EQ(play.delay, 0u);
    EXPECT_TRUE(play.force) << "restarted even when the channel is busy";
    EXPECT_FALSE(play.looping);
    EXPECT_EQ(play.pitch, 1.0f);
}

TEST_F(PopUpBaseTest, ClosingWithAnOutroCallsBackAfterItsFirstPassThenDestroys)
{
    int calls = 0;
    Ref<TestPopUp> popUp = PopUpBase::ShowPopup<TestPopUp>(WITH_OUTRO, Count(calls));
    m_scene.StepFrame();
    popUp->Close();
    EXPECT_EQ(calls, 0);

    // The outro takes 30 frames; its end is noticed in the frame after.
    m_scene.StepFrames(29);
    // At 60 frames a second, 29 frames are about 0.483 seconds, just short of the outro's 0.5, so
    // the callback must still be waiting.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(popUp->GetUIAnimator()->GetCurrentAnim(), "Outro");
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1) << "a pop-up playing its outro is still open";
    // Steps until the callback arrives and counts the frames it took. The bound of 10 makes a
    // callback that never comes fail the test instead of hanging it, and the limit of 3 checked
    // afterwards leaves room for the frame that ends the clip and the one that notices it.
    int frames = 0;
    while (calls == 0 && frames < 10)
    {
        m_scene.StepFrame();
        ++frames;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_LE(frames, 3);
    EXPECT_TRUE(popUp.IsMissing()) << "destroyed at the end of the frame that called back";
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

TEST_F(PopUpBaseTest, ClosingAgainDuringTheOutroRestartsItAndCallsBackOnce)
{
    int calls = 0;
    Ref<TestPopUp> popUp = PopUpBase::ShowPopup<TestPopUp>(WITH_OUTRO, Count(calls));
    m_scene.StepFrame();
    popUp->Close();
    // 20 of the outro's 30 frames have passed when Close is called again. After 20 more, an outro
    // that had not restarted would be over at frame 40, but the restarted one is only at frame 20.
    // The last 20 frames bring it to 40, past its end.
    m_scene.StepFrames(20);
    popUp->Close();
    m_scene.StepFrames(20);
    EXPECT_EQ(calls, 0) << "the restarted outro has not ended yet";
    m_scene.StepFrames(20);
    // Exactly 1, so the second Close replaced the wait of the first and did not add another
    // callback.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(popUp.IsMissing());
}

TEST_F(PopUpBaseTest, AnOutroThatCannotPlayClosesAtOnce)
{
    int calls = 0;
    Ref<TestPopUp> popUp = PopUpBase::ShowPopup<TestPopUp>(WITH_OUTRO, Count(calls));
    // With its controller disabled the pop-up still has an animator and an "Outro" state but
    // cannot play it. Waiting for the state to end would leave the pop-up open, so Close falls
    // back to calling back immediately.
    popUp->GetComponent<AnimationController>()->SetEnabled(false);
    Log::Capture log;
    popUp->Close();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains("PopUpBase: \"WithOutro\" cannot play its \"Outro\" state; closing it at once"));
    m_scene.StepFrame();
    EXPECT_TRUE(popUp.IsMissing());
}

TEST_F(PopUpBaseTest, ACloseButtonBoundByNameClosesThePopUp)
{
    int calls = 0;
    TestPopUp* popUp = PopUpBase::ShowPopup<TestPopUp>(PLAIN, Count(calls));
    // Looks the close method up by the same constant the information template binds its button
    // with, which checks the name without needing a button. FindMethod returns a pointer, so it is
    // checked before the call.
    const std::function<void()>* method = popUp->FindMethod(PopUpBase::ON_CLOSED_POP_UP_PRESSED_METHOD);
    ASSERT_NE(method, nullptr);
    (*method)();
    EXPECT_EQ(calls, 1);
}

TEST_F(PopUpBaseTest, TheBackButtonClosesOnlyASinglePopUpThatAllowsIt)
{
    int calls = 0;
    Ref<TestPopUp> first = PopUpBase::ShowPopup<TestPopUp>(PLAIN, Count(calls));
    Ref<TestPopUp> second = PopUpBase::ShowPopup<TestPopUp>(PLAIN, Count(calls));
    // Both pop-ups listen to this event and both would react to it, so the rule that exactly one
    // may be open is what keeps the counter at 0.
    VLCore::CoreEvents::SendSystemBackPressedEvent();
    EXPECT_EQ(calls, 0) << "two are open";

    // Leaves one pop-up open, which is then allowed to react to the same event.
    m_scene.Destroy(second->GetSceneObject(), Destruction::Now);
    VLCore::CoreEvents::SendSystemBackPressedEvent();
    // Both pop-ups share the counter, so 1 also shows that destroying the second directly did not
    // run its callback. Only closing does.
    EXPECT_EQ(calls, 1);
    m_scene.StepFrame();
    EXPECT_TRUE(first.IsMissing());
    EXPECT_EQ(VLCore::CoreEvents::SystemBackPressed.HandlerCount(), 0) << "destroyed pop-ups stop listening";
}

TEST_F(PopUpBaseTest, TheForceConnectionPopUpIgnoresTheBackButtonAndClosesOnceOnline)
{
    // Registered for this test alone; the fixture's destructor clears the resource table, so the
    // entry does not reach later tests.
    Resources::Register("Tests/PopUps/ForceConnection", [](SceneObject& root) {
        root.AddComponent<UI::Rectangle>();
        root.AddComponent<VLCore::PopUpForceConnection>();
    });
    int calls = 0;
    Ref<VLCore::PopUpForceConnection> popUp =
        PopUpBase::ShowPopup<VLCore::PopUpForceConnection>("Tests/PopUps/ForceConnection", Count(calls));
    ASSERT_FALSE(popUp.IsNone());
    VLCore::CoreEvents::SendSystemBackPressedEvent();
    EXPECT_EQ(calls, 0);

    // The device is never offline here: the first check, a second in, closes it.
    m_scene.StepFrames(58);
    // 58 frames are about 0.97 seconds at 60 a second, so the first check is not due yet. The 3
    // frames that follow bring the total to 61, just past one second.
    EXPECT_EQ(calls, 0);
    m_scene.StepFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(popUp.IsMissing());
}

TEST_F(PopUpBaseTest, AMissingTemplateOrAMissingPopUpShowsNothingAndCountsNothing)
{
    Log::Capture log;
    EXPECT_EQ(PopUpBase::ShowPopup<TestPopUp>("Tests/PopUps/Missing"), nullptr);
    EXPECT_TRUE(log.Contains("PopUpBase: no pop-up template at \"Tests/PopUps/Missing\""));

    PopUpEventLog events;
    // The template exists, so an instance is made before the missing pop-up component is noticed.
    // Null is returned, and the instance stays in the scene and is destroyed below.
    EXPECT_EQ(PopUpBase::ShowPopup<TestPopUp>(NOT_A_POP_UP), nullptr);
    // Of the right base but another type.
    EXPECT_EQ(PopUpBase::ShowPopup<OtherPopUp>(PLAIN), nullptr);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_TRUE(events.shown.empty());

    // Destroying what was made leaves the count alone.
    for (Transform* child : std::vector<Transform*>(m_canvas->GetTransform().Children()))
    {
        // The loop walks a copy of the child list, so destroying a child immediately cannot
        // disturb the iteration.
        m_scene.Destroy(child->GetSceneObject(), Destruction::Now);
    }
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_TRUE(events.closed.empty());
}

// Uses the plain fixture because the first ShowPopup has to run before any core service is
// published, and PopUpBaseTest publishes in its constructor.
TEST_F(PopUpFixture, WithoutACanvasNothingIsShownOrCountedAndTheInstanceStaysOutsideAnyCanvas)
{
    PopUpEventLog events;
    // No core services at all.
    EXPECT_EQ(PopUpBase::ShowPopup<TestPopUp>(PLAIN), nullptr);
    // A core UI whose delegate has no canvas.
    PublishCoreUI(false);
    EXPECT_EQ(PopUpBase::ShowPopup<TestPopUp>(PLAIN), nullptr);

    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_TRUE(events.shown.empty());
    EXPECT_EQ(m_canvas->GetTransform().ChildCount(), 0);
    // Each of the two failed calls left its instance in the scene without a parent, so they are
    // found through the scene and not through the canvas.
    std::vector<TestPopUp*> made = m_scene.FindComponents<TestPopUp>();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->GetTransform().Parent(), nullptr);

    // These pop-ups never raised the count. If destruction lowered it regardless, the static count
    // would end at -2 and upset every later pop-up.
    for (TestPopUp* popUp : made)
    {
        m_scene.Destroy(popUp->GetSceneObject(), Destruction::Now);
    }
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0) << "an uncounted pop-up is not uncounted";
    EXPECT_TRUE(events.closed.empty());
}

} // namespace
} // namespace PopUpTests

// The gameplay event bus: handlers run in subscription order on the list read at the start of a send, equal bound
// handlers are found again to unsubscribe (the most recent first), and an error leaves the send.
#include "Game/Flow/GameplayEvents.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Both listeners write to this one list, so it shows the order of calls across them.
std::vector<std::string> g_calls;

class Listener
{
public:
    explicit Listener(std::string name) : m_name(std::move(name)) {}
    void GameplayEvents_BallIsReady() { g_calls.push_back(m_name); }
    void GameplayEvents_Other() { g_calls.push_back(m_name + ".other"); }
    // Writes its entry first and then takes itself off the list while the send that called it is
    // still running.
    void UnsubscribeItself()
    {
        g_calls.push_back(m_name + ".leaving");
        GameplayEvents::BallIsReady.Unsubscribe(this, &Listener::UnsubscribeItself);
    }
    void Throws() { throw std::runtime_error("handler failed"); }

private:
    std::string m_name;
};

class EventBusFixture : public testing::Test
{
protected:
    EventBusFixture() { g_calls.clear(); }
    ~EventBusFixture() override
    {
        // The lists belong to the class and live for the whole process: leave them as found.
        for (Listener* listener : {&m_a, &m_b})
        {
            // Each Unsubscribe removes at most one entry and does nothing when there is none, so
            // four rounds clear up to four equal subscriptions; the tests here make at most two.
            // This runs in the destructor body, while both listeners still exist.
            for (int i = 0; i < 4; ++i)
            {
                GameplayEvents::BallIsReady.Unsubscribe(listener, &Listener::GameplayEvents_BallIsReady);
                GameplayEvents::BallIsReady.Unsubscribe(listener, &Listener::GameplayEvents_Other);
                GameplayEvents::BallIsReady.Unsubscribe(listener, &Listener::UnsubscribeItself);
                GameplayEvents::BallIsReady.Unsubscribe(listener, &Listener::Throws);
            }
        }
    }
    Listener m_a{"a"};
    Listener m_b{"b"};
};

TEST_F(EventBusFixture, SendWithoutSubscribersDoesNothing)
{
    // The lists are shared by the whole process, so this also relies on no earlier test having
    // left a handler behind.
    EXPECT_EQ(GameplayEvents::GameStarted.HandlerCount(), 0) << "nothing in the game sends or hears GameStarted";
    GameplayEvents::SendGameStartedEvent();
    GameplayEvents::SendBallIsReadyEvent();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(EventBusFixture, HandlersRunInSubscriptionOrderAndTwiceWhenSubscribedTwice)
{
    GameplayEvents::BallIsReady.Subscribe(&m_b, &Listener::GameplayEvents_BallIsReady);
    GameplayEvents::BallIsReady.Subscribe(&m_a, &Listener::GameplayEvents_BallIsReady);
    GameplayEvents::BallIsReady.Subscribe(&m_b, &Listener::GameplayEvents_BallIsReady);
    GameplayEvents::SendBallIsReadyEvent();
    // b was subscribed first, so it leads although it was declared after a, and its second
    // subscription earns a second call at the end.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b", "a", "b"}));
}

TEST_F(EventBusFixture, UnsubscribeRemovesTheMostRecentEqualHandlerOnly)
{
    // The list becomes a, b, a. Removing the last a leaves a, b, while removing the first would
    // leave b, a, so the expected order tells the two apart.
    GameplayEvents::BallIsReady.Subscribe(&m_a, &Listener::GameplayEvents_BallIsReady);
    GameplayEvents::BallIsReady.Subscribe(&m_b, &Listener::GameplayEvents_BallIsReady);
    GameplayEvents::BallIsReady.Subscribe(&m_a, &Listener::GameplayEvents_BallIsReady);
    GameplayEvents::BallIsReady.Unsubscribe(&m_a, &Listener::GameplayEvents_BallIsReady);
    // Same target, other method; other target, same method: neither is equal, nothing changes.
    GameplayEvents::BallIsReady.Unsubscribe(&m_a, &Listener::GameplayEvents_Other);
    // It is a different object, and handlers are matched by their target object as well as their
    // method.
    Listener stranger("c");
    GameplayEvents::BallIsReady.Unsubscribe(&stranger, &Listener::GameplayEvents_BallIsReady);
    GameplayEvents::SendBallIsReadyEvent();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventBusFixture, ChangesDuringASendApplyToLaterSendsOnly)
{
    GameplayEvents::BallIsReady.Subscribe(&m_a, &Listener::UnsubscribeItself);
    GameplayEvents::BallIsReady.Subscribe(&m_b, &Listener::GameplayEvents_BallIsReady);
    GameplayEvents::SendBallIsReadyEvent();
    GameplayEvents::SendBallIsReadyEvent();
    // In the first send b still runs after a has left, since a's removal does not disturb the list
    // being walked. The second send finds only b, which makes three entries.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.leaving", "b", "b"}));
}

TEST_F(EventBusFixture, AnErrorInAHandlerLeavesTheSend)
{
    GameplayEvents::BallIsReady.Subscribe(&m_a, &Listener::Throws);
    // Subscribed second, so it would be reached only if the send carried on past a's error.
    GameplayEvents::BallIsReady.Subscribe(&m_b, &Listener::GameplayEvents_BallIsReady);
    EXPECT_THROW(GameplayEvents::SendBallIsReadyEvent(), std::runtime_error);
    EXPECT_TRUE(g_calls.empty()) << "the handlers after the failing one do not run";
}

} // namespace

#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Web/WWWCurl.h"
#include "Tests/Support/Engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vorna {
namespace {

/// Waits of a coroutine on downloads, each noting when it is called and when it ends.
class WaitOnDownloadTest : public EngineFixture {
protected:
    struct Wait {
        std::string* record;
        char letter;
        std::function<void()> action;
    };

    ~WaitOnDownloadTest() override { GetDelayedCallManager().ClearAll(); }

    /// Refused at once, and so done.
    static WWW* MakeDoneDownload()
    {
        WWW* download = WWWCurl::Create("http://127.0.0.1:1/", nullptr, -1, {{"A", "1"}});
        download->Retain();
        return download;
    }

    void WaitOn(WWW& download, Wait& wait)
    {
        const DelayedCallback called = [](Object*, void* data) {
            auto& self = *static_cast<Wait*>(data);
            *self.record += self.letter;
            if (self.action)
                self.action();
        };
        const DelayedCleanup ended = [](void* data) {
            auto& self = *static_cast<Wait*>(data);
            *self.record += static_cast<char>(std::toupper(self.letter));
        };
        download.CallWhenDone(called, &owner, &wait, ended);
    }

    std::string RunFrame()
    {
        GetTimeManager().Update();
        GetDelayedCallManager().Update(DelayedCallMode::AfterUpdate);
        return std::exchange(record, {});
    }

    GameObject& owner = MakeGameObject();
    std::string record;
};

TEST_F(WaitOnDownloadTest, ACallbackMayStopItsWaitAndWaitAgain)
{
    WWW* first = MakeDoneDownload();
    WWW* second = MakeDoneDownload();
    Wait next{&record, 'b'};
    // As a coroutine does that stops the coroutines of its owner, then starts one that waits on another download.
    Wait stopping{&record, 'a', [&] {
                      GetDelayedCallManager().CancelCallDelayed(owner.GetInstanceID(), WWW::PollUntilDone);
                      WaitOn(*second, next);
                  }};
    WaitOn(*first, stopping);
    first->Release();

    EXPECT_EQ(RunFrame(), "aA");
    EXPECT_EQ(RunFrame(), "bB");
    EXPECT_EQ(RunFrame(), "");
    second->Release();
}

} // namespace
} // namespace Vorna

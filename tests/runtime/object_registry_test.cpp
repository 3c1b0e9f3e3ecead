#include <gtest/gtest.h>

#include <vector>

#include "runtime/error_state.h"
#include "runtime/object_registry.h"

namespace kal {
namespace {

struct Sample {
    int id;
    Sample* next = nullptr;
    int payload = 0;
};

std::vector<int> g_freed;
void FreeSample(Sample* s) {
    g_freed.push_back(s->payload);
    delete s;
}

TEST(ObjectRegistry, ReplacingANumberFreesTheOldObjectFirst) {
    g_freed.clear();
    ObjectRegistry<Sample> samples(kErrSampleNotFound, FreeSample);
    samples.Add(new Sample{3, nullptr, 30});
    samples.Add(new Sample{1, nullptr, 10});
    samples.Add(new Sample{3, nullptr, 31});
    EXPECT_EQ(g_freed, std::vector<int>{30});
    std::vector<int> order;
    for (Sample* s : samples) order.push_back(s->payload);
    EXPECT_EQ(order, (std::vector<int>{10, 31}));
}

// A lookup only looks; the report of a miss names the number explicitly.
TEST(ObjectRegistry, MissesReportTheNumberAndTheKindsCode) {
    g_freed.clear();
    ResetErrorState();
    ObjectRegistry<Sample> brushes(kErrBrushNotFound, FreeSample);
    brushes.Add(new Sample{1, nullptr, 1});
    EXPECT_EQ(brushes.Find(42), nullptr);
    EXPECT_EQ(Errors.argNumber, 0);
    EXPECT_EQ(brushes.NotFound(42), kErrBrushNotFound);
    EXPECT_EQ(Errors.argNumber, 42);
    EXPECT_FALSE(brushes.Release(8));
    EXPECT_EQ(Errors.argNumber, 42);
    EXPECT_EQ(brushes.Free(7), kErrBrushNotFound);
    EXPECT_EQ(Errors.argNumber, 7);
    EXPECT_EQ(brushes.Find(1)->payload, 1);
    EXPECT_EQ(brushes.Free(1), kOk);
    EXPECT_EQ(g_freed, std::vector<int>{1});
    EXPECT_TRUE(brushes.Empty());
}

TEST(ObjectRegistry, ReleaseAllGoesInCreationOrder) {
    g_freed.clear();
    {
        ObjectRegistry<Sample> timers(kErrTimerNotFound, FreeSample);
        for (int i = 1; i <= 3; ++i) timers.Add(new Sample{i * 10, nullptr, i});
        timers.ReleaseAll();
        EXPECT_EQ(g_freed, (std::vector<int>{1, 2, 3}));
        timers.Add(new Sample{5, nullptr, 5});
    }
    EXPECT_EQ(g_freed.back(), 5);  // the destructor releases what is left
}

}  // namespace
}  // namespace kal

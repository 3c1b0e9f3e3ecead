#include <gtest/gtest.h>

#include <algorithm>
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

// A renumbered object keeps its place and is found by its new number only;
// one that held the new number is freed.
TEST(ObjectRegistry, RenumberKeepsThePlaceAndFreesTheHolderOfTheNewNumber) {
    g_freed.clear();
    ObjectRegistry<Sample> r(kErrBGPicNotFound, FreeSample);
    for (int id : {1, 2, 3, 4}) r.Add(new Sample{id, nullptr, id});
    EXPECT_TRUE(r.Renumber(2, 9));
    EXPECT_EQ(r.Find(2), nullptr);
    ASSERT_NE(r.Find(9), nullptr);
    EXPECT_EQ(r.Find(9)->payload, 2);
    EXPECT_TRUE(r.Renumber(9, 4));  // 4 is freed; the renumbered one keeps its place
    EXPECT_EQ(g_freed, std::vector<int>{4});
    EXPECT_FALSE(r.Renumber(42, 1));
    std::vector<int> order;
    for (Sample* s : r) order.push_back(s->id);
    EXPECT_EQ(order, (std::vector<int>{1, 4, 3}));
    r.Add(new Sample{5, nullptr, 5});  // the tail is still right
    EXPECT_EQ(r.Free(3), kOk);
    order.clear();
    for (Sample* s : r) order.push_back(s->payload);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 5}));
}

// Unlinking at the head, in the middle and at the tail, then appending:
// the index beside the list must follow every change, checked against a
// plain list of the numbers in creation order.
TEST(ObjectRegistry, IndexFollowsEveryChangeOfTheList) {
    g_freed.clear();
    ObjectRegistry<Sample> r(kErrTimerNotFound, FreeSample);
    std::vector<int> model;
    unsigned seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int step = 0; step < 4000; ++step) {
        int id = static_cast<int>(next() % 64);
        auto at = std::find(model.begin(), model.end(), id);
        if (next() % 3 == 0) {
            EXPECT_EQ(r.Free(id), at == model.end() ? kErrTimerNotFound : kOk);
            if (at != model.end()) model.erase(at);
        } else {
            r.Add(new Sample{id, nullptr, id});
            if (at != model.end()) model.erase(at);
            model.push_back(id);
        }
        ASSERT_EQ(r.Count(), model.size());
    }
    std::vector<int> order;
    for (Sample* s : r) order.push_back(s->id);
    EXPECT_EQ(order, model);
    for (int id = 0; id < 64; ++id) {
        bool present = std::find(model.begin(), model.end(), id) != model.end();
        ASSERT_EQ(r.Find(id) != nullptr, present) << id;
        if (present) {
            EXPECT_EQ(r.Find(id)->id, id);
        }
    }
    // Appending after the tail was unlinked goes behind the new tail.
    int last = model.back();
    ASSERT_EQ(r.Free(last), kOk);
    r.Add(new Sample{1000, nullptr, 1000});
    order.clear();
    for (Sample* s : r) order.push_back(s->id);
    EXPECT_EQ(order.back(), 1000);
    EXPECT_EQ(order.size(), model.size());
}

}  // namespace
}  // namespace kal

// Values, strings and tables: the conversions, the string hash and table
// resizing, and the table layout rules (main positions, rehash, order).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vm/collector.h"
#include "vm/convert.h"
#include "vm/strings.h"
#include "vm/table.h"
#include "vm_fixture.h"

namespace kal::test {
namespace {

using Values = VmTest;

// Hex input has odd corners: only a lower-case x is accepted, a lone $ reads as 0 while a lone 0x
// fails, values over 32 bits stop at 4294967295, and $-1 wraps round to the same number. Blanks
// around a number are fine.
TEST(Conversion, TextToNumber) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"0x1F", true, 31},        {"$1f", true, 31},          {"$ff", true, 255},
        {" 12.5e1 ", true, 125},   {"0X1F", false, 0},         {"12abc", false, 0},
        {"0x", false, 0},          {"$", true, 0},             {"$FFFFFFFFFF", true, 4294967295.0},
        {"0xFFFFFFFF", true, 4294967295.0}, {"-3.5", true, -3.5}, {".5", true, 0.5},
        {"5.", true, 5},           {"1e", false, 0},           {"inf", false, 0},
        {"nan", false, 0},         {"", false, 0},             {"  ", false, 0},
        {"0x10 ", true, 16},       {"$-1", true, 4294967295.0}, {"0x1G", false, 0},
    };
    for (const Case& c : cases) {
        // -99 is no expected value, so a call that reports success without writing a result is
        // caught.
        double v = -99;
        EXPECT_EQ(StringToNumber(c.text, &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(Values, NumberToText) {
    struct Case {
        double n;
        const char* text;
    } cases[] = {{0.1, "0.1"}, {100, "100"}, {1.0 / 3, "0.33333333333333"}, {-0.0, "-0"}, {1e20, "1e+20"}};
    for (const Case& c : cases) {
        PushNumber(L, c.n);
        EXPECT_STREQ(ToStringAt(L, -1), c.text);
        EXPECT_EQ(TypeAt(L, -1), kTypeString);  // converted in place
        Pop(L, 1);
    }
    PushNil(L);
    EXPECT_STREQ(ToStringAt(L, -1), "");
}

// The length argument cuts "abcd" to "abc", so both strings have the same content. NaN differs
// from itself even when both operands are the same stack slot, so an identity shortcut would be
// wrong.
TEST_F(Values, RawEquality) {
    PushString(L, "abc");
    PushLString(L, "abcd", 3);
    EXPECT_TRUE(RawEqualAt(L, -1, -2));
    PushNumber(L, std::nan(""));
    EXPECT_FALSE(RawEqualAt(L, -1, -1));
}

TEST(StringHash, SamplesLongStringsFromTheEnd) {
    // h = len; for i = len down to step by step: h ^= (h<<5) + (h>>2) + byte[i-1]
    uint32_t h = 3;
    // A string this short has step 1, so all three bytes count, the last one first. Round one adds
    // 96 + 0 + 99 = 195, and 3 ^ 195 = 192.
    for (int i = 3; i >= 1; --i) h ^= (h << 5) + (h >> 2) + static_cast<unsigned char>("abc"[i - 1]);
    EXPECT_EQ(StringHash("abc", 3), h);
    // 64 bytes: step 3, so byte 0 (i = 1 is never reached: 64, 61, ..., 4, 1) ...
    std::string a(64, 'x'), b(64, 'x');
    b[1] = 'y';  // position 1 is i = 2: not sampled (64 - 3k never equals 2)
    EXPECT_EQ(StringHash(a.data(), a.size()), StringHash(b.data(), b.size()));
}

TEST_F(Values, InterningGivesOneObjectPerContent) {
    ScriptString* e1 = InternString(L, "", 0);
    ScriptString* e2 = InternCString(L, "");
    EXPECT_EQ(e1, e2);
    // Both texts have a zero byte in the middle. Stopping there would make them the same "a", so
    // the length has to decide.
    ScriptString* n1 = InternString(L, "a\0b", 3);
    ScriptString* n2 = InternString(L, "a\0c", 3);
    EXPECT_NE(n1, n2);
    EXPECT_EQ(n1->length, 3u);
    // Same sampled bytes, different unsampled bytes: same bucket, distinct strings.
    std::string a(64, 'x'), b(64, 'x');
    b[1] = 'y';
    // Equal hashes send both strings to one bucket, so only a comparison of the contents tells
    // them apart. The last lookup has to find sb again and not add a third object.
    ScriptString* sa = InternString(L, a.data(), a.size());
    ScriptString* sb = InternString(L, b.data(), b.size());
    EXPECT_NE(sa, sb);
    EXPECT_EQ(InternString(L, b.data(), b.size()), sb);
}

TEST_F(Values, StringTableGrowsPastOneStringPerBucket) {
    StringTable& st = L->shared->strings;
    ASSERT_EQ(st.size, 32u);
    uint32_t before = st.count;
    int added = 0;
    char buf[16];
    // The bound of 100 ends the loop if the table never grows. Growth comes with the string that
    // lifts the count over the bucket count, here the 33rd in 32 buckets.
    while (st.size == 32 && added < 100) {
        std::snprintf(buf, sizeof buf, "s%d", added++);
        InternCString(L, buf);
    }
    EXPECT_EQ(st.size, 64u);
    EXPECT_EQ(st.count, 33u);
    EXPECT_GT(st.count, before);
}

TEST_F(Values, CollectionShrinksTheStringTable) {
    StringTable& st = L->shared->strings;
    char buf[16];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(buf, sizeof buf, "tmp%d", i);
        InternCString(L, buf);
    }
    // From 32 buckets the table doubles at the 33rd string and again at the 65th.
    ASSERT_EQ(st.size, 128u);
    FullCollection(L);  // the temporary strings die; few remain
    EXPECT_EQ(st.size, 64u);
    FullCollection(L);
    // 64 is the floor for shrinking, although a new state starts with 32 buckets.
    EXPECT_EQ(st.size, 64u);  // not below 64
}

class Tables : public VmTest {
protected:
    // Owned by the collector and kept alive by its stack slot. When a test points it at another
    // table, Set and Keys work on that one.
    Table* t = nullptr;
    void SetUp() override {
        VmTest::SetUp();
        PushNewTable(L);  // keeps it reachable
        t = AsTable(L->top[-1]);
    }
    void Set(double key, double value) {
        // TableSet returns the slot for the key, adding the key when absent. The value is written
        // at once, because a later insert may move the slots.
        Value k = NumberValue(key);
        *TableSet(L, t, &k) = NumberValue(value);
    }
    std::vector<double> Keys() {
        std::vector<double> keys;
        Value kv[2];
        // A nil key asks for the first entry; after that each key found is the start of the next
        // step. The tag is not checked, so this suits number keys only.
        SetNil(&kv[0]);
        while (TableNext(L, t, kv)) keys.push_back(kv[0].n);
        return keys;
    }
};

TEST_F(Tables, KeysZeroToNineLayout) {
    for (int k = 0; k <= 9; ++k) Set(k, k * 10);
    // Keys 1 to 9 fill nine of the 16 array slots. 0 is no array index, so it sits in a node and
    // comes last.
    EXPECT_EQ(t->arraySize, 16);
    EXPECT_EQ(NodeCount(t), 2);
    EXPECT_EQ(Keys(), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
}

// Iteration order follows the node positions that the main-position and
// collision rules give; these orders were worked out by hand from them.
TEST_F(Tables, IterationOrderAfterCollisionsAndRehashes) {
    struct Key {
        const char* text;  // null: the number
        double number;
    };
    auto value = [&](const Key& k) {
        Value v;
        if (k.text)
            SetString(&v, InternCString(L, k.text));
        else
            v = NumberValue(k.number);
        return v;
    };
    auto render = [&]() {
        std::string out;
        Value kv[2];
        SetNil(&kv[0]);
        while (TableNext(L, t, kv)) {
            char buf[32];
            if (kv[0].tag == kTypeString)
                out += AsString(kv[0])->bytes();
            else
                out += (std::snprintf(buf, sizeof buf, "%g", kv[0].n), buf);
            out += " ";
        }
        return out;
    };
    struct Step {
        Key key;
        bool remove;
    };
    struct Case {
        std::vector<Step> steps;
        const char* order;
        int arraySize, nodes;
    } cases[] = {
        {{{{"x", 0}, false}, {{"y", 0}, false}, {{"z", 0}, false}, {{nullptr, 5}, false}, {{"w", 0}, false},
          {{nullptr, 2.5}, false}, {{nullptr, 0}, false}, {{"name", 0}, false}, {{nullptr, -1}, false},
          {{nullptr, 3}, false}},
         "-1 2.5 0 3 w y x name z 5 ", 0, 16},
        {{{{"a", 0}, false}, {{"b", 0}, false}, {{"c", 0}, false}, {{"d", 0}, false}, {{"e", 0}, false},
          {{"b", 0}, true}, {{"d", 0}, true}, {{"f", 0}, false}, {{"g", 0}, false}, {{"h", 0}, false}},
         "a h c e g f ", 0, 8},
        {{{{nullptr, 10}, false}, {{nullptr, 20}, false}, {{nullptr, 30}, false}, {{nullptr, 1}, false},
          {{nullptr, 2}, false}, {{nullptr, 3}, false}, {{nullptr, 0.5}, false}, {{nullptr, -0.0}, false}},
         "1 2 3 10 30 20 -0 0.5 ", 4, 8},
    };
    for (const Case& c : cases) {
        PushNewTable(L);
        t = AsTable(L->top[-1]);
        for (const Step& st : c.steps) {
            Value k = value(st.key);
            *TableSet(L, t, &k) = st.remove ? NilValue() : NumberValue(1);
        }
        // The array part comes before the nodes: in the third case 1 2 3 lie in an array of 4
        // whose empty slot is skipped, and the other five keys follow in node order.
        EXPECT_EQ(render(), c.order);
        EXPECT_EQ(t->arraySize, c.arraySize);
        EXPECT_EQ(NodeCount(t), c.nodes);
    }
}

TEST_F(Tables, KeyIdentityRules) {
    Set(1, 5);
    Value one = NumberValue(1.0), half = NumberValue(1.5), negZero = NumberValue(-0.0), zero = NumberValue(0);
    EXPECT_EQ(TableGet(t, &one)->n, 5);
    *TableSet(L, t, &negZero) = NumberValue(7);
    // -0.0 and 0 compare equal and so are one key.
    EXPECT_EQ(TableGet(t, &zero)->n, 7);
    Value nil = NilValue();
    EXPECT_EQ(TableGet(t, &nil)->n, 7);  // nil reads key 0
    // 1.5 must not be cut to 1, which holds 5.
    EXPECT_TRUE(IsNil(*TableGet(t, &half)));
    *TableSet(L, t, &half) = NumberValue(9);
    EXPECT_EQ(TableGet(t, &half)->n, 9);
}

TEST_F(Tables, FirstHashKeyOfDummyNodeTableMakesTwoNodes) {
    // An empty table points at a node in the shared state. A key written there would not belong to
    // this table alone, so the first insert has to give it nodes of its own.
    EXPECT_EQ(t->nodes, &L->shared->dummyNode);
    Set(0, 1);
    EXPECT_EQ(NodeCount(t), 2);
    EXPECT_NE(t->nodes, &L->shared->dummyNode);
    EXPECT_TRUE(IsNil(L->shared->dummyNode.key));
}

TEST_F(Tables, RehashKeepsOnlyKeysWithValues) {
    for (int k = 0; k < 12; ++k) Set(k + 0.5, 1);
    ASSERT_EQ(NodeCount(t), 16);
    for (int k = 0; k < 12; ++k) {
        Value key = NumberValue(k + 0.5);
        *TableSet(L, t, &key) = NilValue();
    }
    // New keys reuse emptied nodes until the free cursor runs out; the
    // rehash then counts only the keys that still hold values.
    int added = 0;
    while (NodeCount(t) == 16 && added < 64) Set(1000.5 + added++, 2);
    ASSERT_LT(added, 64);
    // The new size is the smallest power of two above the number of live keys: 3 keys would give 4
    // and 4 would give 8.
    EXPECT_EQ(NodeCount(t), 1 << (FloorLog2(static_cast<uint32_t>(added)) + 1));
    EXPECT_EQ(Keys().size(), static_cast<size_t>(added));
}

TEST_F(Tables, NextWithUnknownKeyFails) {
    Set(1, 1);
    // TableNext raises its error, so it runs in a command under ProtectedCall, which turns the
    // error into a return code. 55.5 was never put into the table.
    PushCommand(L, [](ScriptState* s) {
        Table* table = AsTable(s->base[0]);
        Value kv[2] = {NumberValue(55.5), NilValue()};
        TableNext(s, table, kv);
        return 0;
    }, 0);
    PushCopy(L, 1);
    EXPECT_EQ(ProtectedCall(L, 1, 0), kErrInvalidNextKey);
}

TEST_F(Tables, DenseIntegerKeysStayInTheArray) {
    for (int k = 1; k <= 1000; ++k) Set(k, k);
    // 1024 is the first power of two that holds 1000 keys.
    EXPECT_EQ(t->arraySize, 1024);
    EXPECT_LE(NodeCount(t), 2);
}

}  // namespace
}  // namespace kal::test

namespace kal::test {
namespace {

TEST(NumberFormat, MatchesPrintfForIntegersAndOthers) {
    // 99999999999999 has 14 digits and is printed in full; 100000000000000 has 15 and becomes
    // 1e+14. The samples sit on both sides of that border.
    const double samples[] = {0, -0.0, 1, -1, 99999999999999.0, 100000000000000.0, -99999999999999.0,
                              123456789, 0.5, 1e100, -1e-5, 4294967295.0, 1e14 - 1, 2.5e13};
    for (double d : samples) {
        char mine[32], ref[32];
        FormatNumber(d, mine);
        std::snprintf(ref, sizeof ref, "%.14g", d);
        EXPECT_STREQ(mine, ref) << d;
    }
}

}  // namespace
}  // namespace kal::test

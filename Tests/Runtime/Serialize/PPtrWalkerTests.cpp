/*
 * Checks how PPtrWalker visits the references inside a value, passing each id and its flags to a
 * Recorder. The Recorder's answer differs from every nonzero id it is given, so a changed field
 * reveals whether the walker stored the answer.
 */
#include "Tests/Runtime/Serialize/Specimen.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::Pair;

/// Notes what it is shown, and answers ten times the id.
struct Recorder : PPtrFunctor {
    std::vector<std::pair<int32_t, uint32_t>> visits;

    int32_t operator()(int32_t instanceID, MetaFlags flags) override
    {
        visits.emplace_back(instanceID, ToUnderlying(flags));
        return instanceID * 10;
    }
};

TEST(PPtrWalker, AccumulatesFlagsDownTheNestingOnly)
{
    Link father{2}, other{6};
    std::vector<Link> children{{4}};
    Fields inner{[&](auto& transfer) {
        transfer.Transfer(father, "father", MetaFlags::ClearIfOutside);
        transfer.Transfer(children, "children", MetaFlags::Dependency);
    }};
    Recorder recorder;
    PPtrWalker walker(recorder, PPtrWalker::Mode::Observe);
    walker.Transfer(inner, "inner", MetaFlags::Simple);
    walker.Transfer(other, "other");

    // The flags of inner, 0x800, are joined with those of each field in it: 0x800 | 0x80 = 0x880
    // and 0x800 | 0x40 = 0x840. They no longer apply to other, which follows inner.
    EXPECT_THAT(recorder.visits, ElementsAre(Pair(2, 0x880), Pair(4, 0x840), Pair(6, 0)));
    EXPECT_EQ(father.id, 2);
    EXPECT_EQ(children[0].id, 4);
}

TEST(PPtrWalker, WritesBackEverywhereButInSetsAndMaps)
{
    Specimen specimen = MakeSpecimen();
    std::map<std::string, Link> named{{"a", {8}}};
    Recorder recorder;
    PPtrWalker walker(recorder, PPtrWalker::Mode::WriteBack);
    walker.Transfer(specimen, "specimen");
    walker.Transfer(named, "named");

    Specimen expected = MakeSpecimen();
    expected.parts[0].owner.id = -120;
    expected.parts[1].owner.id = 140;
    // The set yields 2 before 4 because it is sorted. Its elements are visited but keep their ids,
    // as a change in place could break that order.
    EXPECT_THAT(recorder.visits, ElementsAre(Pair(-12, 0), Pair(14, 0), Pair(2, 0), Pair(4, 0), Pair(8, 0)));
    EXPECT_TRUE(specimen == expected);
    EXPECT_EQ(named["a"].id, 8);
}

} // namespace
} // namespace Vorna

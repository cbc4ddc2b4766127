// Which unit goes to which port: the audit file's results, --redo, fewer
// ports than units.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "provision/Manifest.h"
#include "provision/ProvisionPlan.h"

namespace {

std::vector<ManifestUnit> Units(const std::vector<std::string>& names) {
    std::vector<ManifestUnit> units;
    // The third field counts from 2: units.size() is read before push_back, so u1 gets 2 and u2
    // gets 3.
    for (const std::string& name : names) units.push_back({name, {}, units.size() + 2});
    return units;
}

std::vector<std::string> Handed(const ProvisionPlan& plan) {
    std::vector<std::string> handed;
    // Each assignment is shown as port=unit in the plan's order, e.g. "A=u2".
    for (const Assignment& a : plan.assignments) handed.push_back(a.port + "=" + a.unit->unit);
    return handed;
}

}  // namespace

TEST(ProvisionPlan, UnitsGoToPortsInManifestOrderSkippingFinishedAndWithholdingUnfinished) {
    struct Case {
        const char* name;
        std::vector<std::string> ports;
        std::vector<std::string> redo;
        std::map<std::string, std::string> latest;
        std::set<std::string> unfinished;
        std::vector<std::string> handed;
        std::vector<std::string> withheld;
    };
    // Withholding follows `unfinished`, and `latest` picks the reason text. In the mismatch case
    // u2 is "stopped" but not unfinished, so it is handed out again. With u1 ok, ports A and B
    // take the next two units in manifest order, u2 and u3. In the redo case u1 is handed out
    // although unfinished, and u4 although ok.
    const std::vector<Case> cases = {
        {"fresh file", {"A", "B"}, {}, {}, {}, {"A=u1", "B=u2"}, {}},
        {"more ports than units",
         {"A", "B", "C", "D", "E"},
         {},
         {},
         {},
         {"A=u1", "B=u2", "C=u3", "D=u4"},
         {}},
        {"ok units are skipped", {"A", "B"}, {}, {{"u1", "ok"}, {"u2", "failed"}}, {}, {"A=u2", "B=u3"}, {}},
        {"mismatch and stopped-before-start are handed out again",
         {"A", "B"},
         {},
         {{"u1", "mismatch"}, {"u2", "stopped"}},
         {},
         {"A=u1", "B=u2"},
         {}},
        {"an unfinished unit waits",
         {"A", "B"},
         {},
         {{"u1", "started"}, {"u2", "stopped"}},
         {"u1", "u2"},
         {"A=u3", "B=u4"},
         {"u1:it was started but has no result", "u2:it was stopped (Ctrl-C) after its device was touched"}},
        {"redo hands out an unfinished and an ok unit",
         {"A", "B"},
         {"u1", "u4"},
         {{"u1", "started"}, {"u2", "ok"}, {"u3", "ok"}, {"u4", "ok"}},
         {"u1"},
         {"A=u1", "B=u4"},
         {}},
        {"no port", {}, {}, {}, {}, {}, {}},
    };
    // One manifest of four units serves every case. Assign gets it with each case's ports, redo
    // list, latest results and unfinished set.
    const std::vector<ManifestUnit> units = Units({"u1", "u2", "u3", "u4"});
    for (const Case& c : cases) {
        const ProvisionPlan plan = Assign(units, c.ports, c.redo, c.latest, c.unfinished);
        EXPECT_EQ(Handed(plan), c.handed) << c.name;
        std::vector<std::string> withheld;
        for (const WithheldUnit& w : plan.withheld) withheld.push_back(w.unit + ":" + w.because);
        EXPECT_EQ(withheld, c.withheld) << c.name;
    }
}

TEST(ProvisionPlan, RedoOfAUnitTheManifestLacksIsNamed) {
    const std::vector<ManifestUnit> units = Units({"u1", "u2"});
    std::string error;
    // The order of the --redo list does not matter when every name is in the manifest. The error
    // text is checked only after the call with the unknown name.
    EXPECT_FALSE(RedoesAnUnknownUnit(units, {"u2", "u1"}, error));
    EXPECT_TRUE(RedoesAnUnknownUnit(units, {"u1", "pump-9"}, error));
    EXPECT_EQ(error, "--redo pump-9: not a unit of the manifest");
}

#include "cli/ParamsJson.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "params/DtuParams.h"
#include "params/ParamDiff.h"
#include "params/ParamTable.h"
#include "platform/CodePage.h"
#include "platform/ControlChars.h"

namespace {

// Builds the object member by member, separating them with commas.
class JsonObject {
public:
    explicit JsonObject(std::string& out) : out(out) { out += '{'; }
    ~JsonObject() { out += '}'; }

    void Key(std::string_view key) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, key);
        out += ':';
    }
    // A flag holds whatever byte the device sent: decoded like the texts, so
    // that a byte outside ASCII cannot make the output invalid UTF-8.
    void Field(std::string_view key, const ParamField& field, DtuParams& p, size_t index, bool showSecrets) {
        Key(key);
        AppendValue(out, field, p, index, showSecrets);
    }
    // An array of `count` items, item `i` appended to the output by `appendItem(i)`.
    template <typename AppendItem>
    void Array(std::string_view key, size_t count, AppendItem appendItem) {
        Key(key);
        out += '[';
        for (size_t i = 0; i < count; ++i) {
            if (i) out += ',';
            appendItem(i);
        }
        out += ']';
    }

    static void AppendValue(std::string& out, const ParamField& field, DtuParams& p, size_t index,
                            bool showSecrets) {
        const FieldRef place = field.at(p, index);
        if (place.room == 0) {
            out += std::to_string(NumberOf(field, p, index));
            return;
        }
        const std::string utf8 = DeviceToUtf8(TextOf(place));
        AppendJsonString(out, field.secret && !showSecrets ? MaskedText(utf8) : utf8);
    }

private:
    std::string& out;
    bool first = true;
};

// One member of the object: a field of a group of one command, or a repeated
// group's array of entries.
struct Member {
    const char* at;  // where it lives in the block: members go in declared order
    const ParamGroup* group;
    const ParamField* field;  // nullptr for the group's array
};

std::vector<Member> Members(DtuParams& p) {
    std::vector<Member> members;
    for (const ParamGroup& group : ParamGroups()) {
        if (!group.array.empty()) {
            const char* first = group.fields[0].at(p, 0).area;
            for (const ParamField& field : group.fields)
                first = std::min<const char*>(first, field.at(p, 0).area);
            members.push_back({first, &group, nullptr});
            continue;
        }
        for (const ParamField& field : group.fields) members.push_back({field.at(p, 0).area, &group, &field});
    }
    std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.at < b.at; });
    return members;
}

// An entry of a repeated group as an object, its fields in declared order.
void AppendEntry(std::string& out, const ParamGroup& group, DtuParams& p, size_t entry, bool showSecrets) {
    std::vector<const ParamField*> fields;
    for (const ParamField& field : group.fields) fields.push_back(&field);
    std::sort(fields.begin(), fields.end(),
              [&](const ParamField* a, const ParamField* b) { return a->at(p, 0).area < b->at(p, 0).area; });
    JsonObject object(out);
    for (const ParamField* field : fields) object.Field(field->name, *field, p, entry, showSecrets);
}

}  // namespace

std::string ParamsToJson(const DtuParams& params, bool showSecrets) {
    DtuParams p = params;
    std::string out;
    {
        JsonObject o(out);
        for (const Member& member : Members(p)) {
            if (member.field == nullptr) {
                const ParamGroup& group = *member.group;
                o.Array(group.array, EntriesInUse(group, p),
                        [&](size_t entry) { AppendEntry(out, group, p, entry, showSecrets); });
            } else if (member.field->items > 1) {
                const ParamField& field = *member.field;
                o.Array(field.name, field.items,
                        [&](size_t item) { JsonObject::AppendValue(out, field, p, item, showSecrets); });
            } else {
                o.Field(member.field->name, *member.field, p, 0, showSecrets);
            }
        }
    }
    return out;
}

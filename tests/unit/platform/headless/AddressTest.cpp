// The scenario runner's address grammar, and how the value an address reads
// compares with the value a check expects.
#include "platform/headless/Address.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/JsonText.h"
#include "platform/headless/ValueComparison.h"

namespace {

using Kind = Address::Kind;

// One address and the parts it must split into. Parts that a form does not have stay empty: no
// path for class-wide addresses, no class for transform or object properties.
struct ParseCase {
    const char* text;
    Kind kind;
    const char* path;
    const char* className;
    // Reads 0 when no index is written, so Gun.ammo and Gun[0].ammo name the same component.
    int componentIndex;
    const char* name;
    // The element index after the field name, not the component's. It stays empty when not
    // written, so a whole list and its element 0 remain distinct.
    std::optional<int> index;
    // The letters x, y, z and w become 0 to 3. An index in brackets does not set this:
    // localScale[0] fills index and leaves axis empty.
    std::optional<int> axis;
};

TEST(AddressTest, ParsesEveryForm)
{
    // Brackets mean different things by position: in Gun[2].ammo they choose the component, in
    // waypoints[3] the element. An object path may hold dots, spaces and parentheses, as in
    // "Lid.Top (1):tag", because it ends at the colon. The enabled flag of a component gets a kind
    // of its own, apart from ordinary fields.
    const std::vector<ParseCase> cases = {
        {"Player:PlayerDamageNew.hitPoints", Kind::ComponentField, "Player", "PlayerDamageNew", 0, "hitPoints", {}, {}},
        {"Player:Gun[2].ammo", Kind::ComponentField, "Player", "Gun", 2, "ammo", {}, {}},
        {"Player:Gun[0].ammo", Kind::ComponentField, "Player", "Gun", 0, "ammo", {}, {}},
        {"GameUI/LevelClear:TextLabel.enabled", Kind::ComponentEnabled, "GameUI/LevelClear", "TextLabel", 0, "enabled", {}, {}},
        {"A:Light[1].enabled", Kind::ComponentEnabled, "A", "Light", 1, "enabled", {}, {}},
        {"Mover:WaypointMover.waypoints[3]", Kind::ComponentField, "Mover", "WaypointMover", 0, "waypoints", 3, {}},
        {"Body:RigidBody.velocity.y", Kind::ComponentField, "Body", "RigidBody", 0, "velocity", {}, 1},
        {"Path:Route.points[2].z", Kind::ComponentField, "Path", "Route", 0, "points", 2, 2},
        {"Sun:Light.color.w", Kind::ComponentField, "Sun", "Light", 0, "color", {}, 3},
        {"Near:transform.position.y", Kind::Transform, "Near", "", 0, "position", {}, 1},
        {"Near:transform.localEulerAngles", Kind::Transform, "Near", "", 0, "localEulerAngles", {}, {}},
        {"Near:transform.localScale[0]", Kind::Transform, "Near", "", 0, "localScale", 0, {}},
        {"Lid.Top (1):tag", Kind::ObjectProperty, "Lid.Top (1)", "", 0, "tag", {}, {}},
        {"Rocket(Clone)/Muzzle:parent", Kind::ObjectProperty, "Rocket(Clone)/Muzzle", "", 0, "parent", {}, {}},
        {"Main Camera:layer", Kind::ObjectProperty, "Main Camera", "", 0, "layer", {}, {}},
        {"X:name", Kind::ObjectProperty, "X", "", 0, "name", {}, {}},
        {"X:active", Kind::ObjectProperty, "X", "", 0, "active", {}, {}},
        {"GameController::playerHealth", Kind::ClassWide, "", "GameController", 0, "playerHealth", {}, {}},
        {"Spawner::origin.x", Kind::ClassWide, "", "Spawner", 0, "origin", {}, 0},
        {"engine::timeScale", Kind::Engine, "", "", 0, "timeScale", {}, {}},
        {"prefs::Thicket_LS.JungleTerrain1", Kind::Prefs, "", "", 0, "Thicket_LS.JungleTerrain1", {}, {}},
        // After prefs:: the whole rest is the key, whatever it holds.
        {"prefs::a:b::c[0].x", Kind::Prefs, "", "", 0, "a:b::c[0].x", {}, {}},
    };
    for (const auto& c : cases) {
        // A new Address for each case, so no part of an earlier result can hide one that the
        // parser failed to set.
        Address a;
        std::string error;
        // Stops at the first address that does not parse, as its parts would mean nothing. The
        // checks below carry on, so one run shows which parts are wrong.
        ASSERT_TRUE(parseAddress(c.text, a, error)) << c.text << ": " << error;
        EXPECT_EQ(a.text, c.text);
        EXPECT_EQ(a.kind, c.kind) << c.text;
        EXPECT_EQ(a.path, c.path) << c.text;
        EXPECT_EQ(a.className, c.className) << c.text;
        EXPECT_EQ(a.componentIndex, c.componentIndex) << c.text;
        EXPECT_EQ(a.name, c.name) << c.text;
        EXPECT_EQ(a.index, c.index) << c.text;
        EXPECT_EQ(a.axis, c.axis) << c.text;
    }
}

struct RejectCase {
    const char* text;
    const char* fault;  // a part of the error
};

TEST(AddressTest, RejectsWhatTheGrammarDoesNotAllow)
{
    // The rules are narrower than the accepted forms suggest. At most one element may follow a
    // field, so .x.y and [1][2] fail. An engine name takes no .x, though a class-wide field does.
    // A space is fine in an object path but not in a class name, so "Game Controller::x" is
    // refused.
    const std::vector<RejectCase> cases = {
        {"Player", "expected PATH:Class.field"},
        {":Light.kind", "object path"},
        {"Player:", "expected Class.field"},
        {"Player:Light", "expected Class.field"},
        {"Player:Light.", "field name"},
        {"Player:Light[].kind", "[INDEX]"},
        {"Player:Light[-1].kind", "[INDEX]"},
        {"Player:Light[x].kind", "[INDEX]"},
        {"Player:Light[1.kind", "[INDEX]"},
        {"Player:Light.color.q", ".x, .y, .z or .w"},
        {"Player:Light.color.x.y", "unexpected"},
        {"Player:Light.color[1][2]", "unexpected"},
        {"Player:Light.enabled.x", "enabled takes no element"},
        {"Player:transform.", "transform.PART"},
        {"Player:transform.position.", ".x, .y, .z or .w"},
        {"Player:tags", "expected Class.field"},
        {"engine::", "engine::NAME"},
        {"engine::time.x", "engine::NAME"},
        {"prefs::", "prefs::KEY"},
        {"::field", "Class::field"},
        {"Game Controller::x", "Class::field"},
        {"Light::", "field name"},
    };
    for (const auto& c : cases) {
        Address a;
        std::string error;
        EXPECT_FALSE(parseAddress(c.text, a, error)) << c.text;
        // Only a part of the message is compared, so its wording around that part may change.
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << " gave: " << error;
    }
}

// ---------------------------------------------------------------- comparisons

Reading reading(Value v, bool angles = false, std::vector<std::string> members = {}) {
    Reading r;
    // A new Reading counts as unresolved and would match nothing, so this must be set.
    r.resolved = true;
    r.value = std::move(v);
    r.angles = angles;
    r.enumMembers = std::move(members);
    return r;
}

// The elements stay doubles, as written in a check, so rounding them to 32 bits is left to the
// comparison.
ScriptValue numbers(std::vector<double> values) {
    std::vector<ScriptValue> items;
    for (double v : values) items.push_back(ScriptValue::ofFloat(v));
    return ScriptValue::ofList(std::move(items));
}

struct CompareCase {
    const char* what;
    Reading got;
    ScriptValue expected;
    double tol;
    bool matches;
};

TEST(AddressTest, ComparesReadingsWithExpectedValues)
{
    constexpr double kTol = 1e-4;
    // The position is the value: 2 matches both the number 2 and the name "spot".
    const std::vector<std::string> kinds = {"sun", "point", "spot"};
    // The type of the value read decides the rule. Against a whole number the expected one is
    // rounded, so 2.4 matches 2 despite the small tolerance. Against a float it is first cut to 32
    // bits, so 0.1 matches 0.1f even with tolerance 0. Flags, numbers and texts never match across
    // kinds, and null differs from an empty text. Angles wrap: -90 equals 270 and 450 equals 90,
    // but only when the reading is marked as angles.
    const std::vector<CompareCase> cases = {
        {"whole with whole", reading(Value(100)), ScriptValue::ofWhole(100), kTol, true},
        {"whole with written float", reading(Value(100)), ScriptValue::ofFloat(100.0), kTol, true},
        {"whole off by one", reading(Value(99)), ScriptValue::ofWhole(100), kTol, false},
        {"whole rounds the expected number", reading(Value(2)), ScriptValue::ofFloat(2.4), kTol, true},
        {"float rounded to 32 bits first", reading(Value(0.1f)), ScriptValue::ofFloat(0.1), 0.0, true},
        {"float within tol", reading(Value(0.50005f)), ScriptValue::ofFloat(0.5), kTol, true},
        {"float beyond tol", reading(Value(0.5002f)), ScriptValue::ofFloat(0.5), kTol, false},
        {"float with a wide tol", reading(Value(0.6f)), ScriptValue::ofFloat(0.5), 0.2, true},
        {"flag with flag", reading(Value(true)), ScriptValue::ofBool(true), kTol, true},
        {"flag with the other flag", reading(Value(false)), ScriptValue::ofBool(true), kTol, false},
        {"flag never with a number", reading(Value(true)), ScriptValue::ofWhole(1), kTol, false},
        {"number never with a flag", reading(Value(1)), ScriptValue::ofBool(true), kTol, false},
        {"text exactly", reading(Value("Main Menu")), ScriptValue::ofText("Main Menu"), kTol, true},
        {"text is case-sensitive", reading(Value("main menu")), ScriptValue::ofText("Main Menu"), kTol, false},
        {"text never with a number", reading(Value("1")), ScriptValue::ofWhole(1), kTol, false},
        {"null with an unset value", reading(Value()), ScriptValue{}, kTol, true},
        {"null with a text", reading(Value("")), ScriptValue{}, kTol, false},
        {"unset value with a text", reading(Value()), ScriptValue::ofText(""), kTol, false},
        {"enumeration by number", reading(Value(2), false, kinds), ScriptValue::ofWhole(2), kTol, true},
        {"enumeration by member name", reading(Value(2), false, kinds), ScriptValue::ofText("spot"), kTol, true},
        {"enumeration by another name", reading(Value(2), false, kinds), ScriptValue::ofText("sun"), kTol, false},
        {"vector element by element", reading(Value(std::vector<float>{1, 2, 3})), numbers({1, 2, 3.00005}), kTol, true},
        {"vector off in one element", reading(Value(std::vector<float>{1, 2, 3})), numbers({1, 2.1, 3}), kTol, false},
        {"vector of another length", reading(Value(std::vector<float>{1, 2, 3})), numbers({1, 2}), kTol, false},
        {"vector with a number", reading(Value(std::vector<float>{1, 2, 3})), ScriptValue::ofWhole(1), kTol, false},
        {"list of names", reading(Value(ValueList{Value("A"), Value("B")})),
         ScriptValue::ofList({ScriptValue::ofText("A"), ScriptValue::ofText("B")}), kTol, true},
        {"list in another order", reading(Value(ValueList{Value("A"), Value("B")})),
         ScriptValue::ofList({ScriptValue::ofText("B"), ScriptValue::ofText("A")}), kTol, false},
        {"list of another length", reading(Value(ValueList{Value("A")})),
         ScriptValue::ofList({ScriptValue::ofText("A"), ScriptValue::ofText("A")}), kTol, false},
        {"list with an unset reference", reading(Value(ValueList{Value("A"), Value()})),
         ScriptValue::ofList({ScriptValue::ofText("A"), ScriptValue{}}), kTol, true},
        {"angle 0 reads 359.95", reading(Value(359.99995f), true), ScriptValue::ofWhole(0), kTol, true},
        {"angle -90 reads 270", reading(Value(270.0f), true), ScriptValue::ofWhole(-90), kTol, true},
        {"angle 450 reads 90", reading(Value(90.0f), true), ScriptValue::ofWhole(450), kTol, true},
        {"angle 180 is not 0", reading(Value(180.0f), true), ScriptValue::ofWhole(0), kTol, false},
        {"angles element by element", reading(Value(std::vector<float>{0, 270, 359.99995f}), true), numbers({360, -90, 0}),
         kTol, true},
        {"plain numbers are not modulo 360", reading(Value(270.0f)), ScriptValue::ofWhole(-90), kTol, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesExpected(c.got, c.expected, c.tol), c.matches) << c.what;
}

TEST(AddressTest, UnresolvedReadingsMatchNothing)
{
    Reading unresolved;
    // A resolved reading without a value does match this null, as the table above shows. The
    // comparison therefore has to look at resolved first, or an address that leads nowhere would
    // pass a check for null.
    EXPECT_FALSE(matchesExpected(unresolved, ScriptValue{}, 1e-4));
    EXPECT_FALSE(withinBounds(unresolved, 0.0, std::nullopt));
}

struct BoundsCase {
    const char* what;
    Reading got;
    // A bound left empty sets no limit on that side.
    std::optional<double> above, below;
    bool within;
};

TEST(AddressTest, AboveAndBelowAreStrict)
{
    // A value equal to a bound is outside it. The bound is rounded to 32 bits before comparing:
    // 0.1f is slightly larger than the double 0.1, so without rounding it would wrongly count as
    // above 0.1. Flags and vectors are never within bounds, even with only one bound given.
    const std::vector<BoundsCase> cases = {
        {"above", reading(Value(2.5f)), 2.0, {}, true},
        {"equal is not above", reading(Value(2)), 2.0, {}, false},
        {"equal is not below", reading(Value(2.0f)), {}, 2.0, false},
        {"between both", reading(Value(2)), 1.0, 3.0, true},
        {"above but not below", reading(Value(4)), 1.0, 3.0, false},
        {"float precision first", reading(Value(0.1f)), 0.1, {}, false},
        {"a flag has no bounds", reading(Value(true)), 0.0, {}, false},
        {"a vector has no bounds", reading(Value(std::vector<float>{1, 2})), 0.0, {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(withinBounds(c.got, c.above, c.below), c.within) << c.what;
}

// ---------------------------------------------------------------- output form

TEST(AddressTest, ValuesPrintAsJsonWithSevenSignificantDigits)
{
    struct Case {
        Value value;
        const char* compact;
        const char* spaced;
    };
    // Seven digits hide the noise of 32-bit floats, so 0.1f prints as 0.1 and a third as
    // 0.3333333. The spaced layout differs only by a blank after the commas, so single values look
    // the same in both. An unset value prints as null, also inside a list.
    const std::vector<Case> cases = {
        {Value(0.1f), "0.1", "0.1"},
        {Value(1.0f / 3.0f), "0.3333333", "0.3333333"},
        {Value(100), "100", "100"},
        {Value(true), "true", "true"},
        {Value(), "null", "null"},
        {Value("say \"hi\"\n"), "\"say \\\"hi\\\"\\n\"", "\"say \\\"hi\\\"\\n\""},
        {Value(std::vector<float>{1, 0.5f, -2}), "[1,0.5,-2]", "[1, 0.5, -2]"},
        {Value(ValueList{Value("A"), Value()}), "[\"A\",null]", "[\"A\", null]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toJson(c.value), c.compact);
        EXPECT_EQ(toJson(c.value, JsonLayout::Spaced), c.spaced);
    }
}

TEST(AddressTest, ExpectedValuesPrintInTheSameForm)
{
    ScriptValue object;
    object.kind = ScriptValue::Kind::Object;
    // The members print in the order given here, "clip" before "at", and are not sorted.
    object.members = {{"clip", ScriptValue::ofText("shot")}, {"at", ScriptValue::ofList({ScriptValue::ofWhole(1),
                                                                                         ScriptValue::ofFloat(0.25)})}};
    EXPECT_EQ(toJson(object), "{\"clip\":\"shot\",\"at\":[1,0.25]}");
    EXPECT_EQ(toJson(ScriptValue::ofFloat(0.1)), "0.1");
    // Whole numbers are cut to seven digits too: 12345678 has eight, so it is rounded to 1.234568
    // and gets an exponent.
    EXPECT_EQ(toJson(ScriptValue::ofWhole(12345678)), "1.234568E+07");
    // Structured fields get their numbers back exactly.
    EXPECT_EQ(toExactJson(ScriptValue::ofWhole(12345678)), "12345678");
    // The exact form still writes the short text that reads back as the same number, not a long
    // row of digits.
    EXPECT_EQ(toExactJson(ScriptValue::ofFloat(0.1)), "0.1");
}

}  // namespace

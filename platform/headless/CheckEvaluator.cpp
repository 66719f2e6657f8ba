/*
 * Decides whether one check of an expect step holds and builds the texts its FAIL line would
 * print. evaluate() picks a handler by the check's type. Value checks read through access_; count,
 * active, exists and scene checks ask the World as it stands at the call; log, gui, sound and ads
 * checks count matching record entries and share countOutcome(). Record marks have to be taken
 * with RecordMarks::now() before the entries they are meant to leave in view are added.
 */
#include "platform/headless/CheckEvaluator.h"

#include <cmath>

#include "platform/audio/SoundRecord.h"
#include "platform/core/World.h"
#include "platform/gui/GuiRecord.h"
#include "platform/headless/AddressAccess.h"
#include "platform/headless/JsonText.h"
#include "platform/headless/Overloaded.h"
#include "platform/headless/ValueComparison.h"
#include "platform/services/AdRecord.h"
#include "platform/base/Log.h"

namespace {

constexpr float kRectTolerance = 0.5f;
constexpr float kAlphaTolerance = 0.01f;
constexpr float kPositionTolerance = 0.01f;

// E of a FAIL line: the expected value alone, or an object naming every condition.
std::string expectationText(const std::optional<ScriptValue>& equals, std::optional<double> above,
                            std::optional<double> below) {
    // A lone equals prints as the bare value; as soon as a bound is present the conditions become
    // an object, so above 2 with below 8 gives {"above":2,"below":8}.
    if (equals && !above && !below) return toJson(*equals);
    ScriptValue conditions;
    conditions.kind = ScriptValue::Kind::Object;
    if (equals) conditions.members.emplace_back("equals", *equals);
    if (above) conditions.members.emplace_back("above", ScriptValue::ofFloat(*above));
    if (below) conditions.members.emplace_back("below", ScriptValue::ofFloat(*below));
    return toJson(conditions);
}

// Counted records: an exact count when given, else at least one.
CheckOutcome countOutcome(std::string what, std::size_t found, std::optional<std::int64_t> count) {
    CheckOutcome o;
    o.what = std::move(what);
    // The optional is tested for presence, not value: a count of 0 demands that nothing matched,
    // while no count demands at least one match, shown as {"above":0}.
    o.passed = count ? std::int64_t(found) == *count : found > 0;
    o.expected = count ? jsonNumber(double(*count)) : expectationText(std::nullopt, 0.0, std::nullopt);
    o.got = jsonNumber(double(found));
    return o;
}

std::string flagText(bool b) { return b ? "true" : "false"; }

// The edge counts as near, and a NaN on either side fails because comparing with NaN is false.
bool near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

// Conditions left unset are skipped and the rest must all hold, so a check with no condition
// matches any draw call.
bool guiCallMatches(const GuiCheck& c, const GuiDrawCall& call) {
    if (c.text && call.text != *c.text) return false;
    if (c.contains && call.text.find(*c.contains) == std::string::npos) return false;
    // regex_match needs the pattern to cover the whole text: Start does not match "Start game",
    // though contains would find it.
    if (c.matches && !std::regex_match(call.text, *c.matches)) return false;
    if (c.kind && call.kind != *c.kind) return false;
    if (c.rect && !(near(call.rect.x, c.rect->x, kRectTolerance) && near(call.rect.y, c.rect->y, kRectTolerance) &&
                    near(call.rect.width, c.rect->width, kRectTolerance) &&
                    near(call.rect.height, c.rect->height, kRectTolerance)))
        return false;
    if (c.alpha && !near(call.alpha, *c.alpha, kAlphaTolerance)) return false;
    return true;
}

bool soundMatches(const SoundCheck& c, const SoundPlay& play) {
    if (play.clip != c.clip) return false;
    if (!c.at) return true;
    return near(play.position.x, c.at->x, kPositionTolerance) && near(play.position.y, c.at->y, kPositionTolerance) &&
           near(play.position.z, c.at->z, kPositionTolerance);
}

}  // namespace

// The braces fill the fields by position, so the order must follow the struct's; the three counts
// share a type and a swap would still compile.
RecordMarks RecordMarks::now() {
    return {Log::instance().lines().size(), SoundRecord::instance().plays().size(), AdRecord::instance().shows().size()};
}

CheckOutcome CheckEvaluator::evaluate(const Check& check, const RecordMarks& since) const {
    // std::visit needs a lambda for each alternative, so a type added to Check fails to compile
    // until it is handled here.
    return std::visit(Overloaded{
                          [&](const ValueCheck& c) { return evaluateValue(c); },
                          [](const CountCheck& c) { return evaluateCount(c); },
                          [](const ActiveCheck& c) { return evaluateActive(c); },
                          [](const ExistsCheck& c) { return evaluateExists(c); },
                          [&](const LogCheck& c) { return evaluateLog(c, since); },
                          [](const GuiCheck& c) { return evaluateGui(c); },
                          [&](const SoundCheck& c) { return evaluateSound(c, since); },
                          [&](const AdsCheck& c) { return evaluateAds(c, since); },
                          [](const SceneCheck& c) { return evaluateScene(c); },
                      },
                      check);
}

CheckOutcome CheckEvaluator::evaluateValue(const ValueCheck& c) const {
    Reading r = access_.read(c.address);
    CheckOutcome o;
    o.what = c.address.text;
    o.passed = r.resolved;
    // An unresolved address has already failed, and the short-circuit keeps its reading from being
    // compared.
    if (c.equals) o.passed = o.passed && matchesExpected(r, *c.equals, c.tol);
    if (c.above || c.below) o.passed = o.passed && withinBounds(r, c.above, c.below);
    o.expected = expectationText(c.equals, c.above, c.below);
    o.got = r.resolved ? toJson(r.value) : "unresolved";
    return o;
}

// The subject must not be empty, since front() has no character to read then; readCountCheck()
// guarantees it.
CheckOutcome CheckEvaluator::evaluateCount(const CountCheck& c) {
    bool byTag = c.subject.front() == '#';
    // For "#Enemy" the tag searched is "Enemy"; the views point into c.subject, so cutting off the
    // # copies nothing.
    int n = World::get().countActive(byTag ? std::string_view(c.subject).substr(1) : std::string_view(c.subject), byTag);
    CheckOutcome o;
    o.what = c.subject;
    // Both bounds are strict: above 3 needs at least 4 objects.
    o.passed = (!c.equals || n == c.equals->whole) && (!c.above || n > *c.above) && (!c.below || n < *c.below);
    o.expected = expectationText(c.equals, c.above, c.below);
    o.got = jsonNumber(n);
    return o;
}

CheckOutcome CheckEvaluator::evaluateActive(const ActiveCheck& c) {
    SceneObject* o = World::get().findPath(c.path);
    CheckOutcome out;
    out.what = c.path;
    out.expected = flagText(c.equals);
    out.got = o ? flagText(o->activeInHierarchy()) : "none";
    // A missing object fails even when inactive was expected, unlike evaluateExists(), which
    // passes on absence when equals is false.
    out.passed = o && o->activeInHierarchy() == c.equals;
    return out;
}

CheckOutcome CheckEvaluator::evaluateExists(const ExistsCheck& c) {
    bool exists = World::get().findPath(c.path) != nullptr;
    return {exists == c.equals, c.path, flagText(c.equals), flagText(exists)};
}

CheckOutcome CheckEvaluator::evaluateLog(const LogCheck& c, const RecordMarks& since) {
    const auto& lines = Log::instance().lines();
    std::size_t found = 0;
    // A mark of 10 with 14 lines logged scans indexes 10 to 13. A line holding the text twice
    // counts once.
    for (std::size_t i = c.sinceStep ? since.logLines : 0; i < lines.size(); ++i)
        if (lines[i].find(c.text) != std::string::npos) ++found;
    return countOutcome("log " + jsonQuoted(c.text), found, c.count);
}

CheckOutcome CheckEvaluator::evaluateGui(const GuiCheck& c) {
    std::size_t found = 0;
    // Only the last pass is searched, so a gui check takes no marks.
    for (const GuiDrawCall& call : GuiRecord::instance().lastPass())
        if (guiCallMatches(c, call)) ++found;
    return countOutcome(c.what, found, c.count);
}

CheckOutcome CheckEvaluator::evaluateSound(const SoundCheck& c, const RecordMarks& since) {
    const auto& plays = SoundRecord::instance().plays();
    std::size_t found = 0;
    for (std::size_t i = c.sinceStep ? since.soundPlays : 0; i < plays.size(); ++i)
        if (soundMatches(c, plays[i])) ++found;
    return countOutcome(c.what, found, c.count);
}

CheckOutcome CheckEvaluator::evaluateAds(const AdsCheck& c, const RecordMarks& since) {
    const auto& shows = AdRecord::instance().shows();
    std::size_t found = 0;
    for (std::size_t i = c.sinceStep ? since.adShows : 0; i < shows.size(); ++i)
        if (shows[i].kind == c.kind) ++found;
    return countOutcome("ads " + jsonQuoted(c.kind), found, c.count);
}

CheckOutcome CheckEvaluator::evaluateScene(const SceneCheck& c) {
    const std::string& name = World::get().sceneName();
    return {name == c.name, "scene", jsonQuoted(c.name), jsonQuoted(name)};
}

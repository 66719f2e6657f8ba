#pragma once
// Evaluates one check of an `expect` step against the world and the run's
// records (log lines, sound plays, advertisement shows).
#include <cstddef>
#include <string>

#include "platform/headless/Scenario.h"

class AddressAccess;

// Where the records stood when the previous expect step finished, for `since: "step"`.
struct RecordMarks {
    std::size_t logLines = 0;
    std::size_t soundPlays = 0;
    std::size_t adShows = 0;

    static RecordMarks now();
};

// WHAT, E and G of the FAIL line when the check fails.
struct CheckOutcome {
    bool passed = false;
    std::string what, expected, got;
};

class CheckEvaluator {
public:
    explicit CheckEvaluator(const AddressAccess& access) : access_(access) {}

    CheckOutcome evaluate(const Check& check, const RecordMarks& since) const;

private:
    CheckOutcome evaluateValue(const ValueCheck& c) const;
    static CheckOutcome evaluateCount(const CountCheck& c);
    static CheckOutcome evaluateActive(const ActiveCheck& c);
    static CheckOutcome evaluateExists(const ExistsCheck& c);
    static CheckOutcome evaluateLog(const LogCheck& c, const RecordMarks& since);
    static CheckOutcome evaluateGui(const GuiCheck& c);
    static CheckOutcome evaluateSound(const SoundCheck& c, const RecordMarks& since);
    static CheckOutcome evaluateAds(const AdsCheck& c, const RecordMarks& since);
    static CheckOutcome evaluateScene(const SceneCheck& c);

    const AddressAccess& access_;
};

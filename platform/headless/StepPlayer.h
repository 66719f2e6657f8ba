#pragma once
#include <ostream>
// Plays a scenario's steps in order. Steps that advance frames feed the
// scripted input source before every frame; all others act between frames.
#include <functional>
#include <memory>
#include <vector>

#include "platform/headless/CheckEvaluator.h"
#include "platform/headless/Scenario.h"

class AddressAccess;
class ScriptConverter;
class RunReport;
class ScriptedInput;

class StepPlayer {
public:
    StepPlayer(const AddressAccess& access, const ScriptConverter& converter, RunReport& report,
               std::shared_ptr<ScriptedInput> input, std::function<void()> restart);

    // A step that throws ends the run: its FAIL line is written and the rest are skipped.
    void play(const std::vector<Step>& steps);
    // Each step, as it starts, is written here as "step N: KIND at frame F" (--verbose).
    void traceTo(std::ostream* out) { trace_ = out; }

private:
    void act(const StepAction& action);
    std::ostream* trace_ = nullptr;
    void advance(const AdvanceStep& s);
    void send(const SendStep& s);
    void call(const CallStep& s);
    void set(const SetStep& s);
    void objectAction(const ObjectStep& s);
    void move(const MoveStep& s);
    void load(const LoadStep& s);
    void click(const ClickStep& s);
    void expect(const ExpectStep& s);
    void print(const PrintStep& s);

    void runFrame(const InputFrame& frame);
    // The FAIL line of an action whose path finds nothing.
    void missing(const std::string& what, const char* expected);

    const AddressAccess& access_;
    const ScriptConverter& converter_;
    RunReport& report_;
    std::shared_ptr<ScriptedInput> input_;
    std::function<void()> restart_;
    CheckEvaluator evaluator_;
    RecordMarks marks_;
    int step_ = 0;
    Vec2 mousePosition_;
};

/*
 * Runs scenario steps one after another against the current world and reports what fails. play
 * hands each step to act, which picks the handler for the step's type; handlers look up their
 * object by path when they run, so they see what earlier steps changed. Frames pass through
 * runFrame, which gives the scripted input its frame and then lets the world run. The step number,
 * the mouse position and the record marks carry over from step to step. A failed lookup or check
 * is reported and play goes on, while an exception stops it.
 */
#include "platform/headless/StepPlayer.h"

#include <iostream>

#include "platform/core/Clock.h"

#include <exception>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/GuiRecord.h"
#include "platform/headless/AddressAccess.h"
#include "platform/headless/JsonText.h"
#include "platform/headless/Overloaded.h"
#include "platform/headless/RunReport.h"
#include "platform/headless/ScriptConverter.h"
#include "platform/input/Input.h"

namespace {

constexpr int kClickButton = 0;

std::string quoted(const std::string& action, const std::string& subject) { return action + " " + jsonQuoted(subject); }

}  // namespace

// The access, converter and report are kept by reference and must outlive the player. The input is
// shared: the player writes frames into it for the engine to sample.
StepPlayer::StepPlayer(const AddressAccess& access, const ScriptConverter& converter, RunReport& report,
                       std::shared_ptr<ScriptedInput> input, std::function<void()> restart)
    : access_(access), converter_(converter), report_(report), input_(std::move(input)), restart_(std::move(restart)),
      evaluator_(access) {}

void StepPlayer::play(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        // Set before the step acts, because every failure line written by the handlers takes its
        // number from here.
        step_ = step.number;
        if (trace_) {
            // Indexed by the position of the action's type in the StepAction variant, so a new or
            // moved alternative needs the same change here.
            static const char* const kKinds[] = {"advance", "send", "call", "set", "object", "move",
                                                 "load", "click", "restart", "expect", "print"};
            *trace_ << "step " << step.number << ": " << kKinds[step.action.index()] << " at frame "
                    << Clock::frameCount() << std::endl;
        }
        try {
            act(step.action);
        } catch (const std::exception& e) {
            report_.fail(step_, "step", "no error", jsonQuoted(e.what()));
            return;
        }
    }
}

void StepPlayer::act(const StepAction& action) {
    std::visit(Overloaded{
                   [&](const AdvanceStep& s) { advance(s); },
                   [&](const SendStep& s) { send(s); },
                   [&](const CallStep& s) { call(s); },
                   [&](const SetStep& s) { set(s); },
                   [&](const ObjectStep& s) { objectAction(s); },
                   [&](const MoveStep& s) { move(s); },
                   [&](const LoadStep& s) { load(s); },
                   [&](const ClickStep& s) { click(s); },
                   [&](const RestartStep&) { restart_(); },
                   [&](const ExpectStep& s) { expect(s); },
                   [&](const PrintStep& s) { print(s); },
               },
               action);
}

void StepPlayer::missing(const std::string& what, const char* expected) { report_.fail(step_, what, expected, "none"); }

void StepPlayer::runFrame(const InputFrame& frame) {
    InputFrame f = frame;
    // Replaces whatever position the frame carried, so the pointer stays where the last click left
    // it.
    f.mousePosition = mousePosition_;
    // The frame must be in place before the world runs, since the engine samples its input during
    // that run.
    input_->set(std::move(f));
    World::get().runFrame();
}

void StepPlayer::advance(const AdvanceStep& s) {
    // frame gets true for the step's first frame only: three frames pass true, false, false.
    // Without input an empty frame is fed, so nothing stays held from an earlier step.
    for (int i = 0; i < s.frames; ++i) runFrame(s.input ? s.input->frame(i == 0) : InputFrame{});
}

void StepPlayer::send(const SendStep& s) {
    SceneObject* target = World::get().findPath(s.to);
    if (!target) return missing(quoted("send", s.to), "an object");
    World::get().sendMessage(*target, s.message, s.arg, s.receiver, s.form);
}

void StepPlayer::call(const CallStep& s) {
    SceneObject* target = World::get().findPath(s.path);
    if (!target) return missing(quoted("call", s.to), "an object");
    Component* component = target->get(*s.cls);
    if (!component) return missing(quoted("call", s.to), "a component");
    ValueList args;
    std::string error;
    // Stops at the first argument that does not convert. Arguments pair with parameters by
    // position, so a step must not carry more arguments than the operation has parameters.
    for (std::size_t i = 0; i < s.args.size() && error.empty(); ++i) {
        Value converted;
        if (converter_.convert(s.args[i], s.op->params[i], converted, error)) args.push_back(std::move(converted));
    }
    // Called only when the whole list converted; the operation reports its own failure through the
    // same error text, so one check below covers both.
    if (error.empty()) s.op->call(*component, args, error);
    if (!error.empty()) report_.fail(step_, quoted("call", s.to), "arguments that fit", jsonQuoted(error));
}

void StepPlayer::set(const SetStep& s) {
    for (auto& [address, value] : s.entries) {
        std::string failure;
        // A failed entry is reported and the remaining entries are still written.
        if (access_.write(address, value, failure)) continue;
        report_.fail(step_, quoted("set", address.text), toJson(value),
                     failure == "unresolved" ? failure : jsonQuoted(failure));
    }
}

void StepPlayer::objectAction(const ObjectStep& s) {
    // Indexed by ObjectStep::Kind, so the order must follow Destroy, Activate, Deactivate.
    static const char* names[] = {"destroy", "activate", "deactivate"};
    SceneObject* target = World::get().findPath(s.path);
    if (!target) return missing(quoted(names[int(s.kind)], s.path), "an object");
    switch (s.kind) {
        case ObjectStep::Kind::Destroy: World::get().destroy(target); break;
        case ObjectStep::Kind::Activate: target->setActive(true); break;
        case ObjectStep::Kind::Deactivate: target->setActive(false); break;
    }
}

void StepPlayer::move(const MoveStep& s) {
    SceneObject* target = World::get().findPath(s.path);
    if (!target) return missing(quoted("move", s.path), "an object");
    target->setPosition(s.position);
}

void StepPlayer::load(const LoadStep& s) {
    // A scene name takes precedence; the build index counts only when no name is given.
    if (s.name) World::get().loadScene(*s.name);
    else World::get().loadScene(s.buildIndex);
}

// The mouse goes down at the point for the next GUI pass: the button drawn
// there reports a click, and the input service sees button 0 pressed.
void StepPlayer::click(const ClickStep& s) {
    Vec2 point = s.point;
    if (s.text) {
        // Searches what the last GUI pass drew, and the first button with exactly this text wins.
        // The pointer refers into that record, so it is used before the next frame runs.
        const GuiDrawCall* button = nullptr;
        for (const GuiDrawCall& call : GuiRecord::instance().lastPass())
            if (call.kind == "button" && call.text == *s.text) {
                button = &call;
                break;
            }
        if (!button) {
            missing(quoted("click", *s.text), "a button");
            // The failed click still runs its one frame, so later steps start at the same frame
            // count as after a successful one.
            return runFrame(InputFrame{});
        }
        point = GuiRecord::screenCentre(*button);
    }
    // Queued before the frame runs, so that the GUI pass within it can find the click.
    GuiRecord::instance().queueClick(point);
    mousePosition_ = point;
    InputFrame f;
    f.mouse.insert(kClickButton);
    // Forces the press edge: with two click steps in a row the button is down in both frames, and
    // the second would otherwise count as held only.
    f.forcePressMouse.insert(kClickButton);
    runFrame(f);
}

void StepPlayer::expect(const ExpectStep& s) {
    for (const Check& check : s.checks) {
        // Every check of the step is evaluated against the same marks, which move only after the
        // loop.
        CheckOutcome o = evaluator_.evaluate(check, marks_);
        if (o.passed) report_.pass();
        else report_.fail(step_, o.what, o.expected, o.got);
    }
    // The next expect step measures from here, whether or not these checks passed.
    marks_ = RecordMarks::now();
}

void StepPlayer::print(const PrintStep& s) {
    std::string line = "{\"step\": " + std::to_string(step_) + ", \"values\": {";
    for (std::size_t i = 0; i < s.addresses.size(); ++i) {
        Reading r = access_.read(s.addresses[i]);
        if (i) line += ", ";
        // An address that finds nothing prints as null and is not reported as a failure.
        line += jsonQuoted(s.addresses[i].text) + ": " + (r.resolved ? toJson(r.value, JsonLayout::Spaced) : "null");
    }
    report_.line(line + "}}");
}

// talvo-cli edit: applies a script of document commands to a model and saves it.
#include <iostream>
#include <memory>

#include "command.h"
#include "edit/command_table.h"
#include "edit/model_set.h"
#include "edit/position_entry.h"
#include "edit_steps.h"
#include "geometry/element_list.h"
#include "library_option.h"
#include "model_loading.h"

namespace talvo::cli {

namespace {

// Puts the answers back to unset. command() calls this on both sides of execute(), so an answer
// meant for one step cannot be picked up by a dialog of the next. positionAnswer has to go as
// well, because it refers to a string local to command().
void resetAnswers(CliUi& ui) {
    ui.textAnswer.reset();
    ui.pointsAnswer.reset();
    ui.partAnswer.reset();
    ui.colorAnswer.reset();
    ui.colorPreview = false;
    ui.bfcAnswer.reset();
    ui.rotationAnswer.reset();
    ui.bufferAnswer.reset();
    ui.positionAnswer = nullptr;
}

// Modify asks what the first selected element's own dialog asks.
bool readModifyValues(const CVornCADDoc& doc, const std::string& values, DialogAnswers& out, std::string& error) {
    // Only the front of the selection decides how the values are parsed, however many elements are
    // selected. With nothing selected they are parsed as ValueKind::None.
    const auto& selection = doc.activeModel().selection;
    if (selection.empty()) return parseValues(ValueKind::None, 0, values, out, error);
    const ModelElement& e = *selection.front();
    switch (e.type) {
        case TYPE_PART:
        case TYPE_COMMENT:
        case TYPE_BACKGROUND: return parseValues(ValueKind::Text, 0, values, out, error);
        case TYPE_LINE:
        case TYPE_TRIANGLE:
        case TYPE_QUAD:
        // The element itself says how many points it holds, and that count goes to parseValues
        // with the text, so the same step may need a different number of points for another
        // selection.
        case TYPE_OPTLINE: return parseValues(ValueKind::Points, e.heldPointCount(), values, out, error);
        case TYPE_BFC: return parseValues(ValueKind::Bfc, 0, values, out, error);
        case TYPE_BUFEXCHG: return parseValues(ValueKind::Buffer, 0, values, out, error);
        case TYPE_ROTSTEP: return parseValues(ValueKind::Angles, 0, values, out, error);
        default: return parseValues(ValueKind::None, 0, values, out, error);
    }
}

// Sets the Enter Position & Orientation fields as the step gives them and presses OK; a
// refused value is kept in problem and the dialog is cancelled.
// "relative" unchecks Absolute first, as the dialog does: the fields then hold the origin and
// the identity, and what the step gives is an offset and a turn.
bool fillPositionEntry(const PositionValues& v, PositionEntry& e, std::string& problem) {
    // absolute has three states: unset leaves the dialog's own choice, true needs absoluteEnabled,
    // and false is taken without a check. It is handled before the other fields because switching
    // it changes what they hold; done later, it could replace the values the step gave.
    if (v.absolute) {
        if (*v.absolute && !e.absoluteEnabled) {
            problem = "absolute needs exactly one selected element, a part";
            return false;
        }
        e.setAbsolute(*v.absolute);
    }
    // A step without a position switches the position off and leaves e.position as it was.
    e.usePosition = v.position.has_value();
    if (v.position) e.position = *v.position;
    // The angle only travels with a vector; without one v.angle is not looked at.
    if (v.vector) {
        e.setUseVector(true);
        e.vector = *v.vector;
        e.angle = v.angle;
    }
    if (v.matrixText) {
        e.setUseMatrix(true);
        e.matrixText = *v.matrixText;
    }
    // accept() answers with a text, and an empty one means the values were taken. The text stays
    // in problem, which command() reads after execute().
    problem = e.accept();
    return problem.empty();
}

// Copies a step's parsed answers into the ui before the command runs. An answer the step did not
// give is copied as unset too, except text and position, which are left alone and so rely on the
// resetAnswers() call just before.
void giveAnswers(CliUi& ui, const DialogAnswers& a, std::string& positionProblem) {
    if (a.text) {
        ui.textAnswer = *a.text;
        ui.partAnswer = PartChoice{0, true, *a.text};  // a typed file name
    }
    ui.pointsAnswer = a.points;
    ui.colorAnswer = a.colour;
    ui.bfcAnswer = a.bfc;
    ui.rotationAnswer = a.rotation;
    ui.bufferAnswer = a.buffer;
    // The callback owns a copy of the values but holds positionProblem by reference. The string
    // must therefore live until the callback is dropped, which command() ensures by declaring it
    // first and calling resetAnswers() before it returns.
    if (a.position)
        ui.positionAnswer = [v = *a.position, &positionProblem](PositionEntry& e) {
            return fillPositionEntry(v, e, positionProblem);
        };
}

// Runs the steps of one script against one document, one call of run() per step. Steps build on
// each other: the selection and active model left by one are what the next works on. Nothing is
// saved here; both references must outlive the runner.
class ScriptRunner {
public:
    ScriptRunner(CVornCADDoc& doc, CliUi& ui) : doc_(doc), ui_(ui) {}

    // kExitOk, or the exit code after printing why the step failed.
    int run(Step& step, const std::string& label) {
        // Set before anything else, since fail() puts it in front of each message.
        label_ = label;
        switch (step.kind) {
            case Step::Kind::Select:
            case Step::Kind::SelectAdd: return select(step);
            case Step::Kind::SelectNone: doc_.clearSelection(); return kExitOk;
            case Step::Kind::Model: return model(step.positions.front());
            case Step::Kind::Attach: return attach(step.attach);
            case Step::Kind::Command: return command(step);
        }
        return kExitOk;
    }

private:
    // Returns the code it was given, so a step can report and leave in one statement. The words
    // "nothing written" hold because runEdit() saves only after the last step has returned
    // kExitOk.
    int fail(const std::string& message, int code = kExitFailed) {
        printError(label_ + ": " + message + "; nothing written");
        return code;
    }

    int select(const Step& step) {
        if (!doc_.editMode()) return fail("select: the document is in view mode (place-mode switches to editing)");
        // Positions count from 0: with 5 elements, 4 is accepted and 5 is refused. The whole list
        // is checked before the selection is touched, so a refused step leaves the earlier
        // selection as it was.
        const int count = static_cast<int>(doc_.activeModel().count());
        for (int p : step.positions)
            if (p >= count)
                return fail("select: no element at position " + std::to_string(p) + " (the model has " +
                            std::to_string(count) + ")");
        // select replaces the selection, while select-add skips this line and extends it.
        if (step.kind == Step::Kind::Select) doc_.clearSelection();
        for (int p : step.positions) doc_.addToSelection(p);
        return kExitOk;
    }

    int model(int position) {
        // The cast turns a negative position into a very large number, so the one comparison
        // refuses it as well.
        const size_t n = doc_.models().countModels();
        if (static_cast<size_t>(position) > n)
            return fail("model: no model " + std::to_string(position) + " (the file has " + std::to_string(n) + ")");
        doc_.selectModel(position);
        return kExitOk;
    }

    int attach(const AttachValues& a) {
        if (!doc_.editMode()) return fail("attach: the document is in view mode (place-mode switches to editing)");
        const int count = static_cast<int>(doc_.activeModel().count());
        if (a.target >= count)
            return fail("attach: no element at position " + std::to_string(a.target) + " (the model has " +
                        std::to_string(count) + ")");
        // Emptied first, so that whatever is in shown after a failed attachPart() comes from this
        // call and can serve as the reason. When nothing was shown, a general message naming the
        // part is used instead.
        ui_.shown.clear();
        if (doc_.attachPart(a.part, a.colour, a.target, a.stud, a.quarterTurns)) return kExitOk;
        return fail(ui_.shown.empty() ? "attach: the part " + a.part + " could not be loaded"
                                      : "attach: " + oneLine(ui_.shown.back()));
    }

    int command(const Step& step) {
        const EditCommandInfo& c = *step.command;
        const CommandInfo* info = findCommand(c.id);
        // findCommand() may give nothing, in which case the command's plain name stands in for its
        // tooltip.
        const std::string name = "command " + std::to_string(c.id) + " " + c.name + " (\"" +
                                 (info ? commandToolTip(*info) : std::string(c.name)) + "\")";
        // A command without a state is treated like a disabled one. The state is asked for here,
        // not when the script is parsed, because earlier steps can change it.
        const std::optional<CommandState> state = doc_.state(c.id);
        if (!state || !state->enabled) return fail(name + " is disabled");
        // A copy, because the Modify branch below fills in answers while the step stays const.
        DialogAnswers answers = step.answers;
        std::string error;
        // Modify values are parsed only now, because their form depends on the element that
        // earlier steps selected. That is why a badly written value can still end in kExitUsage
        // after other steps have run.
        if (c.kind == ValueKind::Modify && !readModifyValues(doc_, step.values, answers, error))
            return fail(std::string(c.name) + ": " + error, kExitUsage);
        std::string positionProblem;
        // The order matters: clear old answers, give the new ones, empty the message list and the
        // beep count, then execute. What is found in shown and beeps afterwards then belongs to
        // this command alone.
        resetAnswers(ui_);
        giveAnswers(ui_, answers, positionProblem);
        ui_.shown.clear();
        ui_.beeps = 0;
        doc_.execute(c.id);
        resetAnswers(ui_);
        // Looked at before the shown messages, so a refused position field is reported with its
        // own reason.
        if (!positionProblem.empty()) return fail(std::string(c.name) + ": " + positionProblem);
        // Any message the command showed counts as a failure. With three messages, the first two
        // are printed as lines of their own and the third goes through fail(), so "nothing
        // written" appears once, at the end.
        if (!ui_.shown.empty()) {
            for (size_t i = 0; i + 1 < ui_.shown.size(); ++i) printError(label_ + ": " + oneLine(ui_.shown[i]));
            return fail(oneLine(ui_.shown.back()));
        }
        // A beep without a message is the last sign of failure checked, and it has no text of its
        // own to pass on.
        if (ui_.beeps) return fail(std::string(c.name) + ": the first selected element cannot be modified");
        return kExitOk;
    }

    CVornCADDoc& doc_;
    CliUi& ui_;
    std::string label_;
};

struct EditArgs {
    std::string file, output;
    std::optional<std::string> library;
    std::vector<std::string> steps;
};

// Every step read before the file is; a malformed one is a usage error naming it.
std::vector<Step> parseSteps(const std::vector<std::string>& texts) {
    // One slot per text, filled in place, so steps[i] always belongs to texts[i]. runEdit() relies
    // on this when it builds the labels, and both number the steps from 1.
    std::vector<Step> steps(texts.size());
    std::string error;
    for (size_t i = 0; i < steps.size(); ++i)
        if (!parseStep(texts[i], steps[i], error))
            throw UsageError("step " + std::to_string(i + 1) + " \"" + texts[i] + "\": " + error);
    return steps;
}

// Steps are parsed before the library's refusal is looked at, so a malformed step wins as a usage
// error when both are wrong.
int runEdit(const EditArgs& a) {
    const LibraryChoice library = useLibrary(a.library);
    std::vector<Step> steps = parseSteps(a.steps);
    if (library.refused()) {
        printError(libraryProblem(library));
        return kExitFailed;
    }

    const LoadedFile f = loadModelFile(a.file, true);
    if (!f.ok) {
        printError(f.error);
        return kExitFailed;
    }
    reportReading(f);

    // The runner keeps references into f, namely its document and its session's ui, so f has to
    // stay alive until the loop is over.
    ScriptRunner runner(*f.doc, f.session->ui);
    for (size_t i = 0; i < steps.size(); ++i) {
        const int code = runner.run(steps[i], "step " + std::to_string(i + 1) + " \"" + a.steps[i] + "\"");
        // The first failing step ends the script. What earlier steps changed exists only in memory
        // and is dropped with f, so the output file is not touched.
        if (code != kExitOk) return code;
    }
    if (!saveLoadedFile(f, a.output)) return kExitFailed;
    return kExitOk;
}

Action defineEdit(CommandArgs& args) {
    // Shared with the returned action: the options are bound to these fields, which must still
    // exist after this function has returned.
    auto a = std::make_shared<EditArgs>();
    args.file(a->file, "the model file to read");
    args.output(a->output, "OUT", "the file to write (may be FILE itself); nothing is written when a step fails");
    addLibraryOption(args, a->library);
    args.require(args.repeated("do", a->steps, "STEP",
                               "one step, in order: select P[,P...], select-add P, select-none, model N, "
                               "attach PART COLOR on P [stud K] [turn Q], or a "
                               "command number or name followed by the values its dialog asks for"),
                 "no step given (--do STEP)");
    return [a] { return runEdit(*a); };
}

}  // namespace

TALVO_CLI_COMMAND("edit",
                  "Applies document commands to FILE, one step per --do (select P[,P...], select-add P, select-none, "
                  "model N, or a command number or name with the values its dialog asks for), and writes OUT; a "
                  "disabled or refused step writes nothing.",
                  defineEdit);

}  // namespace talvo::cli

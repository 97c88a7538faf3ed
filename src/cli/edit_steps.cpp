/*
 * Turns the text of one step into a Step that holds what is needed to run it later; nothing is
 * carried out here. parseStep cuts off the first word, reads selection, model and attach steps
 * directly, and looks up other words in the table of editCommands. The row found there gives the
 * kind of values, by which parseValues picks the reader for the rest of the text. A reader that
 * fails returns false with a message in error, and parseStep puts the command's name in front of
 * it. The dialog readers collect into locals and write to the answers only once every word has
 * passed.
 */
#include "edit_steps.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "edit/commands.h"
#include "edit/edit_messages.h"
#include "edit/position_entry.h"

namespace talvo::cli {

namespace {

// A fixed set, so the result does not depend on the locale and bytes of non-ASCII names are not
// taken for blanks.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The result is a view into the caller's text and must not outlive it. Text of blanks alone gives
// an empty view.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A run of separators counts as one, so no empty word comes out. With commasToo, "1,,2" gives just
// "1" and "2"; the gap is lost here, which is why parseStep also asks hasEmptyItem.
std::vector<std::string> words(std::string_view s, bool commasToo = false) {
    std::vector<std::string> out;
    size_t i = 0;
    const auto separates = [&](char c) { return isBlank(c) || (commasToo && c == ','); };
    while (i < s.size()) {
        while (i < s.size() && separates(s[i])) ++i;
        const size_t start = i;
        while (i < s.size() && !separates(s[i])) ++i;
        if (i > start) out.emplace_back(s.substr(start, i - start));
    }
    return out;
}

// Whether a list separated by commas has an item that is empty or only blanks ("1,,2", "1,").
bool hasEmptyItem(std::string_view list) {
    // Without a comma the items are separated by blanks, and "1 2" has no empty one.
    if (list.find(',') == std::string_view::npos) return false;
    size_t start = 0;
    // The bound includes size() so that an item after a final comma is seen: for "1," the second
    // round starts at 2, the size, and finds nothing there. After the last item end is size(),
    // start becomes size() + 1 and the loop ends.
    while (start <= list.size()) {
        const size_t end = std::min(list.find(',', start), list.size());
        if (words(list.substr(start, end - start)).empty()) return true;
        start = end + 1;
    }
    return false;
}

// tolower is undefined for negative values other than EOF, hence the step through unsigned char.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A whole decimal number from 0 to max.
bool readCount(const std::string& w, long max, int& out) {
    // Nine digits fit a 32-bit long, so strtol below cannot overflow. Leading zeros count towards
    // the nine. A sign fails the digit test, and out is left alone on every failure.
    if (w.empty() || w.size() > 9) return false;
    for (char c : w)
        if (c < '0' || c > '9') return false;
    const long v = std::strtol(w.c_str(), nullptr, 10);
    if (v > max) return false;
    out = static_cast<int>(v);
    return true;
}

// Reads the n words beginning at from; out must have room for n. Words after them are not looked
// at, so a caller that allows no more has to check the count first. When a later word fails, the
// earlier numbers are already in out, which is why callers pass a local array.
bool readNumbers(const std::vector<std::string>& w, size_t from, size_t n, double* out, std::string& error) {
    if (w.size() < from + n) {
        error = "needs " + std::to_string(n) + " numbers";
        return false;
    }
    for (size_t k = 0; k < n; ++k) {
        if (!readNumberField(w[from + k], out[k])) {
            error = "'" + w[from + k] + "': " + kEnterNumber;
            return false;
        }
        // A number a file cannot hold is refused here already, as the dialogs refuse it.
        if (!fitsFile(out[k])) {
            error = "'" + w[from + k] + "': " + fileNumberRangeMessage();
            return false;
        }
    }
    return true;
}

// Decimal, or hexadecimal after 0x; the largest colour number is 0x7FFFFFF.
bool readColour(const std::string& w, int32_t& out) {
    // A bare "0x" does not count as hexadecimal; it is then taken as decimal and fails on the x.
    const bool hex = w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X');
    const std::string digits = hex ? w.substr(2) : w;
    if (digits.empty() || digits.size() > 8) return false;
    for (char c : digits)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
            return false;
    const unsigned long v = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    if (v > 0x7FFFFFFul) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool parseAngles(const std::vector<std::string>& w, DialogAnswers& out, std::string& error) {
    if (w.size() != 3 && w.size() != 4) {
        error = "needs three angles and optionally rel, abs or add";
        return false;
    }
    double a[3];
    if (!readNumbers(w, 0, 3, a, error)) return false;
    // Mode 1 is what the word abs sets, so "0 90 0" and "0 90 0 abs" give the same answer.
    ScriptedUi::RotationAnswer r{{a[0], a[1], a[2]}, 1};
    if (w.size() == 4) {
        const std::string m = lower(w[3]);
        if (m == "rel" || m == "relative") r.mode = 0;
        else if (m == "abs" || m == "absolute") r.mode = 1;
        else if (m == "add" || m == "additive") r.mode = 2;
        else {
            error = "'" + w[3] + "': the mode is rel, abs or add";
            return false;
        }
    }
    // An empty message means the angles are accepted.
    error = checkRotationAngles(r.angles);  // as the dialog, -360 to 360
    if (!error.empty()) return false;
    out.rotation = r;
    return true;
}

// Each word sets one field, in any order, and a field may be set once: "certify ccw" gives certify
// 2 and winding 1, while "ccw cw" is refused at cw because both set the winding. With no words the
// answer is a BfcChoice as it is constructed.
bool parseBfc(const std::vector<std::string>& w, DialogAnswers& out, std::string& error) {
    BfcChoice c;
    bool certifySet = false, clipSet = false, windingSet = false;
    for (const std::string& word : w) {
        const std::string k = lower(word);
        // Points at the flag of the field the word belongs to, for the shared duplicate test
        // below. A branch must either set it or leave the round as invertnext does, since it is
        // dereferenced after the chain. invertnext needs no flag because its own field tells
        // whether it was given.
        bool* seen = nullptr;
        if (k == "certified" || k == "certify" || k == "uncertified" || k == "nocertify") {
            c.certify = (k == "certified" || k == "certify") ? 2 : 1;
            seen = &certifySet;
        } else if (k == "clip" || k == "noclip") {
            c.clip = k == "clip" ? 2 : 1;
            seen = &clipSet;
        } else if (k == "ccw" || k == "cw" || k == "nowind") {
            c.winding = k == "ccw" ? 1 : (k == "cw" ? 2 : 3);
            seen = &windingSet;
        } else if (k == "invertnext") {
            if (c.invertNext) {
                error = "invertnext given twice";
                return false;
            }
            c.invertNext = true;
            continue;
        } else {
            error = "'" + word + "': BFC words are certify, nocertify, clip, noclip, ccw, cw, nowind, invertnext";
            return false;
        }
        if (*seen) {
            error = "'" + word + "': a second value for the same field";
            return false;
        }
        *seen = true;
    }
    out.bfc = c;
    return true;
}

bool parseBuffer(const std::vector<std::string>& w, DialogAnswers& out, std::string& error) {
    if (w.empty() || w.size() > 2 || w[0].size() != 1) {
        error = "needs a buffer letter A to H and optionally store or retrieve";
        return false;
    }
    // Gives 0 for A to 7 for H in either case: "c" becomes 2. Characters before A come out
    // negative, so both ends are tested.
    const int letter = std::toupper(static_cast<unsigned char>(w[0][0])) - 'A';
    if (letter < 0 || letter > 7) {
        error = "'" + w[0] + "': the buffer letter is A to H";
        return false;
    }
    bool retrieve = false;
    if (w.size() == 2) {
        const std::string k = lower(w[1]);
        if (k != "store" && k != "retrieve") {
            error = "'" + w[1] + "': the operation is store or retrieve";
            return false;
        }
        retrieve = k == "retrieve";
    }
    out.buffer = ScriptedUi::BufferAnswer{letter, retrieve};
    return true;
}

// These words end the text of a matrix in parsePosition. A keyword added there must be added here
// too, or a matrix in front of it would swallow it. They are compared as written, so "POS" is not
// one of them.
bool isPositionKeyword(const std::string& w) {
    return w == "pos" || w == "vector" || w == "matrix" || w == "absolute" || w == "relative";
}

bool parsePosition(const std::vector<std::string>& w, DialogAnswers& out, std::string& error) {
    PositionValues v;
    // The header has no increment because each branch steps over its own words: pos takes 4,
    // vector 5, absolute and relative 1, and matrix runs to the next keyword. For "pos 1 2 3
    // relative" i goes from 0 to 4 to 5. A keyword given again replaces the earlier value.
    for (size_t i = 0; i < w.size();) {
        const std::string& k = w[i];
        double n[4];
        if (k == "pos") {
            if (!readNumbers(w, i + 1, 3, n, error)) return false;
            v.position = Vec3(n[0], n[1], n[2]);
            i += 4;
        } else if (k == "vector") {
            if (!readNumbers(w, i + 1, 4, n, error)) return false;
            v.vector = Vec3(n[0], n[1], n[2]);
            v.angle = n[3];
            if (n[3] < PositionEntry::kMinAngle || n[3] > PositionEntry::kMaxAngle) {
                error = numberRangeMessage(PositionEntry::kMinAngle, PositionEntry::kMaxAngle);
                return false;
            }
            i += 5;
        } else if (k == "matrix") {
            std::string text;
            // The number of words in a matrix is not fixed here, so all up to the next keyword
            // belong to it, joined by single blanks. i is then already on that keyword or at the
            // end.
            for (++i; i < w.size() && !isPositionKeyword(w[i]); ++i) text += (text.empty() ? "" : " ") + w[i];
            Mat3 m;
            // The range and placement tests apply only to text that reads as a matrix; other text
            // is stored in matrixText as it stands.
            if (readMatrixText(text, m) && !fitsFile(m)) {
                error = "matrix: " + fileNumberRangeMessage();
                return false;
            }
            if (readMatrixText(text, m) && !placementMatrixProblem(m).empty()) {
                error = "matrix: " + placementMatrixProblem(m);
                return false;
            }
            v.matrixText = text;
        } else if (k == "absolute" || k == "relative") {
            v.absolute = k == "absolute";
            ++i;
        } else {
            error = "'" + k + "': expected pos, vector, matrix, absolute or relative";
            return false;
        }
    }
    // Tested after the loop, as the two may come in either order with other fields between them.
    if (v.vector && v.matrixText) {
        error = "vector and matrix exclude each other";
        return false;
    }
    out.position = v;
    return true;
}

}  // namespace

const std::vector<EditCommandInfo>& editCommands() {
    using K = ValueKind;
    // Static, so the row pointers that findEditCommand hands out and Step keeps stay valid for
    // later steps. The sign in a readable name does not follow from Left or Right in the
    // identifier: MoveXRight is "move-x+" but MoveYRight is "move-y-". The points column counts
    // points, not numbers, and a row of kind OptionalText needs a preset, because parseStep
    // assigns it when no text is given.
    static const std::vector<EditCommandInfo> list = {
        {cmd::ViewMode, "view-mode", K::None, 0, nullptr},
        {cmd::PlaceMode, "place-mode", K::None, 0, nullptr},
        {cmd::MoveMode, "move-mode", K::None, 0, nullptr},
        {cmd::RotateMode, "rotate-mode", K::None, 0, nullptr},
        {cmd::SizeMode, "size-mode", K::None, 0, nullptr},
        {cmd::NavFirst, "first", K::None, 0, nullptr},
        {cmd::NavPrev, "prev", K::None, 0, nullptr},
        {cmd::NavNext, "next", K::None, 0, nullptr},
        {cmd::NavLast, "last", K::None, 0, nullptr},
        {cmd::MoveXRight, "move-x+", K::None, 0, nullptr},
        {cmd::MoveXLeft, "move-x-", K::None, 0, nullptr},
        {cmd::MoveYRight, "move-y-", K::None, 0, nullptr},
        {cmd::MoveYLeft, "move-y+", K::None, 0, nullptr},
        {cmd::MoveZRight, "move-z+", K::None, 0, nullptr},
        {cmd::MoveZLeft, "move-z-", K::None, 0, nullptr},
        {cmd::RotateXLeft, "rotate-x+", K::None, 0, nullptr},
        {cmd::RotateXRight, "rotate-x-", K::None, 0, nullptr},
        {cmd::RotateYLeft, "rotate-y-", K::None, 0, nullptr},
        {cmd::RotateYRight, "rotate-y+", K::None, 0, nullptr},
        {cmd::RotateZLeft, "rotate-z-", K::None, 0, nullptr},
        {cmd::RotateZRight, "rotate-z+", K::None, 0, nullptr},
        {cmd::GridCoarse, "grid-coarse", K::None, 0, nullptr},
        {cmd::GridMedium, "grid-medium", K::None, 0, nullptr},
        {cmd::GridFine, "grid-fine", K::None, 0, nullptr},
        {cmd::SnapToGrid, "snap", K::None, 0, nullptr},
        {cmd::RotateViaOrigin, "rotate-via-origin", K::None, 0, nullptr},
        {cmd::EnterPosRot, "enter", K::Position, 0, nullptr},
        {cmd::AddPart, "add-part", K::Text, 0, nullptr},
        {cmd::AddStep, "add-step", K::None, 0, nullptr},
        {cmd::AddComment, "add-comment", K::OptionalText, 0, kNewCommentText},
        {cmd::AddRotationStep, "add-rotation-step", K::Angles, 0, nullptr},
        {cmd::AddRotationEnd, "add-rotation-end", K::None, 0, nullptr},
        {cmd::AddBackground, "add-background", K::Text, 0, nullptr},
        {cmd::AddClear, "add-clear", K::None, 0, nullptr},
        {cmd::AddBfc, "add-bfc", K::Bfc, 0, nullptr},
        {cmd::AddLine, "add-line", K::Points, 2, nullptr},
        {cmd::AddTriangle, "add-triangle", K::Points, 3, nullptr},
        {cmd::AddQuad, "add-quad", K::Points, 4, nullptr},
        {cmd::AddOptionalLine, "add-optional-line", K::Points, 4, nullptr},
        {cmd::Modify, "modify", K::Modify, 0, nullptr},
        {cmd::PartColor, "color", K::Colour, 0, nullptr},
        {cmd::Erase, "erase", K::None, 0, nullptr},
        {cmd::Cut, "cut", K::None, 0, nullptr},
        {cmd::Copy, "copy", K::None, 0, nullptr},
        {cmd::Paste, "paste", K::None, 0, nullptr},
        {cmd::Duplicate, "duplicate", K::None, 0, nullptr},
        {cmd::Hide, "hide", K::None, 0, nullptr},
        {cmd::Show, "show", K::None, 0, nullptr},
        {cmd::ShowAll, "show-all", K::None, 0, nullptr},
        {cmd::Ghost, "ghost", K::None, 0, nullptr},
        {cmd::GhostOff, "ghost-off", K::None, 0, nullptr},
        {cmd::GroupCreate, "group", K::OptionalText, 0, kNewGroupName},
        {cmd::Ungroup, "ungroup", K::None, 0, nullptr},
        {cmd::BufferExchange, "buffer-exchange", K::Buffer, 0, nullptr},
        {cmd::Undo, "undo", K::None, 0, nullptr},
        {cmd::Redo, "redo", K::None, 0, nullptr},
    };
    return list;
}

const EditCommandInfo* findEditCommand(std::string_view word) {
    int number = -1;
    const std::string w(word);
    // A word of digits is compared with the ids alone, any other word with the names alone.
    // "move-x+" fails readCount at its first letter and so is looked up as a name.
    const bool isNumber = readCount(w, 99999, number);
    for (const EditCommandInfo& c : editCommands())
        if (isNumber ? c.id == number : w == c.name) return &c;
    return nullptr;
}

bool parseValues(ValueKind kind, int points, std::string_view values, DialogAnswers& out, std::string& error) {
    const std::vector<std::string> w = words(values);
    switch (kind) {
        case ValueKind::None:
            if (!w.empty()) error = "takes no values";
            return w.empty();
        case ValueKind::Text:
        case ValueKind::OptionalText:
            if (kind == ValueKind::Text && w.empty()) {
                error = "needs a text";
                return false;
            }
            // The words serve only to tell whether there is a text. The text itself is cut from
            // values, so blanks inside it survive as typed. For OptionalText an empty rest leaves
            // out.text unset, which parseStep takes as the sign to use the preset.
            if (!w.empty()) out.text = std::string(trim(values));
            return true;
        case ValueKind::Colour: {
            int32_t colour = 0;
            if (w.size() != 1 || !readColour(w[0], colour)) {
                error = "needs one colour number (0 to 134217727, or 0x hexadecimal)";
                return false;
            }
            out.colour = colour;
            return true;
        }
        case ValueKind::Points: {
            // The count must match exactly: a triangle has 3 points and needs 9 numbers, neither 8
            // nor 10.
            const size_t n = static_cast<size_t>(points) * 3;
            if (w.size() != n) {
                error = "needs " + std::to_string(n) + " numbers (x y z of " + std::to_string(points) + " points)";
                return false;
            }
            // Room for 4 points of 3 numbers, the same limit as pts below; a row with more points
            // in the command table would write past both.
            double v[12] = {};
            if (!readNumbers(w, 0, n, v, error)) return false;
            std::array<Vec3, 4> pts{};
            // Point k takes the numbers from 3k on: for a line, v[0] to v[2] go to the first point
            // and v[3] to v[5] to the second. The remaining entries of pts are not given by the
            // step.
            for (int k = 0; k < points; ++k) pts[static_cast<size_t>(k)] = Vec3(v[3 * k], v[3 * k + 1], v[3 * k + 2]);
            out.points = pts;
            return true;
        }
        case ValueKind::Angles: return parseAngles(w, out, error);
        case ValueKind::Bfc: return parseBfc(w, out, error);
        case ValueKind::Buffer: return parseBuffer(w, out, error);
        case ValueKind::Position: return parsePosition(w, out, error);
        case ValueKind::Modify: return true;  // read when the step runs
    }
    return false;
}

// A whole number with an optional sign, within ±max.
bool readTurns(const std::string& w, int& out) {
    // True for a plus as well as a minus, since either has to be cut off before readCount, which
    // takes digits only. "-3" is read as 3 and negated below, and "+-3" fails on the second sign.
    // An empty word is refused by readCount before w[0] is looked at again.
    const bool negative = !w.empty() && (w[0] == '-' || w[0] == '+');
    int v = 0;
    if (!readCount(negative ? w.substr(1) : w, 1000000, v)) return false;
    out = w[0] == '-' ? -v : v;
    return true;
}

// The words after PART COLOR on P: "stud K" and "turn Q", each at most once, in any order.
bool parseAttachOptions(const std::vector<std::string>& w, AttachValues& a, std::string& error) {
    bool stud = false, turn = false;
    // The first four words are PART, COLOR, on and P, so the options start at index 4 and go in
    // pairs. A keyword without a value, given twice, or with a value that does not read falls
    // through to the error branch, which names the keyword.
    for (size_t i = 4; i < w.size(); i += 2) {
        int k = 0;
        const bool hasValue = i + 1 < w.size();
        if (w[i] == "stud" && !stud && hasValue && readCount(w[i + 1], 100000000, k) && k > 0) {
            // Studs are counted from 1 in the step and from 0 in AttachValues, so "stud 1" is
            // stored as 0; k > 0 above keeps the result from going negative.
            a.stud = k - 1;
            stud = true;
        } else if (w[i] == "turn" && !turn && hasValue && readTurns(w[i + 1], a.quarterTurns)) {
            turn = true;
        } else {
            error = "attach: '" + w[i] + "' is no stud K (from 1) or turn Q (quarter turns)";
            return false;
        }
    }
    return true;
}

bool parseAttach(std::string_view rest, AttachValues& a, std::string& error) {
    const std::vector<std::string> w = words(rest);
    // The words are split at blanks, so PART is a single word; a name with a blank in it would
    // move "on" from the third place and be refused.
    if (w.size() < 4 || w[2] != "on") {
        error = "attach needs PART COLOR on P [stud K] [turn Q]";
        return false;
    }
    a.part = w[0];
    if (!readColour(w[1], a.colour)) {
        error = "attach: '" + w[1] + "' is no colour number (0 to 134217727, or 0x hexadecimal)";
        return false;
    }
    if (!readCount(w[3], 100000000, a.target)) {
        error = "attach: '" + w[3] + "' is no element position";
        return false;
    }
    return parseAttachOptions(w, a, error);
}

// Expects a newly made Step: positions are appended and answers filled in without clearing what is
// there. After a failure the step may be partly filled and should not be run.
bool parseStep(std::string_view text, Step& step, std::string& error) {
    text = trim(text);
    size_t cut = 0;
    while (cut < text.size() && !isBlank(text[cut])) ++cut;
    const std::string head(text.substr(0, cut));
    const std::string_view rest = trim(text.substr(cut));
    if (head.empty()) {
        error = "empty step";
        return false;
    }
    if (head == "select" || head == "select-add" || head == "model") {
        step.kind = head == "select" ? Step::Kind::Select : head == "model" ? Step::Kind::Model : Step::Kind::SelectAdd;
        const std::vector<std::string> list = words(rest, true);
        // select takes a list, select-add and model exactly one number. hasEmptyItem works on the
        // raw text because words has already dropped the gaps.
        if (list.empty() || hasEmptyItem(rest) || (step.kind != Step::Kind::Select && list.size() != 1)) {
            error = head == "select" ? "select needs positions P[,P...]" : head + " needs one number";
            return false;
        }
        for (const std::string& p : list) {
            int v = 0;
            // Models count from 1 and elements from 0, so zero is refused for a model only.
            if (!readCount(p, 100000000, v) || (step.kind == Step::Kind::Model && v == 0)) {
                error = "'" + p + "' is no " + (step.kind == Step::Kind::Model ? "model number (from 1)" : "element position");
                return false;
            }
            step.positions.push_back(v);
        }
        return true;
    }
    if (head == "attach") {
        step.kind = Step::Kind::Attach;
        return parseAttach(rest, step.attach, error);
    }
    if (head == "select-none") {
        step.kind = Step::Kind::SelectNone;
        if (!rest.empty()) error = "select-none takes no values";
        return rest.empty();
    }
    step.kind = Step::Kind::Command;
    // Looked up only after the words handled above, so a table row named like one of them would
    // not be reached by its name.
    step.command = findEditCommand(head);
    if (!step.command) {
        error = "'" + head + "' is no command of the step language";
        return false;
    }
    // Kept as text besides the parsed answers; for Modify this is all there is, because
    // parseValues reads nothing for that kind.
    step.values = std::string(rest);
    if (!parseValues(step.command->kind, step.command->points, rest, step.answers, error)) {
        // Puts the readable name first even when the step gave a number, for example "add-line:
        // needs 6 numbers (x y z of 2 points)".
        error = std::string(step.command->name) + ": " + error;
        return false;
    }
    // Without a text the dialog is confirmed with what it proposes.
    if (step.command->kind == ValueKind::OptionalText && !step.answers.text) step.answers.text = step.command->preset;
    return true;
}

}  // namespace talvo::cli

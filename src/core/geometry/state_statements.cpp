/*
 * Parses BFC, ROTSTEP and BUFEXCHG statements into elements, lets a dialog change them and writes
 * them back as file lines. BFC parsing carries one certification state from statement to statement
 * through bfcState, so a model's statements have to be parsed in file order. A rotation step keeps
 * its angles for the text and a matrix built from them for the view; rotStepViewMatrix runs
 * through a model and combines these matrices into one orientation. A buffer exchange acts during
 * a flat export, where it copies the whole output file to a buffer file or back.
 */
#include "geometry/state_statements.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/context.h"
#include "common/error.h"
#include "common/number_format.h"
#include "common/number_parser.h"
#include "common/text.h"
#include "geometry/element_list.h"
#include "geometry/export_context.h"

namespace talvo {

namespace {

bool isBlank(char c) { return isBlankChar(c); }

// One number at the front of s (after blanks), read as a single-precision value.
bool readFloat(std::string_view& s, double& out) {
    // The scanner is given both ends of the view, so no terminator is needed. s moves past the
    // number only on success, which lets successive calls read successive numbers; on failure s
    // and out keep their values.
    Scanner sc{s.data(), s.data() + s.size()};
    float v;
    if (!scanFloat(sc, v)) return false;
    out = static_cast<double>(v);
    s.remove_prefix(static_cast<size_t>(sc.p - s.data()));
    return true;
}

}  // namespace

// ---- BFC ----

std::unique_ptr<BfcElement> BfcElement::fromText(std::string_view text, int& bfcState) {
    auto e = std::make_unique<BfcElement>();
    // The words in the loop are views into this string, so it has to outlive them.
    const std::string upper = upperAscii(text);
    bool clipSeen = false, windingSeen = false, invertSeen = false;
    // One clip word, one winding word and one INVERTNEXT are accepted, in any order. From state 0,
    // "CERTIFY CCW" gives certify 2, winding 1 and state 2, while "CW CCW" fails at the second
    // winding word and leaves state 1.
    for (std::string_view w : splitWords(upper)) {
        if (w == "CERTIFY" && bfcState != 1) {
            bfcState = 2;
            e->certify = 2;
            e->certifyWord = true;
        } else if (w == "NOCERTIFY" && bfcState != 2) {
            // Returns at once, so words after NOCERTIFY are not looked at: "NOCERTIFY CW" gives
            // certify 1 with winding still 0.
            bfcState = 1;
            e->certify = 1;
            return e;
        } else if ((w == "CLIP" || w == "NOCLIP") && !clipSeen) {
            e->clip = w == "CLIP" ? 2 : 1;
            e->certify = 2;
            clipSeen = true;
        } else if ((w == "CW" || w == "CCW" || w == "NOWIND") && !windingSeen) {
            e->winding = w == "CW" ? 2 : (w == "CCW" ? 1 : 3);
            e->certify = 2;
            windingSeen = true;
        } else if (w == "INVERTNEXT" && !invertSeen) {
            e->invertNext = 1;
            e->certify = 2;
            invertSeen = true;
        } else {
            // Reached by unknown words and repeated options, and also by CERTIFY in a model
            // already at state 1 or NOCERTIFY in one at state 2.
            bfcState = 1;
            return nullptr;
        }
    }
    // Options without CERTIFY certify a model only while its state is undecided. At state 1 the
    // element still gets certify 2 but the model stays at 1, and an empty statement leaves state 0
    // alone.
    if (bfcState == 0 && e->certify != 0) bfcState = 2;
    return e;
}

bool BfcElement::write(std::string& out) const {
    out += "0 BFC";
    // A certified statement without options gets the word even when certifyWord is false;
    // otherwise it would come out as a bare "0 BFC" and be read back with certify 0.
    if (certify == 2 && (certifyWord || (clip == 0 && winding == 0 && !invertNext))) out += " CERTIFY";
    if (certify == 1) {
        out += " NOCERTIFY";
    } else {
        if (clip == 2) out += " CLIP";
        if (clip == 1) out += " NOCLIP";
        if (winding == 3) out += " NOWIND";
        if (winding == 2) out += " CW";
        if (winding == 1) out += " CCW";
        if (invertNext) out += " INVERTNEXT";
    }
    out += "\n";
    return true;
}

std::unique_ptr<ModelElement> BfcElement::clone() const {
    auto e = std::make_unique<BfcElement>();
    copyCommonTo(*e);
    e->certify = certify;
    e->clip = clip;
    e->winding = winding;
    e->invertNext = invertNext;
    e->certifyWord = certifyWord;
    return e;
}

void BfcElement::swapState(ModelElement& other) {
    ModelElement::swapState(other);
    auto& o = static_cast<BfcElement&>(other);
    std::swap(certify, o.certify);
    std::swap(clip, o.clip);
    std::swap(winding, o.winding);
    std::swap(invertNext, o.invertNext);
}

int BfcElement::edit() {
    BfcChoice c{certify, clip, winding, invertNext != 0};
    if (!ui().editBfc(c)) return 0;
    const int chosen = std::clamp(c.certify, 0, 2);
    // Compares with the old value, so it has to run before certify is overwritten.
    if (chosen != certify) certifyWord = chosen == 2;
    certify = chosen;
    clip = std::clamp(c.clip, 0, 2);
    winding = std::clamp(c.winding, 0, 3);
    invertNext = c.invertNext ? 1 : 0;
    return 2;
}

std::string BfcElement::statusText() const {
    if (certify == 1) return "UNCERTIFIED";
    std::string s = certify == 2 ? "CERTIFIED" : "";
    if (clip == 2) s += " CLIP";
    if (clip == 1) s += " NOCLIP";
    if (winding == 3) s += " NOWIND";
    if (winding == 2) s += " CW";
    if (winding == 1) s += " CCW";
    if (invertNext) s += " INVERTNEXT";
    return s;
}

bool BfcElement::describe(ElementDescription& d) const {
    d.colorName = "-";
    d.position = d.matrix = "------";
    d.handle = 0;
    d.status = statusText();
    d.type = typeCode() | (hidden ? DESCRIBE_HIDDEN : 0) | (ghost ? DESCRIBE_GHOST : 0);
    return true;
}

// ---- ROTSTEP ----

namespace {

// Multiplies in the order x, y, z. A zero angle adds no factor, so three zeros leave the identity
// matrix untouched by rounding.
Mat3 axisRotations(const Vec3& a) {
    Mat3 m;
    if (a.x != 0) m = m * fromAxisAngle({1, 0, 0}, a.x);
    if (a.y != 0) m = m * fromAxisAngle({0, 1, 0}, a.y);
    if (a.z != 0) m = m * fromAxisAngle({0, 0, 1}, a.z);
    return m;
}

}  // namespace

RotStepElement::RotStepElement(bool end, const Vec3& a, int mode)
    : ModelElement(end ? TYPE_ROTSTEP_END : TYPE_ROTSTEP), isEnd(end), rotMode(mode), angles(a) {
    // Set for END as well, so both kinds can close a step in the walk of step_walk.h.
    stepBreak = 1;
    if (!end) matrix = axisRotations(a);
}

std::unique_ptr<RotStepElement> RotStepElement::fromText(std::string_view text) {
    const std::string upper = upperAscii(text);
    // A substring test: END anywhere in the text makes this an end statement, before any number is
    // read.
    if (upper.find("END") != std::string::npos) return std::make_unique<RotStepElement>(true);
    std::string_view rest = upper;
    Vec3 a;
    if (!readFloat(rest, a.x) || !readFloat(rest, a.y) || !readFloat(rest, a.z)) throw CVCError(kInvalidFileFormat);
    // Angles that are no finite numbers would poison every view matrix after them.
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) throw CVCError(kInvalidFileFormat);
    const std::vector<std::string_view> words = splitWords(rest);
    int mode = ROT_REL;
    // No word after the angles means REL, but an unrecognised word means ADD.
    if (!words.empty()) mode = words[0] == "ABS" ? ROT_ABS : (words[0] == "REL" ? ROT_REL : ROT_ADD);
    auto e = std::make_unique<RotStepElement>(false, a, mode);
    // Replaces the matrix that the constructor built by axisRotations with the one from
    // fromAngles, which edit uses too.
    e->matrix = fromAngles(a.x, a.y, a.z);
    return e;
}

bool RotStepElement::write(std::string& out) const {
    if (isEnd) {
        out += "0 ROTSTEP END\n";
        return true;
    }
    // Indexed by RotStepMode, so the order has to follow the enum; the same holds for the status
    // table in describe. A mode out of range is written as REL.
    static const char* const modes[] = {" REL\n", " ABS\n", " ADD\n"};
    out += "0 ROTSTEP";
    for (int a = 0; a < 3; ++a) {
        out += ' ';
        appendFileNumber(out, angles[a]);
    }
    out += modes[rotMode >= 0 && rotMode <= 2 ? rotMode : 0];
    return true;
}

int RotStepElement::edit(const ElementList* previewModel) {
    if (isEnd) return ModelElement::edit();
    Vec3 a = angles;
    int mode = rotMode;
    if (!ui().editRotationAngles(a, mode, previewModel)) return 0;
    angles = a;
    rotMode = mode >= ROT_REL && mode <= ROT_ADD ? mode : ROT_REL;
    matrix = fromAngles(a.x, a.y, a.z);
    cleanNearZero(matrix);
    return 1;
}

std::unique_ptr<ModelElement> RotStepElement::clone() const {
    auto e = std::make_unique<RotStepElement>(isEnd, angles, rotMode);
    copyCommonTo(*e);
    e->type = type;
    return e;
}

void RotStepElement::swapState(ModelElement& other) {
    ModelElement::swapState(other);
    // The cast is unchecked: other must be a RotStepElement.
    auto& o = static_cast<RotStepElement&>(other);
    std::swap(isEnd, o.isEnd);
    std::swap(rotMode, o.rotMode);
    std::swap(angles, o.angles);
}

bool RotStepElement::describe(ElementDescription& d) const {
    d.colorName = "--";
    d.position = "------";
    if (isEnd) {
        d.matrix = "------";
        d.status = "END";
    } else {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f", angles.x, angles.y, angles.z);
        d.matrix = buf;
        static const char* const status[] = {"START REL", "START ABS", "START ADD"};
        d.status = status[rotMode >= 0 && rotMode <= 2 ? rotMode : 0];
    }
    d.handle = 0;
    d.type = typeCode() | (hidden ? DESCRIBE_HIDDEN : 0) | (ghost ? DESCRIBE_GHOST : 0);
    return true;
}

// ABS ignores both arguments, REL starts again from the base and ADD builds on the orientation
// reached so far. Two turns of 45 about y therefore end at 45 from the base with REL, and at 90
// with ADD.
Mat3 RotStepElement::applyToView(const Mat3& base, const Mat3& current) const {
    switch (rotMode) {
        case ROT_ABS: return matrix;
        case ROT_ADD: return current * matrix;
        default: return base * matrix;
    }
}

// Boundaries count only once a part has been seen, but a rotation before the first part still
// changes the view. For ROTSTEP, PART, STEP, ROTSTEP and step 1, the first rotation applies
// uncounted, STEP raises count to 1 and the walk stops before the second rotation.
Mat3 rotStepViewMatrix(const ElementList& model, const Mat3& base, int step) {
    Mat3 current = base;
    int count = 0;
    bool seen = false;
    for (const ElementPtr& e : model.elements()) {
        if (!e) continue;
        switch (e->type) {
            case TYPE_PART: seen = true; break;
            case TYPE_ROTSTEP:
                current = static_cast<const RotStepElement&>(*e).applyToView(base, current);
                if (seen) ++count;
                break;
            case TYPE_STEP:
                if (seen) ++count;
                break;
            case TYPE_ROTSTEP_END:
                current = base;
                if (seen) ++count;
                break;
            default: break;
        }
        // Tested after the element was handled, so a rotation that completes the requested count
        // is included in the result.
        if (step != -1 && count >= step) break;
    }
    return current;
}

// ---- BUFEXCHG ----

BufExchgElement::BufExchgElement(int letter, bool retrieveMode) : ModelElement(TYPE_BUFEXCHG) {
    setMode(letter, retrieveMode);
}

void BufExchgElement::setMode(int letter, bool retrieveMode) {
    // A letter outside 0 to 7 falls back to 0, buffer A, which keeps letterChar within A to H.
    bufferLetter = letter >= 0 && letter <= 7 ? letter : 0;
    retrieve = retrieveMode ? 1 : 0;
    // Only RETRIEVE counts as content, so in the walk of step_walk.h a STORE does not make a
    // following boundary count.
    content = retrieve;
}

int BufExchgElement::edit() {
    int letter = bufferLetter;
    bool r = retrieve != 0;
    if (!ui().editBufferExchange(letter, r)) return 0;
    setMode(letter, r);
    return 1;
}

std::unique_ptr<BufExchgElement> BufExchgElement::fromText(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i >= text.size()) return nullptr;
    // The cast matters because toupper is undefined for negative char values.
    const int letter = std::toupper(static_cast<unsigned char>(text[i])) - 'A';
    if (letter < 0 || letter > 7) return nullptr;
    const std::vector<std::string_view> words = splitWords(text.substr(i + 1));
    // Case matters here, unlike for the letter: "a STORE" is accepted, "A store" is not.
    if (words.empty() || (words[0] != "STORE" && words[0] != "RETRIEVE")) return nullptr;
    return std::make_unique<BufExchgElement>(letter, words[0] == "RETRIEVE");
}

bool BufExchgElement::write(std::string& out) const {
    out += "0 BUFEXCHG ";
    out += letterChar();
    out += retrieve ? " RETRIEVE\n" : " STORE\n";
    return true;
}

bool BufExchgElement::writeFlat(ExportContext& ctx, const Vec3&, const Mat3&, int32_t) const {
    // The output is copied or replaced as a whole file, so it is closed first and reopened for
    // appending afterwards. If the copy fails, it stays closed and the false result reports the
    // failure.
    ctx.close();
    const std::string buffer = ctx.bufferFilePath(letterChar());
    // A buffer that nothing was stored in yet retrieves nothing: the file stays as written so far.
    std::error_code ec;
    if (retrieve && !std::filesystem::exists(buffer, ec)) return ctx.openForAppending();
    // STORE saves the output written so far. RETRIEVE puts that copy back over the output, so
    // lines exported between the two are dropped. The placement and colour arguments play no part.
    const bool copied = retrieve ? copyFileReplacing(buffer, ctx.outputPath) : copyFileReplacing(ctx.outputPath, buffer);
    if (!copied) return false;
    return ctx.openForAppending();
}

std::unique_ptr<ModelElement> BufExchgElement::clone() const {
    auto e = std::make_unique<BufExchgElement>(bufferLetter, retrieve != 0);
    copyCommonTo(*e);
    return e;
}

void BufExchgElement::swapState(ModelElement& other) {
    ModelElement::swapState(other);
    auto& o = static_cast<BufExchgElement&>(other);
    std::swap(bufferLetter, o.bufferLetter);
    std::swap(retrieve, o.retrieve);
}

bool BufExchgElement::describe(ElementDescription& d) const {
    d.colorName = "--";
    d.position = d.matrix = "------";
    d.handle = 0;
    d.status = std::string(retrieve ? "RETRIEVE " : "STORE ") + letterChar();
    d.type = typeCode() | (hidden ? DESCRIBE_HIDDEN : 0) | (ghost ? DESCRIBE_GHOST : 0);
    return true;
}

}  // namespace talvo

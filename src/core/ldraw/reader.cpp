#include "ldraw/reader.h"

#include <cstring>
#include <memory>

#include "color/color_table.h"
#include "color/library_colors.h"
#include "common/context.h"
#include "common/error.h"
#include "common/number_parser.h"
#include "common/text_file.h"
#include "geometry/element_list.h"
#include "geometry/meta_elements.h"
#include "geometry/part_element.h"
#include "geometry/primitive_elements.h"
#include "geometry/state_statements.h"

namespace talvo {

namespace {

constexpr int kHandled = 1;
constexpr int kUnreadable = 0;
// parseLine looks at no more than this.
constexpr size_t kMaxStatementLength = 511;

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view skipWhite(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isWhite(s[i])) ++i;
    return s.substr(i);
}

// One statement on its way into the model.
struct Statement {
    ElementList& model;
    std::string_view line;  // the whole statement, as handed to the element's parse
    int ghost;
};

// Steps shared by every element: ghost flag, the class's own parse, the open transformation
// block, and the append. A statement its class rejects leaves nothing behind.
int finish(const Statement& st, ElementPtr e) {
    try {
        if (st.ghost) e->ghost = 1;
        if (!e->parse(st.line)) return kUnreadable;
        const TransformBlockStack* block = st.model.transformBlock.get();
        if (block && block->active()) e->applyBlockTransform(block->currentMatrix(), block->currentTranslation());
        st.model.append(std::move(e));
        return kHandled;
    } catch (const CVCError&) {
        return kUnreadable;
    }
}

template <class T, class... Args>
int construct(const Statement& st, Args&&... args) {
    try {
        return finish(st, std::make_unique<T>(std::forward<Args>(args)...));
    } catch (const CVCError&) {
        return kUnreadable;
    }
}

// ---- "0" statements. Each handler gets the text after its keyword.

using MetaHandler = int (*)(const Statement& st, std::string_view afterKeyword);

// The element a class built from the statement's text, or unreadable when it refused it.
template <class T>
int adopt(const Statement& st, std::unique_ptr<T> e) {
    return e ? finish(st, std::move(e)) : kUnreadable;
}

int readRotStep(const Statement& st, std::string_view after) {
    try {
        return adopt(st, RotStepElement::fromText(after));
    } catch (const CVCError&) {
        return kUnreadable;
    }
}

// A ROTATE the block refuses (too few numbers, an END that closes nothing) is a ROTSTEP.
int readRotate(const Statement& st, std::string_view after) {
    TransformBlockStack* block = st.model.transformBlock.get();
    if (block && blockRotate(*block, after)) return kHandled;
    return readRotStep(st, after);
}

int readBfc(const Statement& st, std::string_view after) {
    return adopt(st, BfcElement::fromText(after, st.model.bfcState));
}

int readBufExchg(const Statement& st, std::string_view after) { return adopt(st, BufExchgElement::fromText(after)); }

// Block commands work on the stack that exists while a model is read; they keep no element.
template <bool (*command)(TransformBlockStack&, std::string_view)>
int readBlockCommand(const Statement& st, std::string_view after) {
    TransformBlockStack* block = st.model.transformBlock.get();
    return block && command(*block, after) ? kHandled : kUnreadable;
}

int readWrite(const Statement& st, std::string_view after) {
    return construct<CommentElement>(st, after.substr(1));  // the text starts after one white-space character
}

int readStep(const Statement& st, std::string_view) { return construct<StepElement>(st); }
int readClear(const Statement& st, std::string_view) { return construct<ClearElement>(st); }
int readBackground(const Statement& st, std::string_view after) { return construct<BackgroundElement>(st, after); }

int readColour(const Statement& st, std::string_view) {
    return parseColorStatement(st.model.colors, st.line) ? kHandled : kUnreadable;
}

int readGhost(const Statement& st, std::string_view after) {
    return parseLine(st.model, after.substr(1), 1);  // the rest after one white-space character
}

enum class Follow { White, WhiteOrEnd };

struct Keyword {
    std::string_view word;
    Follow follow;
    MetaHandler handler;
};

// Tried in this order; the first match decides. Comparison is case-sensitive.
constexpr Keyword kKeywords[] = {
    {"WRITE", Follow::White, readWrite},
    {"ROTATE", Follow::White, readRotate},
    {"ROTSTEP", Follow::White, readRotStep},
    {"STEP", Follow::WhiteOrEnd, readStep},
    {"CLEAR", Follow::WhiteOrEnd, readClear},
    {"BFC", Follow::White, readBfc},
    {"BACKGROUND", Follow::WhiteOrEnd, readBackground},
    {"TRANSLATE", Follow::White, readBlockCommand<blockTranslate>},
    {"TRANSFORM", Follow::White, readBlockCommand<blockTransform>},
    {"SCALE", Follow::White, readBlockCommand<blockScale>},
    {"POINT", Follow::White, readBlockCommand<blockPoint>},
    {"MATRIX", Follow::White, readBlockCommand<blockMatrix>},
    {"COLOR", Follow::White, readColour},
    {"COLOUR", Follow::White, readColour},
    {"BUFEXCHG", Follow::White, readBufExchg},
    {"GHOST", Follow::White, readGhost},
};

bool matches(const Keyword& k, std::string_view text) {
    if (text.size() < k.word.size() || text.compare(0, k.word.size(), k.word) != 0) return false;
    if (text.size() == k.word.size()) return k.follow == Follow::WhiteOrEnd;
    return isWhite(text[k.word.size()]);
}

// The keyword that begins the text after a "0", or none.
const Keyword* keywordOf(std::string_view rest) {
    for (const Keyword& k : kKeywords)
        if (matches(k, rest)) return &k;
    return nullptr;
}

// A "0 !COLOUR" line defines a colour for the rest of its file and what the file references;
// it stays a comment, written back as read.
void defineOwnColour(const Statement& st, std::string_view rest) {
    if (rest.substr(0, 7) != "!COLOUR") return;
    LibraryColor c;
    if (parseLibraryColorLine(st.line, c)) st.model.colors.defineOwn(c);
}

int readMeta(const Statement& st) {
    const std::string_view rest = skipWhite(st.line.substr(1));
    if (rest.empty()) return kHandled;  // "0" and white space only: ignored
    if (const Keyword* k = keywordOf(rest)) return k->handler(st, rest.substr(k->word.size()));
    defineOwnColour(st, rest);
    return construct<CommentElement>(st);
}

// ---- Line types 1 to 5.

int readPartReference(const Statement& st) { return construct<PartElement>(st); }

int readPrimitive(const Statement& st, char lineType) {
    switch (lineType) {
        case '2': return construct<LineElement>(st);
        case '3': return construct<TriangleElement>(st);
        case '4': return construct<QuadElement>(st);
        default: return construct<OptionalLineElement>(st);
    }
}

}  // namespace

std::string readErrorQuestion(const std::string& displayName, unsigned long line) {
    return "Error in " + displayName + " at line " + std::to_string(line) + "!\nContinue loading?";
}

namespace {

// Clears the busy flag and the block stack however the read ends.
class ReadingScope {
public:
    explicit ReadingScope(ElementList& m) : model_(m) {
        model_.busy = 1;
        model_.transformBlock = std::make_unique<TransformBlockStack>();
    }
    ~ReadingScope() {
        model_.transformBlock.reset();
        model_.busy = 0;
    }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    ElementList& model_;
};

}  // namespace

bool isPlainComment(std::string_view statement) {
    if (statement.size() < 2 || statement[0] != '0' || !isWhite(statement[1])) return false;
    const std::string_view rest = skipWhite(statement.substr(1));
    return !rest.empty() && !keywordOf(rest);
}

int parseLine(ElementList& model, std::string_view line, int ghost) {
    if (line.size() > kMaxStatementLength) line = line.substr(0, kMaxStatementLength);
    if (const void* nul = std::memchr(line.data(), '\0', line.size())) {
        // The statement ends at the NUL, without the white space before it.
        size_t n = static_cast<size_t>(static_cast<const char*>(nul) - line.data());
        while (n > 0 && isWhite(line[n - 1])) --n;
        line = line.substr(0, n);
    }
    if (line.empty() || !isDigit(line[0])) return kHandled;  // not a statement: ignored
    if (line.size() == 1) return line[0] == '0' ? kHandled : kUnreadable;
    if (!isWhite(line[1])) return kUnreadable;
    const Statement st{model, line, ghost};
    switch (line[0]) {
        case '0': return readMeta(st);
        case '1': return readPartReference(st);
        case '2':
        case '3':
        case '4':
        case '5': return readPrimitive(st, line[0]);
        default: return kUnreadable;
    }
}

void forEachLine(std::string_view text, const std::function<bool(std::string_view, unsigned long)>& fn) {
    forEachRawLine(text, [&](std::string_view raw, unsigned long number) {
        const std::string_view piece = trimmedView(raw);
        return piece.empty() || fn(piece, number);
    });
}

bool UnreadableLines::keep(ElementList& model, std::string_view raw, unsigned long number) {
    if (report_) report_->unreadableLines.push_back(number);
    if (!accepted_ && !ui().askYesNo(readErrorQuestion(name_, number))) {
        refused_ = true;
        if (report_) report_->refused = true;
        return false;
    }
    accepted_ = true;
    model.append(std::make_unique<UnreadableElement>(raw));
    return true;
}

bool readModel(ElementList& model, std::string_view text, const std::string& displayName, ReadReport* report) {
    if (model.busy) {
        model.busy = 0;
        return false;
    }
    ReadingScope scope(model);
    UnreadableLines unreadable(displayName, report);
    forEachRawLine(text, [&](std::string_view raw, unsigned long number) {
        const std::string_view line = trimmedView(raw);
        return line.empty() || parseLine(model, line, 0) == kHandled || unreadable.keep(model, raw, number);
    });
    return !unreadable.refused();
}

bool readModelFile(ElementList& model, const std::filesystem::path& path, const std::string& displayName,
                   ReadReport* report, std::string* error) {
    std::string text, why;
    if (!readTextFile(path, text, why)) {
        if (error) *error = why;
        return false;
    }
    if (!readModel(model, text, displayName, report)) {
        if (error) *error = displayName + ": not read (unreadable line)";
        return false;
    }
    return true;
}

}  // namespace talvo

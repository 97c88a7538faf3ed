/*
 * Reads, writes and describes the statements that carry no geometry, and keeps the in-memory
 * selection group. Comments, unreadable lines and backgrounds hold their content in the base text
 * field and write it back as one line; STEP and CLEAR write fixed text. The group writes nothing:
 * its state is the member list together with the group pointer in each member, and addMember,
 * removeMember and releaseMembers change both sides together. stateCopy, swapState and forgetLinks
 * handle the list alone and leave the members' pointers as they are.
 */
#include "geometry/meta_elements.h"

#include <algorithm>
#include <utility>

#include "common/context.h"
#include "common/error.h"
#include "common/number_parser.h"
#include "geometry/export_context.h"
#include "geometry/value_limits.h"

namespace talvo {

namespace {

void describeMeta(ElementDescription& d, std::string status) {
    d.colorName = "--";
    d.position = "------";
    d.matrix = "------";
    d.handle = 0;
    d.status = std::move(status);
}

std::string_view skipWhite(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isWhite(s[i])) ++i;
    return s.substr(i);
}

}  // namespace

// ---- CommentElement

CommentElement::CommentElement() : ModelElement(TYPE_COMMENT) { text.clear(); }

CommentElement::CommentElement(std::string_view t) : ModelElement(TYPE_COMMENT) {
    text.assign(t);
    isWrite = 1;
}

bool CommentElement::parse(LineText line) {
    // A WRITE comment received its text from the constructor, so parsing must not replace it.
    if (isWrite) return true;
    // The statement from its third character on, leading white space skipped.
    text.assign(skipWhite(line.size() > 2 ? line.substr(2) : std::string_view()));
    return true;
}

bool CommentElement::write(std::string& out) const {
    out += isWrite ? "0 WRITE " : "0 ";
    out += text;
    out += '\n';
    return true;
}

bool CommentElement::writeFlat(ExportContext& ctx, const Vec3&, const Mat3&, int32_t) const {
    // Leaving the comment out counts as success: a false here would make PartElement::writeFlat
    // stop the export.
    if (ctx.mode != 1) return true;
    std::string line;
    write(line);
    return ctx.put(line);
}

bool CommentElement::isEditable() const { return true; }

int CommentElement::edit() {
    std::string t = text;
    const bool write = isWrite != 0;
    const auto check = [write](const std::string& typed) { return typedCommentProblem(typed, write); };
    // The check goes to the dialog and runs once more on the text that comes back. A cancelled
    // dialog or a refused text returns 0 with the element unchanged.
    if (!ui().editComment("Change comment", t, check) || refuseValue(check(t))) return 0;
    text = std::string(keptCommentText(t, write));
    return 1;
}

void CommentElement::collectComments(std::vector<std::string>& list, int flags) const {
    if (isWrite || (flags & COMMENTS_OLD_STYLE)) list.push_back(text);
}

std::unique_ptr<ModelElement> CommentElement::clone() const {
    auto e = std::make_unique<CommentElement>();
    copyCommonTo(*e);
    // make_unique builds a plain comment, so the WRITE mark has to be carried over separately.
    e->isWrite = isWrite;
    return e;
}

void CommentElement::swapState(ModelElement& other) {
    ModelElement::swapState(other);
    // The cast requires the other element to be a CommentElement too; nothing here tests that.
    std::swap(isWrite, static_cast<CommentElement&>(other).isWrite);
}

bool CommentElement::describe(ElementDescription& d) const {
    describeMeta(d, text);
    d.type = describeType();
    return true;
}

// ---- UnreadableElement

UnreadableElement::UnreadableElement() : ModelElement(TYPE_UNREADABLE) { text.clear(); }

UnreadableElement::UnreadableElement(std::string_view line) : ModelElement(TYPE_UNREADABLE) { text.assign(line); }

bool UnreadableElement::write(std::string& out) const {
    out += text;
    out += '\n';
    return true;
}

std::unique_ptr<ModelElement> UnreadableElement::clone() const { return cloneAs<UnreadableElement>(); }

bool UnreadableElement::describe(ElementDescription& d) const {
    describeMeta(d, "Unreadable line: " + text);
    d.type = describeType();
    return true;
}

// ---- StepElement

StepElement::StepElement() : ModelElement(TYPE_STEP) { stepBreak = 1; }

bool StepElement::write(std::string& out) const {
    out += "0 STEP\n";
    return true;
}

std::unique_ptr<ModelElement> StepElement::clone() const { return cloneAs<StepElement>(); }

bool StepElement::describe(ElementDescription& d) const {
    describeMeta(d, ghost ? "Ghost" : "");
    d.type = describeType();
    return true;
}

// ---- ClearElement

ClearElement::ClearElement() : ModelElement(TYPE_CLEAR) { content = 1; }

bool ClearElement::write(std::string& out) const {
    out += "0 CLEAR\n";
    return true;
}

bool ClearElement::writeFlat(ExportContext& ctx, const Vec3&, const Mat3&, int32_t) const {
    // A file that cannot be opened again is reported as a failed write. PartElement::writeFlat
    // skips CLEAR elements inside definitions, so a CLEAR in a sub-model does not reach this.
    return ctx.openForWriting();  // closes the file and opens it again, empty
}

std::unique_ptr<ModelElement> ClearElement::clone() const { return cloneAs<ClearElement>(); }

bool ClearElement::describe(ElementDescription& d) const {
    describeMeta(d, hidden ? "Hidden" : "");
    d.type = describeType();
    return true;
}

// ---- BackgroundElement

BackgroundElement::BackgroundElement() : ModelElement(TYPE_BACKGROUND) { text.clear(); }

BackgroundElement::BackgroundElement(std::string_view statement) : BackgroundElement() {
    const std::string_view s = skipWhite(statement);
    if (!s.empty() && s.front() == '"') {
        const size_t close = s.find('"', 1);
        // For "sky.png" in quotes the closing quote is at index 8, so 7 characters from index 1
        // are taken. Without a closing quote the rest of the statement is the name, trailing white
        // space included.
        text.assign(s.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return;
    }
    // A quote ends an unquoted name as well: the name is always written back in quotes.
    size_t n = 0;
    while (n < s.size() && !isWhite(s[n]) && s[n] != '"') ++n;
    text.assign(s.substr(0, n));
}

bool BackgroundElement::write(std::string& out) const {
    out += "0 BACKGROUND \"";
    out += text;
    out += "\"\n";
    return true;
}

bool BackgroundElement::isEditable() const { return true; }

int BackgroundElement::edit() {
    std::string n = text;
    if (!ui().editBackground(n) || refuseValue(pictureNameProblem(n))) return 0;
    text = std::move(n);
    return 1;
}

std::unique_ptr<ModelElement> BackgroundElement::clone() const { return cloneAs<BackgroundElement>(); }

bool BackgroundElement::describe(ElementDescription& d) const {
    describeMeta(d, text);
    d.type = describeType();
    return true;
}

// ---- GroupElement

GroupElement::GroupElement() : ModelElement(TYPE_GROUP) {
    // A group counts as its own group without being in its own member list; addMember refuses the
    // group itself for the same reason.
    group = this;
    text.clear();
}

GroupElement::GroupElement(std::string_view countAndName) : GroupElement() {
    std::string_view s = skipWhite(countAndName);
    size_t n = 0;
    int count = 0;
    // The cap is applied after each digit, so a long run of digits cannot overflow: the largest
    // value before capping is 16777216 * 10 + 9 = 167772169, which fits an int.
    for (; n < s.size() && s[n] >= '0' && s[n] <= '9'; ++n)
        count = std::min(count * 10 + (s[n] - '0'), 1 << 24);  // more members than any model holds
    // Missing digits and a written 0 both end up here. With "3 Left wheel" the loop stops at n = 1
    // with a count of 3, and the name becomes "Left wheel".
    if (count == 0) throw CVCError(kInvalidFileFormat);
    pendingCount = count;
    text.assign(skipWhite(s.substr(n)));
}

GroupElement::~GroupElement() { releaseMembers(); }

void GroupElement::addMember(ModelElement* e) {
    if (!e || e == this) return;
    // An element is in one group at a time. Leaving the old group sets its pointer to null, so the
    // next test then lists it here, while an element already in this group is not listed twice.
    if (e->group && e->group != this) e->group->removeMember(e);
    if (e->group != this) members_.push_back(e);
    e->group = this;
    // Counts down the members announced by the constructor and stays at 0 for any added beyond
    // them.
    if (pendingCount > 0) --pendingCount;
}

void GroupElement::removeMember(const ModelElement* e) {
    const auto it = std::find(members_.begin(), members_.end(), e);
    // An element that is not listed here keeps its group pointer, which may belong to another
    // group.
    if (it == members_.end()) return;
    (*it)->group = nullptr;
    members_.erase(it);
}

void GroupElement::releaseMembers() {
    // Writes through each listed pointer, and the destructor comes here too, so the listed members
    // must still be alive. One that goes away first has to be taken out with removeMember, or the
    // list emptied with forgetLinks.
    for (ModelElement* m : members_) m->group = nullptr;
    members_.clear();
}

ModelElement* GroupElement::nextMember(const ModelElement* after) const {
    const auto it = std::find(members_.begin(), members_.end(), after);
    // Null after the last member and also for an element that is not listed. A loop that removes
    // members must therefore fetch the next one before removing the current one.
    if (it == members_.end() || it + 1 == members_.end()) return nullptr;
    return *(it + 1);
}

bool GroupElement::parseName(bool haveName) {
    if (haveName) return true;
    std::string n = text;
    if (!ui().editGroupName(n)) return false;
    text = std::move(n);
    return true;
}

bool GroupElement::write(std::string&) const { return true; }

std::unique_ptr<ModelElement> GroupElement::stateCopy() const {
    auto copy = std::make_unique<GroupElement>();
    copyCommonTo(*copy);
    copy->pendingCount = pendingCount;
    // Both lists now name the same members, whose pointers are not changed here. forgetLinks must
    // run before such a copy is destroyed, or its destructor would set the members' group pointers
    // to null.
    copy->members_ = members_;
    return copy;
}

void GroupElement::swapState(ModelElement& other) {
    ModelElement::swapState(other);
    auto& g = static_cast<GroupElement&>(other);
    std::swap(pendingCount, g.pendingCount);
    std::swap(members_, g.members_);
}

void GroupElement::forgetLinks() {
    // Dropping the list without visiting the members leaves the destructor nothing to write
    // through, so this also works when the members are already gone.
    members_.clear();
    group = nullptr;
}

bool GroupElement::describe(ElementDescription& d) const {
    d.colorName = "---";
    d.position = "---";
    d.matrix = "---";
    d.handle = 0xFFFFFFFFu;
    d.status = text;
    d.type = describeType();
    return true;
}

}  // namespace talvo

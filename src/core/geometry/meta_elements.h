// Type 0 statements kept as elements: comments (plain and WRITE), STEP, CLEAR, BACKGROUND,
// and the selection group, which lives only in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "geometry/element.h"

namespace talvo {

// collectComments flags.
constexpr int COMMENTS_OLD_STYLE = 1;  // plain comments too, not only WRITE comments
constexpr int COMMENTS_PARTS = 2;      // reach into the definitions of part references

// A comment; its text is held in the base text field.
class CommentElement : public ModelElement {
public:
    CommentElement();                                // a plain comment with an empty text
    explicit CommentElement(std::string_view text);  // a WRITE comment with the text as given

    bool parse(LineText line) override;
    bool write(std::string& out) const override;
    // In exports of mode 1 the comment is written as it is.
    bool writeFlat(ExportContext& ctx, const Vec3& t, const Mat3& M, int32_t inheritedColour) const override;
    bool isEditable() const override;
    int edit() override;
    void collectComments(std::vector<std::string>& list, int flags) const override;
    std::unique_ptr<ModelElement> clone() const override;
    void swapState(ModelElement& other) override;
    bool describe(ElementDescription& d) const override;

    const std::string& getText() const { return text; }
    void setText(std::string t) { text = std::move(t); }

    int8_t isWrite = 0;
};

// A line the reader could not use, kept as it was read (its text in the base text field): it
// draws nothing, counts nowhere and is written back unchanged, so that saving never drops it.
class UnreadableElement : public ModelElement {
public:
    UnreadableElement();                                // an empty line
    explicit UnreadableElement(std::string_view line);  // the line as read, without its line end

    bool write(std::string& out) const override;
    std::unique_ptr<ModelElement> clone() const override;
    // The row says "Unreadable line: " and the text.
    bool describe(ElementDescription& d) const override;

    const std::string& line() const { return text; }
};

class StepElement : public ModelElement {
public:
    StepElement();
    bool write(std::string& out) const override;
    std::unique_ptr<ModelElement> clone() const override;
    bool describe(ElementDescription& d) const override;
};

class ClearElement : public ModelElement {
public:
    ClearElement();
    bool write(std::string& out) const override;
    // Empties the export file: what was exported before the CLEAR is dropped.
    bool writeFlat(ExportContext& ctx, const Vec3& t, const Mat3& M, int32_t inheritedColour) const override;
    std::unique_ptr<ModelElement> clone() const override;
    bool describe(ElementDescription& d) const override;
    // Clears the picture drawn so far, unless hidden.
    void draw(Renderer& r, int32_t id, DrawContext& ctx) const override;
    void drawTranslated(Renderer& r, int32_t id, DrawContext& ctx) const override;
};

// A background picture; the name is held in the base text field.
class BackgroundElement : public ModelElement {
public:
    BackgroundElement();
    // Reads the name from the text after the keyword: in double quotes (up to the next quote
    // or the end), or unquoted up to the next white space or quote.
    explicit BackgroundElement(std::string_view statement);

    void setName(std::string name) { text = std::move(name); }
    const std::string& name() const { return text; }

    bool write(std::string& out) const override;
    bool isEditable() const override;
    int edit() override;
    std::unique_ptr<ModelElement> clone() const override;
    bool describe(ElementDescription& d) const override;
};

// A selection group: members are listed, not owned. The name is held in the base text field.
class GroupElement : public ModelElement {
public:
    GroupElement();
    // "count name": the leading digits give pendingCount, the rest is the name. An empty text
    // or a count of 0 raises CVCError.
    explicit GroupElement(std::string_view countAndName);
    ~GroupElement() override;

    void addMember(ModelElement* e);
    // Drops one member (it stays in its model); used when a member goes away.
    void removeMember(const ModelElement* e);
    void releaseMembers();
    const std::vector<ModelElement*>& members() const { return members_; }
    ModelElement* firstMember() const { return members_.empty() ? nullptr : members_.front(); }
    ModelElement* nextMember(const ModelElement* after) const;

    // With haveName set the name is kept; otherwise it is asked for. False on Cancel.
    bool parseName(bool haveName);

    bool write(std::string& out) const override;  // nothing: groups are not stored
    bool describe(ElementDescription& d) const override;
    // clone: none (the base answer), a group is not copied. The undo history's copy keeps the
    // name and the member list (the members are not told).
    std::unique_ptr<ModelElement> stateCopy() const override;
    void swapState(ModelElement& other) override;
    void forgetLinks() override;

    int pendingCount = 0;

private:
    std::vector<ModelElement*> members_;
};

}  // namespace talvo

// The statements that change how a model is drawn or exported: BFC, ROTSTEP and BUFEXCHG.
#pragma once

#include <memory>
#include <string_view>

#include "geometry/element.h"

namespace talvo {

class ElementList;

class BfcElement : public ModelElement {
public:
    BfcElement() : ModelElement(TYPE_BFC) {}
    // Reads the words after "BFC", updating the model's certification state. Null when the
    // statement is rejected (the state may still have been changed to "not certified").
    static std::unique_ptr<BfcElement> fromText(std::string_view text, int& bfcState);

    // "0 BFC" and the words of the statement as LDraw spells them: NOCERTIFY alone, or CERTIFY
    // (see certifyWord; also a certified statement with no other word), CLIP or NOCLIP, NOWIND,
    // CW or CCW, and INVERTNEXT.
    bool write(std::string& out) const override;
    bool isEditable() const override { return true; }
    // The BFC Statement Data dialog with the four fields; OK stores them and answers 2. The
    // model's certification state stays as it is. Choosing CERTIFIED for a statement that was
    // not certified gives it the word CERTIFY; leaving the choice keeps the statement's words.
    int edit() override;
    std::unique_ptr<ModelElement> clone() const override;
    void swapState(ModelElement& other) override;
    bool describe(ElementDescription& d) const override;
    // A certified statement changes the drawing context: clip, winding, INVERTNEXT.
    void draw(Renderer& r, int32_t id, DrawContext& ctx) const override;
    void drawTranslated(Renderer& r, int32_t id, DrawContext& ctx) const override;

    std::string statusText() const;

    int certify = 0;     // 0 none, 1 NOCERTIFY, 2 certified
    int clip = 0;        // 0 none, 1 NOCLIP, 2 CLIP
    int winding = 0;     // 0 none, 1 CCW, 2 CW, 3 NOWIND
    int invertNext = 0;  // 1 for INVERTNEXT
    // The statement carries the word CERTIFY: it was read with it, or it was made as the first
    // certifying statement of its model. Later statements are written without it (LDraw allows
    // CERTIFY only in a file's first BFC statement) unless they were read with it.
    bool certifyWord = false;
};

enum RotStepMode : int { ROT_REL = 0, ROT_ABS = 1, ROT_ADD = 2 };

class RotStepElement : public ModelElement {
public:
    // A new statement: END, or the angles and mode with the matrix built from axis rotations.
    RotStepElement(bool end, const Vec3& angles = Vec3(), int mode = ROT_REL);
    // Reads the text after "ROTSTEP" (or after "ROTATE" when that is no block command). Throws
    // CVCError "Invalid file format!" when fewer than three angles are given.
    static std::unique_ptr<RotStepElement> fromText(std::string_view text);

    bool write(std::string& out) const override;
    bool isEditable() const override { return !isEnd; }
    // The Enter Rotation Angles dialog with the angles and mode (the model, when given, in its
    // preview); OK stores them, rebuilds the matrix and answers 1. An END statement only beeps.
    int edit() override { return edit(nullptr); }
    int edit(const ElementList* previewModel);
    std::unique_ptr<ModelElement> clone() const override;
    void swapState(ModelElement& other) override;
    bool describe(ElementDescription& d) const override;

    // The view orientation after this statement, given the base B and the current C.
    Mat3 applyToView(const Mat3& base, const Mat3& current) const;

    bool isEnd = false;
    int rotMode = ROT_REL;
    Vec3 angles;
    // The base `matrix` field holds Rx·Ry·Rz of the angles.
};

class BufExchgElement : public ModelElement {
public:
    BufExchgElement(int letter, bool retrieveMode);
    // "%c %s": a letter A..H in either case and the word STORE or RETRIEVE. Null when rejected.
    static std::unique_ptr<BufExchgElement> fromText(std::string_view text);

    bool write(std::string& out) const override;
    bool writeFlat(ExportContext& ctx, const Vec3& t, const Mat3& M, int32_t inheritedColour) const override;
    bool isEditable() const override { return true; }
    // The Buffer Exchange dialog with the letter and operation; OK stores them and answers 1.
    int edit() override;
    std::unique_ptr<ModelElement> clone() const override;
    void swapState(ModelElement& other) override;
    bool describe(ElementDescription& d) const override;
    // Stores the picture drawn so far into the buffer, or retrieves it, unless hidden.
    void draw(Renderer& r, int32_t id, DrawContext& ctx) const override;
    void drawTranslated(Renderer& r, int32_t id, DrawContext& ctx) const override;

    void setMode(int letter, bool retrieveMode);
    char letterChar() const { return static_cast<char>('A' + bufferLetter); }

    int bufferLetter = 0;  // 0..7 for A..H
    int retrieve = 0;      // 0 STORE, 1 RETRIEVE
};

// The view orientation in force for step n (or after the whole model for n = -1).
Mat3 rotStepViewMatrix(const ElementList& model, const Mat3& base, int step);

}  // namespace talvo

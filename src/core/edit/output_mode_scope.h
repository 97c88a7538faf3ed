// Output mode for as long as a scope lives, for the work that draws a document's steps for
// pictures or pages.
#pragma once

namespace talvo {

class CVornCADDoc;

// On entry the document goes into output mode (it remembers its display state) and the active
// model is remembered; on exit, also when an exception leaves the scope, the remembered model
// is active again and the document leaves output mode. A document already in output mode is
// left to the scope that put it there.
class OutputModeScope {
public:
    explicit OutputModeScope(CVornCADDoc& doc);
    ~OutputModeScope();
    OutputModeScope(const OutputModeScope&) = delete;
    OutputModeScope& operator=(const OutputModeScope&) = delete;

private:
    CVornCADDoc& doc_;
    int activePosition_ = 0;
    bool entered_ = false;
};

}  // namespace talvo

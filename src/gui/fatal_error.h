// What happens when an internal error escapes the handling of an event: a message box with
// the error's text, captioned "TALVO FATAL ERROR", and then the end of the program.
#pragma once

#include <QString>

#include "common/error.h"

namespace talvo {

inline constexpr const char* kFatalErrorCaption = "TALVO FATAL ERROR";

class FatalErrorPresenter {
public:
    virtual ~FatalErrorPresenter() = default;
    virtual void show(const QString& caption, const QString& text) = 0;
};

// An error box with an OK button.
class MessageBoxFatalErrorPresenter : public FatalErrorPresenter {
public:
    void show(const QString& caption, const QString& text) override;
};

// Shows the error; the caller ends the program afterwards.
void reportFatalError(const CVCError& error, FatalErrorPresenter& presenter);

}  // namespace talvo

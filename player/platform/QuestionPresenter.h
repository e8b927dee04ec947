#pragma once

#include <QString>

namespace kestova {

// Asks the user to confirm: a modal question with OK and Cancel. The
// window's presenter blocks in a message box; tests answer it themselves.
class QuestionPresenter
{
public:
    virtual ~QuestionPresenter() = default;
    // True for OK; Cancel, Escape and closing the box answer false.
    virtual bool confirm(const QString &text) = 0;
};

} // namespace kestova

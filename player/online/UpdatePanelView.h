#pragma once

#include <QString>

namespace kestova {

// What the channel-list update needs from the main window: the update panel
// Update_Prompt_Box with its four status lines, a message box, the channel
// list's scroll state and the notice window. The window implements it;
// logic tests use a recording fake.
class UpdatePanelView
{
public:
    virtual ~UpdatePanelView() = default;

    // Update_Prompt1 .. Update_Prompt4 (line 1..4).
    virtual void setPromptLine(int line, const QString &text) = 0;
    // The panel in front and visible, or hidden.
    virtual void showPanel() = 0;
    virtual void hidePanel() = 0;
    // A modal message with an OK button and the program's title; returns
    // once it is confirmed.
    virtual void showMessage(const QString &text) = 0;
    // The expanded channel list back at its top: morechannel Top 0, the
    // scroll thumb s3 Top 270.
    virtual void resetChannelListScroll() = 0;
    // Set while the new list downloads with user input held back, so the
    // window can show that it is busy (a wait cursor).
    virtual void setBusy(bool busy) = 0;

    // Opens the notice window NoteForm without waiting for it.
    virtual void openNotice() = 0;
};

} // namespace kestova

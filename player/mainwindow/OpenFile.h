#pragma once

#include "platform/LocaleRule.h"
#include "platform/MessageBoxPresenter.h"
#include "playback/OpenMedia.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <functional>

namespace quorvel { class DravoButton; }
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kestova {

class FileDialogs;
class PictureBox;

// The open-media dialog: a small top-most window where the user types,
// pastes or browses for a media file or URL and starts it in the main
// window's players. It is hidden, never unloaded, while the program runs, so
// MovieUrl keeps the last input. Dragging PromptTip moves it and detaches it
// from the main window.
class OpenFile : public QWidget
{
    Q_OBJECT
public:
    OpenFile(OpenMedia &openMedia, FileDialogs &fileDialogs, const LocaleRule &localeRule,
             QWidget *parent = nullptr);
    ~OpenFile() override;

    // The open dialog's title and filter list, in the order offered.
    static QString browseTitle();
    static QString browseFilters();

    QLineEdit *MovieUrl() const { return m_MovieUrl; }
    quorvel::DravoButton *BrwFile() const { return m_BrwFile; }
    quorvel::DravoButton *FileOK() const { return m_FileOK; }
    quorvel::DravoButton *CancelFile() const { return m_CancelFile; }
    QRadioButton *MediaSelect(int i) const { return m_MediaSelect.at(std::size_t(i)); }
    QLabel *PromptTip() const { return m_PromptTip; }

    // Starts an input from outside the dialog (the command line, a drop) as
    // if typed into MovieUrl and confirmed with the current options.
    void openInput(const QString &input);

    // What the user confirms in the dialog is offered to handler first; true
    // means it took the input (a playlist to subscribe to) and the dialog
    // closes. Inputs from outside (openInput) were looked at already.
    void setPlaylistHandler(std::function<bool(const QString &)> handler) { m_playlistHandler = std::move(handler); }

Q_SIGNALS:
    // The user started dragging the dialog: it no longer follows the main
    // window (its Timer6 stops).
    void detached();
    // A confirmed input started in the players.
    void mediaOpened(const QString &source);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void browse();
    void confirm();
    void start(const QString &input);

    OpenMedia &m_openMedia;
    FileDialogs &m_fileDialogs;
    LocaleRule m_rule;
    MessageBoxPresenter m_messages;

    QLineEdit *m_MovieUrl = nullptr;
    quorvel::DravoButton *m_BrwFile = nullptr;
    quorvel::DravoButton *m_FileOK = nullptr;
    quorvel::DravoButton *m_CancelFile = nullptr;
    std::array<QRadioButton *, 2> m_MediaSelect{};
    QLabel *m_PromptTip = nullptr;
    PictureBox *m_Image1 = nullptr;

    bool m_tipDragging = false;
    std::function<bool(const QString &)> m_playlistHandler;
    QPoint m_tipGrab; // where the label was pressed, in its own pixels
};

} // namespace kestova

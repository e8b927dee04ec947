#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace kestova {

// A filter list as the program writes it, descriptions and patterns
// alternating between vertical bars ("Video(*.avi;*.mpg)|*.avi;*.mpg|...|"),
// as Qt's file dialog takes it: one "Video(*.avi;*.mpg) (*.avi *.mpg)" a
// filter, in the same order.
QStringList qtFileFilters(const QString &barSeparatedFilters);

// The open-file dialog: the chosen file's full path, or nothing when the
// user cancelled.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<QString> openFile(QWidget *parent, const QString &title,
                                            const QString &barSeparatedFilters) = 0;
};

// Over QFileDialog: the first filter selected, the read-only check box
// hidden. Qt's own dialog is used, so it looks the same on every desktop.
class QtFileDialogs final : public FileDialogs
{
public:
    std::optional<QString> openFile(QWidget *parent, const QString &title,
                                    const QString &barSeparatedFilters) override;
};

} // namespace kestova
